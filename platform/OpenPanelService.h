#pragma once

#include "InstalledService.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// What an open panel asks for. `allowedFileTypes` are extensions without the
// dot ("epub", "pdf"); none allows every file.
struct OpenPanelRequest {
    QString title;
    QString prompt;       // title of the confirming button; the default when empty
    QString directory;    // folder shown first; the last one used when empty
    QStringList allowedFileTypes;
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
};

// Lets the reader choose files or folders. Answers the chosen paths; an empty
// list means the panel was cancelled. Tests install a scripted service.
class OpenPanelService : public InstalledService<OpenPanelService> {
public:
    virtual ~OpenPanelService() = default;

    // The window a sheet goes on when it is given none (the application's
    // main window); the active window when none is set.
    static void setDefaultWindow(QWidget *window);
    static QWidget *defaultWindow();

    virtual QStringList runModal(const OpenPanelRequest &request, QWidget *parent) = 0;
    // Shows the panel as a sheet on `window` and calls `completion` with the
    // chosen paths once it is dismissed.
    virtual void beginSheet(const OpenPanelRequest &request, QWidget *window,
                            std::function<void(const QStringList &)> completion) = 0;

private:
    friend class InstalledService<OpenPanelService>;
    static OpenPanelService &real();
};

// An open panel whose choices are scripted and whose requests are kept, for
// tests. Choices are given in turn; cancelled (empty) once they run out.
class ScriptedOpenPanelService : public OpenPanelService {
public:
    QStringList runModal(const OpenPanelRequest &request, QWidget *parent) override;
    void beginSheet(const OpenPanelRequest &request, QWidget *window,
                    std::function<void(const QStringList &)> completion) override;

    QList<QStringList> choices;
    QList<OpenPanelRequest> shown;

private:
    QStringList nextChoice(const OpenPanelRequest &request);
};
