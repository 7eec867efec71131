/*
 * Lays a transparent child over a progress bar and moves a light band across it. The child is
 * found again by its object name, so callers pass only the bar: start() makes it on first use,
 * stop() hides it and keeps it for the next start. Each timer tick runs step(), which moves
 * m_position and asks for a repaint, and paintEvent() draws the band there.
 */
#include "ProgressBarAnimation.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>

ProgressBarAnimation::ProgressBarAnimation(QProgressBar *bar)
    : QWidget(bar)
    , m_bar(bar)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("ProgressBarAnimation"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(bar->rect());
    bar->installEventFilter(this);
    m_timer->setInterval(IntervalMs);
    connect(m_timer, &QTimer::timeout, this, &ProgressBarAnimation::step);
}

ProgressBarAnimation *ProgressBarAnimation::of(const QProgressBar *bar)
{
    // Only direct children are searched; a null bar, or one never started, gives nullptr.
    return bar ? bar->findChild<ProgressBarAnimation *>(QStringLiteral("ProgressBarAnimation"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

void ProgressBarAnimation::start(QProgressBar *bar)
{
    if (!bar)
        return;
    ProgressBarAnimation *animation = of(bar);
    if (!animation)
        animation = new ProgressBarAnimation(bar);
    // Returning before the reset lets a running band go on from its place.
    if (animation->m_timer->isActive())
        return;
    animation->m_position = 0;
    animation->show();
    animation->raise();
    animation->m_timer->start();
}

void ProgressBarAnimation::stop(QProgressBar *bar)
{
    if (ProgressBarAnimation *animation = of(bar)) {
        animation->m_timer->stop();
        animation->hide();
    }
}

bool ProgressBarAnimation::isRunning(const QProgressBar *bar)
{
    const ProgressBarAnimation *animation = of(bar);
    return animation && animation->m_timer->isActive();
}

int ProgressBarAnimation::bandPosition(const QProgressBar *bar)
{
    return isRunning(bar) ? of(bar)->m_position : -1;
}

void ProgressBarAnimation::step()
{
    // The band runs from before the left edge to past the right one.
    const int band = std::max(8, width() / 4);
    // For a bar 400 wide the band is 100 and each step 8: from -100 it takes 63 ticks, about 2.5
    // seconds, to reach 404 and start over. The minimums of 8 and 2 keep the band visible and
    // moving on narrow bars.
    m_position += std::max(2, width() / 50);
    if (m_position > width())
        m_position = -band;
    update();
}

void ProgressBarAnimation::paintEvent(QPaintEvent *)
{
    // Must match the width in step(), or the band would jump in or out at the edges.
    const int band = std::max(8, width() / 4);
    // The gradient moves with the band and is clear at both ends, so the band has no hard edges.
    QLinearGradient sheen(m_position, 0, m_position + band, 0);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 110));
    sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
    QPainter painter(this);
    painter.fillRect(QRect(m_position, 0, band, height()), sheen);
}

bool ProgressBarAnimation::eventFilter(QObject *watched, QEvent *event)
{
    // The child is not in a layout, so it follows the bar's size from here.
    if (watched == m_bar && event->type() == QEvent::Resize)
        setGeometry(m_bar->rect());
    return QWidget::eventFilter(watched, event);
}
