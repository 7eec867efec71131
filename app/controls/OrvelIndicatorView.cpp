/*
 * Covers a root widget with seven stacked frame labels, of which a timer shows one at a time, and
 * paints the loading text itself. The box's corner, m_x and m_y, is counted from the bottom left,
 * so labels and text are both converted with the current height. A resize of the root view reaches
 * eventFilter, which resizes the overlay; resizeEvent then places the labels again. The box keeps
 * its distance from the left and bottom edges meanwhile.
 */
#include "OrvelIndicatorView.h"

#include "FrameGeometry.h"
#include "Images.h"

#include <algorithm>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

int &frameIntervalValue()
{
    static int interval = 200;
    return interval;
}

} // namespace

void OrvelIndicatorView::setFrameInterval(int milliseconds)
{
    frameIntervalValue() = milliseconds;
}

int OrvelIndicatorView::frameInterval()
{
    return frameIntervalValue();
}

OrvelIndicatorView::OrvelIndicatorView(QWidget *rootView)
    : QWidget(rootView)
    , m_rootView(rootView)
{
    if (rootView) {
        // Half of the 300 x 200 box is taken off the centre: a root view of 800 x 600 gives the
        // corner (250, 200).
        m_x = rootView->width() / 2.0 - 150;
        m_y = rootView->height() / 2.0 - 100;
        rootView->installEventFilter(this);
    }
    initUI();
    if (rootView) {
        show();
        raise();
    }
}

OrvelIndicatorView::~OrvelIndicatorView() = default;

void OrvelIndicatorView::initUI()
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    // Covers the view's own rectangle, wherever the view sits in its parent.
    if (m_rootView)
        setGeometry(m_rootView->rect());
    // The number is padded to two digits, so the names run from indicator_01 to indicator_07.
    for (int number = 1; number <= 7; ++number) {
        auto *image = new QLabel(this);
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        image->setPixmap(Images::named(QStringLiteral("indicator_%1").arg(number, 2, 10, QLatin1Char('0')),
                                       QSize(300, 100)));
        image->hide();
        m_charsImageView.append(image);
    }
    layoutFrames();
    // m_animatingIdx stays 0, so the first tick shows this same frame again and it lasts two
    // intervals.
    m_charsImageView.first()->show();
}

void OrvelIndicatorView::layoutFrames()
{
    const QRect rect = FrameGeometry::fromBottomLeft(imageFrame(), height());
    for (QLabel *image : std::as_const(m_charsImageView))
        image->setGeometry(rect);
    update();
}

int OrvelIndicatorView::visibleFrame() const
{
    for (int i = 0; i < m_charsImageView.size(); ++i) {
        // isHidden() asks for the label's own flag; isVisible() would be false for every label
        // while the overlay or its parent is hidden.
        if (!m_charsImageView.at(i)->isHidden())
            return i;
    }
    return -1;
}

void OrvelIndicatorView::setCenterPostion(const QPointF &point)
{
    m_x = point.x() - 150;
    m_y = point.y() - 100;
    layoutFrames();
}

// A second call keeps the timer but begins a new interval. The interval is read here, so
// setFrameInterval acts from the next start on.
void OrvelIndicatorView::startAnimation()
{
    if (!m_aniTImer) {
        m_aniTImer = new QTimer(this);
        connect(m_aniTImer, &QTimer::timeout, this, &OrvelIndicatorView::_aniTimerFunc);
    }
    m_aniTImer->stop();
    m_isAnimating = true;
    m_aniTImer->start(frameInterval());
}

void OrvelIndicatorView::_aniTimerFunc()
{
    // The index names the next frame to show: after frame 6 it stands at 7 and wraps to 0 here,
    // before it is used on the list.
    if (m_animatingIdx > 6)
        m_animatingIdx = 0;
    for (QLabel *image : std::as_const(m_charsImageView))
        image->hide();
    m_charsImageView.at(m_animatingIdx)->show();
    ++m_animatingIdx;
}

void OrvelIndicatorView::stopAnimation()
{
    m_isAnimating = false;
    if (m_aniTImer) {
        m_aniTImer->stop();
        m_aniTImer->deleteLater();
        // The next start makes a new timer. m_animatingIdx is kept, so the animation goes on from
        // the frame after the last one.
        m_aniTImer = nullptr;
    }
}

void OrvelIndicatorView::removeOrvelIndicatorView()
{
    stopAnimation();
    if (m_rootView)
        m_rootView->removeEventFilter(this);
    hide();
    // From here no parent deletes the overlay; discard() does it with deleteLater().
    setParent(nullptr);
}

void OrvelIndicatorView::discard(QPointer<OrvelIndicatorView> &indicator)
{
    // The pointer is copied and cleared first, so code that runs during the removal already finds
    // it empty.
    OrvelIndicatorView *going = indicator;
    indicator = nullptr;
    if (!going)
        return;
    going->removeOrvelIndicatorView();
    going->deleteLater();
}

bool OrvelIndicatorView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rootView && event->type() == QEvent::Resize && parentWidget() == m_rootView)
        setGeometry(m_rootView->rect());
    // The base class answers false, so the root view still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void OrvelIndicatorView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutFrames();
}

void OrvelIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawText(painter, FrameGeometry::fromBottomLeft(textFrame(), height()));
}

void OrvelIndicatorView::drawText(QPainter &painter, const QRect &rect)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter, QStringLiteral("로딩중"));
}

// QWidget's own handler would ignore the press, and it would travel up to the root view.
void OrvelIndicatorView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void OrvelIndicatorView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void OrvelIndicatorView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}
