/*
 * Chooses and paints the look of a skinned button from its pressed, hover and latched state. State
 * changes only set flags and ask the control for a repaint; the choice itself is made while
 * painting, when drawWithFrame takes the fill from backgroundFill and the picture from skinImage.
 * Pressed wins over hover, and hover over the resting look. The control view supplies the text,
 * font, icon and pressed state, so most drawing depends on it being set.
 */
#include "OrvelButtonCell.h"

#include "ColorPalette.h"
#include "ImageTint.h"
#include "Images.h"
#include "OrvelButton.h"

#include <QAbstractButton>
#include <QPainter>

OrvelButtonCell::OrvelButtonCell() = default;
OrvelButtonCell::~OrvelButtonCell() = default;

void OrvelButtonCell::setControlView(QAbstractButton *view)
{
    m_controlView = view;
}

QAbstractButton *OrvelButtonCell::controlView() const
{
    return m_controlView;
}

void OrvelButtonCell::mouseEntered()
{
    m_isHovering = true;
    redraw();
}

void OrvelButtonCell::mouseExited()
{
    // While latched, the hover flag stays set after the pointer leaves; only a second mouseClicked
    // or resetHovering clears it.
    if (m_isHovering && !m_isClicked) {
        m_isHovering = false;
        redraw();
    }
}

void OrvelButtonCell::mouseClicked()
{
    m_isClicked = !m_isClicked;
    // Unlatching drops the hover look even with the pointer still over the button, until the next
    // mouseEntered.
    m_isHovering = m_isClicked;
    redraw();
}

void OrvelButtonCell::resetHovering()
{
    m_isHovering = false;
    redraw();
}

bool OrvelButtonCell::isHighlighted() const
{
    return m_controlView && m_controlView->isDown();
}

bool OrvelButtonCell::isEnabled() const
{
    // A cell without a view counts as enabled, though never as highlighted.
    return !m_controlView || m_controlView->isEnabled();
}

QColor OrvelButtonCell::hoverTintColor()
{
    return colorWithHexValue(0x1091F4, 1.0);
}

OrvelButtonCell::SkinImage OrvelButtonCell::normalOrOwnImage() const
{
    SkinImage image;
    // A name counts only if Images finds a path for it. Otherwise the button's icon is used, and
    // without an icon the result is isNone and nothing is drawn.
    if (!m_normalImageName.isEmpty() && !Images::path(m_normalImageName).isNull())
        image.name = m_normalImageName;
    else
        image.own = m_controlView && !m_controlView->icon().isNull();
    return image;
}

OrvelButtonCell::SkinImage OrvelButtonCell::skinImage() const
{
    if (isHighlighted()) {
        if (!m_pressedImageName.isEmpty())
            return SkinImage{m_pressedImageName, false, false, 1.0};
        // Without a pressed picture, the normal one is drawn at opacity 0.2 to show the press.
        SkinImage image = normalOrOwnImage();
        image.opacity = kPressedOpacity;
        return image;
    }
    if (m_isHovering) {
        if (!m_hoverImageName.isEmpty())
            return SkinImage{m_hoverImageName, false, false, 1.0};
        SkinImage image = normalOrOwnImage();
        // The tint stands in for a missing hover picture, so one normal image is enough for both
        // looks.
        image.tinted = true;
        return image;
    }
    if (!m_normalImageName.isEmpty())
        return SkinImage{m_normalImageName, false, false, 1.0};
    SkinImage image;
    image.own = m_controlView && !m_controlView->icon().isNull();
    return image;
}

QColor OrvelButtonCell::backgroundFill() const
{
    // The pressed colour counts only when a normal background is set; on its own it is never
    // filled.
    if (!m_backgroundColor.isValid())
        return QColor();
    return isHighlighted() ? m_highlightBackgroundColor : m_backgroundColor;
}

void OrvelButtonCell::drawWithFrame(QPainter &painter, const QRect &frame)
{
    const QString title = m_controlView ? m_controlView->text() : QString();
    // Cells start out bordered, and this path skips the background fill, so a colour shows only
    // after setBordered(false).
    if (m_bordered) {
        drawBezelWithFrame(painter, frame);
        drawTitle(painter, title, frame);
        return;
    }
    painter.save();
    const QColor fill = backgroundFill();
    if (fill.isValid())
        painter.fillRect(frame, fill);
    drawSkinImage(painter, frame);
    drawTitle(painter, title, frame);
    painter.restore();
}

void OrvelButtonCell::drawBezelWithFrame(QPainter &painter, const QRect &frame)
{
    painter.save();
    drawSkinImage(painter, frame);
    painter.restore();
}

void OrvelButtonCell::drawTitle(QPainter &painter, const QString &title, const QRect &frame)
{
    drawTitleText(painter, title, frame, plainTitleColor());
}

QColor OrvelButtonCell::plainTitleColor() const
{
    // The cast fails for a plain QAbstractButton, which has no title colour of its own, so its
    // palette decides.
    if (const auto *button = qobject_cast<const OrvelButton *>(m_controlView.data()))
        return button->titleColor();
    return m_controlView ? m_controlView->palette().color(QPalette::ButtonText) : QColor(Qt::black);
}

void OrvelButtonCell::drawSkinImage(QPainter &painter, const QRect &frame)
{
    drawChosenImage(painter, frame, skinImage());
}

void OrvelButtonCell::drawChosenImage(QPainter &painter, const QRect &frame, const SkinImage &image)
{
    if (image.isNone() || frame.isEmpty())
        return;
    QPixmap pixmap;
    if (image.own) {
        // An icon may return a smaller pixmap than asked for; drawing it into the frame below
        // stretches it to fit.
        pixmap = m_controlView->icon().pixmap(frame.size());
        if (image.tinted && !pixmap.isNull()) {
            QImage tinted = rw_imageTintedWithColor(pixmap.toImage(), hoverTintColor());
            // The ratio is carried over to keep the logical size: 48 pixels at ratio 2 stand for
            // 24.
            tinted.setDevicePixelRatio(pixmap.devicePixelRatio());
            pixmap = QPixmap::fromImage(tinted);
        }
    } else if (image.tinted) {
        pixmap = tintedNamedImage(image.name, frame.size(), hoverTintColor());
    } else {
        pixmap = Images::named(image.name, frame.size());
    }
    if (pixmap.isNull())
        return;
    // Restoring afterwards keeps a faded picture from fading the title, which is painted next.
    painter.save();
    painter.setOpacity(image.opacity);
    painter.drawPixmap(frame, pixmap);
    painter.restore();
}

void OrvelButtonCell::drawNamedImage(QPainter &painter, const QRect &target, const QString &name, qreal opacity)
{
    const QPixmap pixmap = Images::named(name, target.size());
    if (pixmap.isNull())
        return;
    painter.save();
    painter.setOpacity(opacity);
    painter.drawPixmap(target, pixmap);
    painter.restore();
}

void OrvelButtonCell::drawTitleText(QPainter &painter, const QString &title, const QRect &frame, const QColor &color)
{
    if (title.isEmpty() || !m_controlView)
        return;
    painter.save();
    painter.setFont(m_controlView->font());
    painter.setPen(color);
    // A title wider than the frame is cut at its right end with an ellipsis instead of running
    // over the edges.
    const QString shown = painter.fontMetrics().elidedText(title, Qt::ElideRight, frame.width());
    painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

void OrvelButtonCell::redraw()
{
    if (m_controlView)
        m_controlView->update();
}
