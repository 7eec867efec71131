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

// Finds a text in a PDF file on a worker of its own, with its own document
// of the file (poppler must never see one document used from two threads).
// The begin, each page with its matches, and the end reach the GUI thread
// in order, one batch per page. A new find ends the earlier one and drops
// its late results; so does destroying the finder.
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

signals:
    void findBegan(int pageCount);
    void pageFound(int pageIndex, const QList<PdfSelection> &matches);
    void findEnded();

private:
    struct Run;
    QString m_filePath;
    std::shared_ptr<Run> m_run;
    bool m_finding = false;
};
