#pragma once

#include "InstalledService.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// A platform alert: message, informative text and buttons (first button is
// the default). Answers follow the platform's numbering: the first button
// returns FirstButtonReturn, the second FirstButtonReturn + 1, and so on.
struct AlertRequest {
    QString messageText;
    QString informativeText;
    QStringList buttons;          // empty: one "OK" button
    bool critical = false;
};

// Shows alerts. The application uses the shared service; tests install a
// scripted one so that nothing blocks in a modal run.
class AlertService : public InstalledService<AlertService> {
public:
    static constexpr int FirstButtonReturn = 1000;

    virtual ~AlertService() = default;

    // The window a sheet goes on when it is given none (the application's
    // main window); the active window when none is set.
    static void setDefaultWindow(QWidget *window);
    static QWidget *defaultWindow();

    // Runs the alert modally and answers the chosen button.
    virtual int runModal(const AlertRequest &request) = 0;
    // Shows the alert as a sheet on `window` (the main window when null) and
    // calls `completion` with the chosen button once it is dismissed.
    virtual void beginSheet(const AlertRequest &request, QWidget *window, std::function<void(int)> completion) = 0;

private:
    friend class InstalledService<AlertService>;
    static AlertService &real();
};

// An alert service whose answers are scripted and whose requests are kept,
// for tests.
class ScriptedAlertService : public AlertService {
public:
    int runModal(const AlertRequest &request) override;
    void beginSheet(const AlertRequest &request, QWidget *window, std::function<void(int)> completion) override;

    // Answers given in turn; FirstButtonReturn once they run out.
    QList<int> answers;
    QList<AlertRequest> shown;

private:
    int nextAnswer();
};
