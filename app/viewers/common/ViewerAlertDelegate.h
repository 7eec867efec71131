#pragma once

// Receives the answer of a ViewerAlert: the yes button, the no or close
// button, or the confirm button. The receiver removes the panel.
class ViewerAlertDelegate {
public:
    virtual ~ViewerAlertDelegate() = default;
    virtual void alertYesButtonReturn() = 0;
    virtual void alertOtherReturn() = 0;
    virtual void alertConfirmReturn() = 0;
};
