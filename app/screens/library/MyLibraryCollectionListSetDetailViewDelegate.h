#pragma once

#include <memory>

class CoreBookInfo;

// The grid controller as a set's detail pane sees it; the operations act on
// the volume the pane shows. Every operation is optional.
class MyLibraryCollectionListSetDetailViewDelegate {
public:
    virtual ~MyLibraryCollectionListSetDetailViewDelegate() = default;
    virtual void closeDetailViewFromList() {}
    virtual void openBook(const std::shared_ptr<CoreBookInfo> &) {}
    virtual void deleteBook(const std::shared_ptr<CoreBookInfo> &) {}
};
