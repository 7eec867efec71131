#include "EbookAppPopUpViewController.h"

#include "ColorPalette.h"
#include "ElidingLabel.h"
#include "EbookAppPopupMessage.h"
#include "FrameGeometry.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "OrvelButtonCell.h"
#include "PanelPlacement.h"
#include "UrlOpener.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QWidget>

namespace {

void fill(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(color.alpha() != 0);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Button, color);
    widget->setPalette(palette);
}

// A filled button whose title is white or near-black, whichever reads on its fill.
// A style sheet leaves a button no focus look of its own: reached with the
// keyboard, it shows the light ring of the program's other buttons.
QPushButton *coloredButton(QWidget *parent, quint32 rgb)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    const QColor fill = colorWithHexValue(rgb, 1.0);
    const QString text = fill.lightnessF() > 0.5 ? QStringLiteral("#0a1420") : QStringLiteral("#ffffff");
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; }"
                                         "QPushButton:focus { border: 2px solid #8fd0ff; }")
                              .arg(fill.name(), text));
    return button;
}

} // namespace

EbookAppPopUpViewController *EbookAppPopUpViewController::initWithNibName(
    const QString &nibName, QWidget *parentView, const std::shared_ptr<EbookAppPopupMessage> &info,
    std::function<void()> closeHandler)
{
    if (nibName.isNull() || !info)
        return nullptr;
    auto *controller = new EbookAppPopUpViewController(info, std::move(closeHandler));
    if (parentView) {
        controller->m_view->setParent(parentView);
        // The window may change size while the notice is up (restored from
        // maximised, made smaller): the notice stays in its middle, so that
        // its buttons never end up outside it.
        PanelPlacement::follow(controller->m_view, [parentView] {
            return QRectF((parentView->width() - kWidth) / 2, (parentView->height() - kHeight) / 2, kWidth, kHeight);
        });
        controller->m_view->show();
        controller->m_view->raise();
    }
    return controller;
}

EbookAppPopUpViewController::EbookAppPopUpViewController(const std::shared_ptr<EbookAppPopupMessage> &info,
                                                         std::function<void()> closeHandler)
    : m_message(info)
    , closeClosure(std::move(closeHandler))
{
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("EbookAppPopUpViewController"));
    m_view->resize(kWidth, kHeight);
    viewDidLoad();
}

EbookAppPopUpViewController::~EbookAppPopUpViewController()
{
    delete m_view.data();
}

void EbookAppPopUpViewController::viewDidLoad()
{
    fill(m_view, colorWithHexValue(0x0A1018, 1.0));

    // A long title ends in "…" (whole in its tooltip) instead of being cut
    // through a letter at the close button.
    labelTitle = new ElidingLabel(m_view);
    labelTitle->setTextFormat(Qt::PlainText);
    labelTitle->setStyleSheet(QStringLiteral("color: #ffffff; font-size: 15px; font-weight: bold;"));
    FrameGeometry::setFrame(labelTitle, QRectF(20, kHeight - 46, kWidth - 80, 30));

    btnExit = new OrvelButton(m_view);
    btnExit->cell()->setBordered(false);
    btnExit->setNormalImageName(QStringLiteral("contents_button_closeoverlay_normal"));
    btnExit->setHoverImageName(QStringLiteral("contents_button_closeoverlay_rollover"));
    btnExit->setFocusedImageName(QStringLiteral("contents_button_closeoverlay_rollover"));
    btnExit->setPressedImageName(QStringLiteral("contents_button_closeoverlay_click"));
    FrameGeometry::setFrame(btnExit, QRectF(kWidth - 44, kHeight - 44, 28, 28));
    connect(btnExit, &QAbstractButton::clicked, this, [this] { onClose(); });

    contentsView = new QWidget(m_view);
    fill(contentsView, colorWithHexValue(0xFFFFFF, 1.0));
    FrameGeometry::setFrame(contentsView, QRectF(16, 64, kWidth - 32, kHeight - 124));

    scrollView = new QScrollArea(contentsView);
    scrollView->setFrameShape(QFrame::NoFrame);
    scrollView->setWidgetResizable(true);
    scrollView->setGeometry(8, 8, kWidth - 48, kHeight - 140);
    fill(scrollView->viewport(), colorWithHexValue(0xFFFFFF, 1.0));

    labelContents = new QLabel;
    labelContents->setTextFormat(Qt::PlainText);
    labelContents->setWordWrap(true);
    labelContents->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labelContents->setTextInteractionFlags(Qt::TextSelectableByMouse);
    labelContents->setStyleSheet(QStringLiteral("background: transparent; color: #000000;"));
    scrollView->setWidget(labelContents);

    bottomView = new QWidget(m_view);
    fill(bottomView, QColor(Qt::transparent));
    FrameGeometry::setFrame(bottomView, QRectF(0, 0, kWidth, 60));

    btnCancel = coloredButton(bottomView, 0x919FB5);
    btnCancel->setText(Localized::string(QStringLiteral("AppNoticeCloseButton")));
    btnCancel->setGeometry(kWidth / 2 - 130, 14, 120, 34);
    connect(btnCancel, &QAbstractButton::clicked, this, [this] { onCancel(); });
    btnOk = coloredButton(bottomView, 0x0A141E);
    btnOk->setGeometry(kWidth / 2 + 10, 14, 120, 34);
    connect(btnOk, &QAbstractButton::clicked, this, [this] { onClickOk(); });

    // Button titles are never read as mnemonics or markup.
    QString buttonTitle = m_message->buttonName;
    btnOk->setText(buttonTitle.replace(u'&', QStringLiteral("&&")));
    labelTitle->setText(m_message->title);
    labelContents->setText(m_message->message);
    // A notice without a button title has no second button: the close
    // button stands alone in the middle.
    if (m_message->buttonName.trimmed().isEmpty()) {
        btnOk->hide();
        btnCancel->move((kWidth - btnCancel->width()) / 2, btnCancel->y());
    }
}

void EbookAppPopUpViewController::onClickOk()
{
    const QUrl url(m_message->linkUrl, QUrl::StrictMode);
    if (url.isValid())
        UrlOpener::openSecure(url);
    close();
}

void EbookAppPopUpViewController::onCancel()
{
    close();
}

void EbookAppPopUpViewController::onClose()
{
    close();
}

void EbookAppPopUpViewController::close()
{
    if (closeClosure)
        closeClosure();
}
