/*
 * Turns presses and drags on a horizontal slider into delegate calls and pageSliding signals. A
 * flag that is set only during a left-button press separates the reader's values from those set by
 * code, and painting is left to the cell.
 */
#include "ViewerPageSlider.h"

#include "PageSliderJumpStyle.h"
#include "ViewerPageSliderDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

ViewerPageSlider::ViewerPageSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
    , m_cell(std::make_unique<ViewerPageSliderCell>(this))
{
    auto *style = new PageSliderJumpStyle();
    // setStyle does not take ownership, so the style is made a child to be deleted with the
    // slider.
    style->setParent(this);
    setStyle(style);
    setFocusPolicy(Qt::NoFocus);
    setTracking(true);
    connect(this, &QSlider::valueChanged, this, [this](int value) {
        if (m_readerSliding)
            emit pageSliding(value);
    });
}

ViewerPageSlider::~ViewerPageSlider() = default;

int ViewerPageSlider::direction() const
{
    return m_cell->direction();
}

void ViewerPageSlider::setDirection(int direction)
{
    m_cell->setDirection(direction);
    // With a maximum of 9, value 2 becomes 7. No slide is under way, so pageSliding stays silent.
    setValue(maximum() - value());
    update();
}

void ViewerPageSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_cell->drawBarInside(painter, QRectF(rect()), false);
    m_cell->drawKnob(painter);
}

void ViewerPageSlider::mousePressEvent(QMouseEvent *event)
{
    // The delegate may delete the slider during the call; the guard then stops before any member
    // is touched.
    QPointer<ViewerPageSlider> self(this);
    if (auto *delegate = m_delegate.get())
        delegate->pageSlidingDidStart(this);
    if (!self)
        return;
    // Set before the base class handles the press, since the jump to the pressed place already
    // changes the value.
    m_readerSliding = event->button() == Qt::LeftButton;
    QSlider::mousePressEvent(event);
}

void ViewerPageSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first, so a last value is still reported before the finish.
    QSlider::mouseReleaseEvent(event);
    m_readerSliding = false;
    if (auto *delegate = m_delegate.get())
        delegate->pageSlidingDidFinish(this);
}

void ViewerPageSlider::wheelEvent(QWheelEvent *event)
{
    // The wheel belongs to the viewer's page turning, not to the slider.
    event->ignore();
}
