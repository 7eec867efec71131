/*
 * Builds a message panel, fills it and reports which button was pressed. initWithNibName creates
 * the panel and lets configureUI set the texts and choose the buttons, and show can later place it
 * over another view with a new message and a completion. Every press goes to the delegate through
 * answer; yes and confirm then also run the completion. Keys are turned into presses of the
 * buttons that are not hidden, so mouse and keyboard share one path.
 */
#include "OrvelAccountMagamentAlert.h"

#include "AlertPanelParts.h"
#include "ColorPalette.h"
#include "FrameGeometry.h"
#include "Images.h"
#include "KeyCodes.h"
#include "OrvelButton.h"
#include "OrvelButtonCell.h"

#include <algorithm>
#include <QKeyEvent>
#include <QLabel>

using namespace AlertPanelParts;

namespace {

constexpr qreal kMessageX = 48;
constexpr qreal kMessageWidth = 313;
constexpr qreal kLineHeight = 17;
constexpr qreal kSingleLineY = 73;

} // namespace

OrvelAccountMagamentAlert *OrvelAccountMagamentAlert::initWithNibName(
    const QString &nibName, QWidget *onView, bool yesButton, bool noButton, bool confirmButton,
    const QString &customButton, const QString &title, const QString &message1, const QString &message2,
    const QString &warningImage)
{
    // Only a null string stops here; an empty but non-null name passes. The name has no other use
    // in this method.
    if (nibName.isNull())
        return nullptr;
    auto *panel = new OrvelAccountMagamentAlert;
    if (onView)
        placeOver(panel, onView, QSize(kWidth, kHeight), 196, 76);
    panel->configureUI(title, message1, message2, warningImage, yesButton, noButton, confirmButton, customButton);
    // Comes after configureUI, when both labels have their texts.
    fitToMessages(panel, {panel->messageLabel1, panel->messageLabel2});
    return panel;
}

OrvelAccountMagamentAlert::OrvelAccountMagamentAlert()
{
    const TitledPanel parts = buildTitledPanel(this, QSize(kWidth, kHeight));
    backGroundView = parts.body;
    titleView = parts.titleBar;
    titleLabel = parts.title;
    closeButton = parts.closeButton;
    connect(closeButton, &QAbstractButton::clicked, this, &OrvelAccountMagamentAlert::cancleButtonPress);

    auto makeButton = [this](const QString &stem, void (OrvelAccountMagamentAlert::*action)()) {
        auto *button = new OrvelButton(this);
        // A click must not take the focus from the panel, or keyPressEvent would stop receiving
        // the keys.
        button->setFocusPolicy(Qt::NoFocus);
        if (!stem.isEmpty())
            skinButton(button, stem);
        connect(button, &QAbstractButton::clicked, this, action);
        return button;
    };
    yesButton = makeButton(QStringLiteral("popup_button_yes"), &OrvelAccountMagamentAlert::yesButtonPress);
    noButton = makeButton(QStringLiteral("popup_button_no"), &OrvelAccountMagamentAlert::noButtonPress);
    confirmButton = makeButton(QStringLiteral("popup_button_confirm"), &OrvelAccountMagamentAlert::confirmButtonPress);
    // No stem, so no skin: configureUI gives this button its text and background instead.
    customButton = makeButton(QString(), &OrvelAccountMagamentAlert::customButtonPress);
    customButton->setFont(systemFont(13));

    warningImage = new QLabel(this);
    FrameGeometry::setFrame(warningImage, QRectF(12, 64, 30, 30));
    const QColor messageColor = colorWithHexValue(0x0A141E, 1.0);
    messageLabel1 = plainLabel(this, 14, messageColor);
    messageLabel1->setWordWrap(true);
    messageLabel1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    messageLabel2 = plainLabel(this, 13, messageColor);
    messageLabel2->setWordWrap(true);
    messageLabel2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QRectF OrvelAccountMagamentAlert::fittedMessageFrame(qreal height)
{
    // Half of the extra height goes below the line and half above. A height of 34 gives y = 73 -
    // 8.5 = 64.5, and the centre stays at 81.5 as for one line of 17. Heights below 17 keep y at
    // 73.
    const qreal y = height > kLineHeight ? kSingleLineY - (height - kLineHeight) / 2 : kSingleLineY;
    return QRectF(kMessageX, y, kMessageWidth, height);
}

void OrvelAccountMagamentAlert::configureUI(const QString &title, const QString &message1, const QString &message2,
                                            const QString &imageName, bool yes, bool no, bool confirm,
                                            const QString &custom)
{
    titleLabel->setText(title);
    const QPixmap image = imageName.isEmpty() ? QPixmap() : Images::named(imageName, warningImage->size());
    // An empty image name sets a null pixmap, which clears the label.
    warningImage->setPixmap(image);
    messageLabel1->setText(message1);

    yesButton->setVisible(yes);
    noButton->setVisible(no);
    confirmButton->setVisible(confirm);
    if (!custom.isEmpty()) {
        customButton->setText(custom);
        customButton->cell()->setBordered(false);
        customButton->setBackgroundColor(lightGrayColor());
        customButton->setVisible(true);
    } else {
        customButton->setVisible(false);
    }
    // Must follow the setVisible calls above, because the layout counts the buttons that are not
    // hidden.
    layoutButtons();

    if (!message2.isEmpty()) {
        messageLabel2->setVisible(true);
        // y counts from the bottom, so the first message at 81 stands above the second at 60, with
        // a gap of 4 (60 + 17 = 77).
        FrameGeometry::setFrame(messageLabel1, QRectF(kMessageX, 81, kMessageWidth, kLineHeight));
        FrameGeometry::setFrame(messageLabel2, QRectF(kMessageX, 60, kMessageWidth, kLineHeight));
        messageLabel1->setFont(systemFont(13));
        messageLabel2->setFont(systemFont(13));
        messageLabel2->setText(message2);
    } else {
        messageLabel2->setVisible(false);
        // Set before the height is measured, as heightForWidth depends on the font.
        messageLabel1->setFont(systemFont(14));
        // Fitted to its text: a text that wraps grows about the centre line
        // of the single-line position.
        FrameGeometry::setFrame(messageLabel1, fittedMessageFrame(messageLabel1->heightForWidth(int(kMessageWidth))));
    }
}

void OrvelAccountMagamentAlert::layoutButtons()
{
    // The visible buttons stand side by side, centred along the bottom.
    constexpr int width = 74, height = 28, gap = 8;
    QList<OrvelButton *> shown;
    for (OrvelButton *button : {yesButton, noButton, confirmButton, customButton}) {
        // isHidden reads the button's own state; isVisible would be false for every button while
        // the panel itself is not on screen.
        if (!button->isHidden())
            shown.append(button);
    }
    // Two buttons take 2 * 74 + 8 = 156, so the first starts at (392 - 156) / 2 = 118 and the
    // second at 200. The max keeps the total at 0, not -8, when no button is shown.
    const int total = int(shown.size()) * width + std::max(0, int(shown.size()) - 1) * gap;
    qreal x = (kWidth - total) / 2.0;
    for (OrvelButton *button : shown) {
        FrameGeometry::setFrame(button, QRectF(x, 12, width, height));
        x += width + gap;
    }
}

void OrvelAccountMagamentAlert::show(QWidget *view, const QString &message1, std::function<void()> completion)
{
    // Stored even without a view; only the placing below needs one. An empty completion removes
    // the earlier one.
    m_completionHandler = std::move(completion);
    if (!message1.isEmpty())
        messageLabel1->setText(message1);
    m_parentView = view;
    if (view) {
        placeOver(this, view, QSize(kWidth, kHeight), 196, 76);
        fitToMessages(this, {messageLabel1, messageLabel2});
    }
}

void OrvelAccountMagamentAlert::answer(qint64 code)
{
    // Without a delegate the answer is dropped, but yes and confirm still go on to the completion.
    if (OrvelAccountMagamentAlertDelegate *delegate = m_delegate.get())
        delegate->alertButtonReturn(code);
}

void OrvelAccountMagamentAlert::yesButtonPress()
{
    // The delegate hears the answer before the completion runs. It must not delete the panel
    // within that call, since confirmButtonTapped still reads a member afterwards; the same holds
    // for confirm.
    answer(Yes);
    confirmButtonTapped();
}

void OrvelAccountMagamentAlert::noButtonPress()
{
    answer(No);
}

void OrvelAccountMagamentAlert::cancleButtonPress()
{
    // Closing sends the same code as no, so the delegate cannot tell them apart, and the
    // completion does not run.
    answer(No);
}

void OrvelAccountMagamentAlert::confirmButtonPress()
{
    answer(Confirm);
    confirmButtonTapped();
}

void OrvelAccountMagamentAlert::customButtonPress()
{
    // Reaches the delegate only; the completion belongs to yes and confirm.
    answer(Custom);
}

void OrvelAccountMagamentAlert::confirmButtonTapped()
{
    // Copied first: the completion may drop or re-show the panel.
    if (std::function<void()> completion = m_completionHandler)
        completion();
}

void OrvelAccountMagamentAlert::positiveKeyEvent()
{
    // Confirm wins over yes when both are shown. With neither, the key does nothing, even if a
    // custom button is there.
    if (!confirmButton->isHidden())
        confirmButtonPress();
    else if (!yesButton->isHidden())
        yesButtonPress();
}

void OrvelAccountMagamentAlert::negativeKeyEvent()
{
    // On a panel without a no button, Escape counts as confirm: the delegate gets 2 and the
    // completion runs. With only yes or custom shown it does nothing.
    if (!noButton->isHidden())
        noButtonPress();
    else if (!confirmButton->isHidden())
        confirmButtonPress();
}

void OrvelAccountMagamentAlert::keyPressEvent(QKeyEvent *event)
{
    switch (KeyCodes::keyCode(event)) {
    case KeyCodes::Return:
    case KeyCodes::Space:
    case KeyCodes::KeypadEnter:
        positiveKeyEvent();
        break;
    case KeyCodes::Escape:
        negativeKeyEvent();
        break;
    default:
        break;
    }
    // Accepts the keys it has no use for as well, so that none travels on to the widgets beneath
    // the panel.
    event->accept();
}
