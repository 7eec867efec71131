/*
 * Builds the thumbnail panel, fills its one-column model from the content loader and serves the
 * rows' painter. startup() gives the rows of an image book their paths at once but leaves PDF rows
 * without one; painting such a row calls rowWillDisplay(), whose answer is written to the model
 * and read by the next paint. pictureForPath() then turns a path into a decoded picture. Rows
 * asked for and paths being decoded are remembered in two sets, because painting repeats often.
 * Each way of closing ends in dismiss(), which leaves the removal to the delegate.
 */
#include "ViewerThumbnailListViewController.h"

#include "ColorPalette.h"
#include "ContentsDataLoader.h"
#include "CoreBookInfo.h"
#include "Dispatch.h"
#include "Images.h"
#include "ImageViewerChrome.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "PageImageCache.h"
#include "ViewerPanelScrollBar.h"
#include "ViewerThumbnailListBaseView.h"
#include "ViewerThumbnailListCellView.h"
#include "ViewerThumbnailListViewControllerDelegate.h"
#include "ViewerThumbnailTableView.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStandardItemModel>

#include <algorithm>

namespace {

constexpr int kBoxWidth = 240;
constexpr int kTitleHeight = 44;
constexpr int kFooterHeight = 40;

// The four states share one stem, so "menu_thumbnail_button_close" gives
// "menu_thumbnail_button_close_normal", "_click", "_rollover" and "_focus".
void setImages(OrvelButton *button, const QString &stem)
{
    button->setNormalImageName(stem + QStringLiteral("_normal"));
    button->setPressedImageName(stem + QStringLiteral("_click"));
    button->setHoverImageName(stem + QStringLiteral("_rollover"));
    button->setFocusedImageName(stem + QStringLiteral("_focus"));
}

} // namespace

// The parent widget owns the view, not this controller, which has no QObject parent and must be
// deleted by whoever holds it.
ViewerThumbnailListViewController::ViewerThumbnailListViewController(QWidget *parent)
    : QObject(nullptr)
    , m_view(new ViewerThumbnailListBaseView(parent))
{
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_view->installEventFilter(this);

    contentView = new QWidget(m_view);
    // The style sheet selects by this name, which keeps the background and border off the child
    // widgets.
    contentView->setObjectName(QStringLiteral("contentView"));
    contentView->setAttribute(Qt::WA_StyledBackground, true);
    // A shade darker than the other panels' grey-blue, so that the white title reads at 4.5:1.
    contentView->setStyleSheet(QStringLiteral("#contentView { background: #5A7290; border: 1px solid #2B394A; }"));

    viewTitle = new QLabel(Localized::string(QStringLiteral("ViewerThumbnailListTitle")), contentView);
    viewTitle->setTextFormat(Qt::PlainText);
    QPalette titlePalette = viewTitle->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    viewTitle->setPalette(titlePalette);

    closeButton = new OrvelButton(contentView);
    setImages(closeButton, QStringLiteral("menu_thumbnail_button_close"));
    closeButton->setFixedSize(24, 24);
    connect(closeButton, &QAbstractButton::clicked, this, [this] { dismiss(); });

    tableViewBorderBox = new QWidget(contentView);
    tableViewBorderBox->setObjectName(QStringLiteral("tableViewBorderBox"));
    tableViewBorderBox->setAttribute(Qt::WA_StyledBackground, true);
    tableViewBorderBox->setStyleSheet(QStringLiteral("#tableViewBorderBox { border: 1px solid #2B394A; }"));
    tableView = new ViewerThumbnailTableView(tableViewBorderBox);
    tableView->installEventFilter(this);
    tableView->setStyleSheet(ViewerPanelScrollBar::styleSheet());
    m_model = new QStandardItemModel(this);
    tableView->setModel(m_model);
    m_cellView = new ViewerThumbnailListCellView(this, this);
    tableView->setItemDelegate(m_cellView);
    // Connected after setModel(), which gives the view a new selection model; a connection made
    // earlier would be to the wrong object.
    connect(tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });
    connect(tableView, &QAbstractItemView::doubleClicked, this, [this] { doublClicked(); });

    deleteAllButton = new OrvelButton(contentView);
    setImages(deleteAllButton, QStringLiteral("menu_thumbnail_button_deleteall"));
    deleteAllButton->setFixedSize(90, 28);
    deleteAllButton->setEnabled(false);
    deleteButton = new OrvelButton(contentView);
    setImages(deleteButton, QStringLiteral("menu_thumbnail_button_delete"));
    deleteButton->setFixedSize(90, 28);
    deleteButton->setEnabled(false);

    m_view->setDelegate(this);
    if (parent)
        m_view->setGeometry(parent->rect());
    else
        m_view->resize(800, 600);
    // A widget not yet shown gets its resize event only when shown, so the first layout is made by
    // hand.
    layoutParts();
}

ViewerThumbnailListViewController::~ViewerThumbnailListViewController()
{
    // The view may already have gone with its parent, and the QPointer is then null. Otherwise the
    // filters come off first, so that events sent while the widgets are torn down do not reach
    // eventFilter(). The model and the cell painter are children of this object and go after the
    // view.
    if (m_view) {
        m_view->removeEventFilter(this);
        if (tableView)
            tableView->removeEventFilter(this);
        delete m_view.data();
    }
}

void ViewerThumbnailListViewController::doStart()
{
    startup();
}

void ViewerThumbnailListViewController::startup()
{
    ContentsDataLoader &loader = ContentsDataLoader::sharedInstance();
    const auto book = loader.bookInfo();
    m_isPDF = book && book->isPDF();
    // Row numbers mean other pages once the list is refilled, so they must be free to be asked for
    // again. Pending pictures are keyed by path and stay; their own callbacks remove them.
    m_requestedRows.clear();
    m_model->clear();
    const int pages = book ? std::max(0, loader.numberOfPages()) : 0;
    // clear() has dropped the column as well, and index(i, 0) is valid only once both counts are
    // set.
    m_model->setRowCount(pages);
    m_model->setColumnCount(1);
    for (int i = 0; i < pages; ++i) {
        const QModelIndex index = m_model->index(i, 0);
        ViewerThumbnailListCellView::reset(m_model, index);
        if (!m_isPDF) {
            // A comic made by the reader carries no thumbnail files; its
            // page itself, drawn small, stands in for one.
            QString picture = loader.thumbnailPathForPage(i);
            // The thumbnail is asked for by row and the page by its number: row 0 is page 1.
            if (picture.isEmpty())
                picture = loader.pagePath(i + 1);
            ViewerThumbnailListCellView::setThumnailFilePath(m_model, index, picture);
        }
        ViewerThumbnailListCellView::setPageNo(m_model, index, i + 1);
    }
    layoutParts();
}

void ViewerThumbnailListViewController::rowWillDisplay(int row)
{
    if (!m_isPDF || m_requestedRows.contains(row))
        return;
    // Marked before the request, so that repaints during the wait do not ask again. The mark stays
    // after an empty answer too, until startup() clears it.
    m_requestedRows.insert(row);
    // The loader answers on its worker; the path is stored for its own page
    // on the GUI thread, and only if this panel is still there.
    QPointer<ViewerThumbnailListViewController> self(this);
    ContentsDataLoader::sharedInstance().makePDFThumbnailFilePathForPageNumber(row, [self, row](const QString &path) {
        Dispatch::main([self, row, path]() {
            // The panel may be gone, the thumbnail may have failed, or the list may have been
            // refilled with fewer rows since the request.
            if (!self || path.isEmpty() || row >= self->m_model->rowCount())
                return;
            ViewerThumbnailListCellView::setPdfThumnailFilePath(self->m_model, self->m_model->index(row, 0), path);
        });
    });
}

// Returns at once in every case, with a null image while the picture is still being decoded. The
// size is part of each cache call and has to be the same in all of them for the decoded picture to
// be found.
QImage ViewerThumbnailListViewController::pictureForPath(const QString &path)
{
    PageImageCache &cache = PageImageCache::sharedCache();
    // Decoded for the screen's pixels; the row draws it into kPictureSize.
    const QSize size = Images::devicePixels(ViewerThumbnailListCellView::kPictureSize);
    const QImage image = cache.cached(path, size);
    if (!image.isNull() || m_pendingPictures.contains(path))
        return image;
    m_pendingPictures.insert(path);
    cache.request(path, size, PageImageCache::Thumbnail, this, [this, path](const QImage &decoded) {
        // Taken off after a failure as well, so a later paint may try the path again.
        m_pendingPictures.remove(path);
        // Only a decoded picture brings a repaint. Repainting after a failure would request the
        // same path again, and so on without end.
        if (!decoded.isNull() && tableView)
            tableView->viewport()->update();
    });
    // Picks up a picture that became ready while the request was being made.
    return cache.cached(path, size);
}

void ViewerThumbnailListViewController::tableViewSelectionDidChange()
{
    // The mark follows the selection model; repaint the rows on screen.
    if (tableView)
        tableView->viewport()->update();
}

void ViewerThumbnailListViewController::doublClicked()
{
    // The first click of the double click has already selected the row, so the selection names it.
    // Row 4 is reported as page 5.
    const QModelIndexList selected = tableView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    if (auto *delegate = m_delegate.get())
        delegate->viewerPageSelected(selected.first().row() + 1, this);
}

// Hides nothing itself, and without a delegate the panel stays open. The delegate may release this
// object during the call, so callers should not touch members afterwards.
void ViewerThumbnailListViewController::dismiss()
{
    if (auto *delegate = m_delegate.get())
        delegate->viewerThumbnailTableViewDidClose(this);
}

void ViewerThumbnailListViewController::closeViewerThumbnailTableView(ViewerThumbnailListBaseView *)
{
    dismiss();
}

// Watches both the view and the list, since Escape goes to whichever has the focus. Escape is
// consumed here; a resize is only observed and still reaches the view.
bool ViewerThumbnailListViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && KeyCodes::keyCode(static_cast<QKeyEvent *>(event)) == KeyCodes::Escape) {
        dismiss();
        return true;
    }
    if (watched == m_view && event->type() == QEvent::Resize)
        layoutParts();
    return QObject::eventFilter(watched, event);
}

void ViewerThumbnailListViewController::layoutParts()
{
    if (!m_view)
        return;
    // Below the tool bar, above the foot and against the right edge, as the
    // other side panels.
    const QRect box = ImageViewerChrome::sidePanelBox(m_view->size(), kBoxWidth);
    const int boxWidth = box.width();
    const int boxHeight = box.height();
    // The box is in the view's coordinates; the parts below are placed relative to the box, and
    // the list relative to its border box.
    contentView->setGeometry(box);
    viewTitle->setGeometry(12, 0, boxWidth - 60, kTitleHeight);
    // In a box 240 wide the title ends at 192 and the button starts at 206.
    closeButton->move(boxWidth - 24 - 10, (kTitleHeight - 24) / 2);
    // A box 640 high leaves 556 for the list's border box, which ends at 600, and the buttons sit
    // at 606. A box lower than title and foot together gives 0, not a negative height.
    const int tableHeight = std::max(0, boxHeight - kTitleHeight - kFooterHeight);
    tableViewBorderBox->setGeometry(1, kTitleHeight, boxWidth - 2, tableHeight);
    // One pixel on each side goes to the box's border and one to the list's own, hence 4 off the
    // width.
    tableView->setGeometry(1, 1, std::max(0, boxWidth - 4), std::max(0, tableHeight - 2));
    deleteAllButton->move(12, kTitleHeight + tableHeight + (kFooterHeight - 28) / 2);
    deleteButton->move(boxWidth - 12 - 90, kTitleHeight + tableHeight + (kFooterHeight - 28) / 2);
}
