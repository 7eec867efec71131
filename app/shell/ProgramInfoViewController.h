/*
 * Declares the about dialog and the interface through which it reports its close button. The
 * constructor is private, so a dialog comes from initWithNibName, with its widgets already built
 * and filled.
 */
#pragma once

#include "ModalViewController.h"
#include "WeakDelegate.h"

class OrvelButton;
class QLabel;

class ProgramInfoViewControllerDelegate {
public:
    virtual ~ProgramInfoViewControllerDelegate() = default;
    // Called after the modal run has been told to end; the receiver may release the dialog with
    // deleteLater.
    virtual void closeButtonReturn() = 0;
};

// The about panel: the application's version with a close button.
class ProgramInfoViewController : public ModalViewController {
    Q_OBJECT
public:
    static ProgramInfoViewController *initWithNibName(const QString &nibName, QWidget *onView);

    void setDelegate(ProgramInfoViewControllerDelegate *delegate) { m_delegate.set(delegate); }
    ProgramInfoViewControllerDelegate *delegate() const { return m_delegate.get(); }

    void closeButtonPress() override;
    // The text the version label shows for a version and build.
    static QString versionLabelText(const QString &shortVersion, int buildNumber);

    // These are set once by buildUI during construction and belong to the view's widget tree.
    QWidget *titleView = nullptr;
    QWidget *lineView = nullptr;
    QLabel *versionLabel = nullptr;
    OrvelButton *closeButton = nullptr;

private:
    explicit ProgramInfoViewController(QWidget *onView);
    void buildUI();
    void awakeFromNib();

    WeakDelegate<ProgramInfoViewControllerDelegate> m_delegate;
};
