#pragma once

#include <QList>

#include <memory>
#include <optional>

class CoreBookInfo;

// One node of the library's navigation chain: the books of a bookshelf
// (step 0), search results (2) or the volumes of a set (3), each node with
// its own list of books.
//
// A node keeps both neighbours alive, so whoever holds any node can walk
// the whole chain both ways. That makes the chain a cycle of owners: whoever
// drops a chain cuts it first (reset, or clearNext and clearPrev), or it is
// never freed.
class MyLibraryProcessStep : public std::enable_shared_from_this<MyLibraryProcessStep> {
public:
    using Items = QList<std::shared_ptr<CoreBookInfo>>;

    MyLibraryProcessStep() = default;
    MyLibraryProcessStep(const MyLibraryProcessStep &) = delete;
    MyLibraryProcessStep &operator=(const MyLibraryProcessStep &) = delete;

    // Resets the node, then gives it the step and a list of its own holding
    // the items.
    void add(const Items &items, int step);
    // Links a new node holding the items after this one; does nothing when
    // this node has a next one already.
    void addNext(const Items &items, int step);
    // The same before this node, when it has no previous one.
    void addPrev(const Items &items, int step);
    // Drops the node's list.
    void clear();
    // Clears every node after this one and unlinks them.
    void clearNext();
    // Clears every node before this one and unlinks them.
    void clearPrev();
    // clear, step 0, clearNext and clearPrev: the node is left alone.
    void reset();
    // Removes every occurrence of the item from this node's list.
    void remove(const std::shared_ptr<CoreBookInfo> &item);
    // remove on this node and on every node after and before it.
    void removeItem(const std::shared_ptr<CoreBookInfo> &item);

    int step() const { return step_; }
    void setStep(int value) { step_ = value; }
    // None when the node has no list.
    const std::optional<Items> &data() const { return data_; }
    void setData(const std::optional<Items> &value) { data_ = value; }
    const std::shared_ptr<MyLibraryProcessStep> &prev() const { return prev_; }
    const std::shared_ptr<MyLibraryProcessStep> &next() const { return next_; }

private:
    int step_ = 0;
    std::optional<Items> data_;
    std::shared_ptr<MyLibraryProcessStep> prev_;
    std::shared_ptr<MyLibraryProcessStep> next_;
};
