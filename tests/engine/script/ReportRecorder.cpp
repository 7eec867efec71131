/*
 * Puts an object on the page's web channel under the name "kavo" and installs the channel's client
 * script, so that calls from the page end up in a list.
 */
#include "ReportRecorder.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

ReportRecorder::ReportRecorder(QWebEnginePage *page)
    : QObject(page)
{
    auto *channel = new QWebChannel(page);
    channel->registerObject(QStringLiteral("kavo"), this);
    page->setWebChannel(channel, QWebEngineScript::MainWorld);
    QFile client(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!client.open(QIODevice::ReadOnly))
        return;
    QWebEngineScript script;
    script.setSourceCode(QString::fromUtf8(client.readAll()));
    // The client has to exist before the page's own scripts run and look for it.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    page->scripts().insert(script);
}

void ReportRecorder::report(const QString &name, const QString &payload)
{
    // No separator is added here, so the name has to bring its own colon.
    reports.append(name + payload);
}
