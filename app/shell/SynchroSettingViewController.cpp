/*
 * Builds the dialog's rows by hand, fills them from the application info held by CoreDataManager,
 * and writes each choice straight back to it. Construction lays out the widgets first, then loads
 * the stored values into them. From then on a click on a box, or on its words through the event
 * filter, ends in checkBoxState, which changes the info, the pictures and the saved settings
 * together. Both closing buttons therefore only end the modal run and tell the delegate.
 */
#include "SynchroSettingViewController.h"

#include "AlertPanelParts.h"
#include "ColorPalette.h"
#include "CoreDataManager.h"
#include "OrvelButton.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

// Works on a copy of the label's palette, so the other colour roles stay as they were.
void setTextColor(QLabel *label, quint32 rgb)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colorWithHexValue(rgb, 1.0));
    label->setPalette(palette);
}

// Hover and focus get the same picture as the normal state, so a box keeps showing its value under
// the pointer. For the check boxes the normal name is also the stored state that checkBoxState
// reads back.
void setImage(OrvelButton *button, const QString &name)
{
    button->setNormalImageName(name);
    button->setHoverImageName(name);
    button->setFocusedImageName(name);
}

} // namespace

SynchroSettingViewController *SynchroSettingViewController::initWithNibName(const QString &nibName, QWidget *onView)
{
    // Only a null name is refused; an empty but non-null string still creates the dialog.
    if (nibName.isNull())
        return nullptr;
    auto *controller = new SynchroSettingViewController(onView);
    const std::shared_ptr<CoreDefaultInfo> &info = CoreDataManager::sharedInstance().m_AppInfo();
    // Replaces the picture awakeFromNib gave this box with the stored value, so it has to run
    // after the constructor.
    setImage(controller->checkButton, info->isSyncLastReadInfo ? CheckOn : CheckOff);
    return controller;
}

SynchroSettingViewController::SynchroSettingViewController(QWidget *onView)
    : ModalViewController(onView, QSize(450, 413), QRect(0, 0, 450, 390))
{
    // The widgets must exist before awakeFromNib, which uses them without null checks.
    buildUI();
    awakeFromNib();
}

void SynchroSettingViewController::buildUI()
{
    QWidget *v = m_view;
    titleView = new QWidget(v);
    titleView->setGeometry(0, 0, 450, 44);
    QLabel *title = AlertPanelParts::plainLabel(titleView, 15, Qt::white, true);
    title->setGeometry(20, 0, 300, 44);
    title->setText(QStringLiteral("뷰어 및 동기화 설정"));
    closeButton = new OrvelButton(titleView);
    closeButton->setGeometry(412, 10, 24, 24);
    lineView = new QWidget(v);
    lineView->setGeometry(0, 44, 450, 2);

    // Makes one choice line: a 20 pixel box at x 24, which ends at 44, and its words from 52,
    // leaving a gap of 8. Returns both, so a caller can drop the label or keep it.
    auto row = [this, v](const QString &text, int y) {
        auto *button = new OrvelButton(v);
        button->setGeometry(24, y, 20, 20);
        QLabel *label = AlertPanelParts::plainLabel(v, 13, colorWithHexValue(0x282E38, 1.0));
        label->setGeometry(52, y, 360, 20);
        label->setText(text);
        // A click on a choice's words is a click on its box.
        label->installEventFilter(this);
        // This entry is what lets eventFilter find the box that belongs to the clicked words.
        m_labelButtons.insert(label, button);
        return std::make_pair(button, label);
    };
    checkButton = row(QStringLiteral("마지막 읽은 위치 동기화"), 66).first;
    epubCheckButton = row(QStringLiteral("EPUB 뷰어에 전체 설정 적용"), 106).first;
    cpubCheckButton = row(QStringLiteral("만화 뷰어에 전체 설정 적용"), 136).first;
    pdfCheckButton = row(QStringLiteral("PDF 뷰어에 전체 설정 적용"), 166).first;
    lineView2 = new QWidget(v);
    lineView2->setGeometry(24, 202, 402, 1);
    AlertPanelParts::setFill(lineView2, colorWithHexValue(0xD5DCE4, 1.0));
    QLabel *bottom = AlertPanelParts::plainLabel(v, 13, colorWithHexValue(0x282E38, 1.0), true);
    bottom->setGeometry(24, 214, 402, 20);
    bottom->setText(QStringLiteral("EPUB 뷰어 하단 정보 표시"));
    // The radio rows keep their labels because chooseRadio recolours them; the check rows above
    // need only the button.
    std::tie(bookTitleRadioButton, bookTitleRadioButtonText) = row(QStringLiteral("쪽 번호, 장 제목, 저자"), 244);
    std::tie(pageRadioButton, pageRadioButtonText) = row(QStringLiteral("쪽 번호만"), 274);
    std::tie(allRadioButton, allRadioButtonText) = row(QStringLiteral("표시하지 않음"), 304);
    yesButton = new OrvelButton(v);
    yesButton->setGeometry(188, 342, 74, 28);
    AlertPanelParts::skinButton(yesButton, QStringLiteral("popup_button_confirm"));

    for (OrvelButton *b : {checkButton, epubCheckButton, cpubCheckButton, pdfCheckButton, bookTitleRadioButton,
                           pageRadioButton, allRadioButton})
        connect(b, &QAbstractButton::clicked, this, [this, b] { checkBoxState(b); });
    // Needed for setChecked in chooseRadio to take effect, as Qt ignores it on a button that is
    // not checkable. The check boxes stay uncheckable and carry their state in the picture.
    for (OrvelButton *b : {bookTitleRadioButton, pageRadioButton, allRadioButton})
        b->setCheckable(true);
    connect(closeButton, &QAbstractButton::clicked, this, [this] { closeButtonPress(); });
    connect(yesButton, &QAbstractButton::clicked, this, [this] { yesButtonPress(); });
}

void SynchroSettingViewController::awakeFromNib()
{
    AlertPanelParts::setFill(m_view, colorWithHexValue(0xFFFFFF, 1.0));
    AlertPanelParts::setFill(titleView, colorWithHexValue(TitleBarColor, 1.0));
    AlertPanelParts::setFill(lineView, colorWithHexValue(0x0000A5, 1.0));
    closeButton->setNormalImageName(QStringLiteral("popup_button_close_normal"));
    closeButton->setPressedImageName(QStringLiteral("popup_button_close_click"));
    closeButton->setHoverImageName(QStringLiteral("popup_button_close_rollover"));
    closeButton->setFocusedImageName(QStringLiteral("popup_button_close_focus"));

    const std::shared_ptr<CoreDefaultInfo> &info = CoreDataManager::sharedInstance().m_AppInfo();
    // All three start off, so a stored type outside 0 to 2 leaves no radio chosen.
    for (OrvelButton *b : {bookTitleRadioButton, pageRadioButton, allRadioButton})
        setImage(b, RadioOff);
    // Goes through the click handler so that picture, checked state and text colour are set in one
    // place. This writes the same type back and also saves the info while the dialog is being
    // built.
    switch (info->epubShowInfoType) {
    case 0:
        checkBoxState(bookTitleRadioButton);
        break;
    case 1:
        checkBoxState(pageRadioButton);
        break;
    case 2:
        checkBoxState(allRadioButton);
        break;
    default:
        break;
    }
    setImage(checkButton, CheckOn);
    setImage(epubCheckButton, info->isEpubApplyGlobalConfig ? CheckOn : CheckOff);
    setImage(cpubCheckButton, info->isComicApplyGlobalConfig ? CheckOn : CheckOff);
    setImage(pdfCheckButton, info->isPdfApplyGlobalConfig ? CheckOn : CheckOff);
}

// Sets all three radios on every call, so exactly the chosen one ends up on. Qt has already
// toggled a clicked radio by then: clicking the chosen one again unchecks it first, and
// setChecked(true) here restores it. setChecked does not emit clicked, so this cannot re-enter
// checkBoxState.
void SynchroSettingViewController::chooseRadio(OrvelButton *chosen)
{
    const std::pair<OrvelButton *, QLabel *> radios[] = {{bookTitleRadioButton, bookTitleRadioButtonText},
                                                         {pageRadioButton, pageRadioButtonText},
                                                         {allRadioButton, allRadioButtonText}};
    for (const auto &[button, text] : radios) {
        const bool on = button == chosen;
        setImage(button, on ? RadioOn : RadioOff);
        button->setChecked(on);
        setTextColor(text, on ? ChosenTextColor : OtherTextColor);
    }
}

// Applies one click, with the sender deciding which setting changes. A check box flips its flag; a
// radio stores its number, 0 for the title row, 1 for the page row and 2 for the last, matching
// the switch in awakeFromNib.
void SynchroSettingViewController::checkBoxState(QObject *sender)
{
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    CoreDefaultInfo &info = *manager.m_AppInfo();
    // Pairs each box with the address of its flag, so one loop serves all four; info must be a
    // reference for the writes to reach the shared object.
    const std::pair<OrvelButton *, bool *> checks[] = {{checkButton, &info.isSyncLastReadInfo},
                                                       {epubCheckButton, &info.isEpubApplyGlobalConfig},
                                                       {cpubCheckButton, &info.isComicApplyGlobalConfig},
                                                       {pdfCheckButton, &info.isPdfApplyGlobalConfig}};
    bool handled = false;
    for (const auto &[button, field] : checks) {
        if (sender != button)
            continue;
        // The picture is the current state: a box showing CheckOff turns on and its flag becomes
        // true, while any other picture turns it off.
        const bool turnOn = button->normalImageName() == CheckOff;
        setImage(button, turnOn ? CheckOn : CheckOff);
        *field = turnOn;
        handled = true;
    }
    if (!handled) {
        if (sender == allRadioButton) {
            info.epubShowInfoType = 2;
            chooseRadio(allRadioButton);
        } else if (sender == pageRadioButton) {
            info.epubShowInfoType = 1;
            chooseRadio(pageRadioButton);
        } else if (sender == bookTitleRadioButton) {
            info.epubShowInfoType = 0;
            chooseRadio(bookTitleRadioButton);
        }
    }
    // Reached by checks and radios alike, so a change is kept however the dialog is closed later.
    manager.saveAppInfo();
}

// Makes the words act like their box on a left release inside the label. The position is in the
// label's own coordinates, so on a 360 by 20 label a release at (10, 5) counts and one at (10,
// 25), dragged off, does not. Everything else goes on to the base class.
bool SynchroSettingViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *release = static_cast<QMouseEvent *>(event);
        auto *label = qobject_cast<QLabel *>(watched);
        OrvelButton *button = m_labelButtons.value(watched);
        if (button && label && release->button() == Qt::LeftButton && label->rect().contains(release->position().toPoint())) {
            // Sends the ordinary clicked signal, so words and box share the path through
            // checkBoxState.
            button->click();
            return true;
        }
    }
    return ModalViewController::eventFilter(watched, event);
}

// Has nothing to store, since each click was saved already. The modal run is ended before the
// delegate hears of it.
void SynchroSettingViewController::yesButtonPress()
{
    stopModal();
    if (SynchroSettingViewControllerDelegate *d = delegate())
        d->closeButtonReturn();
}

// Same ending as the confirm button: choices made before closing stay in force and are not rolled
// back.
void SynchroSettingViewController::closeButtonPress()
{
    stopModal();
    if (SynchroSettingViewControllerDelegate *d = delegate())
        d->closeButtonReturn();
}
