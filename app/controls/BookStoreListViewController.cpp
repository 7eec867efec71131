/*
 * Builds a store list over a parent view and opens the address of the row that is chosen. The
 * constructor creates the view and table, then buildItems fills one map that reloadData turns into
 * rows and tableViewSelectionDidChange reads again for the address. Closing takes two paths: a
 * chosen row only detaches the view, while ESC and a click beside the list go through
 * bookStoreViewRemoved, which also tells the delegate.
 */
#include "BookStoreListViewController.h"

#include "BookStoreCellView.h"
#include "Bundle.h"
#include "Localized.h"
#include "UrlOpener.h"

#include <QUrl>

#include <QHeaderView>
#include <QTableWidget>

QString BookStoreListViewController::storeHomeKey()
{
    return QStringLiteral("Orvel Store Home Page");
}

BookStoreListViewController *BookStoreListViewController::initWithNibName(const QString &nibName, QWidget *onView,
                                                                          QWidget * /*forButton*/)
{
    // A null name yields no controller; an empty string that is not null passes.
    if (nibName.isNull())
        return nullptr;
    return new BookStoreListViewController(onView);
}

BookStoreListViewController::BookStoreListViewController(QWidget *onView)
    : m_parentView(onView)
{
    m_view = new BookStoreListView(onView);
    if (onView)
        m_view->setGeometry(onView->rect());
    m_view->setDelegate(this);

    BookStoreListTableView = new QTableWidget(m_view);
    BookStoreListTableView->setColumnCount(1);
    BookStoreListTableView->horizontalHeader()->hide();
    BookStoreListTableView->horizontalHeader()->setStretchLastSection(true);
    BookStoreListTableView->verticalHeader()->hide();
    // Row 0 has height 0, which a larger minimum would not allow.
    BookStoreListTableView->verticalHeader()->setMinimumSectionSize(0);
    BookStoreListTableView->setShowGrid(false);
    BookStoreListTableView->setFrameShape(QFrame::NoFrame);
    BookStoreListTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    BookStoreListTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list view keeps the focus, so that focusing never selects a row.
    BookStoreListTableView->setFocusPolicy(Qt::NoFocus);
    BookStoreListTableView->setGeometry(10, 0, 240, 112);
    connect(BookStoreListTableView, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { tableViewSelectionDidChange(row); });

    buildItems();
    reloadData();
    // Set only once the rows are filled, so that a selection change during loading neither opens a
    // page nor closes the list.
    m_isLoadCheck = true;
    if (onView) {
        m_view->show();
        m_view->raise();
        m_view->setFocus();
    }
}

BookStoreListViewController::~BookStoreListViewController()
{
    // The view may already be gone with its parent. Deletion is deferred because the delegate may
    // destroy this controller while the view is still handling the click.
    if (m_view)
        m_view->deleteLater();
}

void BookStoreListViewController::buildItems()
{
    // The number in each key is the table row it belongs to, so the store sits in row 1, below the
    // spacer.
    m_items = {QVariantMap{
        {QStringLiteral("image1"), QStringLiteral("gnb_logo_gobookstore_paxel")},
        {QStringLiteral("title1"), Localized::string(QStringLiteral("paxelStoreName"))},
        {QStringLiteral("url1"), Bundle::infoValue(storeHomeKey())},
    }};
}

void BookStoreListViewController::reloadData()
{
    QTableWidget *table = BookStoreListTableView;
    table->setRowCount(numberOfRowsInTableView());
    const QVariantMap items = m_items.value(0);
    for (int row = 0; row < numberOfRowsInTableView(); ++row) {
        table->setRowHeight(row, heightOfRow(row));
        if (row == 0)
            continue;
        auto *cell = new BookStoreCellView;
        cell->bookStoreCell(items.value(QStringLiteral("title%1").arg(row)).toString(),
                            items.value(QStringLiteral("image%1").arg(row)).toString());
        // The table takes ownership of the cell, which was made without a parent.
        table->setCellWidget(row, 0, cell);
    }
}

void BookStoreListViewController::tableViewSelectionDidChange(int row)
{
    if (!m_isLoadCheck || row < 0)
        return;
    const QString address = m_items.value(0).value(QStringLiteral("url%1").arg(row)).toString();
    // A row without an address opens nothing, but the list still closes.
    if (!address.isEmpty())
        UrlOpener::open(QUrl(address));
    if (m_view)
        m_view->removeFromSuperview();
}

void BookStoreListViewController::keyEvent(const QString &keyName)
{
    if (keyName == QLatin1String("ESC"))
        bookStoreViewRemoved(m_view);
}

void BookStoreListViewController::bookStoreViewRemoved(BookStoreListView *)
{
    // After a click beside the list the view is already detached; after ESC it is detached here.
    if (m_view && m_view->parentWidget())
        m_view->removeFromSuperview();
    if (BookStoreListViewControllerDelegate *delegate = m_delegate.get())
        delegate->BookStoreListViewControllerShouldRemove(this);
}
