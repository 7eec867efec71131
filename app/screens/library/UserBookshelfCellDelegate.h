#pragma once

#include <memory>

class CoreBookShelfItem;

// What a user-shelf cell asks of the screen that lists it.
class UserBookshelfCellDelegate {
public:
    virtual ~UserBookshelfCellDelegate() = default;
    // The cell's delete button: the shelf goes, without confirmation.
    virtual void deleteBookShelf(const std::shared_ptr<CoreBookShelfItem> &shelf) = 0;
    // The shelf's editedTitle changed while its name was being edited.
    virtual void editedTitleBookShelf(const std::shared_ptr<CoreBookShelfItem> &shelf) = 0;
    // The editing of a name ended: the section leaves its edit mode.
    virtual void editUserBookShelf() = 0;
};
