/*
 * Creates dark menu lists and lays their rows out again on each added title. The shorter factory
 * goes through the longer one, then fills the menu view. Adding a title sizes the menu from the
 * titles gathered so far, lifts the existing rows and puts the new one beneath them.
 */
#include "DarkTarnoMenuController.h"

#include "AlertPanelParts.h"
#include "ColorPalette.h"
#include "DarkTarnoMenuItem.h"
#include "FrameGeometry.h"

DarkTarnoMenuController::DarkTarnoMenuController(QWidget *onView, QWidget *forButton, bool viewer)
    : TarnoMenuController(onView, forButton, viewer)
{
}

DarkTarnoMenuController *DarkTarnoMenuController::initWithNibName(const QString &nibName, QWidget *onView,
                                                                  QWidget *forButton)
{
    DarkTarnoMenuController *controller = initWithNibName(nibName, onView, forButton, false);
    if (controller && controller->menuView()) {
        AlertPanelParts::setFill(controller->menuView(), colorWithHexValue(0x091B2B, 1.0));
    }
    return controller;
}

DarkTarnoMenuController *DarkTarnoMenuController::initWithNibName(const QString &nibName, QWidget *onView,
                                                                  QWidget *forButton, bool viewer)
{
    // Only a null name is refused; an empty but non-null string still gives a controller.
    if (nibName.isNull())
        return nullptr;
    return new DarkTarnoMenuController(onView, forButton, viewer);
}

void DarkTarnoMenuController::addMenuItem(const QString &title)
{
    m_titles.append(title);
    // A title measuring 120 makes widest 133, so the menu is 148 wide and its rows 143.
    int widest = 109;
    int height = 3;
    for (const QString &each : std::as_const(m_titles)) {
        widest = std::max(widest, measuredTitleWidth(each, 12) + 13);
        height += DarkTarnoMenuItem::rowHeightForTitle(each);
    }
    setMenuSize(widest + 15, height);

    // The newest item lies along the list's bottom edge; the ones before it
    // stand above it in the order added.
    const int itemWidth = widest + 10;
    const int rowHeight = DarkTarnoMenuItem::rowHeightForTitle(title);
    // Counted up from the bottom edge: the new row takes 0 to rowHeight, so the previous one
    // starts there.
    qreal y = rowHeight;
    for (int i = int(m_itemViews.size()) - 1; i >= 0; --i) {
        TarnoMenuItem *item = m_itemViews.at(i);
        item->setFrame(FrameGeometry::fromBottomLeft(QRectF(item->x(), y, itemWidth, item->height()), height));
        y += item->height();
    }
    auto *item = new DarkTarnoMenuItem(FrameGeometry::fromBottomLeft(QRectF(0, 0, itemWidth, rowHeight), height),
                                       title, m_menuView);
    appendItem(item);
    // Moves the label to its unmarked position, which differs from where the constructor left it.
    item->setSelected(false);
}
