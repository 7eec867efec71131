/*
 * Builds the account window in code and drives sign-in, sign-out and coupon registration. Four
 * pages share one rectangle below the top bar, and navigation consists of hiding and showing them.
 * Requests go to CoreDataManager and return through callbacks that first check that the view still
 * exists. Questions and messages are alerts, each kept in a slot; alertButtonReturn passes on the
 * answer, and the filled slot tells what was asked. After construction awakeFromNib has to run: it
 * sets the look and queues deferredSetUp, which picks the first page.
 */
#include "AccountManagementView.h"

#include "AccountManagementViewController.h"
#include "AlertPanelParts.h"
#include "Bundle.h"
#include "ColorPalette.h"
#include "CoreDataManager.h"
#include "DeviceIdentity.h"
#include "DownloadProcess.h"
#include "Dispatch.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "NetworkReachability.h"
#include "OrvelButton.h"
#include "OrvelIndicatorView.h"
#include "PanelKeys.h"
#include "StringFormat.h"
#include "TarnoGhostButton.h"
#include "UrlOpener.h"
#include "Utilities.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>

namespace {

// Key of the account in m_UserList and the store named in a password sign-in. onSignOutReply
// compares against it too, so these uses depend on one value.
const QString StoreId = QStringLiteral("mivo_paxel");
const QString NetworkMessage = QStringLiteral("네트워크 연결상태를 확인 해 주시기 바랍니다.");
const QString CautionIcon = QStringLiteral("popup_icon_caution");
const QString QuestionIcon = QStringLiteral("popup_icon_question");
const QString LogOutText = QStringLiteral("로그아웃");
const QString LongDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// buildUI places its widgets by fixed numbers inside this 400 by 420 panel. A new width moves the
// edges of the pages but not their contents, such as the fields at x 40 with width 320, which now
// leave 40 on both sides.
constexpr int PanelWidth = 400;
constexpr int PanelHeight = 420;
constexpr int TopBarHeight = 44;

void fill(QWidget *widget, quint32 rgb)
{
    AlertPanelParts::setFill(widget, colorWithHexValue(rgb, 1.0));
}

QWidget *area(QWidget *parent, const QRect &rect)
{
    auto *widget = new QWidget(parent);
    widget->setGeometry(rect);
    return widget;
}

// An empty title leaves the button without text, which pictureButton relies on.
OrvelButton *button(QWidget *parent, const QRect &rect, const QString &title = QString())
{
    auto *b = new OrvelButton(parent);
    b->setGeometry(rect);
    if (!title.isEmpty())
        b->setText(title);
    return b;
}

QLabel *label(QWidget *parent, const QRect &rect, int size, quint32 rgb)
{
    QLabel *l = AlertPanelParts::plainLabel(parent, size, colorWithHexValue(rgb, 1.0));
    l->setGeometry(rect);
    return l;
}

QLineEdit *field(QWidget *parent, const QRect &rect, const QString &placeholder)
{
    auto *f = new QLineEdit(parent);
    f->setGeometry(rect);
    f->setPlaceholderText(placeholder);
    // No focus ring: the field draws a flat frame only.
    f->setAttribute(Qt::WA_MacShowFocusRect, false);
    f->setFrame(true);
    return f;
}

// A button whose images carry its words: a title painted over them would
// show the words twice, so the words are only its accessible name and tooltip.
OrvelButton *pictureButton(QWidget *parent, const QRect &rect, const QString &words)
{
    OrvelButton *b = button(parent, rect);
    b->setAccessibleName(words);
    b->setToolTip(words);
    return b;
}

void setAlpha(QWidget *widget, qreal alpha)
{
    widget->setProperty("alphaValue", alpha);
}

} // namespace

// This is the key and not the address; idPwFindCall looks the page up under it in the bundle's
// values.
QString AccountManagementView::loginHelpKey()
{
    return QStringLiteral("Orvel Login Help Page");
}

// StrongFocus lets the view itself hold the keyboard, which removeAlert needs when it takes the
// focus back. A QWidget subclass paints a style-sheet background only with WA_StyledBackground
// set.
AccountManagementView::AccountManagementView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground, true);
    buildUI();
}

AccountManagementView::~AccountManagementView() = default;

// Creation order is stacking order: panelEdge is made first and reaches one pixel past the panel
// on each side, so it shows as a thin rim round contentView, and backgroundView lies beneath the
// pages.
void AccountManagementView::buildUI()
{
    panelEdge = area(this, QRect(-1, -1, PanelWidth + 2, PanelHeight + 2));
    fill(panelEdge, 0x5A6B80);
    contentView = area(this, QRect(0, 0, PanelWidth, PanelHeight));

    topBarView = area(contentView, QRect(0, 0, PanelWidth, TopBarHeight));
    // The title spans x 50 to 350, clear of the return button, which ends at 36, and of the cancel
    // button, which starts at 360.
    titleLabel = label(topBarView, QRect(50, 0, PanelWidth - 100, TopBarHeight), 15, 0xFFFFFF);
    titleLabel->setAlignment(Qt::AlignCenter);
    cancelButton = button(topBarView, QRect(PanelWidth - 40, 10, 24, 24));
    returnButton = button(topBarView, QRect(12, 10, 24, 24));
    backgroundView = area(contentView, QRect(0, TopBarHeight, PanelWidth, PanelHeight - TopBarHeight));
    // One rectangle for the four pages: top 44, height 420 - 44 = 376. They lie on top of each
    // other, so showing one means hiding those that would cover it.
    const QRect body(0, TopBarHeight, PanelWidth, PanelHeight - TopBarHeight);

    accountRegisterView = area(contentView, body);
    identifyTextField = field(accountRegisterView, QRect(40, 40, 320, 34), QStringLiteral("아이디"));
    passwordTextField = field(accountRegisterView, QRect(40, 84, 320, 34), QStringLiteral("비밀번호"));
    passwordTextField->setEchoMode(QLineEdit::Password);
    // With dragging off, selected text cannot be pulled out of the password field, and the policy
    // below keeps the context menu from opening.
    passwordTextField->setDragEnabled(false);
    passwordTextField->setContextMenuPolicy(Qt::NoContextMenu);
    accountRegisterButton = pictureButton(accountRegisterView, QRect(40, 134, 320, 40), QStringLiteral("로그인"));
    oneTimeAccountRegisterViewCallButton =
        pictureButton(accountRegisterView, QRect(40, 184, 320, 40), QStringLiteral("eBook 앱으로 간편 로그인 하기"));
    idPwFindButton = button(accountRegisterView, QRect(40, 244, 320, 24), QStringLiteral("아이디/비밀번호 찾기"));

    oneTimeAccountRegisterView = area(contentView, body);
    oneTimeAuthNumberTextField = field(oneTimeAccountRegisterView, QRect(40, 60, 320, 34),
                                       QStringLiteral("eBook 앱에서 생성한 인증번호 6자리 입력"));
    // A dark red: the view's grey leaves a bright red at 2.3:1.
    oneTimeAuthErrorLabel = label(oneTimeAccountRegisterView, QRect(40, 100, 320, 22), 12, 0x8B0000);
    oneTimeAuthConfirmButton = pictureButton(oneTimeAccountRegisterView, QRect(40, 134, 320, 40), QStringLiteral("확인"));

    myAccountView = area(contentView, body);
    paxellogoBackView = area(myAccountView, QRect(0, 0, PanelWidth, 90));
    // The account row has no logo picture: its place is kept but not shown,
    // so no blank square stands before the store's name.
    logoView = area(paxellogoBackView, QRect(20, 15, 60, 60));
    logoImageView = label(logoView, QRect(0, 0, 60, 60), 12, 0x18222F);
    logoView->hide();
    storeLogoImage = label(paxellogoBackView, QRect(20, 15, 190, 20), 12, 0x18222F);
    storeLogoImage->setText(Localized::string(QStringLiteral("paxelStoreName")));
    paxelIdTextField = label(paxellogoBackView, QRect(20, 40, 270, 30), 14, 0x18222F);
    paxelRegisterClearButton = pictureButton(paxellogoBackView, QRect(300, 30, 80, 30), QStringLiteral("로그아웃"));
    // Takes the same rectangle as the log-out button, so the two must not be visible together.
    paxelRegisterViewCallButton = button(paxellogoBackView, QRect(300, 30, 80, 30));
    paxelRegisterValueButtion = button(paxellogoBackView, QRect(210, 40, 80, 30));
    paxelRegisterViewCallButton->hide();
    paxelRegisterValueButtion->hide();
    bookClubInfoView = area(myAccountView, QRect(20, 100, 360, 110));
    paxelBookClubUserInfo = label(bookClubInfoView, QRect(0, 0, 360, 50), 13, 0xFFFFFF);
    paxelBookClubUserInfo->setWordWrap(true);
    bookclubEndDateTextField = label(bookClubInfoView, QRect(0, 56, 360, 24), 12, 0x9DAEBF);
    // Lies exactly over bookClubInfoView; setBookClubUI shows one and hides the other.
    bookClubAdImageView = label(myAccountView, QRect(20, 100, 360, 110), 13, 0xFFFFFF);
    bookClubAdImageView->setText(Localized::string(QStringLiteral("bookClubAdText")));
    bookClubAdImageView->setAlignment(Qt::AlignCenter);
    bookClubAdImageView->setWordWrap(true);
    bookClubMoneyLabel = label(myAccountView, QRect(20, 214, 360, 20), 12, 0xFFFFFF);
    goToBookClubButton = button(myAccountView, QRect(20, 240, 170, 36));
    paxelBookClubRegisterButton = pictureButton(myAccountView, QRect(20, 290, 170, 40), QStringLiteral("이용권 등록"));
    paxelCouponRegisterButton = button(myAccountView, QRect(210, 290, 170, 40));
    blockActionBackView = area(myAccountView, QRect(0, 0, 0, 0));
    blockActionBackView->hide();

    bookClubCouponRegisterView = area(contentView, body);
    bookClubCouponSelect = button(bookClubCouponRegisterView, QRect(40, 30, 150, 28), QStringLiteral("쿠폰"));
    bookClubVoucherSelect = button(bookClubCouponRegisterView, QRect(210, 30, 150, 28), QStringLiteral("이용권"));
    bookClubCouponSelect->setCheckable(true);
    bookClubVoucherSelect->setCheckable(true);
    couponNumber = field(bookClubCouponRegisterView, QRect(40, 74, 320, 34), QString());
    // Both hints occupy this spot, and setBookClubCouponUI decides which is seen. A longer text
    // still has to fit 320 by 60 when wrapped.
    bookClubCouponText = label(bookClubCouponRegisterView, QRect(40, 116, 320, 60), 12, 0x9DAEBF);
    bookClubCouponText->setWordWrap(true);
    bookClubCouponText->setText(Localized::string(QStringLiteral("bookClubCouponHint")));
    bookClubVoucherText = label(bookClubCouponRegisterView, QRect(40, 116, 320, 60), 12, 0x9DAEBF);
    bookClubVoucherText->setWordWrap(true);
    bookClubVoucherText->setText(Localized::string(QStringLiteral("bookClubVoucherHint")));
    useBookClubCouponButton = new TarnoGhostButton(bookClubCouponRegisterView);
    useBookClubCouponButton->setGeometry(40, 190, 320, 40);

    // Actions.
    connect(cancelButton, &QAbstractButton::clicked, this, [this] { removeViewButton(); });
    connect(returnButton, &QAbstractButton::clicked, this, [this] { returnViewButton(); });
    connect(accountRegisterButton, &QAbstractButton::clicked, this, [this] { onClickLogin(); });
    connect(oneTimeAccountRegisterViewCallButton, &QAbstractButton::clicked, this,
            [this] { oneTimeAccountRegisterViewCall(); });
    connect(idPwFindButton, &QAbstractButton::clicked, this, [this] { idPwFindCall(); });
    connect(oneTimeAuthConfirmButton, &QAbstractButton::clicked, this, [this] { onClickOneTimeLoginConfirm(); });
    connect(paxelRegisterClearButton, &QAbstractButton::clicked, this, [this] { onClickLogOut(); });
    connect(paxelRegisterViewCallButton, &QAbstractButton::clicked, this, [this] { paxelAccountRegisterViewCall(); });
    connect(paxelBookClubRegisterButton, &QAbstractButton::clicked, this, [this] { onClickBookClubRegister(); });
    connect(paxelCouponRegisterButton, &QAbstractButton::clicked, this, [this] { onClickCouponRegister(); });
    connect(goToBookClubButton, &QAbstractButton::clicked, this, [this] { goToBookClub(); });
    connect(bookClubCouponSelect, &QAbstractButton::clicked, this,
            [this] { bookClubRadioButtonSelected(bookClubCouponSelect); });
    connect(bookClubVoucherSelect, &QAbstractButton::clicked, this,
            [this] { bookClubRadioButtonSelected(bookClubVoucherSelect); });
    connect(useBookClubCouponButton, &QAbstractButton::clicked, this, [this] { bookClubCouponRegisterButton(); });

    // Text-field reports: an edit is a change; Return and Tab end editing.
    for (QLineEdit *f : {identifyTextField, passwordTextField, oneTimeAuthNumberTextField}) {
        // textEdited reports typing but not setText or clear, so controlTextDidChange can rewrite
        // the field without being called again by its own change.
        connect(f, &QLineEdit::textEdited, this, [this, f] { controlTextDidChange(f); });
        connect(f, &QLineEdit::returnPressed, this, [this, f] { controlTextDidEndEditing(f, ReturnTextMovement); });
    }
    // The filter sees keys before the field does: Tab in the identifier field, and Return in the
    // number field, which has no returnPressed connection.
    identifyTextField->installEventFilter(this);
    couponNumber->installEventFilter(this);
}

// Centres the panel and wraps the rim round it. In a 1000 by 600 view the panel goes to (300, 90)
// and the rim to (299, 89) with size 402 by 422. In a view smaller than the panel the position
// stops at 0, so the top left corner stays in sight.
void AccountManagementView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    contentView->move(qMax(0, (width() - PanelWidth) / 2), qMax(0, (height() - PanelHeight) / 2));
    panelEdge->setGeometry(contentView->geometry().adjusted(-1, -1, 1, 1));
}

// Sets fills, images and first visibility on the widgets buildUI made. The sign-in page is the one
// page not hidden here, so it is what shows until deferredSetUp decides.
void AccountManagementView::awakeFromNib()
{
    // 1. Top bar.
    fill(topBarView, 0x2B394A);
    setTitle();
    cancelButton->setNormalImageName(QStringLiteral("gnb_button_accountadmin_cancel_normal"));
    cancelButton->setPressedImageName(QStringLiteral("gnb_button_accountadmin_cancel_click"));
    cancelButton->setHoverImageName(QStringLiteral("gnb_button_accountadmin_cancel_rollover"));
    cancelButton->setFocusedImageName(QStringLiteral("gnb_button_accountadmin_cancel_focus"));
    AlertPanelParts::skinButton(returnButton, QStringLiteral("gnb_button_accountadmin_preview"));
    returnButton->hide();
    // 2.
    fill(backgroundView, 0x343C43);
    // 3. Sign-in view.
    fill(accountRegisterView, 12434877);
    Utilities::setButtonColorTitle(colorWithHexValue(0x0000A5, 1.0), idPwFindButton);
    AlertPanelParts::skinButton(accountRegisterButton, QStringLiteral("gnb_button_account_register_login"));
    AlertPanelParts::skinButton(oneTimeAccountRegisterViewCallButton, QStringLiteral("gnb_button_login_ebook"));
    // 4. One-time-number view.
    fill(oneTimeAccountRegisterView, 12434877);
    oneTimeAccountRegisterView->hide();
    Utilities::setButtonColorTitle(colorWithHexValue(0x0000A5, 1.0), oneTimeAuthConfirmButton);
    AlertPanelParts::skinButton(oneTimeAuthConfirmButton, QStringLiteral("gnb_button_confirmoverlay"));
    oneTimeAuthErrorLabel->hide();
    // 5. Account view.
    fill(myAccountView, 0x18222F);
    // The store row is white from the start, as its dark texts need; a
    // window opened already signed in shows it without a colour reset.
    fill(paxellogoBackView, 0xFFFFFF);
    myAccountView->hide();
    AlertPanelParts::skinButton(paxelRegisterClearButton, QStringLiteral("gnb_button_myaccount_logout"));
    paxelBookClubRegisterButton->setNormalImageName(QStringLiteral("gnb_button_myaccount_register_bookclub_normal"));
    paxelBookClubRegisterButton->setPressedImageName(QStringLiteral("gnb_button_myaccount_register_bookclub_click"));
    paxelBookClubRegisterButton->setHoverImageName(QStringLiteral("gnb_button_myaccount_register_bookclub_rollover"));
    paxelBookClubRegisterButton->setFocusedImageName(QStringLiteral("gnb_button_myaccount_register_focus"));
    AlertPanelParts::skinButton(paxelCouponRegisterButton, QStringLiteral("gnb_button_myaccount_register_coupon"));
    AlertPanelParts::skinButton(goToBookClubButton, QStringLiteral("gnb_button_myaccount_gobookclub"));
    bookClubMoneyLabel->hide();
    goToBookClubButton->hide();
    // 6. Coupon and voucher view.
    fill(bookClubCouponRegisterView, 0x0F1217);
    useBookClubCouponButton->setTarnoButtonType(7);
    useBookClubCouponButton->setText(Localized::string(QStringLiteral("couponReg")));
    Utilities::setButtonColorTitle(colorWithHexValue(0x1091F4, 1.0), bookClubCouponSelect);
    Utilities::setButtonColorTitle(colorWithHexValue(0xFAFAFA, 1.0), bookClubVoucherSelect);
    fill(paxelBookClubUserInfo, 0x18222F);
    bookClubCouponRegisterView->hide();
    bookClubVoucherText->hide();
    // 7. Runs once the controller's initialiser has returned.
    QPointer<AccountManagementView> self(this);
    Dispatch::main([self] {
        if (self)
            self->deferredSetUp();
    });
}

// Three cases: no record for the store leaves the page as it stands; a record with an empty id
// leads to the sign-in page; a record with an id opens the account page.
void AccountManagementView::deferredSetUp()
{
    const std::shared_ptr<CoreUserInfo> user = CoreDataManager::sharedInstance().m_UserList().value(StoreId);
    if (!user)
        return;
    if (user->userId.isEmpty()) {
        prepareAccountRegistration();
        return;
    }
    accountRegisterView->hide();
    oneTimeAccountRegisterView->hide();
    myAccountView->show();
    isPaxelID = true;
    // onClickLogOut copies these three to name the account to sign out, so a window that opens
    // signed in must fill them, just as accountCheck does after a sign-in.
    paxelID = user->userId;
    paxelStoreID = user->storeId;
    paxelUserNO = user->userNo;
    showMyAccountView(user);
}

// ---- Content views

void AccountManagementView::accountRegisterSetting()
{
    titleLabel->setText(QStringLiteral("로그인"));
    accountRegisterView->show();
    oneTimeAccountRegisterView->hide();
    myAccountView->hide();
    bookClubCouponRegisterView->hide();
    returnButton->hide();
    // Comes last because buttonToggle asks whether the sign-in page is hidden; called before the
    // page is shown, it would set the account buttons for the previous page.
    buttonToggle();
}

void AccountManagementView::prepareAccountRegistration()
{
    accountRegisterSetting();
    buttonStateChange(1);
    identifyTextField->setFocus();
}

// Signed out, this ends on the sign-in page. Signed in, it only hides the pages that cover the
// account page. Coupon entry leaves that page shown underneath, but after a sign-in onSignInReply
// has to show it through showMyAccountView.
void AccountManagementView::returnViewButton()
{
    if (!CoreDataManager::sharedInstance().isLogin()) {
        prepareAccountRegistration();
        return;
    }
    setTitle();
    accountViewDefaultColor();
    accountRegisterView->hide();
    oneTimeAccountRegisterView->hide();
    bookClubCouponRegisterView->hide();
    returnButton->hide();
    buttonToggle();
}

// Leaves title and colours alone, since onSignOutReply has run returnViewButton before. The fields
// are emptied so that the last credentials do not stay in them.
void AccountManagementView::showLoginViewUI()
{
    myAccountView->hide();
    oneTimeAccountRegisterView->hide();
    accountRegisterView->show();
    identifyTextField->clear();
    passwordTextField->clear();
    if (AccountManagementViewDelegate *d = delegate())
        d->setAccountAdminButtonImage(this);
}

void AccountManagementView::setTitle()
{
    titleLabel->setText(CoreDataManager::sharedInstance().isLogin() ? QStringLiteral("나의 계정")
                                                                    : QStringLiteral("로그인"));
}

// Empties the identifier and password on each page change that passes here, and enables the
// account buttons only while the sign-in page is hidden.
void AccountManagementView::buttonToggle()
{
    identifyTextField->clear();
    passwordTextField->clear();
    // isHidden reads the page's own flag and so works before the window is on screen, when
    // isVisible would be false even for a page meant to show.
    const bool hidden = accountRegisterView->isHidden();
    paxelRegisterValueButtion->setEnabled(true);
    paxelRegisterViewCallButton->setEnabled(hidden);
    paxelRegisterClearButton->setEnabled(hidden);
    paxelBookClubRegisterButton->setEnabled(hidden);
}

// Freezes the window's buttons under an open alert, the cancel button among them, so a click
// cannot remove the view while a question waits. Passing true enables all six, whatever their
// state was before.
void AccountManagementView::buttonToggleAlert(bool enabled)
{
    for (OrvelButton *b : {paxelRegisterValueButtion, paxelRegisterViewCallButton, paxelRegisterClearButton,
                           paxelBookClubRegisterButton, returnButton, cancelButton})
        b->setEnabled(enabled);
}

void AccountManagementView::accountViewDefaultColor()
{
    fill(paxellogoBackView, 0xFFFFFF);
    fill(myAccountView, 0x18222F);
}

// State 1 tints the account page 0xEBEBEB; other values just restore the normal colours.
void AccountManagementView::buttonStateChange(int state)
{
    accountViewDefaultColor();
    if (state == 1)
        fill(myAccountView, 0xEBEBEB);
}

bool AccountManagementView::getNetworkStatus() const
{
    return NetworkReachability::isReachable();
}

// The indicator is made on first use, and a second true reuses it instead of stacking another. Its
// centre is in contentView's coordinates, (200, 210) for the 400 by 420 panel.
void AccountManagementView::setContentsLoadingUI(bool show)
{
    if (show) {
        if (!orvelIndicatorView)
            orvelIndicatorView = new OrvelIndicatorView(contentView);
        orvelIndicatorView->setCenterPostion(QPointF(contentView->width() / 2.0, contentView->height() / 2.0));
        orvelIndicatorView->startAnimation();
        return;
    }
    OrvelIndicatorView::discard(orvelIndicatorView);
}

// Once detached, the view has no parent that would delete it, so its lifetime is up to whoever
// holds it. The delegate is told last, and callers do nothing with the view afterwards, because it
// may be released in that call.
void AccountManagementView::removeViewButton()
{
    hide();
    setParent(nullptr);
    if (AccountManagementViewDelegate *d = delegate())
        d->AccountManagementViewRemoved(this);
}

void AccountManagementView::paxelAccountRegisterViewCall()
{
    if (!isPaxelID)
        prepareAccountRegistration();
}

void AccountManagementView::idPwFindCall()
{
    UrlOpener::open(QUrl(Bundle::infoValue(loginHelpKey())));
}

// ---- Sign-in

void AccountManagementView::setSignInFieldsEnabled(bool enabled)
{
    // The warnings that disable the fields count on their answer to enable them again, in
    // alertConfirmReturn or closeWarningAlert. A new path that disables them needs such a way
    // back.
    identifyTextField->setEnabled(enabled);
    passwordTextField->setEnabled(enabled);
}

void AccountManagementView::setRequestRunning(bool running)
{
    // One request at a time: a second press would open a second answer whose
    // alert nothing could close.
    accountRegisterButton->setEnabled(!running);
    // After a request the confirm button returns only with a full number: "12345" leaves it off,
    // "123456" turns it on.
    if (running)
        oneTimeAuthConfirmButton->setEnabled(false);
    else
        setConfirmEnabled(oneTimeAuthNumberTextField->text().size() == 6);
}

void AccountManagementView::setConfirmEnabled(bool enabled)
{
    oneTimeAuthConfirmButton->setEnabled(enabled);
    setAlpha(oneTimeAuthConfirmButton, enabled ? 1.0 : 0.4);
}

// Shared by both sign-in paths. Filling the warning slot lets alertConfirmReturn find the alert
// and undo both steps, the disabled fields and the frozen buttons.
void AccountManagementView::showNetworkWarning()
{
    setSignInFieldsEnabled(false);
    OrvelAccountMagamentAlert *a = showAlert(false, false, true, NetworkMessage, QString(), CautionIcon);
    warningAlert = a;
    buttonToggleAlert(false);
}

void AccountManagementView::onClickLogin()
{
    // Tested before setRequestRunning, so a missing network leaves no button disabled for a
    // request that never starts.
    if (!getNetworkStatus()) {
        showNetworkWarning();
        return;
    }
    const QString userId = identifyTextField->text();
    pressCellID = userId;
    pressCellStoreID = StoreId;
    setRequestRunning(true);
    // The reply can arrive after the window has closed, so the callbacks hold a QPointer and do
    // nothing once it is null.
    QPointer<AccountManagementView> self(this);
    CoreDataManager::sharedInstance().RegisterUserSyncToServer(
        userId, passwordTextField->text(), StoreId,
        [self](const std::shared_ptr<CoreUserInfo> &user, const QString &message) {
            if (self)
                self->onSignInReply(user, message);
        },
        [self](const std::shared_ptr<PlatformError> &error) {
            if (self)
                self->onSignInError(error);
        });
}

// Code -106 shows the error's own text and leaves the fields enabled. Other codes, and a null
// error, show a fixed text and disable the fields until the warning is answered. The request is
// ended first so that the login button works again in either case.
void AccountManagementView::onSignInError(const std::shared_ptr<PlatformError> &error)
{
    setRequestRunning(false);
    if (error && error->code() == -106) {
        warningAlert = showAlert(false, false, true, error->localizedDescription(), QString(), CautionIcon);
    } else {
        setSignInFieldsEnabled(false);
        warningAlert = showAlert(false, false, true, QStringLiteral("입력하신 계정 정보가 올바르지 않습니다."),
                                 QStringLiteral("다시 한번 확인 해 주시기 바랍니다."), CautionIcon);
    }
    warningAlert->setFocus();
}

void AccountManagementView::oneTimeAccountRegisterViewCall()
{
    titleLabel->setText(QStringLiteral("eBook 앱으로 간편 로그인 하기"));
    accountRegisterView->hide();
    oneTimeAccountRegisterView->show();
    oneTimeAuthErrorLabel->hide();
    oneTimeAuthNumberTextField->clear();
    oneTimeAuthNumberTextField->setFocus();
    // clear() sends no textEdited, so controlTextDidChange does not run and the button has to be
    // disabled here for the empty field.
    setConfirmEnabled(false);
}

// Sends the number alone, without store or id. Success joins the password path in onSignInReply,
// while errors go to onOneTimeError, which writes into the page instead of opening an alert.
void AccountManagementView::onClickOneTimeLoginConfirm()
{
    if (!getNetworkStatus()) {
        showNetworkWarning();
        return;
    }
    setRequestRunning(true);
    QPointer<AccountManagementView> self(this);
    CoreDataManager::sharedInstance().RegisterUserSyncToServerAuthNo(
        oneTimeAuthNumberTextField->text(),
        [self](const std::shared_ptr<CoreUserInfo> &user, const QString &message) {
            if (self)
                self->onSignInReply(user, message);
        },
        [self](const std::shared_ptr<PlatformError> &error) {
            if (self)
                self->onOneTimeError(error);
        });
}

// Three codes put a text under the number field; other codes, and a null error taken as 0, leave
// the label as it is. The typed number stays, so with six digits the confirm button is ready for
// another try.
void AccountManagementView::onOneTimeError(const std::shared_ptr<PlatformError> &error)
{
    setRequestRunning(false);
    const int code = error ? error->code() : 0;
    QString text;
    if (code == -100)
        text = QStringLiteral("유효하지 않은 인증번호입니다.");
    else if (code == -106)
        text = QStringLiteral("만료된 인증번호입니다.");
    else if (code == -107)
        text = QStringLiteral("이미 사용한 인증번호입니다.");
    else
        return;
    oneTimeAuthErrorLabel->setText(text);
    oneTimeAuthErrorLabel->show();
}

// Keeps the one-time number to six digits at most: "12a34567" loses its letter and stops after the
// 6, giving "123456", which enables the button. Edits of other fields, or made while a warning is
// open, are ignored.
void AccountManagementView::controlTextDidChange(QLineEdit *field)
{
    if (warningAlert || field != oneTimeAuthNumberTextField)
        return;
    const QString text = field->text();
    QString digits;
    for (const QChar c : text) {
        // The range test admits ASCII digits only; QChar::isDigit would also accept digits of
        // other scripts.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits.size() < 6)
            digits.append(c);
    }
    // setText moves the cursor to the end, so the field is rewritten only when something was
    // dropped and a correction in mid-number keeps its place.
    if (digits != text)
        field->setText(digits);
    setConfirmEnabled(field->text().size() == 6);
}

// Return leads from the identifier to the password and from there submits; Tab only leads to the
// password. While a warning is open neither does anything.
void AccountManagementView::controlTextDidEndEditing(QLineEdit *field, int movement)
{
    if (warningAlert)
        return;
    if (movement == ReturnTextMovement) {
        if (field == identifyTextField) {
            passwordTextField->setFocus();
            // The two calls leave the field empty, so moving on from the identifier discards a
            // password typed earlier.
            passwordTextField->setText(QStringLiteral(" "));
            passwordTextField->setText(QString());
        } else if (field == passwordTextField) {
            // Return does not go through the button, so its state is asked here. It is disabled
            // while a request runs, which keeps a second one from starting.
            if (accountRegisterButton->isEnabled())
                onClickLogin();
        } else if (field == oneTimeAuthNumberTextField) {
            if (field->text().size() == 6 && oneTimeAuthConfirmButton->isEnabled())
                onClickOneTimeLoginConfirm();
        }
    } else if (movement == TabTextMovement && field == identifyTextField) {
        passwordTextField->setFocus();
        passwordTextField->setText(QStringLiteral("  "));
        passwordTextField->setText(QString());
    }
}

// Returning true ends the key here. For Tab this replaces Qt's own focus change, so the password
// field is reached through controlTextDidEndEditing alone.
bool AccountManagementView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == identifyTextField && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            controlTextDidEndEditing(identifyTextField, TabTextMovement);
            return true;
        }
    }
    // Return in the number field registers it, as the register button does.
    // The key ends here: passed on, it would answer the alert the
    // registration has just shown.
    if (watched == couponNumber && event->type() == QEvent::KeyPress && !keyAlert()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the number pad carries KeypadModifier, so that one is masked out; Shift+Return
        // still counts as modified and is passed on.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            bookClubCouponRegisterButton();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The order matters: returnViewButton runs buttonToggle, which enables buttons that
// showMyAccountView then disables, and accountCheck comes last because it may close the window. A
// null user only ends the request.
void AccountManagementView::onSignInReply(const std::shared_ptr<CoreUserInfo> &user, const QString &message)
{
    setRequestRunning(false);
    if (!user)
        return;
    returnViewButton();
    showMyAccountView(user);
    pressCellUserNO = user->userNo;
    accountCheck(message);
}

// Shows the account that has an id and remembers it for a later sign-out. Accounts write to the
// same widgets, so with several the last one visited stays. A message is then shown first and the
// purchase list waits for its answer; without one movePurchaseList runs at once.
void AccountManagementView::accountCheck(const QString &message)
{
    for (const std::shared_ptr<CoreUserInfo> &account : std::as_const(CoreDataManager::sharedInstance().m_UserList())) {
        if (account->userId.isEmpty())
            continue;
        paxelIdTextField->setText(account->userId);
        paxelRegisterClearButton->show();
        isPaxelID = true;
        paxelID = account->userId;
        paxelStoreID = account->storeId;
        paxelUserNO = account->userNo;
        paxelBookClubRegisterButton->show();
        if (account->isBookClubUsed) {
            paxelBookClubUserInfo->show();
            paxelBookClubUserInfo->setText(StringFormat::format(Localized::string(QStringLiteral("bookclubinfoformat")),
                                                                account->BookClubGoodName));
            const QString end = Utilities::dateStringFromDate(Utilities::dateFromString(account->BookClubEndDate),
                                                              LongDateFormat);
            // After a sign-in this runs later than setBookClubUI, so this wording replaces the one
            // made there from "AccountUsePeriodFormat".
            bookclubEndDateTextField->setText(
                StringFormat::format(Localized::string(QStringLiteral("UsePeriodFormat")), end));
        } else {
            paxelBookClubUserInfo->hide();
        }
    }
    if (!message.isEmpty())
        isFirstLgoin(message);
    else
        movePurchaseList();
}

// An alert already in the slot is removed first; overwriting the pointer would leave it on screen
// with no method able to close it. The answer arrives in alertConfirmReturn, which goes on to
// movePurchaseList.
void AccountManagementView::isFirstLgoin(const QString &message)
{
    if (firstLoginAlert)
        removeAlert(firstLoginAlert);
    firstLoginAlert = showAlert(false, false, true, message, QString(), QString());
}

// With a view type other than 0 the window hands over to the purchase list at once; with 0 it asks
// first. Yes then takes the same two steps in alertYesButtonReturn, while No only closes the
// question.
void AccountManagementView::movePurchaseList()
{
    if (CoreDataManager::sharedInstance().getViewType() != 0) {
        if (AccountManagementViewDelegate *d = delegate())
            d->purchaseListMoveFromAccountManagement(this);
        removeViewButton();
        return;
    }
    if (myLibraryNpurchaseMove)
        removeAlert(myLibraryNpurchaseMove);
    myLibraryNpurchaseMove = showAlert(true, true, false, QStringLiteral("인증에 성공하였습니다."),
                                       QStringLiteral("구매목록으로 이동하시겠습니까?"), QuestionIcon);
    buttonToggleAlert(false);
}

// ---- Account, coupons, sign-out

void AccountManagementView::showMyAccountView(const std::shared_ptr<CoreUserInfo> &user)
{
    if (AccountManagementViewDelegate *d = delegate())
        d->setAccountAdminButtonImage(this);
    myAccountView->show();
    paxelIdTextField->setText(user->userId);
    paxelRegisterClearButton->show();
    // Has to follow buttonToggle, which enables this button unconditionally.
    paxelRegisterValueButtion->setEnabled(false);
    paxelRegisterViewCallButton->setEnabled(false);
    setBookClubUI(user);
}

// Switches between two panels in the same place, membership details and advertisement. The end
// date is a child of bookClubInfoView and disappears with it, so the other branch need not clear
// it.
void AccountManagementView::setBookClubUI(const std::shared_ptr<CoreUserInfo> &user)
{
    if (user->isBookClubUsed) {
        bookClubAdImageView->hide();
        bookClubInfoView->show();
        paxelBookClubRegisterButton->show();
        paxelBookClubUserInfo->show();
        paxelBookClubUserInfo->setText(
            StringFormat::format(Localized::string(QStringLiteral("bookclubinfoformat")), user->BookClubGoodName));
        const QString end =
            Utilities::dateStringFromDate(Utilities::dateFromString(user->BookClubEndDate), LongDateFormat);
        bookclubEndDateTextField->setText(
            StringFormat::format(Localized::string(QStringLiteral("AccountUsePeriodFormat")), end));
    } else {
        bookClubAdImageView->show();
        bookClubInfoView->hide();
        paxelBookClubRegisterButton->show();
        paxelBookClubUserInfo->hide();
    }
}

// Differs from onClickCouponRegister only in the type preselected, 1 for the voucher here and 0
// for the coupon there. The reader can still switch on the page.
void AccountManagementView::onClickBookClubRegister()
{
    returnButton->show();
    setBookClubCouponUI(1);
    buttonToggle();
    showCouponEntry();
}

void AccountManagementView::onClickCouponRegister()
{
    returnButton->show();
    setBookClubCouponUI(0);
    buttonToggle();
    showCouponEntry();
}

void AccountManagementView::showCouponEntry()
{
    // The account page stays shown underneath, so returnViewButton has only to hide this page to
    // come back to it.
    bookClubCouponRegisterView->show();
    bookClubCouponRegisterView->raise();
    // The number is what the reader came to type.
    couponNumber->setFocus();
}

void AccountManagementView::bookClubRadioButtonSelected(QObject *sender)
{
    if (sender == bookClubCouponSelect)
        setBookClubCouponUI(0);
    else if (sender == bookClubVoucherSelect)
        setBookClubCouponUI(1);
}

// The checked state set here is also what bookClubCouponRegisterButton reads to choose the
// request, so texts, colours and request stay in step. Types other than 0 and 1 change nothing.
void AccountManagementView::setBookClubCouponUI(int type)
{
    if (type != 0 && type != 1)
        return;
    titleLabel->setText(QStringLiteral("오르벨클럽 쿠폰/이용권 등록"));
    const bool voucher = type == 1;
    // Both are set each time: a click on the choice already checked has just unchecked it, and
    // this checks it again. setChecked sends no clicked signal, so the handler is not entered a
    // second time.
    bookClubVoucherSelect->setChecked(voucher);
    bookClubCouponSelect->setChecked(!voucher);
    bookClubCouponText->setVisible(!voucher);
    bookClubVoucherText->setVisible(voucher);
    Utilities::setButtonColorTitle(colorWithHexValue(voucher ? 0xFAFAFA : 0x1091F4, 1.0), bookClubCouponSelect);
    Utilities::setButtonColorTitle(colorWithHexValue(voucher ? 0x1091F4 : 0xFAFAFA, 1.0), bookClubVoucherSelect);
    couponNumber->setPlaceholderText(voucher ? QStringLiteral("이용권 번호를 입력하세요.")
                                             : QStringLiteral("쿠폰 번호를 입력하세요."));
}

// Sends the typed number as a voucher or a coupon, depending on the checked choice. Without a user
// record nothing is sent.
void AccountManagementView::bookClubCouponRegisterButton()
{
    const bool voucher = bookClubVoucherSelect->isChecked();
    const std::shared_ptr<CoreUserInfo> user = CoreDataManager::sharedInstance().m_UserList().value(StoreId);
    const QString number = couponNumber->text();
    if (!user)
        return;
    QPointer<AccountManagementView> self(this);
    if (voucher) {
        CoreDataManager::sharedInstance().PAXELVoucherRegist(
            user, number,
            [self](const std::shared_ptr<CoreUserInfo> &account) {
                // The success text appears only when the account comes back with the club in use.
                if (!self || !account || !account->isBookClubUsed)
                    return;
                self->registOKAlert = self->showAlert(false, false, true, QStringLiteral("이용권이 등록되었습니다."),
                                                      QStringLiteral(""), CautionIcon);
                // Brings the account page up to date before returnViewButton uncovers it.
                self->setBookClubUI(account);
                self->returnViewButton();
            },
            [self](const std::shared_ptr<CoreError> &error) {
                if (self)
                    self->warningAlert = self->showAlert(false, false, true, error ? error->str() : QString(),
                                                         QString(), QuestionIcon);
            });
        return;
    }
    CoreDataManager::sharedInstance().OrvelCouponRegist(
        user, number,
        [self](const std::shared_ptr<CoreUserInfo> &account) {
            if (!self)
                return;
            // This message does not depend on the account returned; only the membership line below
            // does, and a null account hides it.
            self->registOKAlert = self->showAlert(false, false, true, QStringLiteral("쿠폰이 등록되었습니다."),
                                                  QStringLiteral(""), CautionIcon);
            self->paxelBookClubRegisterButton->show();
            if (account && account->isBookClubUsed) {
                const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
                self->paxelBookClubUserInfo->show();
                // The placeholders are filled in order with name, start and end. Times go to the
                // minute here, while setBookClubUI shows seconds.
                self->paxelBookClubUserInfo->setText(StringFormat::format(
                    QStringLiteral("%@ 이용중\n%@ ~ %@"), account->BookClubGoodName,
                    Utilities::dateStringFromDate(Utilities::dateFromString(account->BookClubStartDate), format),
                    Utilities::dateStringFromDate(Utilities::dateFromString(account->BookClubEndDate), format)));
            } else {
                self->paxelBookClubUserInfo->hide();
            }
            self->returnViewButton();
        },
        [self](const std::shared_ptr<CoreError> &error) {
            if (self)
                self->warningAlert =
                    self->showAlert(false, false, true, QStringLiteral("쿠폰 등록 중 오류가 발생하였습니다."),
                                    error ? error->str() : QString(), QuestionIcon);
        });
}

// Notes which account is meant; nothing is sent until Yes. A password sign-in attempt writes the
// id and store as well, even when it is refused, so they are set afresh from the account shown.
void AccountManagementView::onClickLogOut()
{
    pressCellID = paxelID;
    pressCellStoreID = paxelStoreID;
    pressCellUserNO = paxelUserNO;
    showRemoveAlert();
}

// While this slot is filled, Yes goes on to removeAlertYesButton and No just closes the question.
void AccountManagementView::showRemoveAlert()
{
    if (alert)
        removeAlert(alert);
    alert = showAlert(true, true, false, QStringLiteral("오르벨 팍셀 eBook 에서 해당 아이디로 다운로드한 도서는 모두 삭제됩니다."),
                      QStringLiteral("계속 하시겠습니까?"), QuestionIcon);
    buttonToggleAlert(false);
}

// Carries out the confirmed sign-out, and only for the log-out text. Without a network it shows a
// warning and returns before anything is sent or deleted.
void AccountManagementView::removeAlertYesButton(const QString &text)
{
    if (text != LogOutText)
        return;
    setContentsLoadingUI(true);
    if (!getNetworkStatus()) {
        setContentsLoadingUI(false);
        setSignInFieldsEnabled(false);
        warningAlert = showAlert(false, false, true, NetworkMessage, QString(), CautionIcon);
        return;
    }
    // isEmpty is true for a null string too, so a null id becomes an empty one that is not null.
    if (pressCellID.isEmpty())
        pressCellID = QStringLiteral("");
    if (pressCellStoreID.isEmpty())
        pressCellStoreID = QStringLiteral("");
    // Copied for the callback, because pressCellStoreID may change before the reply and the books
    // deleted must belong to the store that was sent.
    const QString storeId = pressCellStoreID;
    QPointer<AccountManagementView> self(this);
    CoreDataManager::sharedInstance().UnRegisterUserSyncToServer(
        pressCellID, storeId, DeviceIdentity::hostName(), QStringLiteral("MAC_PAXEL"), DeviceIdentity::identifier(),
        [self, storeId](const std::shared_ptr<CoreUserInfo> &) {
            if (self)
                self->onSignOutReply(storeId);
        },
        [self](const std::shared_ptr<CoreError> &) {
            if (self)
                self->onSignOutError();
        });
    setContentsLoadingUI(false);
}

// Runs only on success, so a refused sign-out deletes nothing. Books on shelves go first, then
// those found by purchase record, then the records themselves, and the sign-in page is shown at
// the end.
void AccountManagementView::onSignOutReply(const QString &storeId)
{
    // Downloads of the signed-out account must not go on installing books
    // that belong to nobody signed in.
    DownloadProcess::sharedDownloadProcess().removeAllDownload();
    // The store row is reset only when it belongs to the store signed out; the book deletions
    // below use the given store either way.
    if (storeId == StoreId) {
        paxelIdTextField->setText(QStringLiteral("ID : 미등록"));
        isPaxelID = false;
        paxelRegisterClearButton->hide();
        paxelRegisterValueButtion->setEnabled(true);
        paxelRegisterViewCallButton->setEnabled(true);
        paxelBookClubRegisterButton->hide();
        paxelBookClubUserInfo->hide();
    }
    returnViewButton();
    logoutBookDelete(storeId);
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    // The account's installed books that no shelf lists go by their
    // purchase records, before those records are deleted.
    manager.DeleteBookList(storeId);
    manager.deletePurchaseItemAll();
    manager.deleteBookClubItemAll();
    buttonToggleAlert(true);
    showLoginViewUI();
}

// Nothing has been deleted at this point, and the account's ids are still remembered, so pressing
// log-out again starts the whole sequence anew.
void AccountManagementView::onSignOutError()
{
    warningAlert = showAlert(false, false, true, QStringLiteral("단말기 등록해제 중 오류가 발생하였습니다."),
                             QStringLiteral("다시 시도 해 주시기 바랍니다."), CautionIcon);
}

// Clears the current view set for 0 and 1, then deletes the store's books from the default shelf
// and from the user's shelves. The delegate reloads once, after the last deletion.
void AccountManagementView::logoutBookDelete(const QString &storeId)
{
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    manager.setCurrentViewSetId(QString(), 0);
    manager.setCurrentViewSetId(QString(), 1);
    auto sweep = [&](const std::shared_ptr<CoreBookShelfItem> &shelf) {
        if (!shelf)
            return;
        qsizetype index = 0;
        // After a successful delete the index stays, because the loop counts on the book having
        // left this list. With A and B of the store and C of another, index 0 deletes A, then B,
        // and C moves it to 1, the end. A delete that returned true without removing the book
        // would keep the loop from ending.
        while (index < shelf->bookList.size()) {
            // Held by value, so the book outlives its removal from the list during the call.
            const std::shared_ptr<CoreBookInfo> book = shelf->bookList.at(index);
            if (book && book->storeId == storeId && manager.DeleteBookData(book))
                continue;
            ++index;
        }
    };
    sweep(manager.GetDefaultBookShlef());
    // A local copy, so changes to the manager's own list during the deletions do not disturb the
    // loop.
    const CoreBookShelfItemList shelves = manager.GetUserBookShelfList();
    for (const std::shared_ptr<CoreBookShelfItem> &shelf : shelves)
        sweep(shelf);
    if (AccountManagementViewDelegate *d = delegate())
        d->reloadBookshelfFromAccountManagement(this);
    setContentsLoadingUI(false);
}

// ---- Alerts

OrvelAccountMagamentAlert *AccountManagementView::showAlert(bool yes, bool no, bool confirm, const QString &message1,
                                                            const QString &message2, const QString &icon)
{
    // The caller has to store the returned alert in a slot, since the answer handlers, the key
    // handling and the close methods find alerts only there.
    OrvelAccountMagamentAlert *a = OrvelAccountMagamentAlert::initWithNibName(
        QStringLiteral("OrvelAccountMagamentAlert"), this, yes, no, confirm, QString(),
        Localized::string(QStringLiteral("appTitle")), message1, message2, icon);
    a->setDelegate(this);
    a->raise();
    a->setFocus();
    return a;
}

void AccountManagementView::removeAlert(QPointer<OrvelAccountMagamentAlert> &slot)
{
    if (slot) {
        slot->hide();
        // The call can come from the alert's own button, and deleting at once would destroy an
        // object whose handler is still running.
        slot->deleteLater();
    }
    // Until the event loop deletes the alert the QPointer would still point to it, and keyAlert or
    // the answer handlers would take it for open.
    slot = nullptr;
    setFocus();
}

void AccountManagementView::closeAlert() { removeAlert(alert); }
void AccountManagementView::closeMyLibraryNpurchaseMove() { removeAlert(myLibraryNpurchaseMove); }
void AccountManagementView::closeRegistOKAlert() { removeAlert(registOKAlert); }
void AccountManagementView::closeFirstLoginAlert() { removeAlert(firstLoginAlert); }

// The network and sign-in warnings may have disabled the sign-in fields, so closing one enables
// them again.
void AccountManagementView::closeWarningAlert()
{
    removeAlert(warningAlert);
    setSignInFieldsEnabled(true);
}

// Alerts report only which button was pressed, so each handler works out the question from the
// slots that are filled.
void AccountManagementView::alertButtonReturn(qint64 code)
{
    switch (code) {
    case OrvelAccountMagamentAlert::Yes:
        alertYesButtonReturn();
        break;
    case OrvelAccountMagamentAlert::No:
        alertOtherReturn();
        break;
    case OrvelAccountMagamentAlert::Confirm:
        alertConfirmReturn();
        break;
    default:
        break;
    }
}

// One Yes answers one question, sign-out before purchase list. The alert is closed before its
// action runs, so a warning raised by that action does not meet the old question still open.
void AccountManagementView::alertYesButtonReturn()
{
    buttonToggleAlert(true);
    if (alert) {
        closeAlert();
        if (pressCellID.isNull())
            pressCellID = QStringLiteral("");
        removeAlertYesButton(LogOutText);
    } else if (myLibraryNpurchaseMove) {
        closeMyLibraryNpurchaseMove();
        if (AccountManagementViewDelegate *d = delegate())
            d->purchaseListMoveFromAccountManagement(this);
        removeViewButton();
    }
}

// Closes whatever is open and starts nothing. Each slot is tested on its own, since more than one
// may be filled.
void AccountManagementView::alertOtherReturn()
{
    buttonToggleAlert(true);
    if (alert)
        closeAlert();
    if (warningAlert)
        closeWarningAlert();
    if (firstLoginAlert)
        closeFirstLoginAlert();
    if (registOKAlert)
        closeRegistOKAlert();
    if (myLibraryNpurchaseMove)
        closeMyLibraryNpurchaseMove();
}

// The first-login message returns early on purpose: movePurchaseList may open a question with the
// buttons frozen, and enabling them after that would make them work beneath it.
void AccountManagementView::alertConfirmReturn()
{
    if (firstLoginAlert) {
        closeFirstLoginAlert();
        movePurchaseList();
        return;
    }
    buttonToggleAlert(true);
    // This press closes the warning alone; another open alert stays for its own answer.
    if (warningAlert) {
        setSignInFieldsEnabled(true);
        removeAlert(warningAlert);
        buttonToggleAlert(true);
        return;
    }
    if (alert)
        closeAlert();
    if (registOKAlert)
        closeRegistOKAlert();
}

// ---- Input

OrvelAccountMagamentAlert *AccountManagementView::keyAlert() const
{
    // The order gives the priority for keys: a warning comes before a question or message that is
    // open at the same time.
    for (OrvelAccountMagamentAlert *open : {warningAlert.data(), alert.data(), myLibraryNpurchaseMove.data(),
                                            registOKAlert.data()}) {
        if (open)
            return open;
    }
    return nullptr;
}

// An open alert gets the key first, then a focused button, and last the parent view as a key code.
// The event is accepted at the end because Qt passes an ignored key on to the parent widget.
void AccountManagementView::keyPressEvent(QKeyEvent *event)
{
    if (OrvelAccountMagamentAlert *open = keyAlert()) {
        QApplication::sendEvent(open, event);
        return;
    }
    if (PanelKeys::pressFocusedButton(this, event)) {
        event->accept();
        return;
    }
    if (parentView)
        parentView->keyDown(KeyCodes::keyCode(event));
    event->accept();
}

bool AccountManagementView::focusNextPrevChild(bool next)
{
    // Tab goes round an open alert's buttons, else round the window's
    // controls; never to the screen behind the window.
    QWidget *scope = keyAlert();
    if (!scope)
        scope = firstLoginAlert.data();
    // QWidget's own focus order is used only when focusNextInside returns false.
    return PanelKeys::focusNextInside(scope ? scope : this, next) || QWidget::focusNextPrevChild(next);
}

void AccountManagementView::mousePressEvent(QMouseEvent *event)
{
    // The window's background takes the click, so it reaches nothing behind.
    event->accept();
}
