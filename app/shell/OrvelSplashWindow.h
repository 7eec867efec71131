#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

// The start-up window: the application's name and the current start-up
// message (currentMsg) while the data loads. doStart centres it, shows it
// and runs the start-up sequence from the main queue.
class OrvelSplashWindow : public QWidget {
    Q_OBJECT
public:
    using UpdateNoticeHandler = std::function<void(const QString &version, const QString &downloadUrl)>;

    explicit OrvelSplashWindow(QWidget *parent = nullptr);
    ~OrvelSplashWindow() override;

    // Where the version check's update notice goes.
    void setUpdateNoticeHandler(UpdateNoticeHandler handler) { m_updateNotice = std::move(handler); }

    // Centres the splash and puts the start-up sequence on the main queue:
    // the accounts, "OrvelSplashUpdateCheck", the data load (its progress
    // texts shown at once), the version check and the start-up account step,
    // whose reply or error posts "OrvelSplashEnd".
    void doStart();
    // The start-up sequence itself (run by doStart from the main queue).
    void startUpSequence();
    void centerWindow();
    // Centres a window on the primary screen's available area.
    static void centerWindow(QWidget *window);

    // Shows a progress text at once, painting at most once a frame.
    void showMessage(const QString &text);
    static constexpr int FrameMs = 16;

    QPointer<QLabel> currentMsg;

private:
    UpdateNoticeHandler m_updateNotice;
    QElapsedTimer m_lastPaint;
};
