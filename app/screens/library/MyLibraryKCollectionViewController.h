#pragma once

#include "MyLibraryCollectionListDetailView.h"
#include "MyLibraryCollectionListDetailViewDelegate.h"
#include "MyLibraryCollectionListSetDetailView.h"
#include "MyLibraryCollectionListSetDetailViewDelegate.h"
#include "OrvelCollectionView.h"
#include "OrvelCollectionViewDataSource.h"
#include "OrvelCollectionViewDelegate.h"
#include "OrvelCollectionViewItemLayout.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>

class CoreBookInfo;
class MyLibraryCollectionListDetailView;
class MyLibraryCollectionListSetDetailView;
class MyLibraryKCollectionViewControllerDelegate;

// The library's cover grid: one cell per book or set of the current shelf,
// or per volume of an opened set. It fills the cells, turns clicks into the
// detail pane and double clicks into opening a book or a set, and reports
// the edit-mode selection to the library screen.
class MyLibraryKCollectionViewController : public QObject, public OrvelCollectionViewDataSource,
                                           public OrvelCollectionViewDelegate,
                                           public MyLibraryCollectionListDetailViewDelegate,
                                           public MyLibraryCollectionListSetDetailViewDelegate {
    Q_OBJECT
public:
    static constexpr quint64 kDetailHeight = 290;
    static inline const QString kDragType = QStringLiteral("com.mivo.orvel.mac.tarno.collectionviewitem");

    explicit MyLibraryKCollectionViewController(QWidget *parentWidget = nullptr);
    ~MyLibraryKCollectionViewController() override;

    OrvelCollectionView *bookshelfCollectionView() const { return bookshelfCollectionView_; }
    MyLibraryKCollectionViewControllerDelegate *delegate() const { return delegate_; }
    void setDelegate(MyLibraryKCollectionViewControllerDelegate *delegate) { delegate_ = delegate; }
    // Whether an ebook has annotations; the data manager's annotation list by default.
    void setAnnotationLookup(std::function<bool(const QString &ebookId)> lookup) { hasAnnotations_ = std::move(lookup); }

    const QList<std::shared_ptr<CoreBookInfo>> &currentBookshelfBooks() const { return currentBookshelfBooks_; }
    std::shared_ptr<CoreBookInfo> detailBookInfo() const { return detailBookInfo_; }
    qint64 detailBookIndex() const { return detailBookIndex_; }
    bool isEditMode() const { return isEditMode_; }
    // Where the open pane sits in grid content coordinates (empty when closed).
    QRectF detailFrame() const { return detailFrame_; }
    int detailArrowPlace() const { return detailArrowPlace_; }
    bool detailIsSetPane() const { return detailIsSetPane_; }
    // The two panes (children of the grid's viewport, shown one at a time).
    MyLibraryCollectionListDetailView *detailView() const { return detailView_; }
    MyLibraryCollectionListSetDetailView *setDetailView() const { return setDetailView_; }

    // Driven by the library screen.
    void reloadData(const QList<std::shared_ptr<CoreBookInfo>> &books);
    void reloadSetListView(const QList<std::shared_ptr<CoreBookInfo>> &volumes);
    void editeMode(bool on);
    void allSelecteMode(bool on);
    void disSelect();

    // Pane reports.
    void closeDetailViewFromList() override;
    void closeDetailView();
    void openBook(const std::shared_ptr<CoreBookInfo> &book) override;
    void deleteBook(const std::shared_ptr<CoreBookInfo> &book) override;

    // The reading state a set shows: never-opened wins, then unfinished; the
    // set record itself is left unchanged.
    static int displayFinishRead(const CoreBookInfo &entry);

    // OrvelCollectionViewDataSource.
    quint64 collectionViewNumberOfItemsInSection(OrvelCollectionView *view, qint64 section) override;
    quint64 collectionViewDetailHeightOfItemsInSection(OrvelCollectionView *view, qint64 section) override;
    std::shared_ptr<OrvelCollectionViewItemBase> collectionViewItemAtIndexInSection(OrvelCollectionView *view,
                                                                                  qint64 index,
                                                                                  qint64 section) override;
    // OrvelCollectionViewDelegate.
    void collectionViewDidClickItemAtIndexInSection(OrvelCollectionView *view, qint64 index, qint64 section) override;
    void collectionViewDidDoubleClickItemAtIndexInSection(OrvelCollectionView *view, qint64 index,
                                                         qint64 section) override;
    QMimeData *collectionViewPasteboardWriterForItemAtIndexInSection(OrvelCollectionView *view, qint64 index,
                                                                    qint64 section) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int statusFor(const std::shared_ptr<CoreBookInfo> &entry);
    void reportSelection();
    void scrollBackToSetOnce(qint64 index);
    // Fills and shows the pane of the open entry at its place in the grid.
    void showPane(const std::shared_ptr<CoreBookInfo> &entry, qint64 column);
    void placePane();
    void revealPane();

    QPointer<OrvelCollectionView> bookshelfCollectionView_;
    MyLibraryKCollectionViewControllerDelegate *delegate_ = nullptr;
    QList<std::shared_ptr<CoreBookInfo>> currentBookshelfBooks_;
    std::shared_ptr<CoreBookInfo> detailBookInfo_;
    qint64 detailBookIndex_ = -1;
    bool isEditMode_ = false;
    QRectF detailFrame_;
    int detailArrowPlace_ = 0;
    bool detailIsSetPane_ = false;
    QPointer<MyLibraryCollectionListDetailView> detailView_;
    QPointer<MyLibraryCollectionListSetDetailView> setDetailView_;
    std::shared_ptr<OrvelCollectionViewItemLayout> defaultLayout_;
    std::shared_ptr<OrvelCollectionViewItemLayout> hoverLayout_;
    std::shared_ptr<OrvelCollectionViewItemLayout> selectionLayout_;
    // Status marks of this load, by entry, so that no annotation query runs twice.
    QHash<const CoreBookInfo *, int> statusCache_;
    std::function<bool(const QString &)> hasAnnotations_;
    bool returnToSetPending_ = false;
};
