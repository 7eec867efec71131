/*
 * Builds a fixed 300 by 130 sheet from child widgets placed by hand and passes the user's wish to
 * stop or close on to a delegate. The sheet does not take itself down: both buttons and Escape end
 * in a delegate call, and whoever implements the delegate decides what becomes of the sheet.
 * Progress comes from outside through the setters, which write straight to the bar, so the sheet
 * keeps no numbers of its own.
 */
#include "SearchProgressViewController.h"

#include "ColorPalette.h"
#include "Localized.h"
#include "OrvelButton.h"

#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

namespace {

// Derives four image names from one stem: "x" gives "x_normal", "x_click", "x_rollover" and
// "x_focus". NoFocus keeps a click from moving the keys to the button, so that Escape still
// reaches the sheet.
void setImages(OrvelButton *button, const QString &stem)
{
    button->setNormalImageName(stem + QStringLiteral("_normal"));
    button->setPressedImageName(stem + QStringLiteral("_click"));
    button->setHoverImageName(stem + QStringLiteral("_rollover"));
    button->setFocusedImageName(stem + QStringLiteral("_focus"));
    button->setFocusPolicy(Qt::NoFocus);
}

} // namespace

SearchProgressViewController::SearchProgressViewController(QWidget *parent)
    : QWidget(parent)
{
    resize(300, 130);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(8.0);
    shadow->setOffset(20.0, 20.0);
    shadow->setColor(Qt::black);
    setGraphicsEffect(shadow);
    // Lets the sheet itself hold the keyboard focus, which keyPressEvent depends on.
    setFocusPolicy(Qt::StrongFocus);

    titleView = new QWidget(this);
    titleView->setAutoFillBackground(true);
    QPalette titlePalette = titleView->palette();
    titlePalette.setColor(QPalette::Window, colorWithHexValue(0x282E38, 1.0));
    titleView->setPalette(titlePalette);
    titleView->setGeometry(0, 0, 300, 34);
    titleLabel = new QLabel(Localized::string(QStringLiteral("SearchProgressTitle")), titleView);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setStyleSheet(QStringLiteral("color: white"));
    titleLabel->setGeometry(12, 0, 240, 34);
    closeButton = new OrvelButton(titleView);
    setImages(closeButton, QStringLiteral("gnb_button_closeoverlay"));
    closeButton->setGeometry(266, 5, 24, 24);
    seperatorView = new QWidget(this);
    seperatorView->setAutoFillBackground(true);
    QPalette separatorPalette = seperatorView->palette();
    separatorPalette.setColor(QPalette::Window, QColor(Qt::lightGray));
    seperatorView->setPalette(separatorPalette);
    seperatorView->setGeometry(0, 34, 300, 1);
    progressBar = new QProgressBar(this);
    progressBar->setTextVisible(false);
    progressBar->setGeometry(20, 52, 260, 14);
    cancelButton = new OrvelButton(this);
    setImages(cancelButton, QStringLiteral("gnb_button_canceloverlay02"));
    cancelButton->setGeometry(110, 84, 80, 30);
    connect(closeButton, &OrvelButton::clicked, this, &SearchProgressViewController::close);
    connect(cancelButton, &OrvelButton::clicked, this, &SearchProgressViewController::stop);
}

// The bar counts in whole pages; the sheet's values are doubles.
double SearchProgressViewController::max() const { return progressBar->maximum(); }
// The cast drops the fraction, so 12.9 becomes 12. With minimum and maximum both 0, QProgressBar
// shows a busy state instead of a share.
void SearchProgressViewController::setMax(double value) { progressBar->setMaximum(int(value)); }
double SearchProgressViewController::min() const { return progressBar->minimum(); }
void SearchProgressViewController::setMin(double value) { progressBar->setMinimum(int(value)); }
double SearchProgressViewController::value() const { return progressBar->value(); }
// QProgressBar ignores a value outside its range, so set the range first.
void SearchProgressViewController::setValue(double value) { progressBar->setValue(int(value)); }

void SearchProgressViewController::stop()
{
    if (auto *delegate = m_delegate.get())
        delegate->searchProgressViewControllerDidStopSearch(this);
}

// Not an override: QWidget::close is not virtual, so a call through a QWidget pointer runs the
// base version and the delegate hears nothing.
void SearchProgressViewController::close()
{
    if (auto *delegate = m_delegate.get())
        delegate->searchProgressViewControllerDidCose(this);
}

void SearchProgressViewController::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        stop();
    else
        event->ignore();
}
