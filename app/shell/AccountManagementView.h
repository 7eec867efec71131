#pragma once

#include "OrvelAccountMagamentAlert.h"
#include "WeakDelegate.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class AccountManagementView;
class AccountManagementViewController;
class CoreUserInfo;
class OrvelButton;
class OrvelIndicatorView;
class PlatformError;
class CoreError;
class QLabel;
class QLineEdit;
class TarnoGhostButton;

// What the account window tells its controller.
class AccountManagementViewDelegate {
public:
    virtual ~AccountManagementViewDelegate() = default;
    virtual void AccountManagementViewRemoved(AccountManagementView *sender) = 0;
    virtual void reloadBookshelfFromAccountManagement(AccountManagementView *sender) = 0;
    virtual void purchaseListMoveFromAccountManagement(AccountManagementView *sender) = 0;
    virtual void setAccountAdminButtonImage(AccountManagementView *sender) = 0;
};

// The account window: signs the store account in (user id and password, or
// a one-time number), shows the signed-in account with its book-club
// membership, registers coupons and vouchers and signs the account out.
// It covers the view it was placed on; a click on its background goes no
// further.
//
// The password is read from its masked field only to hand it to the data
// manager; it is never kept, logged or shown.
class AccountManagementView : public QWidget, public OrvelAccountMagamentAlertDelegate {
    Q_OBJECT
public:
    explicit AccountManagementView(QWidget *parent = nullptr);
    ~AccountManagementView() override;

    void setDelegate(AccountManagementViewDelegate *delegate) { m_delegate.set(delegate); }
    AccountManagementViewDelegate *delegate() const { return m_delegate.get(); }
    void setParentView(AccountManagementViewController *controller) { parentView = controller; }

    // Runs the set-up; its last step is queued on the main queue.
    void awakeFromNib();

    // ---- Content views
    void accountRegisterSetting();
    void prepareAccountRegistration();
    void returnViewButton();
    void showLoginViewUI();
    void setTitle();
    void buttonToggle();
    void buttonToggleAlert(bool enabled);
    void accountViewDefaultColor();
    void buttonStateChange(int state);
    bool getNetworkStatus() const;
    void setContentsLoadingUI(bool show);
    void removeViewButton();
    void paxelAccountRegisterViewCall();
    void idPwFindCall();
    void goToBookClub() {}
    bool keyEvent(const QString &) { return false; }

    // ---- Sign-in
    void onClickLogin();
    void oneTimeAccountRegisterViewCall();
    void onClickOneTimeLoginConfirm();
    // Text-field reports: `field` is the field, `movement` 16 Return, 17 Tab.
    void controlTextDidChange(QLineEdit *field);
    void controlTextDidEndEditing(QLineEdit *field, int movement);
    void accountCheck(const QString &message);
    void isFirstLgoin(const QString &message);
    void movePurchaseList();

    // ---- Account, coupons, sign-out
    void showMyAccountView(const std::shared_ptr<CoreUserInfo> &user);
    void setBookClubUI(const std::shared_ptr<CoreUserInfo> &user);
    void onClickBookClubRegister();
    void onClickCouponRegister();
    void bookClubRadioButtonSelected(QObject *sender);
    void setBookClubCouponUI(int type);
    void bookClubCouponRegisterButton();
    void onClickLogOut();
    void showRemoveAlert();
    void removeAlertYesButton(const QString &text);
    void logoutBookDelete(const QString &storeId);

    // ---- Alerts
    void alertButtonReturn(qint64 code) override;
    void alertYesButtonReturn();
    void alertOtherReturn();
    void alertConfirmReturn();
    void closeAlert();
    void closeWarningAlert();
    void closeMyLibraryNpurchaseMove();
    void closeRegistOKAlert();
    void closeFirstLoginAlert();

    // Text-movement values of the end-of-editing report.
    static constexpr int ReturnTextMovement = 16;
    static constexpr int TabTextMovement = 17;
    // The information key of the store's login-help page.
    static QString loginHelpKey();

    // ---- State
    bool isPaxelID = false;
    QString paxelID;
    QString paxelStoreID;
    QString paxelUserNO;
    QString pressCellID;
    QString pressCellStoreID;
    QString pressCellUserNO;
    QPointer<OrvelIndicatorView> orvelIndicatorView;
    QPointer<AccountManagementViewController> parentView;

    QPointer<OrvelAccountMagamentAlert> warningAlert;
    QPointer<OrvelAccountMagamentAlert> alert;
    QPointer<OrvelAccountMagamentAlert> myLibraryNpurchaseMove;
    QPointer<OrvelAccountMagamentAlert> registOKAlert;
    QPointer<OrvelAccountMagamentAlert> firstLoginAlert;

    // ---- Outlets
    QWidget *contentView = nullptr;
    // A light edge around the panel: the signed-in view is as dark as the
    // screen behind it, and without the edge its buttons seem to float.
    QWidget *panelEdge = nullptr;
    QWidget *topBarView = nullptr;
    QLabel *titleLabel = nullptr;
    OrvelButton *cancelButton = nullptr;
    OrvelButton *returnButton = nullptr;
    QWidget *backgroundView = nullptr;

    QWidget *accountRegisterView = nullptr;
    QLineEdit *identifyTextField = nullptr;
    QLineEdit *passwordTextField = nullptr;
    OrvelButton *accountRegisterButton = nullptr;
    OrvelButton *oneTimeAccountRegisterViewCallButton = nullptr;
    OrvelButton *idPwFindButton = nullptr;

    QWidget *oneTimeAccountRegisterView = nullptr;
    QLineEdit *oneTimeAuthNumberTextField = nullptr;
    OrvelButton *oneTimeAuthConfirmButton = nullptr;
    QLabel *oneTimeAuthErrorLabel = nullptr;

    QWidget *myAccountView = nullptr;
    QWidget *paxellogoBackView = nullptr;
    QWidget *logoView = nullptr;
    QLabel *logoImageView = nullptr;
    QLabel *storeLogoImage = nullptr;
    QLabel *paxelIdTextField = nullptr;
    OrvelButton *paxelRegisterClearButton = nullptr;
    OrvelButton *paxelRegisterViewCallButton = nullptr;
    OrvelButton *paxelRegisterValueButtion = nullptr;
    OrvelButton *paxelBookClubRegisterButton = nullptr;
    OrvelButton *paxelCouponRegisterButton = nullptr;
    QLabel *paxelBookClubUserInfo = nullptr;
    QLabel *bookclubEndDateTextField = nullptr;
    QWidget *bookClubInfoView = nullptr;
    QLabel *bookClubAdImageView = nullptr;
    OrvelButton *goToBookClubButton = nullptr;
    QLabel *bookClubMoneyLabel = nullptr;
    QWidget *blockActionBackView = nullptr;

    QWidget *bookClubCouponRegisterView = nullptr;
    OrvelButton *bookClubCouponSelect = nullptr;
    OrvelButton *bookClubVoucherSelect = nullptr;
    QLineEdit *couponNumber = nullptr;
    QLabel *bookClubCouponText = nullptr;
    QLabel *bookClubVoucherText = nullptr;
    TarnoGhostButton *useBookClubCouponButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void buildUI();
    // The alert that takes the keys, the first one open in the order Esc
    // and Return reach them; null with none open.
    OrvelAccountMagamentAlert *keyAlert() const;
    // Shows the coupon and voucher entry over the account view, its number
    // field in focus.
    void showCouponEntry();
    void deferredSetUp();
    OrvelAccountMagamentAlert *showAlert(bool yes, bool no, bool confirm, const QString &message1,
                                         const QString &message2, const QString &icon);
    void removeAlert(QPointer<OrvelAccountMagamentAlert> &slot);
    void showNetworkWarning();
    void setSignInFieldsEnabled(bool enabled);
    void setRequestRunning(bool running);
    void onSignInReply(const std::shared_ptr<CoreUserInfo> &user, const QString &message);
    void onSignInError(const std::shared_ptr<PlatformError> &error);
    void onOneTimeError(const std::shared_ptr<PlatformError> &error);
    void onSignOutReply(const QString &storeId);
    void onSignOutError();
    void setConfirmEnabled(bool enabled);

    WeakDelegate<AccountManagementViewDelegate> m_delegate;
};
