// The library's edit mode and deletion: the chosen books, the edit buttons, the delete question.
#include "MyLibraryViewController.h"

#include "CoreBookInfo.h"
#include "CoreDataManager.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "MyLibraryKCollectionViewController.h"
#include "MyLibraryProcess.h"
#include "MyLibraryProcessStep.h"
#include "MyLibraryTableViewController.h"
#include "MyLibraryViewControllerPrivate.h"
#include "OrvelButton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace MyLibraryViewControllerParts;

namespace {

// Gives the four button states the same picture, so an "_off" look does not change when the
// pointer, a press or the focus reaches the button.
void setAllPictures(OrvelButton *button, const QString &name)
{
    button->setNormalImageName(name);
    button->setPressedImageName(name);
    button->setHoverImageName(name);
    button->setFocusedImageName(name);
}

} // namespace

// ---- edit mode -------------------------------------------------------------

void MyLibraryViewController::bookShelfEdit()
{
    // Set before selectedCell runs, because that reads the flag to decide whether the move button
    // shows.
    isEditMode_ = true;
    bookshelfEditButtonToggle(true);
    // Edit mode starts with nothing chosen. onBtnDeleteBookConfirm relies on this when it calls
    // here again: the books just deleted leave the selection.
    selectedCell(std::make_shared<MyLibrarySelection>());
    if (collecionViewKController_)
        collecionViewKController_->editeMode(true);
    if (tableViewController_)
        tableViewController_->editeMode(true);
}

void MyLibraryViewController::bookShelfComplete()
{
    // The false argument unchecks: it reaches toggleAllCheckButton as forceOff, so the check-all
    // picture and both lists drop their marks whatever the state was.
    selectAll(false);
    isEditMode_ = false;
    bookshelfEditButtonToggle(false);
    // Emptied in place, so whoever shares this list through selectedCell sees it empty as well.
    if (selectBooksArray_)
        selectBooksArray_->clear();
    if (collecionViewKController_)
        collecionViewKController_->editeMode(false);
    if (tableViewController_)
        tableViewController_->editeMode(false);
    reloadViewController();
}

void MyLibraryViewController::bookshelfEditButtonToggle(bool on)
{
    if (on) {
        for (QWidget *w : {contentsTypeButton, readingStatusButton, purchaseTypeButton, toggleListButton,
                           changeOrderButton, searchButton, editButton})
            w->hide();
        searchTextField->clear();
        searchView->hide();
        for (QWidget *w : {editBackgroundView, static_cast<QWidget *>(allDeleteCheckButton),
                           static_cast<QWidget *>(allDeleteButton), static_cast<QWidget *>(selecteDeleteButton),
                           static_cast<QWidget *>(completeButton)})
            w->show();
        detailBookView->hide();
    } else {
        for (QWidget *w : {editButton, toggleListButton, changeOrderButton})
            w->show();
        editBackgroundView->hide();
        // Inside a set the detail pane returns and the filter buttons are left as they are; on the
        // whole shelf they come back with an emptied search field. isSetBookMode_ must therefore
        // be up to date before edit mode ends.
        if (isSetBookMode_) {
            detailBookView->show();
        } else {
            for (QWidget *w : {contentsTypeButton, readingStatusButton, purchaseTypeButton, searchButton})
                w->show();
            searchTextField->clear();
            searchView->hide();
        }
    }
    isEditMode_ = on;
}

void MyLibraryViewController::selectedCell(const QList<std::shared_ptr<CoreBookInfo>> &entries)
{
    selectedCell(std::make_shared<MyLibrarySelection>(entries));
}

// Takes over the new selection and brings the move and delete buttons in line with it. The list is
// shared with the caller, not copied; a null pointer becomes an empty list, so the code below can
// read it without a check.
void MyLibraryViewController::selectedCell(const std::shared_ptr<MyLibrarySelection> &entries)
{
    selectBooksArray_ = entries ? entries : std::make_shared<MyLibrarySelection>();
    moveBookButton->hide();
    const bool any = !selectBooksArray_->isEmpty();
    // Moving books is offered only outside a set; inside one the button stays hidden from the line
    // above.
    if (!isSetBookMode_) {
        moveBookButton->setVisible(isEditMode_);
        moveBookButton->setEnabled(any);
        if (any)
            setPictures(moveBookButton, QStringLiteral("mybookshelf_button_movebooks"));
        else
            setAllPictures(moveBookButton, QStringLiteral("mybookshelf_button_movebooks_off"));
    }
    // With nothing chosen there is nothing to move, so an open move panel closes too.
    if (!any) {
        isBookShelfButtonClick_ = false;
        moveBookshelfViewBase->hide();
    }
    selecteDeleteButton->setEnabled(any);
    if (any)
        setPictures(selecteDeleteButton, QStringLiteral("menu_button_detailbookshelf_deletebooks"));
    else
        setAllPictures(selecteDeleteButton, QStringLiteral("menu_button_detailbookshelf_deletebooks_off"));
}

void MyLibraryViewController::toggleAllCheckButton(bool forceOff)
{
    // forceOff wins over the toggle: unchecked and not forced gives checked, while forced gives
    // unchecked from either state.
    allChecked_ = !allChecked_ && !forceOff;
    allDeleteCheckButton->setNormalImageName(allChecked_ ? kCheckAllOn : kCheckAllOff);
    if (collecionViewKController_)
        collecionViewKController_->allSelecteMode(allChecked_);
    if (tableViewController_) {
        tableViewController_->allSelecteMode(allChecked_);
        if (isSetBookMode_)
            tableViewController_->setListReloadData(currentBooksArray_);
        else
            tableViewController_->reloadData(currentBooksArray_);
    }
}

// A call from the check-all control (true) flips the state; a call from code (false) forces it
// off. It never forces the state on.
void MyLibraryViewController::selectAll(bool fromControl)
{
    toggleAllCheckButton(!fromControl);
}

// ---- deletion --------------------------------------------------------------

qint64 MyLibraryViewController::deletionCount(const MyLibrarySelection &selection)
{
    // Counts volumes, not rows: a single book and a set of three volumes give 4. Null entries add
    // nothing.
    qint64 count = 0;
    for (const auto &entry : selection) {
        if (!entry)
            continue;
        // A set whose volume list is empty still stands for one entry.
        count += entry->isGroupRoot() ? std::max<qint64>(1, entry->setEbookList.size()) : 1;
    }
    return count;
}

// A count of 0 or 1 gets the wording without a number; from 2 on the number is put into the text.
QString MyLibraryViewController::deletionMessage(qint64 count)
{
    return count <= 1 ? QStringLiteral("선택한 책을 삭제하시겠습니까?")
                      : QStringLiteral("선택한 %1권을 삭제하시겠습니까?").arg(count);
}

void MyLibraryViewController::bookShelfDelete()
{
    if (!selectBooksArray_ || selectBooksArray_->isEmpty())
        return;
    alertTitleLabel->setText(Localized::string(QStringLiteral("appTitle")));
    showDeleteAlert(deletionMessage(deletionCount(*selectBooksArray_)));
}

void MyLibraryViewController::deleteBookMyLibraryKCollectionViewController(const std::shared_ptr<CoreBookInfo> &book,
                                                                           MyLibraryKCollectionViewController *)
{
    // The one book replaces the earlier selection, so the confirm step can work from
    // selectBooksArray_ in both cases. isDeleteMode_ lets that step run although edit mode may be
    // off.
    selectBooksArray_ = std::make_shared<MyLibrarySelection>(MyLibrarySelection{book});
    isDeleteMode_ = true;
    showDeleteAlert(QStringLiteral("선택한 책을 삭제하시겠습니까?"));
}

void MyLibraryViewController::deleteBookMyLibraryTableViewController(const std::shared_ptr<CoreBookInfo> &book,
                                                                     MyLibraryTableViewController *)
{
    selectBooksArray_ = std::make_shared<MyLibrarySelection>(MyLibrarySelection{book});
    isDeleteMode_ = true;
    showDeleteAlert(QStringLiteral("선택한 책을 삭제하시겠습니까?"));
}

// Puts the covering button on top and sizes it before the question is shown. The focused control
// is remembered only if none is held yet, so a second call while the question is open does not
// record the question itself.
void MyLibraryViewController::showDeleteAlert(const QString &message)
{
    alertMessageLabel->setText(message);
    alertBlockBtn->show();
    alertBlockBtn->raise();
    placeDeleteAlert();
    deleteBookAlert->show();
    currentOpenAlert_ = 1;
    // Every key goes to the question: a control under the covering button
    // that kept the keyboard would take Space or Return for itself.
    if (!alertFocusBefore_)
        alertFocusBefore_ = QApplication::focusWidget();
    deleteBookAlert->setFocus(Qt::OtherFocusReason);
}

void MyLibraryViewController::placeDeleteAlert()
{
    // The covering button follows the screen's size: a part of the screen
    // it left open would take clicks, and a book chosen there would be
    // deleted with the books the question names.
    alertBlockBtn->setGeometry(view_->rect());
    // The offsets are fixed to the 390 by 154 box: a cover of 1000 by 700 places it at 310, 275.
    deleteBookAlert->setGeometry(alertBlockBtn->width() / 2 - 190, alertBlockBtn->height() / 2 - 75, 390, 154);
}

void MyLibraryViewController::closeDeleteAlert()
{
    alertBlockBtn->hide();
    setContentsLoadingUI(false);
    currentOpenAlert_ = 0;
    // The keyboard goes back where it was, when that control is still there.
    QPointer<QWidget> before = alertFocusBefore_;
    // Forgotten before the focus moves, so the next question records its own control.
    alertFocusBefore_.clear();
    if (before && before->isVisible() && before->isEnabled() && before->window() == view_->window())
        before->setFocus(Qt::OtherFocusReason);
}

void MyLibraryViewController::onBtnDeleteBookCancel()
{
    closeDeleteAlert();
    // In edit mode the chosen books stay chosen after a cancel. Outside it the selection held just
    // the book asked about, so it is dropped.
    if (!isEditMode_) {
        isDeleteMode_ = false;
        selectBooksArray_ = std::make_shared<MyLibrarySelection>();
    }
}

std::shared_ptr<CoreBookInfo> MyLibraryViewController::shownEntry(const QString &uniqueId) const
{
    for (const auto &entry : currentBooksArray_)
        if (entry && entry->uniqueId == uniqueId)
            return entry;
    return nullptr;
}

// Entries on the shelf are tried first, then the volumes inside them; the result is null when
// neither has the id.
std::shared_ptr<CoreBookInfo> MyLibraryViewController::shownEntryOrVolume(const QString &uniqueId) const
{
    if (auto entry = shownEntry(uniqueId))
        return entry;
    // A set's pane or row offers its volumes while the shelf shows the set.
    for (const auto &entry : currentBooksArray_) {
        if (!entry)
            continue;
        for (const auto &volume : entry->setEbookList)
            if (volume && volume->uniqueId == uniqueId)
                return std::dynamic_pointer_cast<CoreBookInfo>(volume);
    }
    return nullptr;
}

// Deletes the chosen books from the data, the current step and the shown list, then redraws. The
// loading display switched on here is switched off by closeDeleteAlert at the end.
void MyLibraryViewController::onBtnDeleteBookConfirm()
{
    setContentsLoadingUI(true);
    if ((isEditMode_ || isDeleteMode_) && selectBooksArray_) {
        auto &manager = CoreDataManager::sharedInstance();
        const MyLibrarySelection chosen = *selectBooksArray_; // the controllers' list may change meanwhile
        for (const auto &picked : chosen) {
            if (!picked)
                continue;
            // Only what the reader still sees is deleted.
            const auto entry = shownEntryOrVolume(picked->uniqueId);
            if (!entry)
                continue;
            const auto node = myLibraryProcess.myLibraryData();
            // A volume that is the last one in its set takes the set with it, or an empty set
            // would stay on the shelf. The size is read before DeleteBookData, while the volume
            // should still be counted.
            if (!entry->parentCode.isEmpty()) {
                const auto set = manager.m_BookList().value(entry->parentCode);
                if (set && set->setEbookList.size() == 1) {
                    if (node)
                        node->removeItem(set);
                    currentBooksArray_.removeAll(set);
                }
            }
            manager.DeleteBookData(entry);
            currentBooksArray_.removeAll(entry);
            if (node)
                node->removeItem(entry);
        }
    }
    const bool wasEditing = isEditMode_;
    if (!currentBooksArray_.isEmpty()) {
        if (wasEditing)
            bookShelfEdit();
        reloadViewController();
    } else {
        // Set mode is left before bookShelfComplete, whose button toggle would otherwise bring
        // back the detail pane instead of the filter buttons.
        if (isSetBookMode_) {
            isSetBookMode_ = false;
            myLibraryProcess.setIsSetMode(false);
            detailBack();
        }
        bookShelfComplete();
    }
    isDeleteMode_ = false;
    reloadShelfTables();
    closeDeleteAlert();
}

// Return, Space and keypad Enter confirm, Escape cancels, and other keys do nothing.
void MyLibraryViewController::deleteBookAlertKeyEvent(int keyCode)
{
    if (keyCode == KeyCodes::Return || keyCode == KeyCodes::Space || keyCode == KeyCodes::KeypadEnter)
        onBtnDeleteBookConfirm();
    else if (keyCode == KeyCodes::Escape)
        onBtnDeleteBookCancel();
}
