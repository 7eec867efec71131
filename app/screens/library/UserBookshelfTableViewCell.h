#pragma once

#include "UserBookshelfCellDelegate.h"
#include "WeakDelegate.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CoreBookShelfItem;
class OrvelButton;
class QLabel;
class QLineEdit;
class TarnoCounterButton;

// One row of the user-shelf table: the shelf's name and book count, and in
// the section's edit mode an editable name, a delete button and a drag
// handle. Cells are reused from row to row as the table reloads.
class UserBookshelfTableViewCell : public QWidget {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("UserBookshelfTableViewCell");

    // initWithFrame:
    explicit UserBookshelfTableViewCell(const QRect &frame, QWidget *parent = nullptr);

    // The right edge of the count, clear of the sidebar's edge (the "+"
    // and edit buttons of the sidebar end there too).
    static constexpr int kCountRight = 174;
    // Moves the count 22 points left to make room for the table's scroller.
    void setScroll(bool scroll);
    // Shows the shelf; answers whether it has a name. The cell always takes
    // the shelf it is given, so a reused cell never acts on its last row's
    // shelf (a shelf renamed to nothing shows an empty name).
    bool setBookshelfItemBookCount(const std::shared_ptr<CoreBookShelfItem> &shelf, qint64 count);
    void setIsEditing(bool editing);
    bool isEditing() const { return isEditing_; }
    void selectCellColor();
    void deselectCellColor();
    // Qt draws the insertion point in the text colour, which editing sets.
    void setInsertPointDefaultColor() {}
    void readyToEditTextField();
    void onBtnDeleteBookshelf();
    void controlTextDidChange(const QString &text);
    void controlTextDidEndEditing();

    void setDelegate(UserBookshelfCellDelegate *delegate) { delegate_.set(delegate); }
    UserBookshelfCellDelegate *delegate() const { return delegate_.get(); }
    std::shared_ptr<CoreBookShelfItem> bookshelfItem() const { return bookshelfItem_; }
    QColor backgroundColor() const;

    QLineEdit *bookshelfTitleBack = nullptr;
    QLineEdit *bookshelfTitleLb = nullptr;
    OrvelButton *removeBtn = nullptr;
    QLabel *orderChanageImageView = nullptr;
    QPointer<TarnoCounterButton> bookshelfItemCount;

private:
    void setBackground(unsigned rgb);
    // The shelf's name in the field: whole while it is edited, otherwise cut
    // with an ellipsis to the field's width so that its start shows.
    void showName();
    // The count's badge at the row's right, as wide as its digits need.
    void placeCount();

    std::shared_ptr<CoreBookShelfItem> bookshelfItem_;
    WeakDelegate<UserBookshelfCellDelegate> delegate_;
    bool isEditing_ = false;
    bool scroll_ = false;
};
