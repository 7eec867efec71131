#include "MyLibraryProcessStep.h"

#include "CoreBookInfo.h"

void MyLibraryProcessStep::add(const Items &items, int step)
{
    reset();
    step_ = step;
    data_ = items;
}

void MyLibraryProcessStep::addNext(const Items &items, int step)
{
    if (next_)
        return;
    auto node = std::make_shared<MyLibraryProcessStep>();
    node->step_ = step;
    node->data_ = items;
    node->prev_ = shared_from_this();
    next_ = std::move(node);
}

void MyLibraryProcessStep::addPrev(const Items &items, int step)
{
    if (prev_)
        return;
    auto node = std::make_shared<MyLibraryProcessStep>();
    node->step_ = step;
    node->data_ = items;
    node->next_ = shared_from_this();
    prev_ = std::move(node);
}

void MyLibraryProcessStep::clear()
{
    data_.reset();
}

// Walks away from this node, clearing and unlinking node by node, so that
// each node loses its last owner once both of its links are cut.
void MyLibraryProcessStep::clearNext()
{
    // The neighbour may be this node's last owner.
    const auto keepAlive = weak_from_this().lock();
    std::shared_ptr<MyLibraryProcessStep> node = std::move(next_);
    while (node) {
        node->clear();
        node->prev_.reset();
        node = std::move(node->next_);
    }
}

void MyLibraryProcessStep::clearPrev()
{
    // The neighbour may be this node's last owner.
    const auto keepAlive = weak_from_this().lock();
    std::shared_ptr<MyLibraryProcessStep> node = std::move(prev_);
    while (node) {
        node->clear();
        node->next_.reset();
        node = std::move(node->prev_);
    }
}

void MyLibraryProcessStep::reset()
{
    clear();
    step_ = 0;
    clearNext();
    clearPrev();
}

void MyLibraryProcessStep::remove(const std::shared_ptr<CoreBookInfo> &item)
{
    if (data_)
        data_->removeAll(item);
}

void MyLibraryProcessStep::removeItem(const std::shared_ptr<CoreBookInfo> &item)
{
    remove(item);
    for (MyLibraryProcessStep *node = next_.get(); node; node = node->next_.get())
        node->remove(item);
    for (MyLibraryProcessStep *node = prev_.get(); node; node = node->prev_.get())
        node->remove(item);
}
