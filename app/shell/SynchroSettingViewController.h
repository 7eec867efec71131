/*
 * Declares a modal dialog that edits the shared application info in place, with no separate apply
 * or cancel step. Instances come from the static creator, which finishes the set-up the private
 * constructor begins. Button clicks and label clicks both lead to checkBoxState, and both ways of
 * closing reach the delegate through one callback.
 */
#pragma once

#include "AlertPanelParts.h"
#include "ModalViewController.h"
#include "WeakDelegate.h"

#include <QHash>

class OrvelButton;
class QAbstractButton;
class QLabel;

// Gets the same call for the confirm and close buttons, so a receiver cannot tell them apart.
class SynchroSettingViewControllerDelegate {
public:
    virtual ~SynchroSettingViewControllerDelegate() = default;
    virtual void closeButtonReturn() = 0;
};

// The viewer and synchronisation settings dialog: whether reading positions
// are synchronised, whether each viewer kind applies its global reading
// settings, and what the EPUB viewer's information line shows. Every click
// is saved at once.
class SynchroSettingViewController : public ModalViewController {
    Q_OBJECT
public:
    // Answers null for a null name; the new dialog is handed back as a plain pointer.
    static SynchroSettingViewController *initWithNibName(const QString &nibName, QWidget *onView);

    void setDelegate(SynchroSettingViewControllerDelegate *delegate) { m_delegate.set(delegate); }
    SynchroSettingViewControllerDelegate *delegate() const { return m_delegate.get(); }

    // Expects one of the seven choice buttons; another sender changes no setting, but the info is
    // still saved.
    void checkBoxState(QObject *sender);
    void yesButtonPress();
    void closeButtonPress() override;

    // Besides naming pictures, the check names act as state: checkBoxState compares a box's normal
    // image with CheckOff.
    static inline const QString CheckOn = QStringLiteral("gnb__button_checkbox_viewerset_on");
    static inline const QString CheckOff = QStringLiteral("gnb__button_checkbox_viewerset_off");
    static inline const QString RadioOn = QStringLiteral("gnb__button_radio_epubbottom_on");
    static inline const QString RadioOff = QStringLiteral("gnb__button_radio_epubbottom_off");
    static constexpr quint32 ChosenTextColor = 0x0070BD;
    static constexpr quint32 OtherTextColor = AlertPanelParts::SecondaryTextColor;

    OrvelButton *checkButton = nullptr;
    OrvelButton *epubCheckButton = nullptr;
    OrvelButton *cpubCheckButton = nullptr;
    OrvelButton *pdfCheckButton = nullptr;
    // The three radios stand for the stored types 0, 1 and 2 in this order.
    OrvelButton *bookTitleRadioButton = nullptr;
    QLabel *bookTitleRadioButtonText = nullptr;
    OrvelButton *pageRadioButton = nullptr;
    QLabel *pageRadioButtonText = nullptr;
    OrvelButton *allRadioButton = nullptr;
    QLabel *allRadioButtonText = nullptr;
    QWidget *titleView = nullptr;
    QWidget *lineView = nullptr;
    QWidget *lineView2 = nullptr;
    OrvelButton *closeButton = nullptr;
    OrvelButton *yesButton = nullptr;

protected:
    // Sees the choice labels' events, as buildUI installs this object as their filter.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit SynchroSettingViewController(QWidget *onView);
    void buildUI();
    void awakeFromNib();
    void chooseRadio(OrvelButton *chosen);

    WeakDelegate<SynchroSettingViewControllerDelegate> m_delegate;
    // The words beside each check and radio button, and their button.
    QHash<QObject *, OrvelButton *> m_labelButtons;
};
