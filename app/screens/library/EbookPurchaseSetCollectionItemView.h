#pragma once

#include <QWidget>

class EbookPurchaseSetCollectionItemViewDelegate;

// The view of one volume in a set's strip. Every click inside it lands on
// the view itself (the cover does not take it), and only a single click
// counts: the second press of a double click and drags choose nothing.
class EbookPurchaseSetCollectionItemView : public QWidget {
    Q_OBJECT
public:
    explicit EbookPurchaseSetCollectionItemView(QWidget *parent = nullptr);

    EbookPurchaseSetCollectionItemViewDelegate *delegate() const { return delegate_; }
    void setDelegate(EbookPurchaseSetCollectionItemViewDelegate *delegate) { delegate_ = delegate; }

    // The view itself for a point inside its frame (parent coordinates), else null.
    QWidget *hitTest(const QPoint &pointInParent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // Tells the delegate of a single click; a strip with its own delegate
    // kind tells that one instead.
    virtual void oneClicked();

private:
    EbookPurchaseSetCollectionItemViewDelegate *delegate_ = nullptr;
};
