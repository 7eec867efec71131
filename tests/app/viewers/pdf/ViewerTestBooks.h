#pragma once

#include "ScrollerLook.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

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
// Makes `three` and `four` volumes 3 and 4 of one series whose set `books`
// holds under `code`; answers the set.
std::shared_ptr<CoreBookInfo> twoVolumeSeries(QMap<QString, std::shared_ptr<CoreBookInfo>> &books,
                                              const QString &code, const std::shared_ptr<CoreBookInfo> &three,
                                              const std::shared_ptr<CoreBookInfo> &four);

// The lightness of a scroll bar's groove (its commonest colour) and the
// best contrast any of its pixels has against it: the viewers' panels use a
// dark groove with a handle that stands out, never the platform's pale bar.
using ::ScrollerLook;
using ::scrollerLook;

} // namespace ViewerTestBooks

// A window holding a viewer's view as the main window does: over a screen
// that stays alive underneath, whose controls stay in the window's keyboard
// order. The view goes back to being a window of its own afterwards, so its
// viewer still owns it.
class ViewerHostWindow : public QWidget {
public:
    explicit ViewerHostWindow(QWidget *viewerView);
    ~ViewerHostWindow() override;
    // Shows the window and waits until it has the keyboard; false when the
    // platform never activates it.
    bool showActive();
    // The widgets that Tab gives the keyboard to, in order, starting from
    // the one that has it, until the keyboard comes back there (at most
    // `limit` presses).
    QList<QWidget *> tabChain(int limit = 80);
    // The tooltips of the buttons shown in `bar` that `chain` misses.
    static QStringList unreachedButtons(QWidget *bar, const QList<QWidget *> &chain);

private:
    QPointer<QWidget> m_viewerView;
};
