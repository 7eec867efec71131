#include "ModalService.h"

#include "InstalledService.h"

#include <QDialog>

namespace {

class DialogModalService : public ModalService {
public:
    int runModal(QDialog &dialog) override { return dialog.exec(); }
};

} // namespace

ModalService &ModalService::shared()
{
    static DialogModalService real;
    return InstalledService<ModalService>::get(real);
}

void ModalService::setShared(ModalService *service)
{
    InstalledService<ModalService>::set(service);
}

int ScriptedModalService::runModal(QDialog &dialog)
{
    shown.append(dialog.objectName());
    if (respond)
        return respond(dialog);
    return answers.isEmpty() ? int(QDialog::Rejected) : answers.takeFirst();
}
