#pragma once

#include <QList>

#include <memory>

class CoreBookInfo;
class MyLibraryTableViewController;

using MyLibrarySelection = QList<std::shared_ptr<CoreBookInfo>>;

// The library screen as the list controller sees it. Every operation is optional.
class MyLibraryTableViewControllerDelegate {
public:
    virtual ~MyLibraryTableViewControllerDelegate() = default;
    // The marked books changed; the list is the controller's own, so later
    // changes are seen through it.
    virtual void selectedCell(const std::shared_ptr<MyLibrarySelection> &) {}
    // Show this set's volumes.
    virtual void setBookList(const std::shared_ptr<CoreBookInfo> &) {}
    virtual void deleteBookMyLibraryTableViewController(const std::shared_ptr<CoreBookInfo> &,
                                                        MyLibraryTableViewController *) {}
};
