/*
 * Draws one row of the dark menu, either a title with a check mark or a thin separator line. An
 * empty title decides for the separator when the row is built, and itemType() repeats that test
 * later. The fitted title width is measured once and kept, and setSelected() places the label from
 * it. Selection and highlight are stored separately but share the title colour, so whichever
 * setter ran last decides it.
 */
#include "DarkTarnoMenuItem.h"

#include "AlertPanelParts.h"
#include "ColorContrast.h"
#include "ColorPalette.h"
#include "FrameGeometry.h"
#include "Images.h"
#include "TarnoMenuController.h"
#include "TarnoMenuItemTextFieldCell.h"

#include <QLabel>

namespace {

QColor hex(quint32 value)
{
    return colorWithHexValue(value, 1.0);
}

// The marked title's blue reads poorly on the dark ground; it is lightened
// just enough to read.
QColor markedTitleColor()
{
    return ColorContrast::legibleOn(hex(0x006DD3), hex(0x091B2B));
}

} // namespace

DarkTarnoMenuItem::DarkTarnoMenuItem(const QRect &frame, const QString &title, QWidget *parent)
    : TarnoMenuItem(Unbuilt{}, parent)
{
    m_itemTitle = title;
    setGeometry(frame);
    const qreal w = frame.width();
    AlertPanelParts::setFill(this, hex(0x091B2B));
    m_textFieldContainer = new QWidget(this);
    if (title.isEmpty()) {
        FrameGeometry::setFrame(m_textFieldContainer, QRectF(3, 3, w - 6, 4));
        m_separatorLine = new QWidget(m_textFieldContainer);
        AlertPanelParts::setFill(m_separatorLine, hex(0x324455));
        FrameGeometry::setFrame(m_separatorLine, QRectF(0, 0, w - 6, 1));
    } else {
        FrameGeometry::setFrame(m_textFieldContainer, QRectF(3, 3, w - 6, 22));
        AlertPanelParts::setFill(m_textFieldContainer, hex(0x091B2B));
        m_itemTitleLabel = new TarnoMenuItemTextFieldCell(m_textFieldContainer);
        m_itemTitleLabel->setFont(AlertPanelParts::systemFont(12));
        m_itemTitleLabel->setText(title);
        m_itemTitleLabel->setTextColor(hex(0xF5F5F5));
        // Fitted to the title in the default text-field font.
        m_fittedTitleWidth = TarnoMenuController::measuredTitleWidth(title, 13);
        FrameGeometry::setFrame(m_itemTitleLabel, QRectF(10, 0, m_fittedTitleWidth, 22));
    }
    // Made after the container, so it is stacked above the container's opaque fill. It ignores the
    // mouse, letting clicks on it reach the row.
    m_checkMark = new QLabel(this);
    m_checkMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_checkMark->setPixmap(Images::named(QStringLiteral("menu_background_selectdropdown"), QSize(12, 12)));
    FrameGeometry::setFrame(m_checkMark, QRectF(10, 9, 12, 12));
    m_checkMark->hide();
}

// Refits the parts to the current width, returning early while the container does not exist. The
// title label is left alone, since its place depends on the selection.
void DarkTarnoMenuItem::layoutParts()
{
    if (!m_textFieldContainer)
        return;
    const qreal w = width();
    FrameGeometry::setFrame(m_textFieldContainer, QRectF(3, 3, w - 6, 22));
    if (m_separatorLine)
        FrameGeometry::setFrame(m_separatorLine, QRectF(0, 0, w - 6, 1));
    if (m_checkMark)
        FrameGeometry::setFrame(m_checkMark, QRectF(10, 9, 12, 12));
}

int DarkTarnoMenuItem::itemType() const
{
    return m_itemTitle.isEmpty() ? 1 : 0;
}

void DarkTarnoMenuItem::setSelected(bool selected)
{
    // A separator has no title label, so going on would dereference a null pointer.
    if (itemType() == 1)
        return;
    m_selected = selected;
    m_checkMark->setVisible(selected);
    // Placed afresh from the fitted width on every call, so the title never
    // grows further when it is marked again.
    const int x = selected ? 20 : 4;
    // The check mark ends at 22 in the row; the marked label starts at 23, its 20 plus the
    // container's 3. A fitted width of 80 gives 83 marked and 86 unmarked.
    const int width = m_fittedTitleWidth + (selected ? 3 : 6);
    m_itemTitleLabel->setGeometry(x, m_itemTitleLabel->y(), width, m_itemTitleLabel->height());
    setTitleColor(selected ? markedTitleColor() : hex(0xF5F5F5));
}

bool DarkTarnoMenuItem::isSelected() const
{
    return itemType() == 1 ? false : m_selected;
}

// Changes only the colour, never the label's position. Ending the highlight brings back the colour
// that m_selected calls for, so a marked row turns blue again.
void DarkTarnoMenuItem::setHighlighted(bool highlighted)
{
    if (itemType() == 1)
        return;
    m_highlighted = highlighted;
    if (highlighted)
        setTitleColor(hex(0x1091F4));
    else
        setTitleColor(m_selected ? markedTitleColor() : hex(0xF5F5F5));
}
