#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

class QWebEnginePage;

// The engine's only way into a page's script. Calls whose answer the engine
// needs at once wait for it in a local event loop that lets no user input
// through, for at most timeLimit() milliseconds. The answer is invalid when
// the call fails: a script error, the time limit, the page or its renderer
// going away, or a call made while another one is waiting (re-entry is
// refused rather than nested).
//
// Values are never pasted into script text: call() writes every argument as
// a JavaScript literal (texts as JSON strings).
class JOVScriptBridge : public QObject {
    Q_OBJECT

public:
    explicit JOVScriptBridge(QWebEnginePage *page, QObject *parent = nullptr);
    ~JOVScriptBridge() override;

    // The script text of a call: `function(arg1, arg2, …);`. Texts become
    // JSON string literals, integers and booleans stay as they are, and
    // floating-point numbers are written with six decimals.
    static QString call(const QString &function, const QVariantList &arguments = {});
    // A JavaScript string literal of the text (JSON, line separators escaped).
    static QString literal(const QString &text);

    // Runs the script and waits for its value; invalid on failure.
    QVariant evaluate(const QString &script);
    // Typed answers; `failure` when the call fails or gives no number.
    QString evaluateString(const QString &script);
    int evaluateInt(const QString &script, int failure);
    // Runs the script without waiting for it.
    void evaluateLater(const QString &script);
    // Runs the script without waiting and hands its value to `done` from
    // the event loop, exactly once: invalid when the call fails or its time
    // limit passes. Nothing is handed over once the bridge is gone.
    void evaluateAsync(const QString &script, std::function<void(const QVariant &)> done);

    // True while a call of any page waits for its answer.
    static bool anyWaiting() { return s_waiting; }
    // Runs the action now when no call waits, else once the waiting call has
    // ended and no other waits, from the event loop. A timer can come due
    // inside a call's wait; what it starts would find its own calls refused.
    // Nothing runs once `context` is gone.
    static void runOutsideWaits(QObject *context, std::function<void()> action);
    int timeLimit() const { return m_timeLimit; }
    // Test hook: the next `count` waiting calls of any page fail as a time-out would.
    static void failNextCalls(int count) { s_failNext = count; }
    void setTimeLimit(int milliseconds) { m_timeLimit = milliseconds; }
    // Test hook: told of every call that waited for its answer, with the
    // page it ran in and whether the answer came before the time limit (no
    // answer: a time-out, or the page or its renderer went away); and of
    // every asynchronous call whose time limit passed, as not answered.
    using WaitWatch = std::function<void(const QWebEnginePage *page, bool answered)>;
    static void setWaitWatch(WaitWatch watch) { s_waitWatch = std::move(watch); }

signals:
    // A waiting call (of any page) has ended; callbacks held back meanwhile
    // may go out. Sent by every bridge.
    void waitEnded();

private:
    static inline bool s_waiting = false;
    static inline int s_failNext = 0;
    static inline QList<JOVScriptBridge *> s_bridges;
    static inline WaitWatch s_waitWatch;
    struct Deferred {
        QPointer<QObject> context;
        std::function<void()> action;
    };
    static inline QList<Deferred> s_deferred;
    static void runDeferred();

    QPointer<QWebEnginePage> m_page;
    bool m_rendererGone = false;
    int m_timeLimit = 10000;
};
