#pragma once

#include "InstalledService.h"

#include <QList>
#include <QStringList>

#include <functional>

class QDialog;

// Runs a window modally and answers the code it was ended with. The
// application uses the shared service; tests install a scripted one so that
// nothing blocks in a modal run.
class ModalService : public InstalledService<ModalService> {
public:
    virtual ~ModalService() = default;

    // Runs the dialog until it is done and answers its result code.
    virtual int runModal(QDialog &dialog) = 0;

private:
    friend class InstalledService<ModalService>;
    static ModalService &real();
};

// A modal service that never shows the dialog: it keeps the dialog's object
// name and answers in turn from `answers` (QDialog::Rejected once they run
// out), or lets `respond` act on the dialog and answer.
class ScriptedModalService : public ModalService {
public:
    int runModal(QDialog &dialog) override;

    QList<int> answers;
    std::function<int(QDialog &)> respond;
    QStringList shown;
};
