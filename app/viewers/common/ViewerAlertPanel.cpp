/*
 * Builds and fills the panel that the in-viewer alerts derive from. The constructor creates the
 * child views, connects the buttons and applies colours and images; a subclass then calls
 * setUpContent to set the texts, choose the buttons and show the panel. Each button's press method
 * calls the virtual answer, where the subclass passes the choice to its own kind of delegate.
 * Nothing here hides or deletes the panel after an answer.
 */
#include "ViewerAlertPanel.h"

#include "ColorPalette.h"
#include "FrameGeometry.h"
#include "Images.h"
#include "OrvelButton.h"

#include <QApplication>
#include <QLabel>

namespace {

constexpr int PanelWidth = 392;
constexpr int TitleHeight = 30;
constexpr int ButtonWidth = 74;
constexpr int ButtonHeight = 28;
constexpr int ButtonY = 15;
constexpr int IconSize = 32;

void setImages(OrvelButton *button, const QString &base)
{
    // The four states differ only in the suffix, so popup_button_yes needs images such as
    // popup_button_yes_normal and popup_button_yes_focus.
    button->setNormalImageName(base + QStringLiteral("_normal"));
    button->setPressedImageName(base + QStringLiteral("_click"));
    button->setHoverImageName(base + QStringLiteral("_rollover"));
    button->setFocusedImageName(base + QStringLiteral("_focus"));
}

void fill(QWidget *view, quint32 rgb)
{
    // A plain child widget does not paint its palette's window colour unless auto-fill is on.
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colorWithHexValue(rgb, 1.0));
    view->setPalette(palette);
}

} // namespace

ViewerAlertPanel::ViewerAlertPanel(QWidget *onView, int height, int originOffsetY)
    : QWidget(onView)
    , parentView(onView)
{
    const qreal w = onView ? onView->width() : 0;
    const qreal h = onView ? onView->height() : 0;
    // The place is worked out once, from the parent's size at this moment. A view of 1000 × 600
    // with height 152 and offset 75 gives x 305 and y 225; no parent counts as size zero.
    FrameGeometry::setFrame(this, QRectF(w * 0.5 - 195, h * 0.5 - originOffsetY, PanelWidth, height));

    titleView = new QWidget(this);
    backGroundView = new QWidget(this);
    titleLabel = new QLabel(titleView);
    messageLabel2 = new QLabel(this);
    closeButton = new OrvelButton(titleView);
    confirmButton = new OrvelButton(this);
    yesButton = new OrvelButton(this);
    noButton = new OrvelButton(this);
    warningImage = new QLabel(this);

    // Title and body split the panel without a gap: at height 152 the body takes y 0 to 122 and
    // the title 122 to 152.
    FrameGeometry::setFrame(titleView, QRectF(0, height - TitleHeight, PanelWidth, TitleHeight));
    FrameGeometry::setFrame(backGroundView, QRectF(0, 0, PanelWidth, height - TitleHeight));
    titleLabel->setGeometry(15, 0, PanelWidth - 60, TitleHeight);
    closeButton->setGeometry(PanelWidth - 30, 3, 24, 24);
    FrameGeometry::setFrame(warningImage, QRectF(10, height - TitleHeight - 20 - IconSize, IconSize, IconSize));
    // The body covers the area where the icon, messages and buttons lie, so as their sibling it
    // has to stay beneath them.
    backGroundView->lower();

    // Texts from books and the store are shown as they stand, never as markup.
    for (QLabel *label : {titleLabel, messageLabel2})
        label->setTextFormat(Qt::PlainText);
    QPalette titlePalette = titleLabel->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    titleLabel->setPalette(titlePalette);
    titleLabel->setFont(namedFont(QStringLiteral("System Regular"), 13));
    QPalette messagePalette = messageLabel2->palette();
    messagePalette.setColor(QPalette::WindowText, colorWithHexValue(0x333333, 1.0));
    messageLabel2->setPalette(messagePalette);

    connect(yesButton, &OrvelButton::clicked, this, &ViewerAlertPanel::yesButtonPress);
    connect(noButton, &OrvelButton::clicked, this, &ViewerAlertPanel::noButtonPress);
    connect(confirmButton, &OrvelButton::clicked, this, &ViewerAlertPanel::confirmButtonPress);
    connect(closeButton, &OrvelButton::clicked, this, &ViewerAlertPanel::cancleButtonPress);

    // This has to follow the creation of the views and buttons, as it uses their pointers.
    awakeFromNib();
    setFocusPolicy(Qt::StrongFocus);
}

void ViewerAlertPanel::awakeFromNib()
{
    fill(this, 0x0E131B);
    fill(titleView, 0x282E38);
    fill(backGroundView, 0xFFFFFF);
    setImages(closeButton, QStringLiteral("popup_button_close"));
    setImages(yesButton, QStringLiteral("popup_button_yes"));
    setImages(noButton, QStringLiteral("popup_button_no"));
    setImages(confirmButton, QStringLiteral("popup_button_confirm"));
}

void ViewerAlertPanel::setUpContent(bool yes, bool no, bool confirm, const QString &title, const QString &message2,
                                    const QString &imageName)
{
    titleLabel->setText(title);
    warningImage->setPixmap(Images::named(imageName, QSize(IconSize, IconSize)));

    yesButton->setHidden(!yes);
    noButton->setHidden(!no);
    confirmButton->setHidden(!confirm);
    const int middle = PanelWidth / 2;
    // With the middle at 196, yes spans x 117 to 191 and no 201 to 275, a gap of 10. Confirm spans
    // 159 to 233 and so overlaps both; it fits only when shown without them.
    FrameGeometry::setFrame(yesButton, QRectF(middle - ButtonWidth - 5, ButtonY, ButtonWidth, ButtonHeight));
    FrameGeometry::setFrame(noButton, QRectF(middle + 5, ButtonY, ButtonWidth, ButtonHeight));
    FrameGeometry::setFrame(confirmButton, QRectF(middle - ButtonWidth / 2, ButtonY, ButtonWidth, ButtonHeight));
    messageLabel2->setHidden(message2.isEmpty());
    if (!message2.isEmpty())
        messageLabel2->setText(message2);
    // A child added to a view already on screen stays hidden until shown, and raise puts it above
    // its siblings.
    show();
    raise();
}

QFont ViewerAlertPanel::namedFont(const QString &, qreal pointSize)
{
    // The name has no effect on the result; the size alone decides it.
    QFont font = QApplication::font();
    font.setPointSizeF(pointSize);
    return font;
}

void ViewerAlertPanel::yesButtonPress()
{
    answer(Answer::Yes);
}

void ViewerAlertPanel::noButtonPress()
{
    answer(Answer::Other);
}

void ViewerAlertPanel::confirmButtonPress()
{
    answer(Answer::Confirm);
}

void ViewerAlertPanel::cancleButtonPress()
{
    // Closing sends the same answer as the no button, so a delegate cannot tell the two apart.
    answer(Answer::Other);
}
