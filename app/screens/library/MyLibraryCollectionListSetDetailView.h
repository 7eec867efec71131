#pragma once

#include "EbookPurchaseSetCollectionViewItemDelegate.h"
#include "MyLibraryCollectionListDetailView.h"

#include <QList>

class EbookPurchaseSetCollectionView;
class MyLibraryCollectionListSetDetailViewDelegate;

// The pane the library grid opens under a set: the set's title, a strip of
// its volumes, and the detail of the chosen volume (the first one after
// filling). The stars, the finished state and the buttons act on that volume.
class MyLibraryCollectionListSetDetailView : public MyLibraryCollectionListDetailView,
                                             public EbookPurchaseSetCollectionViewItemDelegate {
    Q_OBJECT
public:
    explicit MyLibraryCollectionListSetDetailView(QWidget *parent = nullptr);
    ~MyLibraryCollectionListSetDetailView() override;

    // initWithBookInfo:arrowPlace: — fills the pane for the set under grid column `column`.
    void initWithBookInfo(const std::shared_ptr<CoreBookInfo> &set, int column);
    // The set pane's arrow stands at its own place under the column.
    void placeArrowUnderColumn(int column, double itemWidth) override;

    MyLibraryCollectionListSetDetailViewDelegate *setDelegate() const { return setDelegate_; }
    void setSetDelegate(MyLibraryCollectionListSetDetailViewDelegate *delegate) { setDelegate_ = delegate; }
    const QList<std::shared_ptr<CoreBookInfo>> &setList() const { return setList_; }
    qint64 setListNum() const { return setListNum_; }
    std::shared_ptr<CoreBookInfo> setBookInfo() const { return setBookInfo_; }

    void EbookPurchaseSetCollectionViewItemOneClick(EbookPurchaseSetCollectionViewItem *item) override;
    void eBookPurchaseSetCollectionValue(const std::shared_ptr<CoreBookInfo> &volume);

    QLabel *setBookTitle = nullptr;
    EbookPurchaseSetCollectionView *bookPurchaseSetCollectionView = nullptr;
    QWidget *lineView = nullptr;

protected:
    std::shared_ptr<CoreBookInfo> actedBook() const override { return setBookInfo_; }
    void notifyOpen(const std::shared_ptr<CoreBookInfo> &book) override;
    void notifyDelete(const std::shared_ptr<CoreBookInfo> &book) override;
    void notifyClose() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSetChildren();

    MyLibraryCollectionListSetDetailViewDelegate *setDelegate_ = nullptr;
    QList<std::shared_ptr<CoreBookInfo>> setList_;
    qint64 setListNum_ = 0;
    std::shared_ptr<CoreBookInfo> setBookInfo_;
};
