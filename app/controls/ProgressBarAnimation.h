#pragma once

#include <QPointer>
#include <QWidget>

class QProgressBar;
class QTimer;

// The busy animation of a progress bar: a light band that sweeps across the
// bar while work goes on, drawn over the bar's own value. Qt's bars have no
// such motion of their own. The animation is a child of the bar and goes
// with it.
class ProgressBarAnimation : public QWidget {
    Q_OBJECT
public:
    static constexpr int IntervalMs = 40;

    // Starts the bar's animation (once; a second start changes nothing).
    static void start(QProgressBar *bar);
    // Stops it; the band disappears.
    static void stop(QProgressBar *bar);
    // Whether the bar's animation runs.
    static bool isRunning(const QProgressBar *bar);
    // The band's left edge in the bar, for tests; -1 when not running.
    static int bandPosition(const QProgressBar *bar);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ProgressBarAnimation(QProgressBar *bar);
    static ProgressBarAnimation *of(const QProgressBar *bar);
    void step();

    QPointer<QProgressBar> m_bar;
    QTimer *m_timer = nullptr;
    int m_position = 0;
};
