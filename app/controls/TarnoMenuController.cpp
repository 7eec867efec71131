/*
 * Runs a drop-down list: it puts a covering layer over a view, places the list under a button and
 * adds items to it. Keys arrive from the list, outside clicks from the layer and choices from the
 * items, all through delegate calls to this controller. The ways of closing it share
 * removeBaseView and then tell the controller's own delegate. Titles and item views are parallel
 * lists in the order added, and an item's index is its position there.
 */
#include "TarnoMenuController.h"

#include "AlertPanelParts.h"
#include "FrameGeometry.h"

#include <algorithm>
#include <QFontMetrics>

// The empty bodies make both callbacks optional for a delegate.
void TarnoMenuControllerDelegate::menuItem(TarnoMenuItem *, int, TarnoMenuController *)
{
}

void TarnoMenuControllerDelegate::tarnoMenuControllerShouldRemove(TarnoMenuController *)
{
}

TarnoMenuController *TarnoMenuController::initWithNibName(const QString &nibName, QWidget *onView,
                                                          QWidget *forButton, bool viewer)
{
    // A null name is refused, but an empty, non-null string passes; the name is not used further.
    if (nibName.isNull())
        return nullptr;
    return new TarnoMenuController(onView, forButton, viewer);
}

TarnoMenuController::TarnoMenuController(QWidget *onView, QWidget *forButton, bool viewer)
    : m_parentView(onView)
    , m_isViewer(viewer)
    , m_menuOwner(forButton)
{
    m_view = new TarnoMenuBaseView(onView);
    m_view->setDelegate(this);
    if (onView) {
        m_view->setGeometry(onView->rect());
        m_view->show();
        m_view->raise();
    }

    QPoint origin;
    // The way through global coordinates works even when the button and the layer have different
    // parents. The point is the button's lower left corner.
    if (forButton)
        origin = m_view->mapFromGlobal(forButton->mapToGlobal(QPoint(0, forButton->height())));
    m_menuView = new TarnoMenu(m_view);
    // The list has no size until the first item is added; setMenuSize later keeps this corner
    // unless the list would stick out.
    m_menuView->setGeometry(QRect(origin, QSize(0, 0)));
    m_menuView->setDelegate(this);
    m_menuView->show();
    m_menuView->setFocus();
}

// A layer already taken off its parent has no owner left to delete it, so this is needed after
// closing too.
TarnoMenuController::~TarnoMenuController()
{
    // Later, not now: the controller may be dropped from inside an event of
    // its own list.
    if (m_view)
        m_view->deleteLater();
}

int TarnoMenuController::measuredTitleWidth(const QString &title, int pixelSize)
{
    // A fitted text field adds two points of inset on either side.
    return QFontMetrics(AlertPanelParts::systemFont(pixelSize)).horizontalAdvance(title) + 4;
}

void TarnoMenuController::setMenuSize(int width, int height)
{
    if (!m_menuView)
        return;
    const QRect old = m_menuView->geometry();
    QRect frame(old.x(), old.y(), width, height);
    // A list too wide for its place moves left to end at the layer's edge: with a layer 300 wide,
    // a list 130 wide at x 200 goes to 170.
    if (m_view && frame.x() + width > m_view->width())
        frame.moveLeft(m_view->width() - width);
    m_menuView->setGeometry(frame);
}

void TarnoMenuController::appendItem(TarnoMenuItem *item)
{
    m_itemViews.append(item);
    // Takes the newest title, so the title must be in m_titles before this is called.
    item->setItemTitle(m_titles.last());
    item->setDelegate(this);
    item->setIndex(int(m_itemViews.size()) - 1);
    item->show();
}

void TarnoMenuController::addMenuItem(const QString &title)
{
    m_titles.append(title);
    // The smallest text width, so short titles still give a list 110 wide, or 130 for a viewer. A
    // title measured at 90 gives 114, and so 119 or 139.
    int widest = 105;
    for (const QString &each : std::as_const(m_titles))
        widest = std::max(widest, measuredTitleWidth(each, 13) + 24);
    const int width = widest + (m_isViewer ? 25 : 5);
    const int count = int(m_titles.size());
    setMenuSize(width, 27 * count - 1);

    // Items stand top to bottom in the order added, 27 high; the list is one
    // point shorter than its items, so the first item's top line lies outside.
    const qreal listHeight = 27 * count - 1;
    // The new title may widen the list and makes it taller, so the earlier items are placed again.
    // With three titles the height is 80 and the items stand at 54, 27 and 0 from the bottom,
    // which puts the first at -1 from the top.
    for (int i = 0; i < m_itemViews.size(); ++i) {
        TarnoMenuItem *item = m_itemViews.at(i);
        const QRectF frame(item->x(), 27 * (count - 1 - i), width, 27);
        item->setFrame(FrameGeometry::fromBottomLeft(frame, listHeight));
        item->setLastMenuItem(false);
    }
    auto *item = new TarnoMenuItem(FrameGeometry::fromBottomLeft(QRectF(0, 0, width, 27), listHeight), true,
                                   m_isViewer, m_menuView);
    appendItem(item);
    item->setLastMenuItem(true);
    item->setSelected(false);
}

void TarnoMenuController::selectItemAtIndex(int index)
{
    if (index < 0 || index >= m_itemViews.size())
        return;
    // Items of type 1 bound a group, and the bounds belong to it. With types 0, 1, 0, 0, 1 and
    // index 3, items 1 to 4 are updated and item 0 keeps its state. If the chosen item is itself
    // of type 1, it alone is updated; without any, the whole list is one group.
    int first = 0;
    for (int i = index; i >= 0; --i) {
        if (m_itemViews.at(i)->itemType() == 1) {
            first = i;
            break;
        }
    }
    int last = int(m_itemViews.size()) - 1;
    for (int i = index; i < m_itemViews.size(); ++i) {
        if (m_itemViews.at(i)->itemType() == 1) {
            last = i;
            break;
        }
    }
    for (int i = first; i <= last; ++i)
        m_itemViews.at(i)->setSelected(i == index);
}

void TarnoMenuController::highlightItemAtIndex(int index)
{
    if (index < 0 || index >= m_itemViews.size())
        return;
    // The highlight is exclusive over the whole list, unlike the selection, which goes by group.
    for (int i = 0; i < m_itemViews.size(); ++i)
        m_itemViews.at(i)->setHighlighted(i == index);
}

TarnoMenuItem *TarnoMenuController::highlightedMenuItem() const
{
    for (TarnoMenuItem *item : m_itemViews) {
        if (item->isHighlighted())
            return item;
    }
    return nullptr;
}

void TarnoMenuController::highlightMenuItemUp(TarnoMenu *)
{
    TarnoMenuItem *item = highlightedMenuItem();
    // With nothing highlighted, Up starts from past the end and so lands on the last item, while
    // Down starts at the first. Neither wraps round at the ends.
    const int position = item ? int(m_itemViews.indexOf(item)) : int(m_itemViews.size());
    if (position > 0)
        highlightItemAtIndex(position - 1);
}

void TarnoMenuController::highlightMenuItemDown(TarnoMenu *)
{
    TarnoMenuItem *item = highlightedMenuItem();
    const int next = item ? int(m_itemViews.indexOf(item)) + 1 : 0;
    if (next < m_itemViews.size())
        highlightItemAtIndex(next);
}

void TarnoMenuController::selectMenuItem(TarnoMenu *)
{
    if (TarnoMenuItem *item = highlightedMenuItem())
        item->doSelect();
}

void TarnoMenuController::cancelMenu(TarnoMenu *)
{
    removeBaseView();
    // The delegate is called last, after which no member is touched, so it may drop the controller
    // here.
    if (TarnoMenuControllerDelegate *delegate = m_delegate.get())
        delegate->tarnoMenuControllerShouldRemove(this);
}

void TarnoMenuController::tarnoMenuBaseViewRemoved(TarnoMenuBaseView *)
{
    // The layer has already detached itself when this comes from a click, so the call then does
    // nothing.
    removeBaseView();
    if (TarnoMenuControllerDelegate *delegate = m_delegate.get())
        delegate->tarnoMenuControllerShouldRemove(this);
}

void TarnoMenuController::tarnoMenuItemSelected(TarnoMenuItem *item)
{
    const int index = item->index();
    // Selection is updated and the layer removed before the delegate hears of the choice, so it
    // finds the list closed.
    selectItemAtIndex(index);
    removeBaseView();
    if (TarnoMenuControllerDelegate *delegate = m_delegate.get())
        delegate->menuItem(item, index, this);
}

void TarnoMenuController::removeBaseView()
{
    // The parent check makes repeated calls harmless.
    if (m_view && m_view->parentWidget())
        m_view->removeFromSuperview();
}
