/*
 * Shows a side panel listing bookmarks by page, from which the reader can jump to a page or delete
 * entries. Bookmarks, pictures, check marks and row widgets sit in parallel lists joined by index,
 * and reloadData rebuilds the widgets from the other three after a change. Deleting takes two
 * steps: a button asks the delegate for a confirmation, and a separate method removes the entries
 * and hands them to the delegate through bookMarkEditComplete.
 */
#include "ViewerScrapListViewController.h"

#include "ColorPalette.h"
#include "CoreBookAnnotation.h"
#include "ImageViewerChrome.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "ScraplistTableCellView.h"
#include "ViewerPanelScrollBar.h"
#include "ViewerScrapListViewControllerDelegate.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

constexpr int kBoxWidth = 300;
constexpr int kTitleHeight = 50;
constexpr int kFooterHeight = 40;

// Without autoFillBackground a plain child widget would not paint its palette's window colour.
void fill(QWidget *widget, quint32 color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colorWithHexValue(color, 1.0));
    widget->setPalette(palette);
}

// The stem gets one suffix for each button state, so "menu_scraplist_button_edit" leads to
// "menu_scraplist_button_edit_normal" and three more.
void setImages(OrvelButton *button, const QString &stem)
{
    button->setNormalImageName(stem + QStringLiteral("_normal"));
    button->setPressedImageName(stem + QStringLiteral("_click"));
    button->setHoverImageName(stem + QStringLiteral("_rollover"));
    button->setFocusedImageName(stem + QStringLiteral("_focus"));
}

} // namespace

ViewerScrapListViewController::ViewerScrapListViewController(QWidget *parent)
    : QWidget(parent)
{
    // The panel has to be able to take the focus for Escape to reach keyPressEvent; the list below
    // refuses it.
    setFocusPolicy(Qt::StrongFocus);

    scrapListMainView = new QWidget(this);
    fill(scrapListMainView, 0x617A97);
    scrapListMainView->setObjectName(QStringLiteral("scrapListMainView"));
    // The selector names this one object, so the border does not spread to the child widgets.
    scrapListMainView->setStyleSheet(QStringLiteral("#scrapListMainView { border: 1px solid #2B394A; }"));

    titleView = new QWidget(scrapListMainView);
    fill(titleView, 0x0E88DD);
    auto *title = new QLabel(Localized::string(QStringLiteral("ViewerScrapListTitle")), titleView);
    title->setObjectName(QStringLiteral("title"));
    title->setTextFormat(Qt::PlainText);
    // Dark on the title bar's blue: white there reads at 3.8:1 only.
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, colorWithHexValue(0x0A1018, 1.0));
    title->setPalette(titlePalette);
    title->setGeometry(12, 0, 140, kTitleHeight);

    editButton = new OrvelButton(titleView);
    editButton->setCheckable(true);
    editButton->setFixedSize(50, 26);
    connect(editButton, &QAbstractButton::clicked, this, [this] { onEdit(); });
    closeButton = new OrvelButton(titleView);
    setImages(closeButton, QStringLiteral("menu_scraplist_button_close"));
    closeButton->setFixedSize(24, 24);
    connect(closeButton, &QAbstractButton::clicked, this, [this] { close(); });

    scraplistTableview = new QScrollArea(scrapListMainView);
    scraplistTableview->setWidgetResizable(true);
    scraplistTableview->setFrameShape(QFrame::NoFrame);
    scraplistTableview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scraplistTableview->setFocusPolicy(Qt::NoFocus);
    scraplistTableview->setStyleSheet(ViewerPanelScrollBar::styleSheet());
    // Created without a parent, as setWidget hands it to the scroll area.
    m_rowsHost = new QWidget();
    // Below the last row the list shows the panel, not the desktop's grey.
    fill(m_rowsHost, 0x617A97);
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    // The stretch stays last and takes up the spare height, which keeps a short list at the top.
    m_rowsLayout->addStretch(1);
    scraplistTableview->setWidget(m_rowsHost);

    footerView = new QWidget(scrapListMainView);
    fill(footerView, 0x0E88DD);
    allDeleteButton = new OrvelButton(footerView);
    setImages(allDeleteButton, QStringLiteral("menu_scraplist_button_deleteall"));
    allDeleteButton->setFixedSize(90, 28);
    connect(allDeleteButton, &QAbstractButton::clicked, this, [this] { bookMarkPageAllDelete(); });
    selectDeleteButton = new OrvelButton(footerView);
    setImages(selectDeleteButton, QStringLiteral("menu_scraplist_button_deleteselect"));
    selectDeleteButton->setFixedSize(90, 28);
    connect(selectDeleteButton, &QAbstractButton::clicked, this, [this] { bookMarkPageSelectDelete(); });

    // Comes after all parts are created, because it lays them out and switches the footer.
    editButtonSetting(0);
    resize(800, 600);
}

ViewerScrapListViewController::~ViewerScrapListViewController() = default;

void ViewerScrapListViewController::redoUndoCheck(bool)
{
    // Set whatever the flag says; layoutParts passes it to sidePanelBox.
    m_viewHeight = 50;
    layoutParts();
}

void ViewerScrapListViewController::doStartWithSourceData(const BookmarkList &bookmarks,
                                                          const QList<QVariantMap> &imageArray)
{
    // One stable sort of the pairs, so that a bookmark and its picture stay
    // together also among bookmarks of one page.
    QList<int> order(bookmarks.size());
    std::iota(order.begin(), order.end(), 0);
    auto pageOf = [&bookmarks](int i) { return bookmarks.at(i) ? bookmarks.at(i)->fileIndex : 0; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return pageOf(a) < pageOf(b); });

    m_pageBookMark.clear();
    m_pageImageArray.clear();
    m_onCheckBox.clear();
    for (int i : order) {
        m_pageBookMark.append(bookmarks.at(i));
        // The picture list may be shorter than the bookmarks; the rest get an empty map, to be
        // filled by showPagePicture.
        m_pageImageArray.append(i < imageArray.size() ? imageArray.at(i) : QVariantMap());
        m_onCheckBox.append(QStringLiteral("NO"));
    }
    m_deleteScrapList.clear();
    m_selecteRow = -1;
    reloadData();
}

// Several bookmarks can share a page, so the search does not stop at the first. The picture goes
// into the list as well as the row, or the next reload would lose it.
void ViewerScrapListViewController::showPagePicture(int page, const QImage &picture)
{
    for (int i = 0; i < m_pageBookMark.size(); ++i) {
        if (!m_pageBookMark.at(i) || m_pageBookMark.at(i)->fileIndex != page)
            continue;
        m_pageImageArray[i].insert(QStringLiteral("image"), picture);
        if (ScraplistTableCellView *row = rowView(i))
            row->setPicture(picture);
    }
}

// Replaces all row widgets. The old ones are deleted later, not at once, because a reload can
// start inside the click signal of a row's own button; they are hidden so that they don't show
// until then.
void ViewerScrapListViewController::reloadData()
{
    for (ScraplistTableCellView *row : std::as_const(m_rows)) {
        m_rowsLayout->removeWidget(row);
        row->deleteLater();
        row->hide();
    }
    m_rows.clear();
    for (int i = 0; i < m_pageBookMark.size(); ++i) {
        auto *row = new ScraplistTableCellView(m_rowsHost);
        // The remembered selection is used up by the row that shows it, so a further reload draws
        // no row as selected unless another is chosen.
        const bool selected = i == m_selecteRow;
        if (selected)
            m_selecteRow = -1;
        const QVariant image = m_pageImageArray.at(i).value(QStringLiteral("image"));
        row->scrapListTableCell(m_pageBookMark.at(i), m_isEdited, m_onCheckBox.at(i), selected,
                                image.canConvert<QImage>() ? image.value<QImage>() : QImage());
        connect(row->checkButton, &QAbstractButton::clicked, this, [this, row] { checkBoxClick(row); });
        connect(row->deleteButton, &QAbstractButton::clicked, this, [this, row] { cellInsideDelete(row); });
        connect(row, &ScraplistTableCellView::rowClicked, this,
                [this](ScraplistTableCellView *clicked) { tableViewSelectionDidChange(rowOfView(clicked)); });
        // Index i lies before the stretch, so the layout order matches m_rows.
        m_rowsLayout->insertWidget(i, row);
        m_rows.append(row);
    }
}

ScraplistTableCellView *ViewerScrapListViewController::rowView(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

// Climbs from a button or other child to the row around it. A row that a reload has already taken
// out of m_rows gives -1, as does a widget outside any row.
int ViewerScrapListViewController::rowOfView(QWidget *sender) const
{
    for (QWidget *w = sender; w; w = w->parentWidget()) {
        if (auto *row = qobject_cast<ScraplistTableCellView *>(w))
            return int(m_rows.indexOf(row));
    }
    return -1;
}

// While editing, a click on a row neither selects it nor moves the viewer.
void ViewerScrapListViewController::tableViewSelectionDidChange(int row)
{
    if (m_isEdited) {
        m_selecteRow = -1;
        return;
    }
    m_selecteRow = row;
    if (!validRow(row))
        return;
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setSelete(i == row);
    if (auto *delegate = m_delegate.get())
        delegate->pageMove(m_pageBookMark.at(row) ? m_pageBookMark.at(row)->fileIndex : 0);
}

// The button is checkable and has already flipped when clicked arrives, so its state is the mode
// wanted. An empty list has nothing to edit, and the button is set back.
void ViewerScrapListViewController::onEdit()
{
    if (!m_pageBookMark.isEmpty()) {
        m_isEdited = editButton->isChecked();
        editButtonSetting(m_isEdited ? 1 : 0);
        reloadData();
    } else {
        m_isEdited = false;
        editButton->setChecked(false);
        editButtonSetting(0);
    }
}

// The footer height is set before layoutParts, which uses it to give the table the room left over.
void ViewerScrapListViewController::editButtonSetting(int mode)
{
    if (mode == 1) {
        setImages(editButton, QStringLiteral("menu_scraplist_button_done"));
        footerView->show();
        m_footerViewHeight = kFooterHeight;
    } else {
        setImages(editButton, QStringLiteral("menu_scraplist_button_edit"));
        footerView->hide();
        m_footerViewHeight = 0;
    }
    editButton->update();
    layoutParts();
}

void ViewerScrapListViewController::checkBoxClick(QWidget *sender)
{
    const int row = rowOfView(sender);
    if (!validRow(row))
        return;
    // The list holds the truth and the box only shows it, so the mark is flipped here and the rows
    // are rebuilt from it.
    m_onCheckBox[row] = m_onCheckBox.at(row) == QLatin1String("YES") ? QStringLiteral("NO") : QStringLiteral("YES");
    reloadData();
}

void ViewerScrapListViewController::cellInsideDelete(QWidget *sender)
{
    // Remembered as an index for deleteBookmarkInCell, which checks it again before use.
    m_selecteRowForAlert = rowOfView(sender);
    if (auto *delegate = m_delegate.get())
        delegate->showDeleteBookmarkAlert();
}

// The three lists must shrink together, or a row would show another bookmark's picture or mark.
// The row widgets follow with the caller's reloadData.
void ViewerScrapListViewController::removeEntry(int row)
{
    m_pageBookMark.removeAt(row);
    m_pageImageArray.removeAt(row);
    m_onCheckBox.removeAt(row);
}

void ViewerScrapListViewController::deleteBookmarkInCell()
{
    // The row may have gone with a reload while the confirmation was open.
    if (!validRow(m_selecteRowForAlert))
        return;
    m_deleteScrapList.clear();
    // The bookmark is copied out before removeEntry shifts the later ones down.
    m_deleteScrapList.append(m_pageBookMark.at(m_selecteRowForAlert));
    removeEntry(m_selecteRowForAlert);
    m_selecteRowForAlert = -1;
    bookMarkEditComplete();
    reloadData();
}

void ViewerScrapListViewController::bookMarkPageAllDelete()
{
    if (auto *delegate = m_delegate.get())
        delegate->showDeleteAllAlert();
}

void ViewerScrapListViewController::deleteAll()
{
    // The list is a copy of its own, so clearing m_pageBookMark afterwards does not empty what is
    // reported.
    m_deleteScrapList = m_pageBookMark;
    bookMarkEditComplete();
    m_pageBookMark.clear();
    m_pageImageArray.clear();
    m_onCheckBox.clear();
    reloadData();
}

void ViewerScrapListViewController::bookMarkPageSelectDelete()
{
    if (auto *delegate = m_delegate.get())
        delegate->showDeleteSelectedItemAlert();
}

void ViewerScrapListViewController::deleteSelectedItems()
{
    // The index moves on only when nothing was removed, since a removal brings the next entry to
    // the same place: YES, YES, NO removes at 0 twice and then steps past the NO.
    for (int i = 0; i < m_onCheckBox.size();) {
        if (m_onCheckBox.at(i) == QLatin1String("YES")) {
            m_deleteScrapList.append(m_pageBookMark.at(i));
            removeEntry(i);
        } else {
            ++i;
        }
    }
    // Runs even when nothing was checked; the delegate then gets an empty list.
    bookMarkEditComplete();
    reloadData();
}

void ViewerScrapListViewController::bookMarkEditComplete()
{
    // The pending list is emptied before the delegate is called, so a deletion started from inside
    // that call begins with a clean list.
    const BookmarkList deleted = m_deleteScrapList;
    m_deleteScrapList.clear();
    if (auto *delegate = m_delegate.get())
        delegate->bookMarkEditComplete(deleted);
}

void ViewerScrapListViewController::close()
{
    if (auto *delegate = m_delegate.get())
        delegate->closeScrapListView();
}

void ViewerScrapListViewController::keyPressEvent(QKeyEvent *event)
{
    if (KeyCodes::keyCode(event) == KeyCodes::Escape) {
        close();
        return;
    }
    // Other keys are passed on to the parent widget.
    event->ignore();
}

void ViewerScrapListViewController::resizeEvent(QResizeEvent *)
{
    layoutParts();
}

// Places the parts inside the box with one pixel left free for the border. With a box of 300x600
// the edit button is at x = 204 and the close button at 262; the table starts at 51 and is 548
// high, or 508 with the 40 pixel footer, which then starts at 559.
void ViewerScrapListViewController::layoutParts()
{
    // The room kept at the foot is the page-history bar's, where the
    // viewer shows its history buttons.
    const QRect box = ImageViewerChrome::sidePanelBox(size(), kBoxWidth, m_viewHeight);
    const int boxWidth = box.width();
    const int boxHeight = box.height();
    scrapListMainView->setGeometry(box);
    titleView->setGeometry(1, 1, boxWidth - 2, kTitleHeight);
    editButton->move(boxWidth - 2 - 24 - 12 - 50 - 8, (kTitleHeight - 26) / 2);
    closeButton->move(boxWidth - 2 - 24 - 12, (kTitleHeight - 24) / 2);
    const int footer = m_footerViewHeight;
    const int tableTop = 1 + kTitleHeight;
    // A box too low for the title and footer gives the table a height of 0, not a negative one.
    scraplistTableview->setGeometry(1, tableTop, boxWidth - 2, std::max(0, boxHeight - tableTop - footer - 1));
    footerView->setGeometry(1, boxHeight - footer - 1, boxWidth - 2, footer);
    allDeleteButton->move(12, (kFooterHeight - 28) / 2);
    selectDeleteButton->move(boxWidth - 2 - 12 - 90, (kFooterHeight - 28) / 2);
}
