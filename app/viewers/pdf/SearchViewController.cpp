/*
 * Runs a text search over one PDF and lists the matches as they arrive. A search checks the typed
 * text and starts the finder, whose three signals drive the rest: the beginning clears the results
 * and puts up the progress sheet, each page with matches adds rows, and the end removes the sheet
 * and hands the whole list to the delegate. The match list and the model are filled and cleared
 * together, so a row number is also the index of its match. While the sheet or the alert is up,
 * keys that reach the panel are steered by it first.
 */
#include "SearchViewController.h"

#include "ColorPalette.h"
#include "CoreBookInfo.h"
#include "ImageViewerChrome.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "PdfTextFinder.h"
#include "SearchProgressViewController.h"
#include "FieldReturn.h"
#include "SearchTableCellView.h"
#include "ViewerPanelScrollBar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>

namespace {

// Sets two roles because plain widgets paint their ground with Window, while text fields and item
// views use Base.
void fillBackground(QWidget *widget, quint32 color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colorWithHexValue(color, 1.0));
    palette.setColor(QPalette::Base, colorWithHexValue(color, 1.0));
    widget->setPalette(palette);
}

} // namespace

SearchViewController::SearchViewController(const std::shared_ptr<CoreBookInfo> &book, QWidget *parent)
    : QWidget(parent)
    , m_book(book)
{
    setFocusPolicy(Qt::StrongFocus);
    searchMainView = new QWidget(this);
    searchMainView->setObjectName(QStringLiteral("searchMainView"));
    fillBackground(searchMainView, 0x617A97);
    // The selector names this one widget, so the border does not spread to the widgets inside it.
    searchMainView->setStyleSheet(QStringLiteral("QWidget#searchMainView { border: 1px solid #2B394A; }"));
    titleView = new QWidget(searchMainView);
    fillBackground(titleView, 0x0E88DD);
    titleLabel = ImageViewerChrome::panelTitle(titleView, QStringLiteral("ViewerSearchTitle"));
    auto *closeButton = new OrvelButton(titleView);
    // No member holds this button; resizeEvent finds it by this name.
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setNormalImageName(QStringLiteral("menu_scraplist_button_close_normal"));
    closeButton->setPressedImageName(QStringLiteral("menu_scraplist_button_close_click"));
    closeButton->setHoverImageName(QStringLiteral("menu_scraplist_button_close_rollover"));
    closeButton->setFocusedImageName(QStringLiteral("menu_scraplist_button_close_focus"));
    closeButton->setFocusPolicy(Qt::NoFocus);
    connect(closeButton, &OrvelButton::clicked, this, &SearchViewController::close);
    searchView = new QWidget(searchMainView);
    fillBackground(searchView, 0x202933);
    searchbackgroundField = new QWidget(searchView);
    fillBackground(searchbackgroundField, 0xFFFFFF);
    searchTextInput = new QLineEdit(searchbackgroundField);
    searchTextInput->setFrame(false);
    searchTextInput->setAttribute(Qt::WA_MacShowFocusRect, false);
    FieldReturn::keep(searchTextInput, [this] { search(); });

    m_model = new QStandardItemModel(this);
    m_cell = new SearchTableCellView(this);
    tableView = new QListView(searchMainView);
    tableView->setModel(m_model);
    tableView->setItemDelegate(m_cell);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->setMouseTracking(true);
    // Holds because the delegate gives the same height for every row; the list can then measure
    // one row instead of all of them.
    tableView->setUniformItemSizes(true);
    tableView->setFocusPolicy(Qt::NoFocus);
    // The rows follow the list's width and clip their snippets.
    tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel's border is a style sheet, under which a palette no longer
    // reaches the list's viewport: the list's ground is set the same way.
    tableView->setStyleSheet(QStringLiteral("QListView { background-color: #000000; border: none; }")
                             + ViewerPanelScrollBar::styleSheet());
    // A single click is enough to open a result, whatever the handler's name suggests.
    connect(tableView, &QListView::clicked, this, [this](const QModelIndex &index) { doublClicked(index.row()); });

    searchEmptyLb = new QLabel(Localized::string(QStringLiteral("SearchEmptyText")), searchMainView);
    searchEmptyLb->setTextFormat(Qt::PlainText);
    searchEmptyLb->setAlignment(Qt::AlignCenter);
    searchEmptyLb->setStyleSheet(QStringLiteral("color: white"));
    searchEmptyLb->hide();

    // Covers the whole panel while the alert is up, so that clicks do not reach the field or the
    // list beneath.
    uBlockActionBaseAlertView = new QWidget(this);
    uBlockActionBaseAlertView->hide();

    // Without a book m_finder stays null, and search() and the destructor both check for that.
    if (m_book)
        m_finder = new PdfTextFinder(m_book->savePath, this);
    if (m_finder) {
        connect(m_finder, &PdfTextFinder::findBegan, this, &SearchViewController::documentDidBeginDocumentFind);
        connect(m_finder, &PdfTextFinder::pageFound, this, &SearchViewController::documentDidEndPageFind);
        connect(m_finder, &PdfTextFinder::findEnded, this, &SearchViewController::documentDidEndDocumentFind);
    }
    makeKeyView();
}

// The finder is a child object and is deleted only in the base class destructor, after this
// class's members are gone. Cancelling here stops it while the panel is still whole.
SearchViewController::~SearchViewController()
{
    // Closing the panel ends the find: nothing is left to receive it.
    if (m_finder)
        m_finder->cancel();
}

void SearchViewController::makeKeyView()
{
    searchTextInput->setFocus();
    searchTextInput->setCursorPosition(searchTextInput->text().size());
}

void SearchViewController::search()
{
    if (!m_book || !m_book->isPDF() || !m_finder)
        return;
    // The old results go before the length check, so a text that is too short also leaves the list
    // empty.
    m_selectionList.clear();
    m_model->removeRows(0, m_model->rowCount());
    const QString text = searchTextInput->text();
    // Counts UTF-16 units and does not trim: "a" brings up the alert, "ab" starts a find.
    if (text.size() < 2) {
        // The field stays disabled until alertButtonReturn enables it again.
        searchTextInput->setEnabled(false);
        uBlockActionBaseAlertView->setGeometry(rect());
        uBlockActionBaseAlertView->show();
        uBlockActionBaseAlertView->raise();
        m_alert = OrvelAccountMagamentAlert::initWithNibName(
            QStringLiteral("OrvelAccountMagamentAlert"), uBlockActionBaseAlertView, false, false, true, QString(),
            Localized::string(QStringLiteral("appTitle")), Localized::string(QStringLiteral("Input2CharText")),
            QString(), QStringLiteral("popup_icon_question"));
        if (m_alert)
            m_alert->setDelegate(this);
        // The disabled field lets go of the keys; the panel takes them and
        // hands them to the alert, rather than some other field of the window.
        setFocus();
        return;
    }
    // Set before the find starts, so that the first rows to arrive are already painted with the
    // new text coloured.
    m_cell->setSearchText(text);
    m_finder->beginFindString(text);
}

void SearchViewController::searchTextClear()
{
    searchTextInput->clear();
}

// The code is not looked at: whichever button answers, the panel goes back to typing. The field is
// enabled before it is given the focus, because a disabled widget does not take it.
void SearchViewController::alertButtonReturn(qint64)
{
    searchTextInput->setEnabled(true);
    uBlockActionBaseAlertView->hide();
    if (m_alert) {
        m_alert->hide();
        // The alert is answering from inside its own button handler.
        m_alert->deleteLater();
        // deleteLater leaves the pointer set until the event loop runs; clearing it now keeps
        // keyPressEvent from sending keys to a dying alert.
        m_alert = nullptr;
    }
    searchTextInput->setFocus();
}

void SearchViewController::documentDidBeginDocumentFind(int pageCount)
{
    m_selectionList.clear();
    m_model->removeRows(0, m_model->rowCount());
    // A sheet left from an earlier find goes first, so there is never more than one.
    removeProgress();
    m_progress = new SearchProgressViewController(this);
    m_progress->setDelegate(this);
    // Centres the sheet: in a panel 900 wide, the 300 wide sheet goes to x = 300.
    m_progress->move((width() - m_progress->width()) / 2, (height() - m_progress->height()) / 2);
    m_progress->setMax(pageCount);
    m_progress->setMin(0);
    m_progress->setValue(0);
    m_progress->show();
    m_progress->raise();
    m_progress->setFocus();
    if (auto *delegate = m_delegate.get())
        delegate->highlightSelections({}, this);
}

void SearchViewController::documentDidEndPageFind(int pageIndex, const QList<PdfSelection> &matches)
{
    // The sheet may have been put away while the find goes on, so it can be null here; rows are
    // added all the same.
    if (m_progress)
        m_progress->setValue(pageIndex);
    if (!matches.isEmpty()) {
        // One batch per page: the rows are inserted, the list is not reloaded.
        QList<QStandardItem *> items;
        for (const PdfSelection &match : matches) {
            if (auto *delegate = m_delegate.get())
                delegate->colorPDFText(match, this);
            m_selectionList << match;
            // The model takes ownership of the item in appendRow, so nothing deletes it here.
            auto *item = new QStandardItem;
            item->setData(match.pageIndex, SearchTableCellView::PageRole);
            item->setData(match.snippet, SearchTableCellView::SnippetRole);
            item->setEditable(false);
            m_model->appendRow(item);
        }
    }
    // The empty text can show while the find is still running: it appears after a first page
    // without matches and goes with the first match.
    searchEmptyLb->setVisible(m_selectionList.isEmpty());
}

void SearchViewController::documentDidEndDocumentFind()
{
    removeProgress();
    searchEmptyLb->setVisible(m_selectionList.isEmpty());
    // Called for an empty result too, so the delegate learns of the end of a find in either case.
    if (auto *delegate = m_delegate.get())
        delegate->highlightSelections(m_selectionList, this);
}

void SearchViewController::removeProgress()
{
    if (!m_progress)
        return;
    // The sheet holds the keys while it is up; they go back to the field, so
    // that the next search can be typed at once.
    QWidget *focus = QApplication::focusWidget();
    // Asked before hide(), because hiding a widget that holds the focus moves the focus away and
    // the answer would be lost.
    const bool hadKeys = focus && (focus == m_progress || m_progress->isAncestorOf(focus));
    m_progress->hide();
    // The sheet may be calling from its own button or key handler, so it must outlive this call.
    m_progress->deleteLater();
    m_progress = nullptr;
    // The field takes the focus only if the sheet had it, so a find that ends while the user types
    // elsewhere does not pull the keys away.
    if (hadKeys && searchTextInput->isEnabled())
        searchTextInput->setFocus();
}

void SearchViewController::searchProgressViewControllerDidStopSearch(SearchProgressViewController *)
{
    // Putting the sheet away does not end the find.
    removeProgress();
}

// Does the same as stopping: only the sheet goes, and the finder is not cancelled.
void SearchViewController::searchProgressViewControllerDidCose(SearchProgressViewController *)
{
    removeProgress();
}

void SearchViewController::doublClicked(int row)
{
    if (row < 0 || row >= m_selectionList.size())
        return;
    // Page indices count from 0 and the delegate expects pages from 1, so index 0 opens page 1.
    if (auto *delegate = m_delegate.get())
        delegate->viewerPageSelected(m_selectionList[row].pageIndex + 1, this);
}

void SearchViewController::close()
{
    hide();
    if (auto *delegate = m_delegate.get())
        delegate->searchViewControllerDidClose(this);
}

// The order of the checks decides who gets a key: the sheet, then the alert, then the panel. While
// the sheet is up, keys other than Escape are swallowed, since returning without ignore() keeps
// them from the parent widget.
void SearchViewController::keyPressEvent(QKeyEvent *event)
{
    if (m_progress) {
        if (event->key() == Qt::Key_Escape)
            searchProgressViewControllerDidStopSearch(m_progress);
        return;
    }
    if (m_alert) {
        QCoreApplication::sendEvent(m_alert, event);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (auto *delegate = m_delegate.get())
            delegate->searchViewControllerDidClose(this);
        return;
    }
    event->ignore();
}

void SearchViewController::resizeEvent(QResizeEvent *)
{
    const QRect box = ImageViewerChrome::sidePanelBox(size(), 340);
    const int w = box.width();
    const int h = box.height();
    searchMainView->setGeometry(box);
    titleView->setGeometry(0, 0, w, 40);
    titleLabel->setGeometry(12, 0, w - 60, 40);
    if (auto *close = titleView->findChild<OrvelButton *>(QStringLiteral("closeButton")))
        close->setGeometry(w - 36, 6, 28, 28);
    searchView->setGeometry(0, 40, w, 50);
    searchbackgroundField->setGeometry(10, 10, w - 20, 30);
    // The white field is w - 20 wide; a margin of 6 on both sides leaves w - 32.
    searchTextInput->setGeometry(6, 2, w - 32, 26);
    // The list starts under the title (40) and the search row (50). The 1 at each side and the
    // bottom leaves the panel's border uncovered: for w = 340 the list is 338 wide.
    tableView->setGeometry(1, 90, w - 2, h - 91);
    // Lies over the top of the list and shows above it because it was created later.
    searchEmptyLb->setGeometry(1, 90, w - 2, 40);
    uBlockActionBaseAlertView->setGeometry(rect());
    if (m_progress)
        m_progress->move((width() - m_progress->width()) / 2, (height() - m_progress->height()) / 2);
}
