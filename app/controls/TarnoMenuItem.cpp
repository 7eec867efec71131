/*
 * Draws one drop-down item and turns a click into a delayed choice. doBlink starts a timer,
 * blinkTime flips the title colour tick by tick, and after the last flip it marks the item through
 * setSelected and tells the delegate. The marked and highlighted states are separate flags, and
 * fillContainer derives one background from both. layoutParts places the parts from the item's
 * current size, so it may run only once they exist.
 */
#include "TarnoMenuItem.h"

#include "AlertPanelParts.h"
#include "ColorPalette.h"
#include "FrameGeometry.h"
#include "Images.h"
#include "TarnoMenuItemTextFieldCell.h"

#include <algorithm>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace {

int &blinkIntervalValue()
{
    // One value shared by all items; a blink already running keeps the interval its timer was
    // started with.
    static int interval = 70;
    return interval;
}

QColor hex(quint32 value)
{
    return colorWithHexValue(value, 1.0);
}

} // namespace

void TarnoMenuItem::setBlinkInterval(int milliseconds)
{
    blinkIntervalValue() = milliseconds;
}

int TarnoMenuItem::blinkInterval()
{
    return blinkIntervalValue();
}

// Leaves the part pointers null. A subclass built this way must create the parts or override
// layoutParts, setSelected and setHighlighted, which use them unchecked.
TarnoMenuItem::TarnoMenuItem(Unbuilt, QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
}

TarnoMenuItem::TarnoMenuItem(const QRect &frame, bool /*isLast*/, bool isViewer, QWidget *parent)
    : TarnoMenuItem(Unbuilt{}, parent)
{
    m_isViewer = isViewer;
    // The item is not shown yet, so Qt holds back the resize event and layoutParts cannot run
    // before the parts below are created.
    setGeometry(frame);
    AlertPanelParts::setFill(this, hex(0x617A97));
    m_textFieldContainer = new QWidget(this);
    AlertPanelParts::setFill(m_textFieldContainer, hex(0x617A97));
    m_itemTitleLabel = new TarnoMenuItemTextFieldCell(m_textFieldContainer);
    m_itemTitleLabel->setFont(AlertPanelParts::systemFont(13));
    m_itemTitleLabel->setTextColor(hex(0xFAFAFA));
    m_bottomBorder = new QWidget(this);
    AlertPanelParts::setFill(m_bottomBorder, hex(0x91A2B6));
    m_bottomBorder->hide();
    m_checkMark = new QLabel(this);
    m_checkMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_checkMark->setPixmap(Images::named(QStringLiteral("menu_background_selectdropdown"), QSize(12, 12)));
    m_checkMark->hide();
    layoutParts();
    // The title's place inside the container before any mark.
    FrameGeometry::setFrame(m_itemTitleLabel, QRectF(4, 0, width() - 24, height() - 1));
}

TarnoMenuItem::~TarnoMenuItem() = default;

void TarnoMenuItem::layoutParts()
{
    const qreal w = width(), h = height();
    FrameGeometry::setFrame(m_textFieldContainer, QRectF(10, 1, w - 20, h - 1));
    FrameGeometry::setFrame(m_bottomBorder, QRectF(10, 0, w - 20, 1));
    FrameGeometry::setFrame(m_checkMark, QRectF(10, 9, 12, 12));
    // The title keeps its x and spans the container less its x and 4.
    const int x = m_itemTitleLabel->x();
    m_itemTitleLabel->setGeometry(x, 0, std::max(0, m_textFieldContainer->width() - x - 4),
                                  m_textFieldContainer->height());
}

void TarnoMenuItem::setFrame(const QRect &frame)
{
    setGeometry(frame);
    // A hidden widget gets its resize event only when shown, so the parts are placed here at once;
    // a second pass from resizeEvent gives the same result.
    layoutParts();
}

void TarnoMenuItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void TarnoMenuItem::setItemTitle(const QString &title)
{
    m_itemTitle = title;
    if (m_itemTitleLabel)
        m_itemTitleLabel->setText(title);
}

QString TarnoMenuItem::title() const
{
    return m_itemTitleLabel ? m_itemTitleLabel->text() : QString();
}

void TarnoMenuItem::setTitleColor(const QColor &color)
{
    if (m_itemTitleLabel)
        m_itemTitleLabel->setTextColor(color);
}

QColor TarnoMenuItem::titleColor() const
{
    return m_itemTitleLabel ? m_itemTitleLabel->textColor() : QColor();
}

void TarnoMenuItem::setSelected(bool selected)
{
    m_selected = selected;
    m_checkMark->setVisible(selected);
    // Every call places the title afresh, so marking an item again never
    // narrows its title further.
    const int x = selected ? 16 : 4;
    // For an item 200 wide the container is 180, so the title gets 172 unmarked and 160 marked. At
    // x 16 it starts 4 pixels right of the check mark, which ends at 12 in the container's
    // coordinates.
    m_itemTitleLabel->setGeometry(x, 0, std::max(0, m_textFieldContainer->width() - x - 4),
                                  m_textFieldContainer->height());
    setTitleColor(hex(selected ? 0x00A4F7 : 0xFAFAFA));
    fillContainer();
}

void TarnoMenuItem::fillContainer()
{
    // The marked title's blue does not read on the slate: the marked item
    // lies on the viewers' dark slate, also under the pointer.
    quint32 fill = 0x617A97;
    // The mark wins over the highlight. A viewer's item keeps the base fill under the pointer, and
    // only its title colour changes.
    if (m_selected)
        fill = 0x1F2E3E;
    else if (m_highlighted && !m_isViewer)
        fill = 0x91A2B6;
    AlertPanelParts::setFill(m_textFieldContainer, hex(fill));
}

void TarnoMenuItem::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    fillContainer();
    // isHidden is asked because isVisible would also be false for a marked item whose list is not
    // on screen yet.
    if (!m_checkMark->isHidden())
        setTitleColor(hex(0x00A4F7));
    else
        setTitleColor(hex(highlighted ? 0x0A1B2A : 0xFAFAFA));
}

void TarnoMenuItem::setLastMenuItem(bool last)
{
    // The constructor hides the line and ignores its isLast argument, so a line appears only after
    // a call with false.
    if (m_bottomBorder)
        m_bottomBorder->setVisible(!last);
}

void TarnoMenuItem::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHighlighted(true);
}

void TarnoMenuItem::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHighlighted(false);
}

void TarnoMenuItem::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press keeps it from going on to the parent and makes this item receive the
    // release.
    event->accept();
}

void TarnoMenuItem::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Dragging off the item before letting go chooses nothing.
    if (rect().contains(event->position().toPoint()))
        doBlink();
}

void TarnoMenuItem::doSelect()
{
    doBlink();
}

bool TarnoMenuItem::isBlinking() const
{
    return m_blinkTimer && m_blinkTimer->isActive();
}

// The first flip comes at once and the timer brings the rest. At 70 ms the flips fall at 0, 70,
// 140 and 210, and the tick at 280 stops the timer and reports. A call during a blink starts the
// count over.
void TarnoMenuItem::doBlink()
{
    m_fireTimes = 0;
    if (!m_blinkTimer) {
        m_blinkTimer = new QTimer(this);
        connect(m_blinkTimer, &QTimer::timeout, this, &TarnoMenuItem::blinkTime);
    }
    m_blinkTimer->start(blinkInterval());
    blinkTime();
}

void TarnoMenuItem::blinkTime()
{
    if (m_fireTimes <= 3) {
        m_blinkOn = !m_blinkOn;
        setTitleColor(hex(m_blinkOn ? 0x00A4F7 : 0xFAFAFA));
        ++m_fireTimes;
        return;
    }
    if (m_blinkTimer)
        m_blinkTimer->stop();
    setSelected(true);
    // Last: the delegate may close the list and drop this item.
    if (TarnoMenuItemDelegate *delegate = m_delegate.get())
        delegate->tarnoMenuItemSelected(this);
}
