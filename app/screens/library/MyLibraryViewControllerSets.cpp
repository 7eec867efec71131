// The library's set level: a set opened to its volumes, and the way back to the shelf.
#include "MyLibraryViewController.h"

#include "CoreBookInfo.h"
#include "CoreDataManager.h"
#include "MyLibraryKCollectionViewController.h"
#include "MyLibraryProcess.h"
#include "MyLibraryProcessStep.h"
#include "MyLibraryTableViewController.h"
#include "MyLibraryViewControllerPrivate.h"
#include "OrvelButton.h"

#include <QLabel>

using namespace MyLibraryViewControllerParts;

// ---- sets ------------------------------------------------------------------

void MyLibraryViewController::setBookList(const std::shared_ptr<CoreBookInfo> &set)
{
    // A null set leaves the screen at the level it was on.
    if (!set)
        return;
    const Books volumes = volumesOf(*set);
    // The volumes become a new level after the current node, and the process moves onto it;
    // detailBack later returns through prev(). Without a node the volumes are still shown, but
    // there is no level to step back to.
    if (const auto node = myLibraryProcess.myLibraryData()) {
        node->addNext(volumes, 3);
        if (node->next())
            myLibraryProcess.setMyLibraryData(node->next());
    }
    currentBooksArray_ = volumes;
    isSetBookMode_ = true;
    // The set mode is held both here and in the process, and detailBack clears both; change them
    // together.
    myLibraryProcess.setIsSetMode(true);
    if (isSearchMode_)
        searchView->hide();
    for (QWidget *w : {searchButton, contentsTypeButton, readingStatusButton, purchaseTypeButton})
        w->hide();
    detailBookView->show();
    detailTitleLabel->setText(set->title);
    // No filter inside a set; the volumes follow the current order.
    FilteringNSortingBooks();
    // A listType_ of 1 picks the table only if it exists; otherwise the grid gets the volumes.
    if (listType_ == 1 && tableViewController_)
        tableViewController_->setListReloadData(currentBooksArray_);
    else if (collecionViewKController_)
        collecionViewKController_->reloadSetListView(currentBooksArray_);
}

void MyLibraryViewController::detailBack()
{
    CoreDataManager::sharedInstance().setCurrentViewSetId(QString(), 0);
    // Emptied first, so a parent node without data gives an empty shelf rather than leaving the
    // volumes on it.
    currentBooksArray_.clear();
    isSetBookMode_ = false;
    myLibraryProcess.setIsSetMode(false);
    auto node = myLibraryProcess.myLibraryData();
    if (node && node->prev()) {
        node = node->prev();
        // The process is moved to the parent before the set's level is dropped, so it does not
        // stay on a node that clearNext removes.
        myLibraryProcess.setMyLibraryData(node);
        node->clearNext();
        if (node->data())
            currentBooksArray_ = *node->data();
        FilteringNSortingBooks();
    } else {
        // Nothing to step back to: show the shelf again.
        loadShelf();
        FilteringNSortingBooks();
    }
    // In search mode the search view comes back and the three filter buttons stay hidden. They
    // also stay hidden while editing.
    if (isSearchMode_)
        searchView->show();
    else if (!isEditMode_)
        for (QWidget *w : {contentsTypeButton, readingStatusButton, purchaseTypeButton})
            w->show();
    // Unlike the filter buttons, the search button depends on edit mode alone, so it shows during
    // a search too.
    searchButton->setVisible(!isEditMode_);
    detailBookView->hide();
    reloadViewController();
}
