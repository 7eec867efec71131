#pragma once

#include "PdfSelection.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

#include <memory>

namespace Poppler {
class Page;
}

// Finds a text in a PDF file off the GUI thread. Reading a page's words is
// the slow part of a find, so a find shares the pages among a few workers,
// each with its own document of the file (poppler must never see one
// document used from two threads). The begin, each page with its matches,
// and the end still reach the GUI thread in page order, one batch per page.
// A new find ends the earlier one and drops its late results; so does
// destroying the finder.
//
// The finder keeps each page's text once read, so that a later find in the
// same book reads again only the pages where the text occurs (their
// character boxes are not kept: they would cost many times the text).
class PdfTextFinder : public QObject {
    Q_OBJECT

public:
    explicit PdfTextFinder(const QString &filePath, QObject *parent = nullptr);
    ~PdfTextFinder() override;

    // Starts a case-insensitive find of the text over every page.
    void beginFindString(const QString &text);
    void cancel();
    bool isFinding() const { return m_finding; }

    // The page text built from the words: joined by a space after a word
    // with a space after it, else by a line break; one box per character
    // (separators get an empty box).
    struct PageText {
        QString text;
        QList<QRectF> boxes;
    };
    static PageText pageText(const Poppler::Page &page);
    // The matches of `search` in a page text: one rectangle per line (the
    // union of its characters' boxes), the snippet from 10 characters
    // before to 20 after.
    static QList<PdfSelection> matchesInText(const PageText &page, int pageIndex, const QString &search);

    // Test hook: the number of page texts read from the file so far.
    int pagesRead() const;

signals:
    void findBegan(int pageCount);
    void pageFound(int pageIndex, const QList<PdfSelection> &matches);
    void findEnded();

private:
    struct Run;
    struct TextCache;
    QString m_filePath;
    std::shared_ptr<Run> m_run;
    std::shared_ptr<TextCache> m_texts;
    bool m_finding = false;
};
