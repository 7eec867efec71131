#pragma once

#include "KavoEngineExport.h"

#include <QPointer>
#include <QWidget>

class JOVBaseViewDelegate;
class QAbstractAnimation;

// The engine's own views derive from this: a clear widget that can be shown
// over a dimmed container with an animation (1 opacity, 2 scale, any other
// value none), closed the same way, and that hands touch events to its
// delegate.
class KAVOENGINE_EXPORT JOVBaseView : public QWidget {
    Q_OBJECT

public:
    explicit JOVBaseView(QWidget *parent = nullptr);
    ~JOVBaseView() override;

    JOVBaseViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(JOVBaseViewDelegate *delegate) { m_delegate = delegate; }

    // Over the active window's content; nothing without an active window.
    void showWithAnimation(int kind);
    void showInView(QWidget *container, int kind);
    void closeWithAnimation(int kind);
    // Removes the dimming view and the view itself from their parents.
    void close();

    void startOpacityAnimation();
    void closeOpacityAnimation();
    void startTransformAnimation();
    void closeTransformAnimation();

    // Hooks for subclasses.
    virtual void showAnimationFinished() {}
    virtual void closeAnimationFinished() {}
    virtual void setOrientation() {}
    void autoLayoutOrientation() { setOrientation(); }
    void _setOrientation() { setOrientation(); }

    // Moves the frame's origin, keeping the size.
    void setPoint(const QPoint &point) { move(point); }

    // The dimming view while shown by a show operation; null otherwise.
    QWidget *uBackgroundView() const { return m_uBackgroundView; }
    // The opacity the view is drawn with (1 when no opacity animation ran).
    qreal opacity() const;
    // The scale a transform animation draws the view at (1 otherwise).
    qreal scale() const { return m_scale; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    enum class AnimationType { Start, Close };
    void animationDidStop(AnimationType type);
    void runScale(const QList<QPair<qreal, qreal>> &keys, int milliseconds, AnimationType type);

    JOVBaseViewDelegate *m_delegate = nullptr;
    QPointer<QWidget> m_uBackgroundView;
    QPointer<QAbstractAnimation> m_animation;
    QPixmap m_snapshot;
    qreal m_scale = 1.0;
};
