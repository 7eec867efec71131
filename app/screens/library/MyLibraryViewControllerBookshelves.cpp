// The library's bookshelf sidebar: the shelves, their tables, and moving books to another shelf.
#include "MyLibraryViewController.h"

#include "AlertPanelParts.h"
#include "AuthorPublishingTableRowView.h"
#include "BasicBookshelfTableCellView.h"
#include "ColorPalette.h"
#include "CoreBookInfo.h"
#include "CoreBookShelfItem.h"
#include "CoreDataManager.h"
#include "FrameGeometry.h"
#include "MoveBookshelfTableCellView.h"
#include "MyLibraryKCollectionViewController.h"
#include "MyLibraryProcess.h"
#include "MyLibraryProcessStep.h"
#include "MyLibraryTableViewController.h"
#include "MyLibraryViewControllerPrivate.h"
#include "OrvelButton.h"
#include "TarnoCounterButton.h"
#include "UserBookshelfTableViewCell.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace MyLibraryViewControllerParts;

// ---- shelves ---------------------------------------------------------------

QString MyLibraryViewController::bookshelfNameProblem(const QString &name, const QStringList &userShelfNames)
{
    // The first check that fails supplies the text to show, and an empty string means the name may
    // be used. The names come from the caller, so the check reads no shelf data and changes
    // nothing.
    if (name.isEmpty())
        return QStringLiteral("책장명은 한글자 이상 입력하셔야 합니다.");
    // \s takes every Unicode white space, as the platform's expressions do.
    static const QRegularExpression special(QStringLiteral(".*[^A-Za-z\\x{3131}-\\x{D7A3}0-9\\-\\s].*"),
                                            QRegularExpression::UseUnicodePropertiesOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    // One character outside the allowed set is enough, wherever it stands: "책장-1" passes, while
    // "책장_1" is refused for its underscore. The Hangul part is a single unbroken range, so
    // whatever lies between its two ends passes as well.
    if (special.match(name).hasMatch())
        return QStringLiteral("책장명은 특수문자를 사용하실 수 없습니다.");
    // The comparison is exact, case and blanks included, so "Novel" and "novel" may stand side by
    // side.
    if (userShelfNames.contains(name))
        return QStringLiteral("동일한 책장명은 추가 하실 수 없습니다.");
    return QString();
}

// Returns the text of the problem, or an empty string when there is nothing to report. An empty
// result does not prove that a shelf was made: it also comes back while another addition is under
// way, and when the manager does not take the shelf.
QString MyLibraryViewController::onBtnAddUserbookshelf(const QString &name)
{
    auto &manager = CoreDataManager::sharedInstance();
    QStringList names;
    for (const auto &shelf : manager.GetUserBookShelfList())
        names << shelf->name;
    const QString problem = bookshelfNameProblem(name, names);
    if (!problem.isEmpty())
        return problem; // the entry stays open with the text
    // A second call arriving before the first has finished stops here, so one entry cannot make
    // two shelves. closeAddUserbookshelfEntry clears the flag again.
    if (isAddUserBookShelf_)
        return QString();
    isAddUserBookShelf_ = true;
    // The second argument is the number of user shelves there are now, which is also the row after
    // the last one: with three shelves in rows 0 to 2, the new one gets 3.
    auto shelf = std::make_shared<CoreBookShelfItem>(name, int(names.size()), 0);
    if (manager.AddBookShelf(shelf)) {
        // The list is fetched again and the tables are filled before the sidebar is measured, so
        // the new row is there when its height is set.
        userBookShelfList_ = manager.GetUserBookShelfList();
        reloadShelfTables();
        updateBookShelfUI();
    }
    // Reached whether or not the manager took the shelf. It must run on both ways out, because it
    // is what resets isAddUserBookShelf_; left set, that flag would turn every later addition
    // away.
    closeAddUserbookshelfEntry();
    return QString();
}

// The form without a name takes the text from the entry field and puts a problem on a panel. The
// field keeps its text then, so the reader can correct it.
void MyLibraryViewController::onBtnAddUserbookshelf()
{
    const QString problem = onBtnAddUserbookshelf(bookshelfAddTitleTextField->text());
    if (!problem.isEmpty())
        showOneLinePanel(problem);
}

// The "+" row and the name entry take each other's place in the column. The field is disabled
// while the entry is closed, so it has to be enabled before it is given the focus: a disabled
// widget does not take the keyboard.
void MyLibraryViewController::onBtnAddUserbookshelfMode()
{
    addBookshelfView->hide();
    userBookshelfAddViewBase->show();
    bookshelfAddTitleTextField->setEnabled(true);
    bookshelfAddTitleTextField->setFocus();
}

// Ends an addition, finished or given up, and puts the sidebar back as it was before the entry
// opened. The "+" row returns only while the shelves are unfolded, since a folded section hides it
// too.
void MyLibraryViewController::closeAddUserbookshelfEntry()
{
    userBookshelfAddViewBase->hide();
    bookshelfAddTitleTextField->clear();
    bookshelfAddTitleTextField->setEnabled(false);
    addBookshelfView->setVisible(!isMyBook_);
    isAddUserBookShelf_ = false;
}

void MyLibraryViewController::cancelAddUserbookshelf()
{
    closeAddUserbookshelfEntry();
}

// Turns the selected index into a shelf. Any index outside the user shelves, -1 above all, means
// the default shelf, so a stale index falls back to that one instead of reading past the list.
std::shared_ptr<CoreBookShelfItem> MyLibraryViewController::shownShelf() const
{
    auto &manager = CoreDataManager::sharedInstance();
    const auto &shelves = manager.GetUserBookShelfList();
    if (selectedUserBookShelfIndex_ >= 0 && selectedUserBookShelfIndex_ < shelves.size())
        return shelves.at(selectedUserBookShelfIndex_);
    return manager.GetDefaultBookShlef();
}

// The default shelf has no row among the user shelves and is written as -1, both here and in the
// manager. The manager's view set is emptied before doStart, so the screen does not start again
// with the set that was open.
void MyLibraryViewController::onBtnSelectDefaultbookshelf()
{
    selectedUserBookShelfIndex_ = -1;
    CoreDataManager::sharedInstance().SetCurrentSelectedShelfIndex(-1);
    CoreDataManager::sharedInstance().setCurrentViewSetId(QString(), 0);
    doStart(); // leaves set, edit and search mode first
}

// A negative row stands for the default shelf, and a row past the end is ignored. With three
// shelves, 2 picks the last one, 3 does nothing and -1 goes back to the default shelf.
void MyLibraryViewController::selectUserBookShelf(qint64 row)
{
    const auto &shelves = CoreDataManager::sharedInstance().GetUserBookShelfList();
    if (row >= shelves.size())
        return;
    // Only the manager's index is set here. selectedUserBookShelfIndex_ is not touched before
    // doStart runs.
    CoreDataManager::sharedInstance().SetCurrentSelectedShelfIndex(row < 0 ? -1 : row);
    doStart();
}

// Folds and unfolds the user shelves. isMyBook_ is true while they are folded, and
// updateBookShelfUI turns that into heights and visibility.
void MyLibraryViewController::openMyBookshelves()
{
    isMyBook_ = !isMyBook_;
    myBookshelvesButton->setPressedImageName(QString());
    updateBookShelfUI();
}

void MyLibraryViewController::deleteBookShelf(const std::shared_ptr<CoreBookShelfItem> &shelf)
{
    auto &manager = CoreDataManager::sharedInstance();
    // Held here: the caller's pointer may be the list entry that the deletion removes.
    const std::shared_ptr<CoreBookShelfItem> keep = shelf;
    // A refused deletion leaves the lists, the selection and the screen as they were.
    if (!keep || !manager.DeleteBookShelf(keep))
        return;
    userBookShelfList_ = manager.GetUserBookShelfList();
    // The screen goes back to the default shelf even when the deleted shelf was not the one shown.
    // Rows after the deleted one move up, so an index kept from before could name a different
    // shelf.
    currentBookShelf_ = manager.GetDefaultBookShlef();
    selectedUserBookShelfIndex_ = -1;
    manager.SetCurrentSelectedShelfIndex(-1);
    // The index is reset before this, because the cells take their selected colour from it as they
    // are filled.
    reloadShelfTables();
    updateBookShelfUI();
    doStart();
}

// Applies the name typed into a shelf's cell. An unchanged name skips ChangeTitle, and a new one
// does not pass through bookshelfNameProblem.
void MyLibraryViewController::editedTitleBookShelf(const std::shared_ptr<CoreBookShelfItem> &shelf)
{
    if (!shelf)
        return;
    // Renaming takes any name, as the reader types it.
    if (shelf->name != shelf->editedTitle)
        shelf->ChangeTitle(shelf->editedTitle);
    userBookShelfList_ = CoreDataManager::sharedInstance().GetUserBookShelfList();
    // The move list shows its own copy of the names on its buttons, so it has to be filled again.
    // The sidebar's table is not reloaded here.
    reloadMoveTable();
}

void MyLibraryViewController::editUserBookShelf()
{
    // A press on the done button hands the keyboard to the window around
    // it, which ends the editing of a shelf's name just before the button
    // sees the press: the click that follows ends edit mode, so the name
    // leaves that to it instead of ending edit mode and the click starting
    // it again.
    if (isUserTableViewEditMode_ && (QApplication::mouseButtons() & Qt::LeftButton) &&
        bookshelfEditButton->underMouse() && !bookshelfEditButton->isDown())
        return;
    // The flag turns before anything is redrawn, since each cell is told whether it is being
    // edited while the table is filled.
    isUserTableViewEditMode_ = !isUserTableViewEditMode_;
    if (isUserTableViewEditMode_) {
        bookshelfEditButton->setNormalImageName(QStringLiteral("lnb_button_edit_normal"));
        bookshelfEditButton->setHoverImageName(QStringLiteral("lnb_button_edit_rollover"));
        bookshelfEditButton->setFocusedImageName(QStringLiteral("lnb_button_edit_focus"));
        bookshelfEditButton->setPressedImageName(QStringLiteral("lnb_button_edit_click"));
        // The tip names what the next press does: in edit mode it ends the editing, outside it
        // starts it. The pictures are exchanged together with it.
        setTip(bookshelfEditButton, "libraryToolTipShelfEditDone");
    } else {
        setPictures(bookshelfEditButton, QStringLiteral("lnb_button_finishediting"));
        setTip(bookshelfEditButton, "libraryToolTipShelfEdit");
    }
    bookshelfEditButton->mouseExited();
    bookshelfEditButton->update();
    updateBookShelfUI();
    userBookShelfList_ = CoreDataManager::sharedInstance().GetUserBookShelfList();
    reloadUserShelfTable();
}

// Moves a shelf to another row and returns what the manager says of it. Nothing is tried while a
// set is open, or when the starting row is no shelf or the target is negative.
bool MyLibraryViewController::reorderBookShelf(qint64 fromRow, qint64 toRow)
{
    auto &manager = CoreDataManager::sharedInstance();
    // A copy of the list, not a reference: the shelves are looked up by their old rows even though
    // the manager changes the order below.
    const auto shelves = manager.GetUserBookShelfList();
    if (isSetBookMode_ || fromRow < 0 || fromRow >= shelves.size() || toRow < 0)
        return false;
    const auto shown = selectedUserBookShelfIndex_ >= 0 && selectedUserBookShelfIndex_ < shelves.size()
                           ? shelves.at(selectedUserBookShelfIndex_)
                           : nullptr;
    // A target past the end means the last place. A shelf dropped below four others arrives with
    // row 4, which is cut to 3.
    const bool moved = manager.ChangeBookShelfSeq(shelves.at(fromRow), std::min<qint64>(toRow, shelves.size() - 1));
    userBookShelfList_ = manager.GetUserBookShelfList();
    // The index names the shelf shown; it follows that shelf to its new row,
    // or the sidebar would mark, and books would move from, another shelf.
    if (shown) {
        // The shelf is found by its pointer. If B is shown at row 1 of A, B, C and the new order
        // is B, C, A, the index becomes 0. When the default shelf is shown there is nothing to
        // follow and -1 stays.
        selectedUserBookShelfIndex_ = userBookShelfList_.indexOf(shown);
        manager.SetCurrentSelectedShelfIndex(selectedUserBookShelfIndex_);
    }
    reloadShelfTables();
    return moved;
}

// Both ways of moving books end here: the move list through moveSelectionToShelf, and a drop
// through tableViewAcceptDrop. A missing shelf, or the same shelf twice, ends it before any book
// is touched. The selection itself is not cleared here.
void MyLibraryViewController::moveSelection(const std::shared_ptr<CoreBookShelfItem> &from,
                                            const std::shared_ptr<CoreBookShelfItem> &to)
{
    if (!from || !to || from == to)
        return;
    // The loop walks a copy of the selection, so a change to selectBooksArray_ while books are
    // moving cannot disturb it. No selection at all counts as an empty one.
    const MyLibrarySelection chosen = selectBooksArray_ ? *selectBooksArray_ : MyLibrarySelection();
    const auto node = myLibraryProcess.myLibraryData();
    for (const auto &picked : chosen) {
        // The selection holds what was picked, but the move needs the entry that is on view now,
        // so that is looked up by its id. A picked book no longer shown gives null and is passed
        // over.
        const auto entry = picked ? shownEntry(picked->uniqueId) : nullptr;
        // A book that did not move stays in view.
        if (!entry || !from->MoveBook(*to, entry))
            continue;
        // A moved book has to leave both the process data and the array on view. Left in either,
        // it could still be treated as a book of the shelf it came from.
        if (node)
            node->removeItem(entry);
        currentBooksArray_.removeAll(entry);
    }
    // The last book has left the shelf.
    if (currentBooksArray_.isEmpty())
        bookShelfComplete();
    // Type 0 is drawn by the collection controller and other types by the table controller. If the
    // collection controller does not exist yet, the table controller is reloaded even for type 0.
    if (listType_ == 0 && collecionViewKController_)
        collecionViewKController_->reloadData(currentBooksArray_);
    else if (tableViewController_)
        tableViewController_->reloadData(currentBooksArray_);
    // The counts beside the shelves have changed on both sides of the move, so all three tables
    // are filled again.
    reloadShelfTables();
    reportSelectionAgain();
}

// Takes the shelf's id rather than a row, so a change in the order of the shelves between showing
// the list and the click does not send books elsewhere.
void MyLibraryViewController::moveSelectionToShelf(const QString &bookshelfId)
{
    auto &manager = CoreDataManager::sharedInstance();
    std::shared_ptr<CoreBookShelfItem> target;
    // An empty id means the default shelf, which is what row 0 of the move list carries. The
    // default shelf's own id is understood too.
    if (bookshelfId.isEmpty() || (manager.GetDefaultBookShlef() && manager.GetDefaultBookShlef()->bookshelfId == bookshelfId))
        target = manager.GetDefaultBookShlef();
    for (const auto &shelf : manager.GetUserBookShelfList())
        if (!bookshelfId.isEmpty() && shelf->bookshelfId == bookshelfId)
            target = shelf;
    if (!target)
        return; // deleted meanwhile
    const auto shown = shownShelf();
    if (target == shown)
        return; // the shelf shown: nothing moves and the list stays open
    moveSelection(shown, target);
    // The flag goes down together with the list. Left up, it would make the next press on the menu
    // button close a list that is already hidden, and a second press would be needed to open it.
    isBookShelfButtonClick_ = false;
    moveBookshelfViewBase->hide();
    // The selection is emptied only after moveSelection has read it. Listeners are then told
    // again, since the report made inside moveSelection still counted the books picked.
    if (selectBooksArray_)
        selectBooksArray_->clear();
    reportSelectionAgain();
}

// The button is a direct child of its cell, and the cell carries the id of its shelf. A null
// button, or one with another kind of parent, is ignored.
void MyLibraryViewController::moveMenuClick(QWidget *button)
{
    auto *cell = button ? qobject_cast<MoveBookshelfTableCellView *>(button->parentWidget()) : nullptr;
    if (!cell)
        return;
    moveSelectionToShelf(cell->bookshelfId());
}

// Each call turns the list on or off. Opening fills it first and places it next, so it appears
// with the current shelves and at its final size, and is then raised above its siblings.
void MyLibraryViewController::bookShelfMoveMenu(QWidget *sender)
{
    isBookShelfButtonClick_ = !isBookShelfButtonClick_;
    if (!isBookShelfButtonClick_) {
        moveBookshelfViewBase->hide();
        return;
    }
    reloadMoveTable();
    moveListSender_ = sender;
    placeMoveList();
    moveBookshelfViewBase->show();
    moveBookshelfViewBase->raise();
}

void MyLibraryViewController::placeMoveList()
{
    // The height is worked out from the user shelves only. The extra row for the default shelf is
    // part of the fixed 47 below.
    const int n = int(CoreDataManager::sharedInstance().GetUserBookShelfList().size());
    const qreal height = view_->height();
    const qreal senderX = moveListSender_ ? moveListSender_->mapTo(headPannel, QPoint(0, 0)).x() : 0;
    // The frame counts from the bottom edge. Its 47 is one more row of 30 and the 17 of the
    // layout's upper and lower margins. With 4 shelves on a screen 700 high, it starts at 700 - 42
    // - 50 - 120 - 5 = 483 and is 167 high, so its upper edge is at 650, 50 below the top. More
    // shelves lengthen it downwards and leave that edge in place.
    const QRectF frame(senderX + 205, height - 42 - 50 - n * 30 - 5, 130, n * 30 + 47);
    // A list taller than the screen is cut to it and scrolls; the screen
    // changing size while it is open cuts or lengthens it again.
    const QRect rect = FrameGeometry::fromBottomLeft(frame, height).intersected(view_->rect());
    moveBookshelfViewBase->setGeometry(rect);
}

// ---- the sidebar -----------------------------------------------------------

namespace {

// Makes a plain coloured area. The parent owns it, so callers keep the pointer without deleting
// it.
QWidget *filled(QWidget *parent, const char *name, unsigned rgb, qreal alpha = 1.0)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    AlertPanelParts::setFill(w, colorWithHexValue(rgb, alpha));
    return w;
}

// The common base of the three shelf tables: one column, no headers, rows of a fixed height, and
// cells that are widgets laid over an empty model. Callers then change the selection, scrolling
// and drops where a table differs.
QTableView *shelfTable(QWidget *parent, const char *name, int rowHeight)
{
    auto *table = new QTableView(parent);
    table->setObjectName(QLatin1String(name));
    // A view does not own its model, so the table is made the parent and takes the model with it
    // when it goes. setTableRowCount relies on the model being of this type.
    table->setModel(new QStandardItemModel(0, 1, table));
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    // The one column is as wide as the list, however narrow its scroller
    // leaves it: a wider one would run under the scroller and cut the rows.
    table->horizontalHeader()->setMinimumSectionSize(1);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Heights elsewhere are rows multiplied by this number, so a table's row height and the sum
    // that sizes it have to change together.
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control: moving from row to row, it would
    // show every shelf on its way and never leave the list. The arrows
    // move between the shelves.
    table->setTabKeyNavigation(false);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Drags are ours (the screen's event filter). The mode goes first: it
    // turns the table's drop acceptance off, which would leave the shelves
    // deaf to books dragged onto them.
    table->setDragDropMode(QAbstractItemView::NoDragDrop);
    table->setAcceptDrops(true);
    table->viewport()->setAcceptDrops(true);
    // The sidebar's colour shows through. A palette, not a style sheet: a
    // style sheet would restyle the cells' own fields as well.
    QPalette pal = table->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    table->setPalette(pal);
    table->viewport()->setAutoFillBackground(false);
    return table;
}

} // namespace

// Builds the column from top to bottom in the order the widgets are added. Heights are fixed,
// except that the user shelves get theirs from updateBookShelfUI, and the stretch at the end takes
// whatever room is left.
void MyLibraryViewController::buildSidebar(QWidget *parent)
{
    libraryEditPannel = filled(parent, "libraryEditPannel", 0x2E4158);
    libraryEditPannel->setFixedWidth(180);
    auto *column = new QVBoxLayout(libraryEditPannel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    libraryEditHeader = filled(libraryEditPannel, "libraryEditHeader", 0x233146);
    libraryEditHeader->setFixedHeight(50);
    column->addWidget(libraryEditHeader);

    basicBookshelvesTableView = shelfTable(libraryEditPannel, "basicBookshelvesTableView", 40);
    basicBookshelvesTableView->setFixedHeight(40);
    // Choosing this row is the work of the button in its cell, so the table keeps no selection of
    // its own.
    basicBookshelvesTableView->setSelectionMode(QAbstractItemView::NoSelection);
    basicBookshelvesTableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its one row is a button, which takes the keyboard itself.
    basicBookshelvesTableView->setFocusPolicy(Qt::NoFocus);
    column->addWidget(basicBookshelvesTableView);
    libraryEditSeparator1 = filled(libraryEditPannel, "libraryEditSeparator1", 0x596C84);
    libraryEditSeparator1->setFixedHeight(1);
    column->addWidget(libraryEditSeparator1);

    auto *heading = new QWidget(libraryEditPannel);
    heading->setFixedHeight(40);
    myBookshelvesButton = new TarnoCounterButton(heading);
    myBookshelvesButton->setObjectName(QStringLiteral("myBookshelvesButton"));
    myBookshelvesButton->setText(QStringLiteral("내 책장"));
    myBookshelvesButton->setBackgroundColor(colorWithHexValue(0x324056, 1.0));
    // The edit button ends where the shelves' counts and the "+" button
    // end, clear of the sidebar's edge.
    const int right = UserBookshelfTableViewCell::kCountRight;
    // The two buttons of the heading meet at right - 30: the wide one ends there and the edit
    // button takes the last 30.
    myBookshelvesButton->setGeometry(0, 0, right - 30, 40);
    bookshelfEditButton = headButton(heading, "bookshelfEditButton");
    setPictures(bookshelfEditButton, QStringLiteral("lnb_button_finishediting"));
    bookshelfEditButton->setGeometry(right - 30, 5, 30, 30);
    setTip(bookshelfEditButton, "libraryToolTipShelfEdit");
    // A click leaves the keyboard with a shelf's name field: its editing
    // does not end (and leave edit mode) just before the click leaves it too.
    bookshelfEditButton->setFocusPolicy(Qt::TabFocus);
    column->addWidget(heading);

    userBookshelfTableView = shelfTable(libraryEditPannel, "userBookshelfTableView", 31);
    // Mouse and drag events of a scrolling view arrive at its viewport, so the filter is set there
    // and not on the table. The default shelf's table gets it too, because books can be dropped on
    // it.
    userBookshelfTableView->viewport()->installEventFilter(this);
    column->addWidget(userBookshelfTableView);
    basicBookshelvesTableView->viewport()->installEventFilter(this);

    addBookshelfView = filled(libraryEditPannel, "addBookshelfView", 0x324056);
    addBookshelfView->setFixedHeight(30);
    addBookshelfModeButton = headButton(addBookshelfView, "addBookshelfModeButton", QStringLiteral("책장 추가"));
    setPictures(addBookshelfModeButton, QStringLiteral("lnb_button_addbookshelf"));
    addBookshelfModeButton->setBackgroundColor(colorWithHexValue(0x324056, 1.0));
    addBookshelfModeButton->setGeometry(0, 0, 150, 30);
    // The label and the "+" picture are two buttons side by side in one row. Both are connected to
    // the same slot, so either opens the name entry.
    addBookshelfButton = headButton(addBookshelfView, "addBookshelfButton");
    setPictures(addBookshelfButton, QStringLiteral("lnb_button_add"));
    addBookshelfButton->setGeometry(UserBookshelfTableViewCell::kCountRight - 24, 3, 24, 24);
    setTip(addBookshelfButton, "libraryToolTipAddShelf");
    column->addWidget(addBookshelfView);

    userBookshelfAddViewBase = new QWidget(libraryEditPannel);
    userBookshelfAddViewBase->setObjectName(QStringLiteral("userBookshelfAddViewBase"));
    userBookshelfAddViewBase->setFixedHeight(30);
    bookshelfAddTitleView = filled(userBookshelfAddViewBase, "bookshelfAddTitleView", 0xCCDAE7);
    bookshelfAddTitleView->setGeometry(5, 3, 170, 24);
    bookshelfAddTitleTextField = new QLineEdit(bookshelfAddTitleView);
    bookshelfAddTitleTextField->setObjectName(QStringLiteral("bookshelfAddTitleTextField"));
    bookshelfAddTitleTextField->setFrame(false);
    bookshelfAddTitleTextField->setGeometry(4, 2, 162, 20);
    QPalette namePal = bookshelfAddTitleTextField->palette();
    namePal.setColor(QPalette::Base, colorWithHexValue(0xCCDAE7, 1.0));
    namePal.setColor(QPalette::Text, QColor(Qt::black));
    bookshelfAddTitleTextField->setPalette(namePal);
    bookshelfAddTitleTextField->installEventFilter(this);
    // The entry starts closed, in the same state closeAddUserbookshelfEntry leaves behind: hidden,
    // with its field disabled.
    bookshelfAddTitleTextField->setEnabled(false);
    userBookshelfAddViewBase->hide();
    column->addWidget(userBookshelfAddViewBase);

    libraryEditSeparator2 = filled(libraryEditPannel, "libraryEditSeparator2", 0x596C84);
    libraryEditSeparator2->setFixedHeight(1);
    column->addWidget(libraryEditSeparator2);
    column->addStretch(1);

    connect(myBookshelvesButton, &QAbstractButton::clicked, this, &MyLibraryViewController::openMyBookshelves);
    connect(bookshelfEditButton, &QAbstractButton::clicked, this, &MyLibraryViewController::onBtnEditUserbookshelf);
    connect(addBookshelfModeButton, &QAbstractButton::clicked, this,
            &MyLibraryViewController::onBtnAddUserbookshelfMode);
    connect(addBookshelfButton, &QAbstractButton::clicked, this, &MyLibraryViewController::onBtnAddUserbookshelfMode);
    // While the alert is up, Enter closes it. Without this test the same key would submit the same
    // name again. The alert has to exist before the first Enter in the field.
    connect(bookshelfAddTitleTextField, &QLineEdit::returnPressed, this, [this] {
        if (searchEmptyBookAlert->isVisible())
            addUserBookShelfEmptyAlertClose();
        else
            onBtnAddUserbookshelf();
    });
    // The selection model belongs to the model set in shelfTable. Giving the table another model
    // later would bring a new selection model, and this connection would no longer hear the
    // reader's choice.
    connect(userBookshelfTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(userBookshelfTableView); });
}

// The list is a child of the screen's view outside the sidebar's layout, and it stays hidden until
// bookShelfMoveMenu places and shows it.
void MyLibraryViewController::buildMoveList()
{
    moveBookshelfViewBase = filled(view_, "moveBookshelfViewBase", 0xFFFFFF);
    auto *layout = new QVBoxLayout(moveBookshelfViewBase);
    // The margins fit the numbers in placeMoveList: 8 above and 9 below make its 17, and 10 on
    // each side of a frame 130 wide leave the 110 of a cell.
    layout->setContentsMargins(10, 8, 10, 9);
    moveBookshelfScrollView = filled(moveBookshelfViewBase, "moveBookshelfScrollView", 0xFFFFFF);
    auto *inner = new QVBoxLayout(moveBookshelfScrollView);
    inner->setContentsMargins(0, 0, 0, 0);
    moveBookshelfTableView = shelfTable(moveBookshelfScrollView, "moveBookshelfTableView", 30);
    moveBookshelfTableView->setSelectionMode(QAbstractItemView::NoSelection);
    // shelfTable turns drops on for every table it makes. Books reach this list by a click on a
    // cell's button, so they are turned off again.
    moveBookshelfTableView->setAcceptDrops(false);
    moveBookshelfTableView->viewport()->setAcceptDrops(false);
    inner->addWidget(moveBookshelfTableView);
    layout->addWidget(moveBookshelfScrollView);
    moveBookshelfViewBase->hide();
}

// Sets the sidebar as if the shelves were unfolded, then takes back what folding hides. It needs
// the widgets of buildSidebar, and runs again whenever the number of shelves or the folding
// changes.
void MyLibraryViewController::updateBookShelfUI()
{
    myBookshelvesButton->setButtonType(3);
    myBookshelvesButton->setStatus(1);
    myBookshelvesButton->setCounter(0);
    addBookshelfView->setVisible(!userBookshelfAddViewBase->isVisible());
    const auto &shelves = CoreDataManager::sharedInstance().GetUserBookShelfList();
    // The header takes 50, and 200 is kept for the other fixed rows, which need 112. In a sidebar
    // 700 high this leaves 450: 14 shelves take 434 and fit, 15 would take 465 and scroll within
    // 450. A very low sidebar gives a negative number, which is cut to 0 below.
    const int room = libraryEditPannel->height() - 50 - 200;
    const int rows = int(shelves.size()) * 31;
    if (rows >= room) {
        userBookshelfTableView->setFixedHeight(std::max(0, room));
        isUserBookTableViewScroll_ = true;
    } else {
        userBookshelfTableView->setFixedHeight(rows);
        isUserBookTableViewScroll_ = false;
    }
    // The cells are filled after the scroll flag is decided, because each one is handed that flag.
    reloadUserShelfTable();
    if (isMyBook_) {
        myBookshelvesButton->setStatus(0);
        addBookshelfView->hide();
        userBookshelfAddViewBase->hide();
        // Overrides the height set above. The rows themselves are kept, so unfolding only has to
        // size the table again.
        userBookshelfTableView->setFixedHeight(0);
    }
    userBookshelfTableView->setVisible(!isMyBook_);
}

void MyLibraryViewController::setTableRowCount(QTableView *table, int rows)
{
    // Rows are added and removed, never reset, so the cells of the rows
    // that stay are reused for whatever shelf their row shows now.
    static_cast<QStandardItemModel *>(table->model())->setRowCount(rows);
}

int MyLibraryViewController::numberOfRowsInTableView(const QTableView *table) const
{
    const auto &shelves = CoreDataManager::sharedInstance().GetUserBookShelfList();
    if (table == userBookshelfTableView)
        return int(shelves.size());
    // One row more than there are user shelves: row 0 is the default shelf, and user shelf n
    // stands in row n + 1.
    if (table == moveBookshelfTableView)
        return int(shelves.size()) + 1;
    if (table == basicBookshelvesTableView)
        return 1;
    return 0;
}

// Only the user shelves have a row view around their cell. An existing one is returned as it is,
// so a reload does not build the row again.
QWidget *MyLibraryViewController::tableViewRowViewForRow(QTableView *table, int row)
{
    if (table != userBookshelfTableView)
        return nullptr;
    const QModelIndex index = table->model()->index(row, 0);
    if (auto *reused = qobject_cast<AuthorPublishingTableRowView *>(table->indexWidget(index)))
        return reused;
    auto *rowView = new AuthorPublishingTableRowView;
    rowView->setObjectName(QStringLiteral("UTHORPUBLISHING_TABLE_ROW_VIEW"));
    // The table takes ownership of the widget here and deletes it with its row, which is why it is
    // made without a parent.
    table->setIndexWidget(index, rowView);
    return rowView;
}

// Makes the cell of a row if there is none, then fills it with the shelf that row shows now.
// Reused and new cells take the same path, so anything that differs between shelves has to be set
// each time. Rows outside the table give null.
QWidget *MyLibraryViewController::tableViewViewForTableColumnRow(QTableView *table, int row)
{
    auto &manager = CoreDataManager::sharedInstance();
    const auto &shelves = manager.GetUserBookShelfList();
    const QModelIndex index = table->model()->index(row, 0);
    if (table == userBookshelfTableView) {
        if (row < 0 || row >= shelves.size())
            return nullptr;
        auto *rowView = tableViewRowViewForRow(table, row);
        auto *cell = rowView->findChild<UserBookshelfTableViewCell *>();
        if (!cell) {
            cell = new UserBookshelfTableViewCell(QRect(0, 0, 180, 30), rowView);
            // The row view is on screen already: a child made now stays
            // hidden unless it is shown itself.
            cell->show();
        }
        const auto &shelf = shelves.at(row);
        cell->setScroll(isUserBookTableViewScroll_);
        cell->setDelegate(this);
        cell->setBookshelfItemBookCount(shelf, shelf->bookCount);
        cell->setIsEditing(isUserTableViewEditMode_);
        // The marked row comes from the index and not from the table's own selection.
        if (row == selectedUserBookShelfIndex_)
            cell->selectCellColor();
        else
            cell->deselectCellColor();
        cell->setInsertPointDefaultColor();
        return cell;
    }
    if (table == moveBookshelfTableView) {
        // The last valid row equals the number of shelves, because of the default shelf on top.
        // With 3 shelves, row 3 is valid and shows the shelf at 2.
        if (row < 0 || row > shelves.size())
            return nullptr;
        auto *cell = qobject_cast<MoveBookshelfTableCellView *>(table->indexWidget(index));
        if (!cell) {
            cell = new MoveBookshelfTableCellView(QRect(0, 0, 110, 30));
            // Connected only when the cell is made, so a reused cell does not answer one click
            // several times. The guarded pointer becomes null if the button is deleted, and
            // moveMenuClick ignores null.
            connect(cell->cellClickButton, &QAbstractButton::clicked, this,
                    [this, button = QPointer<QWidget>(cell->cellClickButton)] { moveMenuClick(button); });
            table->setIndexWidget(index, cell);
        }
        if (row == 0) {
            cell->setButtonTitle(QStringLiteral("기본 책장"));
            // An empty id is how moveSelectionToShelf recognises the default shelf.
            cell->setBookshelfId(QString());
        } else {
            cell->setButtonTitle(shelves.at(row - 1)->name);
            cell->setBookshelfId(shelves.at(row - 1)->bookshelfId);
        }
        return cell;
    }
    if (table == basicBookshelvesTableView) {
        if (row != 0)
            return nullptr;
        auto *cell = qobject_cast<BasicBookshelfTableCellView *>(table->indexWidget(index));
        if (!cell) {
            cell = new BasicBookshelfTableCellView(QRect(0, 0, 150, 40));
            connect(cell->basicBookshelvesButton, &QAbstractButton::clicked, this,
                    &MyLibraryViewController::onBtnSelectDefaultbookshelf);
            table->setIndexWidget(index, cell);
        }
        if (selectedUserBookShelfIndex_ < 0)
            cell->selectCellColor();
        else
            cell->deselectCellColor();
        const auto shelf = manager.GetDefaultBookShlef();
        // The count is raised to at least 0 before it becomes unsigned: -1 would otherwise turn
        // into an enormous number. A missing default shelf shows 0.
        cell->setButtonCount(shelf ? quint64(std::max<qint64>(0, shelf->bookCount)) : 0);
        return cell;
    }
    return nullptr;
}

void MyLibraryViewController::reloadUserShelfTable()
{
    // Rows going away change the table's selection: that is no reader's choice.
    const QSignalBlocker blocker(userBookshelfTableView->selectionModel());
    // Rows are counted and filled first and the selection is set last, so selectRow finds its row.
    // The blocker holds to the end of the method. Otherwise the selection made here would come
    // back through tableViewSelectionDidChange and start the screen again.
    const int rows = numberOfRowsInTableView(userBookshelfTableView);
    setTableRowCount(userBookshelfTableView, rows);
    for (int row = 0; row < rows; ++row)
        tableViewViewForTableColumnRow(userBookshelfTableView, row);
    userBookshelfTableView->clearSelection();
    // With the default shelf shown, the index is -1 and no row stays selected.
    if (selectedUserBookShelfIndex_ >= 0 && selectedUserBookShelfIndex_ < rows)
        userBookshelfTableView->selectRow(int(selectedUserBookShelfIndex_));
}

void MyLibraryViewController::reloadMoveTable()
{
    const int rows = numberOfRowsInTableView(moveBookshelfTableView);
    setTableRowCount(moveBookshelfTableView, rows);
    for (int row = 0; row < rows; ++row)
        tableViewViewForTableColumnRow(moveBookshelfTableView, row);
}

// The full refresh after shelves or their counts change. It takes the list again from the manager
// first.
void MyLibraryViewController::reloadShelfTables()
{
    userBookShelfList_ = CoreDataManager::sharedInstance().GetUserBookShelfList();
    setTableRowCount(basicBookshelvesTableView, 1);
    tableViewViewForTableColumnRow(basicBookshelvesTableView, 0);
    reloadUserShelfTable();
    // The move list follows the shelves, so a row never stands for another shelf.
    reloadMoveTable();
}

// Gives null for a row without a cell. This covers -1 too, since an invalid index has no widget,
// and tableViewSelectionDidChange depends on that.
UserBookshelfTableViewCell *MyLibraryViewController::userBookshelfCell(int row) const
{
    QWidget *rowView = userBookshelfTableView->indexWidget(userBookshelfTableView->model()->index(row, 0));
    return rowView ? rowView->findChild<UserBookshelfTableViewCell *>() : nullptr;
}

BasicBookshelfTableCellView *MyLibraryViewController::basicBookshelfCell() const
{
    return qobject_cast<BasicBookshelfTableCellView *>(
        basicBookshelvesTableView->indexWidget(basicBookshelvesTableView->model()->index(0, 0)));
}

MoveBookshelfTableCellView *MyLibraryViewController::moveBookshelfCell(int row) const
{
    return qobject_cast<MoveBookshelfTableCellView *>(
        moveBookshelfTableView->indexWidget(moveBookshelfTableView->model()->index(row, 0)));
}

void MyLibraryViewController::tableViewSelectionDidChange(QTableView *table)
{
    if (table != userBookshelfTableView)
        return;
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    // No selected row becomes -1, which selectUserBookShelf reads as the default shelf.
    const int row = rows.isEmpty() ? -1 : rows.first().row();
    if (isUserTableViewEditMode_) {
        // In the section's edit mode a chosen row is renamed instead.
        if (auto *cell = userBookshelfCell(row))
            cell->readyToEditTextField();
        return;
    }
    // An open set is left before the shelf changes, so doStart does not run on top of it.
    if (isSetBookMode_)
        detailBack();
    selectUserBookShelf(row);
}
