#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Writes small PDF files by hand (objects, cross-reference table, trailer)
// for the viewer tests: pages of chosen sizes with text in a standard font,
// link annotations, an outline tree and a locked variant. Tests cut the
// bytes to make truncated and garbage files.
class PdfFixture {
public:
    struct OutlineEntry {
        QString title;
        // 0-based page of the entry's destination; -1 for none.
        int page = -1;
        // A URI action instead of a destination, when not empty.
        QString uri;
        QList<OutlineEntry> children;
    };

    // A page of `size` points (an empty size gives a zero MediaBox) whose
    // text lines are written top-down in Helvetica.
    PdfFixture &addPage(const QSizeF &size, const QStringList &lines = {});
    // The page's text operators are separated by "\r\n" instead of "\n".
    PdfFixture &useCrLf(int page);
    // A link annotation on a 0-based page, rectangle in PDF points.
    PdfFixture &addUriLink(int page, const QRectF &rect, const QString &uri);
    PdfFixture &addGoToLink(int page, const QRectF &rect, int targetPage);
    PdfFixture &setOutline(const QList<OutlineEntry> &outline);
    // Adds an /Encrypt dictionary whose /U does not match the empty password.
    PdfFixture &setLocked(bool locked);

    QByteArray bytes() const;
    bool write(const QString &path) const;

    // Four pages: portrait, landscape, zero MediaBox, portrait; text with the
    // words "alpha", "bravo" and "charlie" (page 1 with "\r\n" line breaks);
    // links to http, https, mailto, file and javascript addresses and a GoTo
    // to page 3 (index 2) on page 1; an outline of two chapters with nested
    // sections in page order, one entry without a destination and one with
    // a URI action.
    static PdfFixture standard();

private:
    struct Page {
        QSizeF size;
        QStringList lines;
        bool crlf = false;
    };
    struct Link {
        int page = 0;
        QRectF rect;
        QString uri;
        int target = -1;
    };
    QList<Page> m_pages;
    QList<Link> m_links;
    QList<OutlineEntry> m_outline;
    bool m_locked = false;
};
