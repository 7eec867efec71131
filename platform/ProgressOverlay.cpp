/*
 * Covers a view with a child widget that centres a message label, and finds the overlays again
 * through the view's own child list instead of a separate registry. Showing adds one at the end of
 * that list, and hiding takes the last one not yet marked as hiding. An event filter on the view
 * refits the overlay at each resize. The view owns its overlays as their parent; a hidden one
 * deletes itself, after its fade if it has one.
 */
#include "ProgressOverlay.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>

namespace {

constexpr int kFadeMs = 200;
constexpr int kMargin = 20;

} // namespace

ProgressOverlay::ProgressOverlay(QWidget *view, const QString &text)
    : QWidget(view), m_label(new QLabel(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Markup in a message shows as typed instead of being interpreted.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(text);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral(
        "QLabel { background-color: rgba(0, 0, 0, 204); color: white; border-radius: 8px; padding: 14px 20px; }"));
    // A child gets no event when its parent is resized, so the overlay has to watch the view.
    view->installEventFilter(this);
    fitToView();
}

ProgressOverlay *ProgressOverlay::showText(QWidget *view, const QString &text, bool animated)
{
    auto *overlay = new ProgressOverlay(view, text);
    overlay->show();
    overlay->raise();
    if (animated)
        overlay->fade(0.0, 1.0, false);
    return overlay;
}

bool ProgressOverlay::hideTopmost(QWidget *view, bool animated)
{
    const QList<ProgressOverlay *> overlays = overlaysOf(view);
    if (overlays.isEmpty())
        return false;
    ProgressOverlay *top = overlays.last();
    // Marked before the fade, since the overlay stays a child of the view until it is deleted. A
    // second call during those 200 ms then takes the next overlay down, not this one again.
    top->m_hiding = true;
    if (animated) {
        top->fade(1.0, 0.0, true);
    } else {
        top->hide();
        top->deleteLater();
    }
    return true;
}

QList<ProgressOverlay *> ProgressOverlay::overlaysOf(const QWidget *view)
{
    QList<ProgressOverlay *> shown;
    if (!view)
        return shown;
    // Children come in stacking order, as raise() moves a widget to the end of its parent's list;
    // hideTopmost() relies on this when it takes the last.
    for (ProgressOverlay *overlay : view->findChildren<ProgressOverlay *>(Qt::FindDirectChildrenOnly)) {
        if (!overlay->m_hiding)
            shown.append(overlay);
    }
    return shown;
}

QString ProgressOverlay::text() const
{
    return m_label->text();
}

bool ProgressOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitToView();
    return QWidget::eventFilter(watched, event);
}

void ProgressOverlay::fitToView()
{
    const QRect area = parentWidget()->rect();
    setGeometry(area);
    // A view 300 wide leaves 260 for the label; the lower bound of 1 keeps the width positive in
    // views of 40 or less.
    const int maxWidth = std::max(1, area.width() - 2 * kMargin);
    m_label->setMaximumWidth(maxWidth);
    // A long message wraps at the view's width and grows downwards.
    const int width = std::min(m_label->sizeHint().width(), maxWidth);
    const int height = std::max(m_label->heightForWidth(width), m_label->sizeHint().height());
    m_label->setGeometry((area.width() - width) / 2, (area.height() - height) / 2, width, height);
}

void ProgressOverlay::fade(qreal from, qreal to, bool thenDelete)
{
    auto *effect = new QGraphicsOpacityEffect(this);
    // Set before the effect is installed, so that nothing is painted at the effect's own default
    // opacity.
    effect->setOpacity(from);
    // The widget owns its effect and deletes the previous one, so a fade-out begun during a
    // fade-in replaces it.
    setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", this);
    animation->setDuration(kFadeMs);
    animation->setStartValue(from);
    animation->setEndValue(to);
    connect(animation, &QPropertyAnimation::finished, this, [this, thenDelete] {
        if (thenDelete) {
            hide();
            deleteLater();
        } else {
            // Dropping the effect once fully opaque spares later repaints the detour through it.
            setGraphicsEffect(nullptr);
        }
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
