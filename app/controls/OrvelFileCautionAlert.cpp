/*
 * Lays out a fixed caution panel with an icon, a wrapped message and two buttons, and tells a
 * delegate when either is clicked. The constructor sets all texts and frames; the factory method
 * then places the panel and fits it to its message. A click only reports to the delegate, which
 * has to take the panel down.
 */
#include "OrvelFileCautionAlert.h"

#include "AlertPanelParts.h"
#include "ColorPalette.h"
#include "FrameGeometry.h"
#include "Images.h"
#include "Localized.h"
#include "OrvelButton.h"

#include <QLabel>

using namespace AlertPanelParts;

OrvelFileCautionAlert *OrvelFileCautionAlert::initWithNibName(const QString &nibName, QWidget *onView)
{
    // A null name gives no panel, while an empty non-null one does; the name has no other use
    // here.
    if (nibName.isNull())
        return nullptr;
    auto *panel = new OrvelFileCautionAlert;
    panel->m_parentView = onView;
    // Without a view the panel is still created, but it is not placed and keeps the size and
    // position it was constructed with.
    if (onView)
        placeOver(panel, onView, QSize(kWidth, kHeight), 195, 112);
    fitToMessages(panel, {panel->alertMessageLabel});
    return panel;
}

OrvelFileCautionAlert::OrvelFileCautionAlert()
{
    resize(kWidth, kHeight);
    // The white area is 194 high and ends where the 30 high title strip starts, so together they
    // fill all 224.
    alertBackGroundView = filledArea(this, colorWithHexValue(0xFFFFFF, 1.0), QRectF(0, 0, kWidth, kHeight - 30));
    alertTitleView = filledArea(this, colorWithHexValue(0x282E38, 1.0), QRectF(0, kHeight - 30, kWidth, 30));
    alertTitleLabel = plainLabel(alertTitleView, 13, colorWithHexValue(0xFAFAFA, 1.0), true);
    alertTitleLabel->setText(Localized::string(QStringLiteral("FileCautionAlertTitle")));
    FrameGeometry::setFrame(alertTitleLabel, QRectF(14, 0, 320, 30));

    alertCloseButton = new OrvelButton(alertTitleView);
    skinButton(alertCloseButton, QStringLiteral("popup_button_close"));
    // The button spans 363 to 387 of the 390 width, leaving 3 at the edge.
    FrameGeometry::setFrame(alertCloseButton, QRectF(kWidth - 27, 3, 24, 24));
    connect(alertCloseButton, &QAbstractButton::clicked, this, &OrvelFileCautionAlert::onButtonPress);

    auto *icon = new QLabel(this);
    FrameGeometry::setFrame(icon, QRectF(20, 103, 40, 40));
    icon->setPixmap(Images::named(QStringLiteral("popup_icon_caution"), QSize(40, 40)));

    alertMessageLabel = plainLabel(this, 13, colorWithHexValue(0x0A141E, 1.0));
    alertMessageLabel->setWordWrap(true);
    alertMessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    alertMessageLabel->setText(Localized::string(QStringLiteral("FileCautionAlertMessage")));
    // The text starts 12 after the icon, which ends at 60, and runs to 370, matching the margin of
    // 20 on the icon's side.
    FrameGeometry::setFrame(alertMessageLabel, QRectF(72, 62, 298, 110));

    alertSeperatorView = filledArea(this, colorWithHexValue(0x9DAEBF, 1.0), QRectF(20, 52, kWidth - 40, 1));

    alertConfirmButton = new OrvelButton(this);
    skinButton(alertConfirmButton, QStringLiteral("popup_button_confirm"));
    // (390 - 74) / 2 gives 158, so equal space remains on both sides.
    FrameGeometry::setFrame(alertConfirmButton, QRectF((kWidth - 74) / 2.0, 12, 74, 28));
    connect(alertConfirmButton, &QAbstractButton::clicked, this, &OrvelFileCautionAlert::onButtonPress);
}

void OrvelFileCautionAlert::onButtonPress()
{
    // With no delegate set, a click has no effect and the panel stays as it is.
    if (OrvelFileCautionAlertDelegate *delegate = m_delegate.get())
        delegate->alertClose();
}
