/*
 * Publishes this object to the page's main script world and turns each report the page makes into
 * a Qt signal. The constructor registers the object, sets the channel and adds Qt's client script,
 * which the page needs to reach it.
 */
#include "JOVReportChannel.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// Qt's own client side of the channel, run before any script of the page.
QWebEngineScript channelScript()
{
    static const QString source = [] {
        QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        // A resource that cannot be opened gives a null source, kept for later calls too.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    QWebEngineScript script;
    script.setName(QStringLiteral("kavo-report-channel"));
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

} // namespace

const QString JOVReportChannel::ObjectName = QStringLiteral("kavo");

JOVReportChannel::JOVReportChannel(QWebEnginePage *page)
    : QObject(page)
{
    auto *channel = new QWebChannel(page);
    channel->registerObject(ObjectName, this);
    page->setWebChannel(channel, QWebEngineScript::MainWorld);
    // Inserted scripts act on documents created afterwards, so this must precede the page's load.
    page->scripts().insert(channelScript());
}

void JOVReportChannel::report(const QString &name, const QString &payload)
{
    emit reported(name, payload);
}
