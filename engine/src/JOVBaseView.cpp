/*
 * Lays a view over a container widget, above a half-transparent dimming widget, and takes both
 * away again. For showing and closing alike, kind 1 fades, kind 2 scales and other kinds skip the
 * animation. Both kinds of animation end in animationDidStop, which calls the view's own hook,
 * then the delegate, and after a close animation runs close() to detach the view. Without an
 * animation the delegate hears nothing: showing calls the hook directly and closing goes straight
 * to close(). Touches are passed to the delegate in every state.
 */
#include "JOVBaseView.h"

#include "JOVBaseViewDelegate.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTouchEvent>
#include <QVariantAnimation>

namespace {

const int OpacityMilliseconds = 400;
const int ShowScaleMilliseconds = 400;
const int CloseScaleMilliseconds = 250;

} // namespace

JOVBaseView::JOVBaseView(QWidget *parent)
    : QWidget(parent)
{
    // Without this attribute Qt delivers no touch events to the widget, and the touch cases in
    // event() would not run.
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAutoFillBackground(false);
}

JOVBaseView::~JOVBaseView()
{
    // Stopping an animation short of its end emits no finished signal, so the delegate is not
    // called from here.
    if (m_animation)
        m_animation->stop();
    // The dimming widget is a child of the container, not of this view, so it would outlive the
    // view if it were not deleted here.
    delete m_uBackgroundView.data();
}

void JOVBaseView::showWithAnimation(int kind)
{
    // There is no active window while the application is in the background; nothing is shown then.
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return;
    showInView(window, kind);
}

void JOVBaseView::showInView(QWidget *container, int kind)
{
    if (!container)
        return;
    auto *dimming = new QWidget(container);
    dimming->setAttribute(Qt::WA_StyledBackground);
    dimming->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 128);"));
    dimming->setGeometry(container->rect());
    // The dimming view follows the container's size.
    container->installEventFilter(this);
    // Showing again replaces the earlier dimming widget, so two layers never darken the container
    // together.
    delete m_uBackgroundView.data();
    m_uBackgroundView = dimming;
    dimming->show();
    // setParent hides a widget that changes parent, so show() has to come after it. raise()
    // matters when the view already sits in this container, where the newer dimming widget would
    // cover it.
    setParent(container);
    raise();
    show();
    if (kind == 1)
        startOpacityAnimation();
    else if (kind == 2)
        startTransformAnimation();
    else
        showAnimationFinished();
}

void JOVBaseView::closeWithAnimation(int kind)
{
    if (kind == 1)
        closeOpacityAnimation();
    else if (kind == 2)
        closeTransformAnimation();
    else
        close();
}

void JOVBaseView::close()
{
    // A second close finds no dimming widget and skips this part.
    if (m_uBackgroundView) {
        if (QWidget *container = m_uBackgroundView->parentWidget())
            container->removeEventFilter(this);
        m_uBackgroundView->hide();
        m_uBackgroundView->deleteLater();
        m_uBackgroundView = nullptr;
    }
    hide();
    // From here the container no longer owns the view: whoever holds it has to delete it or show
    // it again.
    setParent(nullptr);
}

qreal JOVBaseView::opacity() const
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void JOVBaseView::startOpacityAnimation()
{
    auto *effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", this);
    animation->setStartValue(0.1);
    animation->setEndValue(1.0);
    animation->setDuration(OpacityMilliseconds);
    // InQuad squares the elapsed fraction: after 200 of 400 ms the progress is 0.25, so the
    // opacity is 0.1 + 0.9 * 0.25 = 0.325.
    animation->setEasingCurve(QEasingCurve::InQuad);
    connect(animation, &QAbstractAnimation::finished, this, [this] { animationDidStop(AnimationType::Start); });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void JOVBaseView::closeOpacityAnimation()
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    // A view shown by scaling or without animation may have no opacity effect yet. The view takes
    // ownership of the new one.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    auto *animation = new QPropertyAnimation(effect, "opacity", this);
    animation->setStartValue(1.0);
    // The close leaves the view fully transparent.
    animation->setEndValue(0.0);
    animation->setDuration(OpacityMilliseconds);
    animation->setEasingCurve(QEasingCurve::InQuad);
    connect(animation, &QAbstractAnimation::finished, this, [this] { animationDidStop(AnimationType::Close); });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Widgets have no transform: a snapshot of the view is painted at the
// animated scale while its children wait hidden.
void JOVBaseView::runScale(const QList<QPair<qreal, qreal>> &keys, int milliseconds, AnimationType type)
{
    // Grabbed before the children are hidden, otherwise they would be missing from the picture.
    m_snapshot = grab();
    QList<QWidget *> shown;
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Only children visible now are remembered, so one that was hidden on purpose stays hidden
        // after the animation.
        if (child->isVisible()) {
            shown.append(child);
            child->hide();
        }
    }
    auto *animation = new QVariantAnimation(this);
    for (const auto &key : keys)
        animation->setKeyValueAt(key.first, key.second);
    animation->setDuration(milliseconds);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_scale = value.toDouble();
        update();
    });
    // Guarded pointers, because a child may be deleted while the animation runs; the loop below
    // then skips it.
    const QList<QPointer<QWidget>> toShow(shown.cbegin(), shown.cend());
    connect(animation, &QAbstractAnimation::finished, this, [this, toShow, type] {
        // Dropping the snapshot returns paintEvent to normal painting. This and showing the
        // children come before animationDidStop, so the hook and the delegate meet the view in its
        // usual state.
        m_snapshot = QPixmap();
        for (const QPointer<QWidget> &child : toShow) {
            if (child)
                child->show();
        }
        update();
        animationDidStop(type);
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void JOVBaseView::startTransformAnimation()
{
    // Over 400 ms the view grows from half size to 1.05 at 200 ms, dips to 0.9 at 320 ms and
    // settles at 1.0. Steps between keys are linear: at 100 ms the scale is 0.775.
    runScale({{0.0, 0.5}, {0.5, 1.05}, {0.8, 0.9}, {1.0, 1.0}}, ShowScaleMilliseconds, AnimationType::Start);
}

void JOVBaseView::closeTransformAnimation()
{
    runScale({{0.0, 1.0}, {1.0, 0.1}}, CloseScaleMilliseconds, AnimationType::Close);
}

void JOVBaseView::animationDidStop(AnimationType type)
{
    if (type == AnimationType::Close) {
        // The hook and the delegate run while the view is still in its container. The delegate
        // must not delete the view during this call, since close() still runs on it.
        closeAnimationFinished();
        if (m_delegate)
            m_delegate->closeAnimationFinished(this);
        close();
        return;
    }
    showAnimationFinished();
    if (m_delegate)
        m_delegate->showAnimationFinished(this);
}

void JOVBaseView::paintEvent(QPaintEvent *event)
{
    if (m_snapshot.isNull()) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QSizeF size = QSizeF(width(), height()) * m_scale;
    // Centres the scaled picture: a 200 by 100 view at scale 0.5 is drawn 100 by 50 at (50, 25).
    // At 1.05 it starts at (-5, -2.5) and the widget's edges clip it.
    const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    painter.drawPixmap(target, m_snapshot, QRectF(m_snapshot.rect()));
}

bool JOVBaseView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
        if (m_delegate)
            m_delegate->touchesBegan(this, static_cast<QTouchEvent *>(event));
        // Accepting the begin makes Qt send the rest of the touch here. Touches are consumed even
        // without a delegate, so they do not reach the widgets beneath.
        return true;
    case QEvent::TouchUpdate:
        if (m_delegate)
            m_delegate->touchesMoved(this, static_cast<QTouchEvent *>(event));
        return true;
    case QEvent::TouchEnd:
        if (m_delegate)
            m_delegate->touchesEnded(this, static_cast<QTouchEvent *>(event));
        return true;
    case QEvent::TouchCancel:
        if (m_delegate)
            m_delegate->touchesCancelled(this, static_cast<QTouchEvent *>(event));
        return true;
    default:
        return QWidget::event(event);
    }
}

bool JOVBaseView::eventFilter(QObject *watched, QEvent *event)
{
    // The container already has its new size when this event arrives. The event is only observed,
    // and the container still handles it.
    if (event->type() == QEvent::Resize && m_uBackgroundView && watched == m_uBackgroundView->parentWidget())
        m_uBackgroundView->setGeometry(m_uBackgroundView->parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
