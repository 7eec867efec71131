/*
 * Splits a page slider's work: the base class tracks the mouse, the cell paints, and this code
 * reports what the reader does. m_sliding and m_releasing are raised around the base class's mouse
 * handling, and a value change is passed on as the reader's while one of them is true.
 */
#include "JOVPageSlider.h"

#include "JOVPageSliderDelegate.h"
#include "PageSliderJumpStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

JOVPageSlider::JOVPageSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
    , m_cell(std::make_unique<JOVPageSliderCell>(this))
{
    auto *style = new PageSliderJumpStyle();
    // setStyle does not take ownership, so the parent is what deletes the style.
    style->setParent(this);
    setStyle(style);
    setFocusPolicy(Qt::NoFocus);
    setTracking(true);
    connect(this, &QSlider::valueChanged, this, [this] {
        if (m_sliding || m_releasing)
            emit readerChangedValue();
    });
}

JOVPageSlider::~JOVPageSlider() = default;

int JOVPageSlider::direction() const
{
    return m_cell->direction();
}

void JOVPageSlider::setDirection(int direction)
{
    m_cell->setDirection(direction);
    setValue(maximum() - value());
    // A value in the middle, such as 50 of 100, mirrors to itself and setValue repaints nothing,
    // yet the fill has changed sides.
    update();
}

void JOVPageSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_cell->drawBarInside(painter, QRectF(rect()), false);
    m_cell->drawKnob(painter);
}

void JOVPageSlider::mousePressEvent(QMouseEvent *event)
{
    // The delegate may delete the slider during its call; the guard then turns null and no member
    // is touched.
    QPointer<JOVPageSlider> self(this);
    if (auto *delegate = m_delegate.get())
        delegate->pageSlidingDidStart(this);
    if (!self)
        return;
    // Raised after the delegate's call, so a value set there sends no action, and before the base
    // call, whose jump must send one.
    m_sliding = event->button() == Qt::LeftButton;
    QSlider::mousePressEvent(event);
}

void JOVPageSlider::mouseReleaseEvent(QMouseEvent *event)
{
    const bool left = event->button() == Qt::LeftButton;
    // Covers a value change made by the base class's release handling, since m_sliding is already
    // false by then.
    m_releasing = left;
    m_sliding = false;
    QPointer<JOVPageSlider> self(this);
    QSlider::mouseReleaseEvent(event);
    if (!self)
        return;
    m_releasing = false;
    if (auto *delegate = m_delegate.get())
        delegate->pageSlidingDidFinish(this);
}

void JOVPageSlider::wheelEvent(QWheelEvent *event)
{
    // The wheel turns the book's pages, not the slider.
    event->ignore();
}
