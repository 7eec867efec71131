#pragma once

#include "BookStoreListView.h"
#include "WeakDelegate.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

class BookStoreListViewController;
class QTableWidget;

class BookStoreListViewControllerDelegate {
public:
    virtual ~BookStoreListViewControllerDelegate() = default;
    virtual void BookStoreListViewControllerShouldRemove(BookStoreListViewController *sender) = 0;
};

// A drop-down list of stores over a parent view: choosing the store's row
// opens its home page in the browser and closes the list; "ESC" or a click
// beside the list closes it and tells the delegate.
class BookStoreListViewController : public QObject, public BookStoreListViewDelegate {
    Q_OBJECT
public:
    static BookStoreListViewController *initWithNibName(const QString &nibName, QWidget *onView, QWidget *forButton);
    ~BookStoreListViewController() override;

    void setDelegate(BookStoreListViewControllerDelegate *delegate) { m_delegate.set(delegate); }
    BookStoreListViewControllerDelegate *delegate() const { return m_delegate.get(); }

    int numberOfRowsInTableView() const { return 3; }
    // Row 0 is an invisible spacer.
    int heightOfRow(int row) const { return row == 0 ? 0 : 55; }
    // Opens the selected row's address and closes the list.
    void tableViewSelectionDidChange(int row);
    void keyEvent(const QString &keyName);
    void bookStoreViewRemoved(BookStoreListView *sender) override;

    BookStoreListView *view() const { return m_view; }
    QTableWidget *BookStoreListTableView = nullptr;
    QList<QVariantMap> items() const { return m_items; }

    // The setting holding the store's home page address.
    static QString storeHomeKey();

private:
    explicit BookStoreListViewController(QWidget *onView);
    void buildItems();
    void reloadData();

    QPointer<QWidget> m_parentView;
    QPointer<BookStoreListView> m_view;
    QList<QVariantMap> m_items;
    bool m_isLoadCheck = false;
    WeakDelegate<BookStoreListViewControllerDelegate> m_delegate;
};
