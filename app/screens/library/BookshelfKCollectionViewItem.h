#pragma once

#include "BookshelfCollectionViewItem.h"

// The cell class the library grid controller creates.
class BookshelfKCollectionViewItem : public BookshelfCollectionViewItem {
public:
    using BookshelfCollectionViewItem::BookshelfCollectionViewItem;
};
