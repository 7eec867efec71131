#include "ViewerTestBooks.h"

#include "ComicFixture.h"
#include "ContentsDataLoader.h"
#include "CoreBookInfo.h"
#include "PdfFixture.h"
#include "TestEnvironment.h"

#include <QFileInfo>

namespace ViewerTestBooks {

std::shared_ptr<CoreBookInfo> makeBook(const QString &type, const QString &savePath, const QString &uniqueId)
{
    auto book = std::make_shared<CoreBookInfo>();
    book->contentsType = type;
    book->savePath = savePath;
    book->uniqueId = uniqueId;
    return book;
}

QString loadComic(int pages)
{
    ComicFixture comic(TestEnvironment::freshFolder(QStringLiteral("comic%1").arg(pages)));
    comic.addPages(pages, QSize(60, 90)).addThumbnails(QSize(20, 30));
    ContentsDataLoader::sharedInstance().load(makeBook(QStringLiteral("COMIC"), comic.folder()));
    return comic.folder();
}

QString loadPdf()
{
    const QString path = TestEnvironment::freshFolder(QStringLiteral("pdfbook")) + QStringLiteral("/book.pdf");
    PdfFixture::standard().write(path);
    ContentsDataLoader::sharedInstance().load(makeBook(QStringLiteral("PDF"), path));
    return path;
}

QString pdfThumbnailPath(const QString &pdfPath, int index)
{
    return QFileInfo(pdfPath).absolutePath() + QStringLiteral("/.jov_view/U.%1.jpg").arg(index);
}

} // namespace ViewerTestBooks
