#pragma once

// Receives the answer of a ViewerAnchorAlert (a note link's panel); the same
// three answers as ViewerAlertDelegate.
class ViewerAnchorAlertDelegate {
public:
    virtual ~ViewerAnchorAlertDelegate() = default;
    virtual void alertYesButtonReturn() = 0;
    virtual void alertOtherReturn() = 0;
    virtual void alertConfirmReturn() = 0;
};
