// The library's keys, and the one-line panel for an empty search or a refused shelf name.
#include "MyLibraryViewController.h"

#include "AlertPanelParts.h"
#include "ColorPalette.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "ModalService.h"
#include "MyLibraryKCollectionViewController.h"
#include "MyLibraryTableViewController.h"
#include "MyLibraryViewControllerPrivate.h"
#include "OrvelButton.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace MyLibraryViewControllerParts;

// ---- keys ------------------------------------------------------------------

void MyLibraryViewController::keyDown(QKeyEvent *event)
{
    // A null event is dropped before its modifiers are read.
    if (!event)
        return;
    // The modifiers must equal Control exactly, so Ctrl+Shift+A does not count as select-all. Qt
    // reports the Command key as ControlModifier on macOS, so the same test serves there.
    const bool commandA = event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_A;
    handleKey(KeyCodes::keyCode(event), commandA);
}

// Keys that arrive by name take the same route as real key events. ALLSELECT has no key code of
// its own, so it travels as Unknown with the select-all flag set; names not listed here do
// nothing.
void MyLibraryViewController::keyEvent(const QString &key)
{
    if (key == QLatin1String("ESC"))
        handleKey(KeyCodes::Escape, false);
    else if (key == QLatin1String("DELETE"))
        handleKey(KeyCodes::Delete, false);
    else if (key == QLatin1String("ALLSELECT"))
        handleKey(KeyCodes::Unknown, true);
}

// The order of the tests is the priority: an open panel first, then edit mode, then the plain
// shelf. One key press therefore acts on one level only; Escape over a panel in edit mode leaves
// edit mode running.
void MyLibraryViewController::handleKey(int keyCode, bool commandA)
{
    // A panel swallows the key even when it has no use for it, so Delete pressed over the
    // empty-search panel cannot reach the books behind it.
    if (checkAlertsKeyEvent(keyCode))
        return;
    if (isEditMode_) {
        // Select-all is tested before the key code because a named ALLSELECT brings only Unknown
        // as its code.
        if (commandA)
            toggleAllCheckButton(false);
        else if (keyCode == KeyCodes::Escape)
            bookShelfComplete();
        else if (keyCode == KeyCodes::Delete)
            bookShelfDelete();
        // Edit mode keeps every key to itself, so the Escape that ends editing does not also run
        // the deselection below.
        return;
    }
    // Outside edit mode only Escape has an effect. Grid and table are both told to deselect,
    // whichever is showing, and either may not exist yet.
    if (keyCode == KeyCodes::Escape) {
        if (collecionViewKController_)
            collecionViewKController_->disSelect();
        if (tableViewController_)
            tableViewController_->disSelect();
    }
}

// currentOpenAlert_ names the panel that owns the keyboard: 1 is the delete-book alert, 2 the
// one-line panel. The result says that a panel was open, not that the key did something.
bool MyLibraryViewController::checkAlertsKeyEvent(int keyCode)
{
    if (currentOpenAlert_ == 1) {
        deleteBookAlertKeyEvent(keyCode);
        return true;
    }
    if (currentOpenAlert_ == 2) {
        searchEmptyAlertKeyEvent(keyCode);
        return true;
    }
    return false;
}

// The panel offers no choice, so confirming keys and Escape all close it the same way.
void MyLibraryViewController::searchEmptyAlertKeyEvent(int keyCode)
{
    if (keyCode == KeyCodes::Return || keyCode == KeyCodes::Space || keyCode == KeyCodes::Escape ||
        keyCode == KeyCodes::KeypadEnter)
        searchEmptyAlertClose();
}

// ---- the one-line panel ----------------------------------------------------

void MyLibraryViewController::buildSearchEmptyBookAlert()
{
    // The panel must be built before showOneLinePanel, which uses the dialog and its label without
    // a check. As a child of view_ it is destroyed along with it.
    searchEmptyBookAlert = new QDialog(view_, Qt::FramelessWindowHint | Qt::Dialog);
    searchEmptyBookAlert->setObjectName(QStringLiteral("searchEmptyBookAlert"));
    searchEmptyBookAlert->setFixedSize(390, 154);
    AlertPanelParts::setFill(searchEmptyBookAlert, colorWithHexValue(0x0E131B, 1.0));
    // Events sent to the dialog pass through this controller's eventFilter first.
    searchEmptyBookAlert->installEventFilter(this);
    auto *panel = new QWidget(searchEmptyBookAlert);
    // Inset by one pixel on each side: 388 + 2 = 390 wide and 152 + 2 = 154 high, so the dialog's
    // own fill shows as a thin border.
    panel->setGeometry(1, 1, 388, 152);
    AlertPanelParts::setFill(panel, colorWithHexValue(0x000000, 1.0));
    searchEmptyAlertTitleView = new QWidget(panel);
    searchEmptyAlertTitleView->setGeometry(0, 0, 388, 36);
    AlertPanelParts::setFill(searchEmptyAlertTitleView, colorWithHexValue(0x282E38, 1.0));
    QLabel *title = AlertPanelParts::plainLabel(searchEmptyAlertTitleView, 13, QColor(Qt::white));
    title->setGeometry(14, 0, 300, 36);
    title->setText(Localized::string(QStringLiteral("appTitle")));
    searchEmptyAlertCloseButton = headButton(searchEmptyAlertTitleView, "searchEmptyAlertCloseButton");
    setPictures(searchEmptyAlertCloseButton, QStringLiteral("gnb_button_closeoverlay"));
    searchEmptyAlertCloseButton->setGeometry(356, 6, 24, 24);
    searchEmptyAlertBackGroundView = new QWidget(panel);
    // Starts where the 36-pixel title strip ends and fills the rest of the panel: 36 + 116 = 152.
    searchEmptyAlertBackGroundView->setGeometry(0, 36, 388, 116);
    AlertPanelParts::setFill(searchEmptyAlertBackGroundView, QColor(Qt::white));
    searchEmptyBookAlertTextFld = AlertPanelParts::plainLabel(searchEmptyAlertBackGroundView, 13,
                                                              colorWithHexValue(0x282E38, 1.0));
    searchEmptyBookAlertTextFld->setObjectName(QStringLiteral("searchEmptyBookAlertTextFld"));
    searchEmptyBookAlertTextFld->setGeometry(0, 12, 388, 40);
    searchEmptyBookAlertTextFld->setAlignment(Qt::AlignCenter);
    searchEmptyAlertSeperatorView = new QWidget(searchEmptyAlertBackGroundView);
    searchEmptyAlertSeperatorView->setGeometry(0, 62, 388, 1);
    AlertPanelParts::setFill(searchEmptyAlertSeperatorView, colorWithHexValue(0x9DAEBF, 1.0));
    searchEmptyAlertConfirmButton = headButton(searchEmptyAlertBackGroundView, "searchEmptyAlertConfirmButton");
    setPictures(searchEmptyAlertConfirmButton, QStringLiteral("gnb_button_confirmoverlay"));
    // At its picture's own size: the word on it is part of the picture.
    searchEmptyAlertConfirmButton->setGeometry(34, 70, 320, 40);
    // Both buttons lead to the same slot, so the dialog's result does not tell which was pressed.
    connect(searchEmptyAlertCloseButton, &QAbstractButton::clicked, this, &MyLibraryViewController::searchEmptyAlertClose);
    connect(searchEmptyAlertConfirmButton, &QAbstractButton::clicked, this,
            &MyLibraryViewController::searchEmptyAlertClose);
}

// The same dialog serves different messages; the close method that is called decides which text
// field gets the focus back.
void MyLibraryViewController::showOneLinePanel(const QString &message)
{
    searchEmptyBookAlertTextFld->setText(message);
    // Set before the modal run, because keys pressed while the panel is up are routed by this
    // value.
    currentOpenAlert_ = 2;
    // The controller may be destroyed while the modal run is going on. The guard turns null then,
    // and no member may be touched afterwards.
    QPointer<MyLibraryViewController> self(this);
    ModalService::shared().runModal(*searchEmptyBookAlert);
    if (!self)
        return;
    searchEmptyBookAlert->hide();
    currentOpenAlert_ = 0; // also when the window was closed some other way
}

void MyLibraryViewController::searchEmptyAlertClose()
{
    // Cleared at once, so a further key is no longer sent to a panel that is closing.
    currentOpenAlert_ = 0;
    searchTextField->setFocus();
    searchEmptyBookAlert->done(QDialog::Accepted);
}

// The counterpart of searchEmptyAlertClose for a refused shelf name: the focus returns to the name
// field, so the user can type another.
void MyLibraryViewController::addUserBookShelfEmptyAlertClose()
{
    bookshelfAddTitleTextField->setFocus();
    searchEmptyBookAlert->done(QDialog::Accepted);
    currentOpenAlert_ = 0;
}
