#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class CoreBookInfo;

// Books loaded into the shared content loader for the panel tests.
namespace ViewerTestBooks {

std::shared_ptr<CoreBookInfo> makeBook(const QString &type, const QString &savePath,
                                       const QString &uniqueId = QStringLiteral("U"));
// Loads a comic of `pages` generated pages (with thumbnails) and answers its folder.
QString loadComic(int pages);
// Loads the standard fixture PDF and answers the file's path.
QString loadPdf();
// The loader's thumbnail file of a 0-based page of the PDF at `pdfPath`.
QString pdfThumbnailPath(const QString &pdfPath, int index);
// A PDF of `pages` blank pages whose outline is one chain `depth` levels
// deep: "Level 1" holds "Level 2" and so on, level n leading to the 0-based
// page (n - 1) % pages. Written object by object (no nested lists in
// memory), so that any depth can be made.
QByteArray deepOutlinePdf(int depth, int pages = 3);

} // namespace ViewerTestBooks
