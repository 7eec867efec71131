#pragma once

#include <memory>

class CoreBookInfo;

// The library list as one of its rows sees it. Every operation is optional.
class MyLibraryListTableCellViewDelegate {
public:
    virtual ~MyLibraryListTableCellViewDelegate() = default;
    // -1 closes the open detail.
    virtual void closeDetailView(int) {}
    virtual void deleteBook(const std::shared_ptr<CoreBookInfo> &) {}
    virtual void openBook(const std::shared_ptr<CoreBookInfo> &) {}
};
