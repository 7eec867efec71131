#include "ModalService.h"

#include <QDialog>

namespace {

class DialogModalService : public ModalService {
public:
    int runModal(QDialog &dialog) override { return dialog.exec(); }
};

} // namespace

ModalService &ModalService::real()
{
    static DialogModalService service;
    return service;
}

int ScriptedModalService::runModal(QDialog &dialog)
{
    shown.append(dialog.objectName());
    // A set respond takes precedence and leaves the queued answers unused.
    if (respond)
        return respond(dialog);
    return answers.isEmpty() ? int(QDialog::Rejected) : answers.takeFirst();
}
