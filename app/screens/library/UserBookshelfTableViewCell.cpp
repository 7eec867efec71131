/*
 * Shows one shelf in a row and switches between a plain look and an editing look.
 * setBookshelfItemBookCount binds the shelf, and setIsEditing decides which controls show and how
 * showName fills the name field. Typing goes into the shelf's editedTitle and on to the delegate,
 * as do the delete button and the end of editing. The count badge is rebuilt by setScroll and
 * placed again whenever its number changes.
 */
#include "UserBookshelfTableViewCell.h"

#include "ColorPalette.h"
#include "CoreBookShelfItem.h"
#include "Images.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "ShelfCountBadge.h"
#include "TarnoCounterButton.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// Switches the one name field between a label and an editor: outside editing it is read-only,
// transparent, takes no focus and lets the mouse through.
void setFieldLook(QLineEdit *field, bool editing)
{
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, editing ? QColor(Qt::white) : QColor(Qt::transparent));
    pal.setColor(QPalette::Text, colorWithHexValue(editing ? 0x006DD3 : 0xF5F5F5, 1.0));
    field->setPalette(pal);
    field->setReadOnly(!editing);
    field->setFocusPolicy(editing ? Qt::StrongFocus : Qt::NoFocus);
    // Not selectable outside editing: clicks reach the row.
    field->setAttribute(Qt::WA_TransparentForMouseEvents, !editing);
}

} // namespace

UserBookshelfTableViewCell::UserBookshelfTableViewCell(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    // Placed in a list's or grid's viewport, which draws with the item
    // roles (Text on Base): this view and what it holds use the window roles
    // whose colours they set.
    setForegroundRole(QPalette::WindowText);
    setBackgroundRole(QPalette::Window);
    setObjectName(kIdentifier);
    setGeometry(frame);
    setAutoFillBackground(true);
    setBackground(0x596C84);

    bookshelfTitleBack = new QLineEdit(this);
    bookshelfTitleBack->setObjectName(QStringLiteral("bookshelfTitleBack"));
    bookshelfTitleBack->setGeometry(0, 0, 125, 40);
    bookshelfTitleBack->setReadOnly(true);
    bookshelfTitleBack->setFocusPolicy(Qt::NoFocus);
    // The frame behind the name; setIsEditing shows it during editing.
    bookshelfTitleBack->hide();

    bookshelfTitleLb = new QLineEdit(this);
    bookshelfTitleLb->setObjectName(QStringLiteral("bookshelfTitleLb"));
    bookshelfTitleLb->setGeometry(5, 7, 115, 15);
    bookshelfTitleLb->setFrame(false);
    QFont font = bookshelfTitleLb->font();
    font.setPixelSize(12);
    bookshelfTitleLb->setFont(font);
    bookshelfTitleLb->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Books dragged onto the row go to the shelf table, not into the name.
    bookshelfTitleLb->setAcceptDrops(false);
    bookshelfTitleBack->setAcceptDrops(false);
    setFieldLook(bookshelfTitleLb, false);

    removeBtn = new OrvelButton(this);
    removeBtn->setObjectName(QStringLiteral("removeBtn"));
    removeBtn->setGeometry(123, 8, 14, 14);
    removeBtn->setNormalImageName(QStringLiteral("lnb_button_delete_normal"));
    removeBtn->setPressedImageName(QStringLiteral("lnb_button_delete_click"));
    removeBtn->setHoverImageName(QStringLiteral("lnb_button_delete_rollover"));
    removeBtn->setFocusedImageName(QStringLiteral("lnb_button_delete_focus"));
    removeBtn->setToolTip(Localized::string(QStringLiteral("libraryToolTipDeleteShelf")));
    removeBtn->hide();

    orderChanageImageView = new QLabel(this);
    orderChanageImageView->setObjectName(QStringLiteral("orderChanageImageView"));
    orderChanageImageView->setGeometry(146, 8, 14, 14);
    orderChanageImageView->setPixmap(Images::named(QStringLiteral("lnb_button_move_normal"), QSize(14, 14)));
    orderChanageImageView->setToolTip(Localized::string(QStringLiteral("libraryToolTipMoveShelf")));
    orderChanageImageView->hide();

    // Makes the first count badge. Later code uses bookshelfItemCount without a null check, so
    // this must stay in the constructor.
    setScroll(false);

    connect(removeBtn, &QAbstractButton::clicked, this, &UserBookshelfTableViewCell::onBtnDeleteBookshelf);
    // textEdited reports just the user's typing, so the setText calls in showName never reach the
    // delegate as a rename.
    connect(bookshelfTitleLb, &QLineEdit::textEdited, this, &UserBookshelfTableViewCell::controlTextDidChange);
    connect(bookshelfTitleLb, &QLineEdit::editingFinished, this, &UserBookshelfTableViewCell::controlTextDidEndEditing);
}

void UserBookshelfTableViewCell::setBackground(unsigned rgb)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colorWithHexValue(rgb, 1.0));
    setPalette(pal);
}

QColor UserBookshelfTableViewCell::backgroundColor() const
{
    return palette().color(QPalette::Window);
}

void UserBookshelfTableViewCell::setScroll(bool scroll)
{
    // The new badge takes over the old one's number and hidden state. isHidden tells an explicit
    // hide from a cell that is merely not on screen yet; on the first call there is no badge,
    // which gives 0 and shown.
    const bool hidden = bookshelfItemCount && bookshelfItemCount->isHidden();
    const quint64 counter = bookshelfItemCount ? bookshelfItemCount->counter() : 0;
    // Any plain pointer to the old badge ends here, so fetch it from bookshelfItemCount after each
    // call.
    delete bookshelfItemCount.data();
    bookshelfItemCount = new TarnoCounterButton(this);
    bookshelfItemCount->setObjectName(QStringLiteral("bookshelfItemCount"));
    scroll_ = scroll;
    bookshelfItemCount->setButtonType(1);
    bookshelfItemCount->setCounter(counter);
    placeCount();
    bookshelfItemCount->setFocusPolicy(Qt::NoFocus);
    bookshelfItemCount->setAttribute(Qt::WA_TransparentForMouseEvents);
    bookshelfItemCount->setVisible(!hidden);
}

bool UserBookshelfTableViewCell::setBookshelfItemBookCount(const std::shared_ptr<CoreBookShelfItem> &shelf,
                                                          qint64 count)
{
    bookshelfItem_ = shelf;
    if (!shelf) {
        bookshelfTitleLb->clear();
        bookshelfItemCount->setCounter(0);
        placeCount();
        return false;
    }
    showName();
    // A shelf that reports no items shows 0 whatever count says. A negative count is raised to 0
    // first, since -1 turned into quint64 would show a huge number.
    bookshelfItemCount->setCounter(shelf->bookshelfItemCount() == 0 ? 0 : quint64(std::max<qint64>(0, count)));
    placeCount();
    return !shelf->name.isEmpty();
}

void UserBookshelfTableViewCell::placeCount()
{
    // With two digits the badge is 30 wide and starts at x 144 (174 - 30); with the scroller its
    // right edge is 152 and it starts at 122.
    placeShelfCount(bookshelfItemCount, kCountRight - (scroll_ ? 22 : 0), 5);
}

void UserBookshelfTableViewCell::setIsEditing(bool editing)
{
    // Set before anything else, because showName picks the whole or the shortened name by it, and
    // an editingFinished arriving during the switch back is then ignored.
    isEditing_ = editing;
    bookshelfTitleBack->setVisible(editing);
    setFieldLook(bookshelfTitleLb, editing);
    showName();
    // Leaving the editing look also returns the row to the deselected colour, so a selected row
    // needs selectCellColor afterwards.
    if (!editing)
        setBackground(0x2E4158);
    bookshelfItemCount->setVisible(!editing);
    removeBtn->setVisible(editing);
    orderChanageImageView->setVisible(editing);
}

void UserBookshelfTableViewCell::showName()
{
    const QString name = bookshelfItem_ ? bookshelfItem_->name : QString();
    if (isEditing_) {
        // setText would move the cursor, so equal text is left alone. The field is filled from
        // name, not from editedTitle.
        if (bookshelfTitleLb->text() != name)
            bookshelfTitleLb->setText(name);
        return;
    }
    // A line edit scrolls a long text to its end; shown, not edited, the
    // name reads from its start.
    const QMargins margins = bookshelfTitleLb->textMargins();
    // Without text margins the 115 wide field leaves 111 for the name.
    const int room = bookshelfTitleLb->width() - margins.left() - margins.right() - 4;
    bookshelfTitleLb->setText(bookshelfTitleLb->fontMetrics().elidedText(name, Qt::ElideRight, room));
    bookshelfTitleLb->setCursorPosition(0);
}

void UserBookshelfTableViewCell::selectCellColor()
{
    setBackground(0x596C84);
}

void UserBookshelfTableViewCell::deselectCellColor()
{
    setBackground(0x2E4158);
}

// Call it after setIsEditing(true), as the field is read-only before. The cursor goes to the end
// of the name with nothing selected.
void UserBookshelfTableViewCell::readyToEditTextField()
{
    bookshelfTitleLb->setFocus();
    bookshelfTitleLb->end(false);
}

void UserBookshelfTableViewCell::onBtnDeleteBookshelf()
{
    if (auto *d = delegate(); d && bookshelfItem_)
        d->deleteBookShelf(bookshelfItem_);
}

void UserBookshelfTableViewCell::controlTextDidChange(const QString &text)
{
    // Typing changes editedTitle and leaves name as it is; taking over the new title is left to
    // the delegate.
    if (!isEditing_ || !bookshelfItem_)
        return;
    bookshelfItem_->editedTitle = text;
    if (auto *d = delegate())
        d->editedTitleBookShelf(bookshelfItem_);
}

void UserBookshelfTableViewCell::controlTextDidEndEditing()
{
    // A line edit reports the end of editing on Return and on loss of focus, so the delegate may
    // hear of it more than once.
    if (!isEditing_)
        return;
    if (auto *d = delegate())
        d->editUserBookShelf();
}
