#pragma once

#include "JOVePubMacViewDelegate.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class JOVePubMacView;
class JOVWebView;
class QWidget;

// What the engine benchmarks share: a private home, the books, a host that
// notes when each callback came, and the host's set-up order.
class EngineBench : public JOVePubMacViewDelegate {
public:
    // Before the application object: a private HOME and XDG folders, and
    // the engine's URL schemes.
    static void prepareEnvironment();
    // moby-dick.epub from the test fixtures, unpacked once.
    static QString mobyDick();
    // A generated book of `chapters` chapters of about `bytes` bytes each,
    // written once per shape.
    static QString generatedBook(int chapters, int bytes);
    // A generated book of 60 such chapters whose style sheet embeds a
    // TrueType font of the Nanum package for the text.
    static QString fontBook();
    // Runs the event loop until the condition holds; false on time-out.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 600000);
    // Runs `action` (may be empty), then the event loop until the widget's
    // next paint; false on time-out.
    static bool paintAfter(QWidget *widget, const std::function<void()> &action, int timeoutMs = 5000);

    EngineBench();
    ~EngineBench() override;

    // A 900 × 700 window that holds the engine view.
    QWidget *window() const { return m_window.get(); }
    JOVePubMacView *engine() const { return m_engine; }
    // Makes the engine view and calls loadView; `bookId` names the page
    // cache entry (a new one counts from an empty cache).
    void open(const QString &folder, const QString &bookId, int countingViews, bool spread = false);
    void close();

    // Milliseconds since loadView of the first callback that starts with
    // `prefix`; -1 while there is none.
    double at(const QString &prefix) const;
    bool has(const QString &prefix) const { return at(prefix) >= 0; }

    Operations implementedOperations() const override { return allOperations(); }
    void OnPrepareContent() override { record(QStringLiteral("OnPrepareContent")); }
    void OnReadyContent(bool success, const QString &) override
    {
        record(success ? QStringLiteral("OnReadyContent:1") : QStringLiteral("OnReadyContent:0"));
    }
    void OnPageCalEnd(int status, int total) override
    {
        record(QStringLiteral("OnPageCalEnd:%1:%2").arg(status).arg(total));
    }
    void OnPageChanged(int page, int total) override
    {
        record(QStringLiteral("OnPageChanged:%1:%2").arg(page).arg(total));
    }
    void OnDualPageChanged(int left, int right, int total) override
    {
        record(QStringLiteral("OnDualPageChanged:%1:%2:%3").arg(left).arg(right).arg(total));
    }
    void OnPageCantMoved(bool backward) override { record(QStringLiteral("OnPageCantMoved:%1").arg(int(backward))); }

private:
    void record(const QString &event);

    std::unique_ptr<QWidget> m_window;
    QPointer<JOVePubMacView> m_engine;
    QElapsedTimer m_clock;
    QStringList m_events;
    QList<double> m_times;
};
