#pragma once

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class QLabel;
class QTimer;

// The loading overlay: covers a view entirely, swallows the mouse meant for
// it, and plays seven frames with the text "로딩중" in a 300 x 200 box.
class OrvelIndicatorView : public QWidget {
    Q_OBJECT
public:
    // Adds itself to `rootView` and covers it (also after it is resized);
    // the box is centred on the view; frame 1 shows, not animating.
    explicit OrvelIndicatorView(QWidget *rootView);
    ~OrvelIndicatorView() override;

    // Centres the box on `point` (bottom-left coordinates of the covered view).
    void setCenterPostion(const QPointF &point);
    void startAnimation();
    void stopAnimation();
    void removeOrvelIndicatorView();
    // Takes the overlay off its view and deletes it once control returns to
    // the event loop (it may be inside one of its own events); the pointer
    // is cleared at once. Nothing happens without an overlay.
    static void discard(QPointer<OrvelIndicatorView> &indicator);
    void _aniTimerFunc();

    bool isAnimating() const { return m_isAnimating; }
    void setIsAnimating(bool animating) { m_isAnimating = animating; }
    // The frame shown (0-6), -1 when none.
    int visibleFrame() const;
    int animatingIdx() const { return m_animatingIdx; }
    QTimer *aniTImer() const { return m_aniTImer; }
    // The box, its frames' place and its text's place, bottom-left based in
    // the overlay.
    QRectF boxFrame() const { return QRectF(m_x, m_y, 300, 200); }
    QRectF imageFrame() const { return QRectF(m_x, m_y + 35, 300, 100); }
    QRectF textFrame() const { return QRectF(m_x, m_y, 300, 60); }
    QList<QLabel *> charsImageView() const { return m_charsImageView; }

    // The frame interval, 200 ms; tests shorten it.
    static void setFrameInterval(int milliseconds);
    static int frameInterval();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initUI();
    void layoutFrames();
    void drawText(QPainter &painter, const QRect &rect);

    QPointer<QWidget> m_rootView;
    QList<QLabel *> m_charsImageView;
    QTimer *m_aniTImer = nullptr;
    int m_animatingIdx = 0;
    bool m_isAnimating = false;
    qreal m_x = 0;
    qreal m_y = 0;
};
