/*
 * Runs script in a web page and brings its value back, either by waiting in a local event loop or
 * through a callback. evaluate() allows one wait at a time across all bridges by way of shared
 * static state, and the typed variants build on it. When a wait ends, the bridges emit waitEnded()
 * and the actions parked by runOutsideWaits() are scheduled from the event loop. evaluateAsync()
 * stays outside that lock and settles each call once, whichever outcome comes first.
 */
#include "JOVScriptBridge.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaType>
#include <QTimer>
#include <QWebEnginePage>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

QString argumentText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Infinity and NaN become 0, while 0.5 is written as 0.500000.
        return std::isfinite(number) ? QString::number(number, 'f', 6) : QStringLiteral("0");
    }
    default:
        return JOVScriptBridge::literal(value.toString());
    }
}

} // namespace

JOVScriptBridge::JOVScriptBridge(QWebEnginePage *page, QObject *parent)
    : QObject(parent)
    , m_page(page)
{
    s_bridges.append(this);
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] { m_rendererGone = true; });
    connect(page, &QWebEnginePage::loadStarted, this, [this] { m_rendererGone = false; });
}

JOVScriptBridge::~JOVScriptBridge()
{
    s_bridges.removeAll(this);
}

QString JOVScriptBridge::literal(const QString &text)
{
    // QJsonDocument takes an array but no bare string, so the text is wrapped in a one-element
    // array and the two brackets are cut off again.
    QString json = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    json = json.mid(1, json.size() - 2);
    json.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    json.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return json;
}

QString JOVScriptBridge::call(const QString &function, const QVariantList &arguments)
{
    QStringList texts;
    for (const QVariant &argument : arguments)
        texts.append(argumentText(argument));
    return function + QLatin1Char('(') + texts.join(QStringLiteral(", ")) + QStringLiteral(");");
}

QVariant JOVScriptBridge::evaluate(const QString &script)
{
    if (s_waiting || !m_page || m_rendererGone)
        return QVariant();
    // Counted only after the refusals above, so a refused call does not use up a requested
    // failure.
    if (s_failNext > 0) {
        --s_failNext;
        return QVariant();
    }
    struct Answer {
        bool done = false;
        QVariant value;
    };
    // The answer may come after the wait gave up; it then lands in an
    // answer nobody reads any more.
    const auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    s_waiting = true;
    const auto gone = [&loop] { loop.quit(); };
    const auto pageGone = connect(m_page, &QObject::destroyed, &loop, gone);
    const auto rendererGone = connect(m_page, &QWebEnginePage::renderProcessTerminated, &loop, gone);
    QTimer::singleShot(m_timeLimit, &loop, gone);
    // The callback can outlive this stack frame; the guarded pointer turns null with the loop, so
    // a late answer does not touch it.
    QPointer<QEventLoop> waiting(&loop);
    m_page->runJavaScript(script, [answer, waiting](const QVariant &value) {
        answer->done = true;
        answer->value = value;
        if (waiting)
            waiting->quit();
    });
    // An answer that has already arrived must skip the loop: a quit() sent before exec() has no
    // effect, and the wait would last until the time limit.
    if (!answer->done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(pageGone);
    disconnect(rendererGone);
    // Cleared before the watch and the signals, so that code they call can start a wait of its
    // own.
    s_waiting = false;
    if (s_waitWatch)
        s_waitWatch(m_page.data(), answer->done);
    const QList<JOVScriptBridge *> bridges = s_bridges;
    for (JOVScriptBridge *bridge : bridges)
        emit bridge->waitEnded();
    // Queued, so parked actions run after this call has returned to its caller.
    if (!s_deferred.isEmpty())
        QMetaObject::invokeMethod(qApp, &JOVScriptBridge::runDeferred, Qt::QueuedConnection);
    return answer->done ? answer->value : QVariant();
}

void JOVScriptBridge::runOutsideWaits(QObject *context, std::function<void()> action)
{
    // A new action also queues behind parked ones when nothing waits, which keeps the order of
    // requests.
    if (!s_waiting && s_deferred.isEmpty()) {
        action();
        return;
    }
    s_deferred.append({QPointer<QObject>(context), std::move(action)});
}

void JOVScriptBridge::runDeferred()
{
    // An action may wait for a page itself; what is left then runs after
    // that wait, in the order it was asked for.
    while (!s_waiting && !s_deferred.isEmpty()) {
        // Taken off the list before it runs, since a wait inside the action may lead to
        // runDeferred() again.
        const Deferred next = s_deferred.takeFirst();
        if (next.context)
            next.action();
    }
}

QString JOVScriptBridge::evaluateString(const QString &script)
{
    const QVariant value = evaluate(script);
    return value.isValid() ? value.toString() : QString();
}

int JOVScriptBridge::evaluateInt(const QString &script, int failure)
{
    const QVariant value = evaluate(script);
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return failure;
    // Clamped before the cast, which is undefined out of range: 1e12 gives 2147483647. Fractions
    // are cut, so 2.9 gives 2.
    return int(std::clamp(number, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

void JOVScriptBridge::evaluateLater(const QString &script)
{
    if (m_page && !m_rendererGone)
        m_page->runJavaScript(script);
}

void JOVScriptBridge::evaluateAsync(const QString &script, std::function<void(const QVariant &)> done)
{
    struct Call {
        bool done = false;
        std::function<void(const QVariant &)> answer;
    };
    const auto call = std::make_shared<Call>();
    call->answer = std::move(done);
    const QPointer<JOVScriptBridge> self(this);
    const auto finish = [call, self](const QVariant &value) {
        if (call->done || !self)
            return;
        // Set before the callback, so that a second outcome arriving during it is ignored.
        call->done = true;
        call->answer(value);
    };
    // s_waiting is not tested here: this call holds no loop and can start during another's wait.
    const bool failNow = s_failNext > 0 || !m_page || m_rendererGone;
    if (s_failNext > 0)
        --s_failNext;
    if (failNow) {
        // Even an immediate failure is reported from the event loop, so the callback never runs
        // inside this call.
        QTimer::singleShot(0, this, [finish] { finish(QVariant()); });
        return;
    }
    QTimer::singleShot(m_timeLimit, this, [this, call, finish] {
        if (!call->done && s_waitWatch)
            s_waitWatch(m_page.data(), false);
        finish(QVariant());
    });
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [finish] { finish(QVariant()); },
            Qt::SingleShotConnection);
    m_page->runJavaScript(script, [finish](const QVariant &value) { finish(value); });
}
