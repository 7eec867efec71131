#pragma once

#include "MyLibraryProcessStep.h"

#include <QString>

#include <functional>
#include <memory>

class CoreBookInfo;

// The library's companion: the chain of navigation steps the library
// screens build (a shelf's books, search results, a set's volumes), the set
// mode, the preparation of the library before its lists are filled, and the
// opening of books.
//
// GUI thread only.
class MyLibraryProcess {
public:
    using CompletionHandler = std::function<void(const QString &)>;

    // The single instance, made on the first call.
    static MyLibraryProcess &sharedMyLibraryProcess();
    // Forgets the instance (cutting its chain), for tests.
    static void resetSharedForTests();

    MyLibraryProcess() = default;
    ~MyLibraryProcess();
    MyLibraryProcess(const MyLibraryProcess &) = delete;
    MyLibraryProcess &operator=(const MyLibraryProcess &) = delete;

    // Drops the step chain, switches the data manager to the library view,
    // removes lost set volumes and zeroes the count of every shelf without
    // books.
    void initMyLibraryView();
    // Deletes the installed set volumes whose files are gone, and each set
    // left without volumes. A volume counts as gone only while the book
    // folder it lies in is there: a book folder on a drive that is not
    // mounted must not cost the reader the books and their reading state.
    void checkBookList();
    // Opens the installed book (see BookOpener). The handler is never
    // called: no road of opening a book reports back.
    void openBook(const QString &uniqueId, const CompletionHandler &completion);

    // The current step node; none before the library builds its first
    // chain. Moving to another node of the same chain keeps the chain.
    const std::shared_ptr<MyLibraryProcessStep> &myLibraryData() const { return myLibraryData_; }
    void setMyLibraryData(const std::shared_ptr<MyLibraryProcessStep> &node) { myLibraryData_ = node; }
    bool isSetMode() const { return isSetMode_; }
    void setIsSetMode(bool value) { isSetMode_ = value; }
    const std::shared_ptr<CoreBookInfo> &setBookInfo() const { return setBookInfo_; }
    void setSetBookInfo(const std::shared_ptr<CoreBookInfo> &book) { setBookInfo_ = book; }

private:
    // Cuts the chain's links (its nodes own each other) and drops it.
    void dropChain();
    // Whether the book's file is gone, judged only where its book folder is
    // present.
    static bool isLost(const CoreBookInfo &book, const QStringList &bookFolders);

    std::shared_ptr<MyLibraryProcessStep> myLibraryData_;
    bool isSetMode_ = false;
    std::shared_ptr<CoreBookInfo> setBookInfo_;
};
