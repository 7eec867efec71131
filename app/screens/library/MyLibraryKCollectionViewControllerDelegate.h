#pragma once

#include "MyLibraryProcess.h"

#include <QList>
#include <QString>

#include <memory>

class CoreBookInfo;
class MyLibraryKCollectionViewController;

// The library screen as the grid controller sees it. Every operation is
// optional. The library process's set state and book opening are reached
// through here as well, so that the screen owns the link to the process.
class MyLibraryKCollectionViewControllerDelegate {
public:
    virtual ~MyLibraryKCollectionViewControllerDelegate() = default;

    virtual void deleteBookMyLibraryKCollectionViewController(const std::shared_ptr<CoreBookInfo> &,
                                                              MyLibraryKCollectionViewController *) {}
    // The entries selected in edit mode, in index order.
    virtual void selectedCell(const QList<std::shared_ptr<CoreBookInfo>> &) {}
    virtual void setBookList(const std::shared_ptr<CoreBookInfo> &) {}

    // The library process: whether a set's volumes are shown, the set last
    // opened, recording a set to open, and opening a book by its unique id.
    // They go to the library process unless the screen (or a test) answers
    // them itself.
    virtual bool isSetMode() { return MyLibraryProcess::sharedMyLibraryProcess().isSetMode(); }
    virtual std::shared_ptr<CoreBookInfo> setBookInfo() { return MyLibraryProcess::sharedMyLibraryProcess().setBookInfo(); }
    virtual void setSetBookInfo(const std::shared_ptr<CoreBookInfo> &set)
    {
        MyLibraryProcess::sharedMyLibraryProcess().setSetBookInfo(set);
    }
    virtual void openBook(const QString &uniqueId) { MyLibraryProcess::sharedMyLibraryProcess().openBook(uniqueId, {}); }
};
