#pragma once

#include "WeakDelegate.h"

#include <QWidget>

class BookStoreListView;

class BookStoreListViewDelegate {
public:
    virtual ~BookStoreListViewDelegate() = default;
    virtual void bookStoreViewRemoved(BookStoreListView *sender) = 0;
};

// The background of the store drop-down list, over the whole parent view: it
// swallows keys, and a click beside the list closes it.
class BookStoreListView : public QWidget {
    Q_OBJECT
public:
    explicit BookStoreListView(QWidget *parent = nullptr);

    void setDelegate(BookStoreListViewDelegate *delegate) { m_delegate.set(delegate); }
    BookStoreListViewDelegate *delegate() const { return m_delegate.get(); }
    void removeFromSuperview();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    WeakDelegate<BookStoreListViewDelegate> m_delegate;
};
