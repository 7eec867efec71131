/*
 * Builds a fixed-size import panel in code, places it over a given widget and reports the end of
 * the import to a delegate. The constructor creates the child widgets, colours and skins them,
 * then shows the panel if it has a widget to cover. The setters write straight into the labels and
 * the bar. Both buttons, and a progress of 100 or more, meet in sendClose(), which calls the
 * delegate but leaves the panel up; closeView() takes it down.
 */
#include "UserBookAddViewController.h"

#include "AlertPanelParts.h"
#include "ColorPalette.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "PanelPlacement.h"
#include "ProgressBarAnimation.h"
#include "StringFormat.h"

#include <QLabel>
#include <QProgressBar>

UserBookAddViewController *UserBookAddViewController::initWithNibName(const QString &nibName, QWidget *onView)
{
    // A null name is refused, while an empty but non-null one passes; the name has no other use
    // here. The new controller gets no QObject parent, so its holder must delete it.
    if (nibName.isNull())
        return nullptr;
    return new UserBookAddViewController(onView);
}

UserBookAddViewController::UserBookAddViewController(QWidget *onView)
    : m_parentView(onView)
{
    m_view = new QWidget(onView);
    m_view->setAttribute(Qt::WA_StyledBackground, true);
    // awakeFromNib() colours and skins the widgets that buildUI() creates, so the order is fixed.
    buildUI();
    awakeFromNib();
    if (onView) {
        // Kept in the middle of the covered view while the window changes
        // size, so that a panel opened in a maximised window stays whole
        // when the window is made smaller.
        PanelPlacement::follow(m_view, [onView] {
            // A covered view of 1000 by 700 puts the 500 by 202 panel at x 250, y 249.
            return QRectF(onView->width() / 2.0 - kWidth / 2.0, onView->height() / 2.0 - kHeight / 2.0, kWidth,
                          kHeight);
        });
        m_view->show();
        m_view->raise();
    } else {
        m_view->setGeometry(QRect(-kWidth / 2, -kHeight / 2, kWidth, kHeight));
    }
}

UserBookAddViewController::~UserBookAddViewController()
{
    // The pointer has turned null if the covered view already deleted the panel as its child, so
    // the panel is not deleted twice.
    delete m_view.data();
}

void UserBookAddViewController::buildUI()
{
    QWidget *v = m_view;
    titleView = new QWidget(v);
    titleView->setGeometry(0, 0, kWidth, 44);
    QLabel *title = AlertPanelParts::plainLabel(titleView, 15, Qt::white, true);
    title->setGeometry(20, 0, 300, 44);
    title->setText(Localized::string(QStringLiteral("UserBookAddTitle")));
    closeButton = new OrvelButton(titleView);
    closeButton->setGeometry(kWidth - 38, 10, 24, 24);
    const QColor ink = colorWithHexValue(0x282E38, 1.0);
    fileNameLabel = AlertPanelParts::plainLabel(v, 13, ink);
    fileNameLabel->setGeometry(24, 56, kWidth - 48, 20);
    basicSavePathLabel = AlertPanelParts::plainLabel(v, 11, colorWithHexValue(AlertPanelParts::SecondaryTextColor, 1.0));
    basicSavePathLabel->setGeometry(24, 78, kWidth - 48, 16);
    QLabel *countTitle = AlertPanelParts::plainLabel(v, 12, ink);
    countTitle->setGeometry(24, 100, 100, 18);
    countTitle->setText(Localized::string(QStringLiteral("UserBookAddCountTitle")));
    addbookCountLabel = AlertPanelParts::plainLabel(v, 12, ink, true);
    addbookCountLabel->setGeometry(128, 100, 60, 18);
    QLabel *addingTitle = AlertPanelParts::plainLabel(v, 12, ink);
    addingTitle->setGeometry(220, 100, 100, 18);
    addingTitle->setText(Localized::string(QStringLiteral("UserBookAddingCountTitle")));
    addingbookCountLabel = AlertPanelParts::plainLabel(v, 12, ink, true);
    addingbookCountLabel->setGeometry(324, 100, 60, 18);
    progressIndicator = new QProgressBar(v);
    progressIndicator->setGeometry(24, 126, kWidth - 48, 12);
    progressIndicator->setRange(0, 100);
    progressIndicator->setValue(0);
    progressIndicator->setTextVisible(false);
    cancelButton = new OrvelButton(v);
    cancelButton->setGeometry(kWidth / 2 - 37, 156, 74, 28);
    // With `this` as context the connections end with the controller, even if the buttons outlive
    // it.
    connect(closeButton, &QAbstractButton::clicked, this, [this] { closeButtonPress(); });
    connect(cancelButton, &QAbstractButton::clicked, this, [this] { cancelButtonPress(); });
}

void UserBookAddViewController::awakeFromNib()
{
    AlertPanelParts::setFill(m_view, colorWithHexValue(0xFFFFFF, 1.0));
    AlertPanelParts::setFill(titleView, colorWithHexValue(0x282E38, 1.0));
    AlertPanelParts::skinButton(closeButton, QStringLiteral("gnb_button_closeoverlay"));
    AlertPanelParts::skinButton(cancelButton, QStringLiteral("gnb_button_canceloverlay02"));
}

void UserBookAddViewController::setFileNameStr(const QString &text)
{
    fileNameLabel->setText(text);
}

void UserBookAddViewController::setAddbookCount(qint32 count)
{
    addbookCountLabel->setText(StringFormat::format(QStringLiteral("%d"), count));
}

void UserBookAddViewController::setAddingbookCount(qint32 count)
{
    addingbookCountLabel->setText(StringFormat::format(QStringLiteral("%d"), count));
}

void UserBookAddViewController::setAddingBookProgressUI(double progress)
{
    // The conversion cuts the fraction: 0.376 shows as 37. A progress of 1.0 fills the bar without
    // closing; the test below needs 100.0.
    progressIndicator->setValue(int(qBound(0.0, progress * 100.0, 100.0)));
    if (progress >= 100.0)
        sendClose();
}

void UserBookAddViewController::startAnimation()
{
    m_animating = true;
    ProgressBarAnimation::start(progressIndicator);
}

void UserBookAddViewController::stopAnimation()
{
    m_animating = false;
    ProgressBarAnimation::stop(progressIndicator);
}

void UserBookAddViewController::closeView()
{
    if (m_view) {
        m_view->hide();
        // Once detached, the panel no longer dies with the covered view; the destructor frees it.
        m_view->setParent(nullptr);
    }
}

void UserBookAddViewController::sendClose()
{
    UserBookAddViewControllerDelegate *d = delegate();
    // Without a delegate a press has no effect and the bar goes on animating.
    if (!d)
        return;
    // Stopped first, so that isAnimating() is already false when the delegate runs.
    stopAnimation();
    d->closeButtonReturn();
}

void UserBookAddViewController::closeButtonPress()
{
    sendClose();
}

void UserBookAddViewController::cancelButtonPress()
{
    sendClose();
}
