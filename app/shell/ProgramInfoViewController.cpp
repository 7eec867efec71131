/*
 * Builds and runs the about dialog. The constructor lays out the widgets in buildUI and then
 * colours, skins and fills them in awakeFromNib. The close button leads to closeButtonPress, which
 * ends the modal run and passes the event to the delegate.
 */
#include "ProgramInfoViewController.h"

#include "AlertPanelParts.h"
#include "Bundle.h"
#include "ColorPalette.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "StringFormat.h"

#include <QLabel>

ProgramInfoViewController *ProgramInfoViewController::initWithNibName(const QString &nibName, QWidget *onView)
{
    // Only a null name is turned down; an empty but non-null one passes. The name has no other use
    // here, as the layout is built in code.
    if (nibName.isNull())
        return nullptr;
    return new ProgramInfoViewController(onView);
}

ProgramInfoViewController::ProgramInfoViewController(QWidget *onView)
    : ModalViewController(onView, QSize(438, 347), QRect(0, 0, 438, 324))
{
    // The order matters: awakeFromNib uses the widgets that buildUI creates.
    buildUI();
    awakeFromNib();
}

QString ProgramInfoViewController::versionLabelText(const QString &shortVersion, int buildNumber)
{
    // The version and build are joined by Bundle first, and the result fills the one place in the
    // localized format.
    return StringFormat::format(Localized::string(QStringLiteral("VersionTextFormat")),
                                Bundle::versionText(shortVersion, buildNumber));
}

void ProgramInfoViewController::buildUI()
{
    QWidget *v = m_view;
    titleView = new QWidget(v);
    titleView->setGeometry(0, 0, 438, 44);
    QLabel *title = AlertPanelParts::plainLabel(titleView, 15, Qt::white, true);
    title->setGeometry(20, 0, 300, 44);
    title->setText(Localized::string(QStringLiteral("programInfoTitle")));
    closeButton = new OrvelButton(titleView);
    closeButton->setGeometry(400, 10, 24, 24);
    lineView = new QWidget(v);
    lineView->setGeometry(0, 44, 438, 2);
    QLabel *name = AlertPanelParts::plainLabel(v, 20, colorWithHexValue(0x282E38, 1.0), true);
    name->setGeometry(0, 110, 438, 30);
    name->setAlignment(Qt::AlignCenter);
    name->setText(Localized::string(QStringLiteral("appTitle")));
    versionLabel = AlertPanelParts::plainLabel(v, 13, colorWithHexValue(AlertPanelParts::SecondaryTextColor, 1.0));
    versionLabel->setGeometry(0, 150, 438, 24);
    versionLabel->setAlignment(Qt::AlignCenter);
    connect(closeButton, &QAbstractButton::clicked, this, [this] { closeButtonPress(); });
}

void ProgramInfoViewController::awakeFromNib()
{
    AlertPanelParts::setFill(m_view, colorWithHexValue(0xFFFFFF, 1.0));
    AlertPanelParts::setFill(titleView, colorWithHexValue(TitleBarColor, 1.0));
    AlertPanelParts::setFill(lineView, colorWithHexValue(0x0000A5, 1.0));
    AlertPanelParts::skinButton(closeButton, QStringLiteral("popup_button_close"));
    versionLabel->setText(versionLabelText(Bundle::shortVersion(), Bundle::buildNumber()));
}

void ProgramInfoViewController::closeButtonPress()
{
    // The run ends before the delegate hears of it, because the delegate may close and release
    // this dialog in its answer. Nothing touches the object after that call.
    stopModal();
    if (ProgramInfoViewControllerDelegate *d = delegate())
        d->closeButtonReturn();
}
