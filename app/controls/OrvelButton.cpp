#include "OrvelButton.h"

#include "Localized.h"
#include "OrvelButtonCell.h"

#include <QPainter>

OrvelButton::OrvelButton(QWidget *parent)
    : OrvelButton(std::make_unique<OrvelButtonCell>(), parent)
{
}

OrvelButton::OrvelButton(std::unique_ptr<OrvelButtonCell> cell, QWidget *parent)
    : QAbstractButton(parent)
    , m_cell(std::move(cell))
{
    m_cell->setControlView(this);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

OrvelButton::~OrvelButton() = default;

bool OrvelButton::isHovering() const
{
    return m_cell->isHovering();
}

void OrvelButton::mouseEntered()
{
    m_cell->mouseEntered();
}

void OrvelButton::mouseExited()
{
    m_cell->mouseExited();
}

void OrvelButton::setNormalImageName(const QString &name)
{
    // A new picture shows at once, not at the button's next repaint for
    // another reason (the stars up to a clicked one light together).
    if (name != m_cell->normalImageName())
        update();
    m_cell->setNormalImageName(name);
    // A picture-only button says what it does: the picture's action name,
    // unless the screen gave the button a tooltip of its own.
    QString base = name;
    if (base.endsWith(QLatin1String("_normal")))
        base.chop(7);
    const QString key = QStringLiteral("ImageTip_") + base;
    if (toolTip().isEmpty() && !base.isEmpty() && Localized::contains(key))
        setToolTip(Localized::string(key));
}

void OrvelButton::setPressedImageName(const QString &name)
{
    if (!name.isNull() && name.isEmpty())
        m_cell->mouseClicked();
    else
        m_cell->setPressedImageName(name);
    update();
}

void OrvelButton::setHoverImageName(const QString &name)
{
    m_cell->setHoverImageName(name);
    update();
}

void OrvelButton::setFocusedImageName(const QString &name)
{
    m_cell->setFocusedImageName(name);
    update();
}

QString OrvelButton::normalImageName() const
{
    return m_cell->normalImageName();
}

QString OrvelButton::pressedImageName() const
{
    return m_cell->pressedImageName();
}

QString OrvelButton::hoverImageName() const
{
    return m_cell->hoverImageName();
}

QString OrvelButton::focusedImageName() const
{
    return m_cell->focusedImageName();
}

void OrvelButton::setBackgroundColor(const QColor &color)
{
    m_cell->setBackgroundColor(color);
}

QColor OrvelButton::backgroundColor() const
{
    return m_cell->backgroundColor();
}

void OrvelButton::setHighlightBackgroundColor(const QColor &color)
{
    m_cell->setHighlightBackgroundColor(color);
}

QColor OrvelButton::highlightBackgroundColor() const
{
    return m_cell->highlightBackgroundColor();
}

void OrvelButton::setAttributedTitle(const QString &title, const QColor &color)
{
    m_titleColor = color;
    setText(title);
}

QColor OrvelButton::titleColor() const
{
    return m_titleColor.isValid() ? m_titleColor : palette().color(QPalette::ButtonText);
}

void OrvelButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_cell->drawWithFrame(painter, rect());
    // The pictures have no focused look of their own, so a button reached
    // with the keyboard says so with a ring, as the platform's buttons do;
    // a click gives none. Dark inside and light outside, it shows on the
    // dark bars as on white panels.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0x8F, 0xD0, 0xFF), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
        painter.setPen(QPen(QColor(0x0A, 0x10, 0x18), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 3, 3);
    }
}

void OrvelButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    mouseEntered();
}

void OrvelButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    mouseExited();
}
