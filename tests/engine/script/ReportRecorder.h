#pragma once

#include <QObject>
#include <QStringList>

class QWebEnginePage;

// Stands where the engine's report channel stands: the page script finds it
// on the page's web channel and hands it every report, which it keeps as
// "prefix:payload" texts in arrival order.
class ReportRecorder : public QObject
{
    Q_OBJECT

public:
    explicit ReportRecorder(QWebEnginePage *page);

    QStringList reports;

    Q_INVOKABLE void report(const QString &name, const QString &payload);
};
