#pragma once

#include "ContentsDataLoaderRes.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CoreBookInfo;
class QThreadPool;
namespace Poppler {
class Document;
}

// The one holder of the pages of the book open in a viewer. For a PDF book
// it keeps the document, and draws page thumbnails on request into the
// ".jov_view" folder beside the file ("<uniqueId>.<index>.jpg"); for a
// comic book it keeps the sorted page and thumbnail image files of the
// book's folder; for an EPUB book it keeps nothing and answers success.
//
// load, unload and the queries belong to the GUI thread. Thumbnails are
// drawn one at a time on the loader's own worker from a second document of
// the same file, so that the GUI thread's document is never shared.
class ContentsDataLoader {
public:
    using ThumbnailHandler = std::function<void(const QString &path)>;

    static ContentsDataLoader &sharedInstance();
    ~ContentsDataLoader();

    // The documents a PDF book's load keeps, opened beforehand: poppler
    // reads the file's whole cross-reference table while it opens it, which
    // can take seconds, so a viewer opens them off the GUI thread.
    struct PdfDocuments {
        std::unique_ptr<Poppler::Document> view;
        std::unique_ptr<Poppler::Document> thumbnails;
    };
    // Opens both, unlocked ones only; any thread.
    static PdfDocuments openPdf(const QString &path);

    // Replaces the loaded book by this one.
    ContentsDataLoaderRes load(const std::shared_ptr<CoreBookInfo> &book);
    // As load(), with the PDF book's documents opened by openPdf().
    ContentsDataLoaderRes load(const std::shared_ptr<CoreBookInfo> &book, PdfDocuments opened);
    // Empties the page lists and drops the document; the book stays until
    // the next load, and thumbnails of a PDF book can still be drawn.
    void unload();

    std::shared_ptr<CoreBookInfo> bookInfo() const;
    // Comic: its pages; PDF: the document's pages (0 without a document);
    // any other kind: 0.
    int numberOfPages() const;
    // A comic page's image file by 1-based page number; null otherwise.
    QString pagePath(int page) const;
    // A comic page's thumbnail file by 0-based index; null otherwise.
    QString thumbnailPathForPage(int index) const;
    // The PDF book's document, null for other kinds or without one.
    Poppler::Document *pdfDocument() const;

    // Answers the thumbnail file of the 0-based page index of the loaded PDF
    // book through the handler: at once with a null path for an index outside
    // the document; otherwise later, on the loader's worker thread, with the
    // cached or newly drawn file, or a null path when it cannot be written.
    // The job draws the book loaded when it starts.
    void makePDFThumbnailFilePathForPageNumber(int index, ThumbnailHandler handler);

    // The loaded lists, for the page views and tests.
    QStringList contentsList() const { return m_contentsList; }
    QStringList thumbnailList() const { return m_thumbnailList; }

private:
    ContentsDataLoader();
    ContentsDataLoader(const ContentsDataLoader &) = delete;
    ContentsDataLoader &operator=(const ContentsDataLoader &) = delete;

    // What a thumbnail job draws: the book's name and file with the
    // document made for thumbnails, taken together when the job starts.
    struct ThumbnailSource {
        QString uniqueId;
        QString savePath;
        std::shared_ptr<Poppler::Document> document;
        int pageCount = 0;
    };

    ThumbnailSource thumbnailSource() const;
    static QString drawThumbnail(const ThumbnailSource &source, int index);
    void loadComicFolder(const QString &folder);

    std::shared_ptr<CoreBookInfo> m_bookInfo;
    QStringList m_contentsList;
    QStringList m_thumbnailList;
    std::unique_ptr<Poppler::Document> m_pdfDoc;

    mutable QMutex m_thumbnailMutex;
    ThumbnailSource m_thumbnailSource;
    std::unique_ptr<QThreadPool> m_thumbnailWorker;
};
