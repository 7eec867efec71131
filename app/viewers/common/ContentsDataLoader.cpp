/*
 * Loads one book at a time and answers page queries about it, from sorted file lists for a comic
 * or from a Poppler document for a PDF. A PDF is opened twice: one document serves the queries,
 * the other goes with its name and path into a mutex-guarded source for the thumbnail worker. Each
 * thumbnail job copies that source when it starts, then returns a cached JPEG or draws a new one.
 * Loading another book swaps the source, while unloading leaves it in place.
 */
#include "ContentsDataLoader.h"

#include "CoreBookInfo.h"
#include "JOVUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMutexLocker>
#include <QPainter>
#include <QSaveFile>
#include <QThreadPool>

#include <poppler-qt6.h>

#include <algorithm>

namespace {

const QString kThumbnailFolder = QStringLiteral(".jov_view");

// Landscape pages are bounded to this width, portrait and square ones to
// the height below.
constexpr qreal kThumbnailWidth = 210.0;
constexpr qreal kThumbnailHeight = 300.0;

// Judges by the suffix alone, so "A.JPG" passes and the file's content is not looked at.
bool isPageImage(const QString &path)
{
    static const QStringList extensions = {QStringLiteral("jpg"), QStringLiteral("gif"), QStringLiteral("png"),
                                           QStringLiteral("bmp"), QStringLiteral("pcx")};
    return extensions.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

void sortPaths(QStringList &paths)
{
    // Character by character without regard to case: p10 comes before p2.
    std::stable_sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

std::unique_ptr<Poppler::Document> openDocument(const QString &path)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    // A document that needs a password counts as unreadable, so load answers DocumentUnreadable
    // for it.
    if (!document || document->isLocked())
        return nullptr;
    return document;
}

} // namespace

ContentsDataLoader &ContentsDataLoader::sharedInstance()
{
    static ContentsDataLoader loader;
    return loader;
}

ContentsDataLoader::ContentsDataLoader()
    : m_thumbnailWorker(std::make_unique<QThreadPool>())
{
    // One worker: thumbnails are drawn one after another from one document.
    m_thumbnailWorker->setMaxThreadCount(1);
}

ContentsDataLoader::~ContentsDataLoader()
{
    // Queued jobs capture this and read the mutex and source, so they must finish before the
    // members are destroyed.
    m_thumbnailWorker->waitForDone();
}

ContentsDataLoader::PdfDocuments ContentsDataLoader::openPdf(const QString &path)
{
    PdfDocuments opened;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return opened;
    opened.view = openDocument(path);
    // The second document is tried only when the first opened. If just the second fails, the book
    // still loads, but its page count for thumbnails stays 0 and every request gets a null path.
    if (opened.view)
        opened.thumbnails = openDocument(path);
    return opened;
}

ContentsDataLoaderRes ContentsDataLoader::load(const std::shared_ptr<CoreBookInfo> &book)
{
    // Opens the documents on the calling thread, which blocks until Poppler is done.
    return load(book, book && book->isPDF() ? openPdf(book->savePath) : PdfDocuments());
}

ContentsDataLoaderRes ContentsDataLoader::load(const std::shared_ptr<CoreBookInfo> &book, PdfDocuments opened)
{
    unload();
    ContentsDataLoaderRes answer;
    m_bookInfo = book;
    {
        // Thumbnails are drawn only of the loaded book: a new book without
        // a document of its own leaves nothing to draw from.
        QMutexLocker lock(&m_thumbnailMutex);
        m_thumbnailSource = ThumbnailSource();
    }
    if (!book)
        return answer;

    if (book->isPDF()) {
        m_pdfDoc.reset();
        const QString path = book->savePath;
        // openPdf returns empty documents for a missing file as well as for a bad one, so the path
        // is checked again to tell the two answers apart.
        if (path.isEmpty() || !QFileInfo::exists(path)) {
            answer.res = false;
            answer.type = ContentsDataLoaderRes::FileMissing;
            return answer;
        }
        m_pdfDoc = std::move(opened.view);

        ThumbnailSource source;
        source.uniqueId = book->uniqueId;
        source.savePath = path;
        std::unique_ptr<Poppler::Document> thumbnails = std::move(opened.thumbnails);
        if (thumbnails) {
            thumbnails->setRenderHint(Poppler::Document::Antialiasing);
            thumbnails->setRenderHint(Poppler::Document::TextAntialiasing);
            source.pageCount = thumbnails->numPages();
            source.document = std::move(thumbnails);
        }
        {
            // The source is filled in before the lock is taken and moved in whole, so a job cannot
            // see one book's name with another's document.
            QMutexLocker lock(&m_thumbnailMutex);
            m_thumbnailSource = std::move(source);
        }

        if (!m_pdfDoc) {
            answer.res = false;
            answer.type = ContentsDataLoaderRes::DocumentUnreadable;
            return answer;
        }
    }

    m_contentsList.clear();
    m_thumbnailList.clear();
    if (book->isComic() || book->isZip())
        loadComicFolder(book->savePath);
    // Pages and thumbnails are matched by position only: page n belongs with thumbnail n - 1 if
    // both lists sort alike.
    sortPaths(m_contentsList);
    sortPaths(m_thumbnailList);
    return answer;
}

void ContentsDataLoader::loadComicFolder(const QString &folder)
{
    if (folder.isEmpty())
        return;
    // The folder's own entries in the listing's order; an unreadable folder
    // lists nothing and makes a book without pages.
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : names) {
        const QString path = QDir(folder).filePath(name);
        // A folder named like a picture is no page: it would only show as
        // one that never draws.
        if (!isPageImage(path) || QFileInfo(path).isDir())
            continue;
        if (path.contains(QLatin1String(".thum")))
            m_thumbnailList.append(path);
        else
            m_contentsList.append(path);
    }
}

void ContentsDataLoader::unload()
{
    m_contentsList.clear();
    m_thumbnailList.clear();
    m_pdfDoc.reset();
}

std::shared_ptr<CoreBookInfo> ContentsDataLoader::bookInfo() const
{
    return m_bookInfo;
}

int ContentsDataLoader::numberOfPages() const
{
    if (!m_bookInfo)
        return 0;
    if (m_bookInfo->isComic())
        return int(m_contentsList.size());
    if (m_bookInfo->isPDF())
        return m_pdfDoc ? m_pdfDoc->numPages() : 0;
    return 0;
}

QString ContentsDataLoader::pagePath(int page) const
{
    // Page 1 is entry 0. With three files, pages 1 to 3 have a path, while 0 and 4 give a null
    // string.
    if (!m_bookInfo || !m_bookInfo->isComic() || page < 1 || page > m_contentsList.size())
        return QString();
    return m_contentsList.at(page - 1);
}

QString ContentsDataLoader::thumbnailPathForPage(int index) const
{
    if (!m_bookInfo || !m_bookInfo->isComic() || index < 0 || index >= m_thumbnailList.size())
        return QString();
    return m_thumbnailList.at(index);
}

// The loader keeps ownership; the pointer dangles after the next load or unload.
Poppler::Document *ContentsDataLoader::pdfDocument() const
{
    return m_bookInfo && m_bookInfo->isPDF() ? m_pdfDoc.get() : nullptr;
}

ContentsDataLoader::ThumbnailSource ContentsDataLoader::thumbnailSource() const
{
    QMutexLocker lock(&m_thumbnailMutex);
    // The copy shares ownership of the document, so a job can go on drawing from it after a load
    // has replaced the source.
    return m_thumbnailSource;
}

void ContentsDataLoader::makePDFThumbnailFilePathForPageNumber(int index, ThumbnailHandler handler)
{
    if (index < 0 || index >= thumbnailSource().pageCount) {
        if (handler)
            handler(QString());
        return;
    }
    m_thumbnailWorker->start([this, index, handler = std::move(handler)] {
        // The book loaded now, not the one of the request: a load since then
        // gives the new book's name, file and document together.
        const ThumbnailSource source = thumbnailSource();
        // The index is checked again because the book may have changed: page 50 asked of a long
        // book gives a null path if a 20-page one is loaded by now.
        const QString path = index < source.pageCount ? drawThumbnail(source, index) : QString();
        if (handler)
            handler(path);
    });
}

QString ContentsDataLoader::drawThumbnail(const ThumbnailSource &source, int index)
{
    if (!source.document)
        return QString();
    const QString folder = QFileInfo(source.savePath).absoluteDir().filePath(kThumbnailFolder);
    if (!QDir().mkpath(folder))
        return QString();
    // Gives an empty string if the folder does not exist, and otherwise resolves symbolic links.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return QString();
    // The store's id becomes one harmless file-name component, and the
    // result must still lie in the thumbnail folder.
    const QString name = QStringLiteral("%1.%2.jpg").arg(JOVUtil::safePathComponent(source.uniqueId)).arg(index);
    const QString path = root + QLatin1Char('/') + name;
    if (QFileInfo(path).absolutePath() != root)
        return QString();
    // The name alone decides a cache hit; the PDF's date and content are not compared.
    if (QFileInfo::exists(path))
        return path;

    const std::unique_ptr<Poppler::Page> page = source.document->page(index);
    if (!page)
        return QString();
    const QSizeF pageSize = page->pageSizeF();
    if (pageSize.width() <= 0 || pageSize.height() <= 0)
        return QString();
    // The longer side sets the scale. A page of 600 x 800 points gets 300 / 800 = 0.375 and
    // becomes 225 x 300 pixels; one of 840 x 600 gets 210 / 840 = 0.25 and becomes 210 x 150.
    qreal scale = 0;
    if (pageSize.width() > pageSize.height())
        scale = kThumbnailWidth / pageSize.width();
    else
        scale = kThumbnailHeight / pageSize.height();
    // A very narrow page could round to 0 pixels, which would make a null image, hence the minimum
    // of 1.
    const QSize size(std::max(1, qRound(pageSize.width() * scale)), std::max(1, qRound(pageSize.height() * scale)));

    // At 72 dpi one point is one pixel, so 72 times the scale renders at about the thumbnail's
    // size.
    const QImage rendered = page->renderToImage(72.0 * scale, 72.0 * scale);
    QImage thumbnail(size, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels. If the render failed, this white sheet is what gets
    // saved.
    thumbnail.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is written.
        QPainter painter(&thumbnail);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!rendered.isNull())
            painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), rendered);
    }

    // QSaveFile puts the file in place only on commit, so a failed write leaves no partial picture
    // for the cache check to find.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QImageWriter writer(&file, "jpg");
    writer.setQuality(100);
    if (!writer.write(thumbnail) || !file.commit())
        return QString();
    return path;
}
