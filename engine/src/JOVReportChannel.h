#pragma once

#include <QObject>
#include <QString>

class QWebEnginePage;

// The page script's way to report to the engine (clicks, marks, pictures,
// log lines). It is a web channel of the page's main world: only a script
// running in the page's top document can reach it, and the pages the engine
// builds run no script but its own. A book's markup (frames, links, a meta
// refresh) can therefore never produce a report.
class JOVReportChannel : public QObject {
    Q_OBJECT

public:
    // The object's name on the channel, as the page script looks it up.
    static const QString ObjectName;

    // Sets up the channel on the page; the channel lives as long as the page.
    explicit JOVReportChannel(QWebEnginePage *page);

    // Called by the page script: the report's name (e.g. "touchend:") and payload.
    Q_INVOKABLE void report(const QString &name, const QString &payload);

signals:
    void reported(const QString &name, const QString &payload);
};
