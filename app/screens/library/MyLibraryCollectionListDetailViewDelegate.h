#pragma once

#include <memory>

class CoreBookInfo;

// The grid controller as a book's detail pane sees it. Every operation is
// optional: a host that leaves one out makes its button do nothing.
class MyLibraryCollectionListDetailViewDelegate {
public:
    virtual ~MyLibraryCollectionListDetailViewDelegate() = default;
    virtual void closeDetailViewFromList() {}
    virtual void openBook(const std::shared_ptr<CoreBookInfo> &) {}
    virtual void deleteBook(const std::shared_ptr<CoreBookInfo> &) {}
};
