#pragma once

#include "OCVSelectionFrameView.h"
#include "OrvelCollectionViewItemBase.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QVariantAnimation>
#include <QColor>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QSizeF>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class OrvelCollectionViewDataSource;
class OrvelCollectionViewDelegate;
class OrvelCollectionViewModel;
class QMimeData;

// 1-based column and row of an item.
struct OCVItemPoint {
    quint64 column = 0;
    quint64 row = 0;
    bool operator==(const OCVItemPoint &) const = default;
};

// The library's cover grid: equally sized items in as many columns as fit,
// with a detail gap that opens under the row of the item whose pane is open.
// Items are painted by a delegate; only the items on screen exist as
// objects, and the selection lives in the selection model, so a large shelf
// costs no more than the cells in view.
class OrvelCollectionView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit OrvelCollectionView(QWidget *parent = nullptr);
    ~OrvelCollectionView() override;

    // Settings.
    OrvelCollectionViewDelegate *delegate() const { return delegate_; }
    void setDelegate(OrvelCollectionViewDelegate *delegate) { delegate_ = delegate; }
    OrvelCollectionViewDataSource *dataSource() const { return dataSource_; }
    void setDataSource(OrvelCollectionViewDataSource *dataSource) { dataSource_ = dataSource; }
    QSizeF itemSize() const { return itemSize_; }
    void setItemSize(const QSizeF &size);
    QColor backgroundColor() const { return backgroundColor_; }
    // Whether items are painted opaque over the background (not while they fade in).
    bool paintsOpaqueItems() const;
    void setBackgroundColor(const QColor &color);
    bool scrollElasticity() const { return scrollElasticity_; }
    void setScrollElasticity(bool on) { scrollElasticity_ = on; }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool on);
    bool allowsMultipleSelectionWithDrag() const { return allowsMultipleSelectionWithDrag_; }
    void setAllowsMultipleSelectionWithDrag(bool on) { allowsMultipleSelectionWithDrag_ = on; }
    bool useSelectionRing() const { return useSelectionRing_; }
    void setUseSelectionRing(bool on) { useSelectionRing_ = on; }
    bool useHover() const { return useHover_; }
    void setUseHover(bool on) { useHover_ = on; }
    bool edited() const { return edited_; }
    void setEdited(bool on) { edited_ = on; }
    bool useCenterAlignment() const { return useCenterAlignment_; }
    void setUseCenterAlignment(bool on) { useCenterAlignment_ = on; }
    QString collectionViewTitle() const { return collectionViewTitle_; }
    void setCollectionViewTitle(const QString &title) { collectionViewTitle_ = title; }
    QWidget *headerView() const { return headerView_; }
    void setHeaderView(QWidget *view) { headerView_ = view; }
    QMenu *itemContextMenu() const { return itemContextMenu_; }
    void setItemContextMenu(QMenu *menu) { itemContextMenu_ = menu; }
    // The interval that gathers clicks into a double click (tests shorten it).
    int clickInterval() const { return clickInterval_; }
    void setClickInterval(int msec) { clickInterval_ = msec; }

    // The data source, answered with not-found / null when none is set.
    quint64 collectionViewNumberOfItemsInSection(qint64 section);
    quint64 collectionViewDetailHeightOfItemsInSection(qint64 section);
    std::shared_ptr<OrvelCollectionViewItemBase> collectionViewItemAtIndexInSection(qint64 index, qint64 section);
    quint64 numberOfSectionsInCollectionView();
    QString collectionViewTitleForHeaderInSection(qint64 section);
    QStringList sectionIndexTitlesForCollectionView();

    // Layout.
    void reloadData() { reloadDataAnimated(false); }
    void reloadDataAnimated(bool animated);
    void refreshCollectionViewAnimated(bool animated, bool initialCall);
    void relayoutForDetail() { refreshCollectionViewAnimated(true, true); }
    double getDetailPosition(qint64 index) const;
    QRectF rectForItemAtIndex(qint64 index) const;
    QRectF positionForItemAtIndex(qint64 index) const { return rectForItemAtIndex(index); }
    // Hit test of a point in viewport coordinates.
    qint64 indexForItemAtLocation(const QPointF &viewportPoint);
    OCVItemPoint locationForItemAtIndex(qint64 index) const;
    quint64 columnsInCollectionView() const;
    quint64 allOverRowsInCollectionView() const;
    quint64 visibleRowsInCollectionView() const;
    QRectF clippedRect() const;
    // (first, length) of the items in view and one more row.
    std::pair<qint64, qint64> visibleItemRange() const;
    QList<qint64> visibleIndexes() const;
    QList<qint64> indexesForVisibleItems() const;
    qint64 numberOfVisibleItems() const { return qint64(keyedVisibleItems_.size()); }
    qint64 getVisibleItemSize() const { return numberOfVisibleItems(); }
    qint64 getCurrentMaxColumn() const { return currentMaxColumn_; }
    qint64 numberOfItems() const;
    double contentHeight() const;
    // Row numbers whose detail gap is open, by the current column count.
    QList<qint64> openRows() const;
    double rowOffset(qint64 row) const;

    std::shared_ptr<OrvelCollectionViewItemBase> dequeueReusableItemWithIdentifier(const QString &identifier);
    // The item shown at the index when it exists, else null.
    std::shared_ptr<OrvelCollectionViewItemBase> materialisedItemAtIndex(qint64 index) const;
    // Whether an item on screen paints the cover file at this path (a cover
    // read for a cell scrolled away is not started).
    bool showsCoverPath(const QString &path) const;
    // The item at the index, asked of the data source when it does not exist yet.
    std::shared_ptr<OrvelCollectionViewItemBase> itemForPainting(qint64 index);

    void insertItemAtIndex(qint64 index, bool animated);
    void insertItemsAtIndexes(const QList<qint64> &indexes, bool animated);
    void reloadItemsAtIndexes(const QList<qint64> &indexes, bool animated);
    void removeItemsAtIndexes(const QList<qint64> &indexes, bool animated);
    void beginUpdates() {}
    void endUpdates() {}

    void updateVisibleRect();
    void updateReuseableItems();
    void updateVisibleItems();
    void arrangeCollectionViewItemsAnimated(bool animated);
    double contentInset() const { return contentInset_; }
    // Painted opacity of the items (the fade after a reload).
    double itemOpacity() const { return itemOpacity_; }

    // Selection.
    void selectItem(qint64 index);
    void deSelectItem(qint64 index);
    void selectItemAtIndex(qint64 index, quint64 modifierFlags);
    void selectAllItems();
    void deselectAllItems();
    bool isIndexSelected(qint64 index) const;
    QList<qint64> selectedIndexesList() const;
    qint64 selectedCount() const;
    qint64 lastSelectedItemIndex() const { return lastSelectedItemIndex_; }
    qint64 mSelectedItemIndex() const { return mSelectedItemIndex_; }

    // Hover and clicks.
    void hoverItemAtIndex(qint64 index);
    void unHoverItemAtIndex(qint64 index);
    qint64 lastHoveredIndex() const { return lastHoveredIndex_; }
    void handleClicks();
    void handleSingleClickForItemAtIndex(qint64 index);
    void handleDoubleClickForItemAtIndex(qint64 index);
    bool abortSelection() const { return abortSelection_; }

    // Rubber band (off unless drag-selection is on).
    void drawSelectionFrameForMousePointerAtLocation(const QPointF &contentPoint);
    qint64 boundIndexForItemAtLocation(const QPointF &contentPoint) const;
    void selectItemsCoveredBySelectionFrame(const QRectF &frame, quint64 modifierFlags);
    OCVSelectionFrameView *selectionFrameView() const;

    // The data a drag of the selection carries, or null when nothing is offered.
    QMimeData *mimeDataForDrag();
    // The picture that follows the pointer while the selection is dragged:
    // the first chosen item shrunk to a small cover, drawn below and right
    // of the pointer (at kDragImageOffset) so that the shelf under the
    // pointer stays in sight. Null when nothing is chosen.
    static constexpr QSize kDragImageSize{40, 56};
    static constexpr QPoint kDragImageOffset{14, 14};
    QPixmap dragImage() const;

    // The reports, each posted as a notification before the delegate is called.
    void collectionViewWillHoverItemAtIndexInSection(qint64 index, qint64 section);
    void collectionViewWillUnhoverItemAtIndexInSection(qint64 index, qint64 section);
    void collectionViewWillSelectItemAtIndexInSection(qint64 index, qint64 section);
    void collectionViewDidSelectItemAtIndexInSection(qint64 index, qint64 section);
    void collectionViewWillSelectAllItems();
    void collectionViewDidSelectAllItems(const QList<qint64> &indexes);
    void collectionViewWillDeselectItemAtIndexInSection(qint64 index, qint64 section);
    void collectionViewDidDeselectItemAtIndexInSection(qint64 index, qint64 section);
    void collectionViewWillDeselectAllItems(const QList<qint64> &indexes);
    void collectionViewDidDeselectAllItems();
    void collectionViewDidClickItemAtIndexInSection(qint64 index, qint64 section);
    void collectionViewDidDoubleClickItemAtIndexInSection(qint64 index, qint64 section);
    void collectionViewDidActivateContextMenuWithIndexesInSection(const QList<qint64> &indexes, qint64 section);

    // QAbstractItemView.
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void post(const QString &name, qint64 index);
    void setItemState(qint64 index, bool selected);
    void rightMouseDown(QMouseEvent *event);
    void endSelectionFrame();
    qint64 rowAtContentY(double y) const;
    qint64 highestSelectedIndex() const;
    void scheduleLayoutPass(bool animated);
    void recycle(const std::shared_ptr<OrvelCollectionViewItemBase> &item);
    void reindexMaterialised(const std::function<qint64(qint64)> &newIndex);

    OrvelCollectionViewModel *model_ = nullptr;
    OrvelCollectionViewDelegate *delegate_ = nullptr;
    OrvelCollectionViewDataSource *dataSource_ = nullptr;
    QSizeF itemSize_ = OrvelCollectionViewItemBase::defaultItemSize();
    QColor backgroundColor_;
    bool scrollElasticity_ = true;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsMultipleSelectionWithDrag_ = false;
    bool useSelectionRing_ = true;
    bool useHover_ = true;
    bool edited_ = false;
    bool useCenterAlignment_ = false;
    QString collectionViewTitle_;
    QPointer<QWidget> headerView_;
    QPointer<QMenu> itemContextMenu_;

    double contentInset_ = 0;
    std::map<qint64, std::shared_ptr<OrvelCollectionViewItemBase>> keyedVisibleItems_;
    QMap<QString, std::vector<std::shared_ptr<OrvelCollectionViewItemBase>>> reuseableItems_;
    // Indexes selected outside edit mode; their rows, by the current column
    // count, are the open detail rows.
    QSet<qint64> detailIndexes_;
    std::map<qint64, bool> selectedItemsBySelectionFrame_;
    QList<QPointF> clickEvents_;
    int clickInterval_ = 0;
    QPointer<OCVSelectionFrameView> selectionFrameView_;
    QPointF selectionFrameInitialPoint_;
    QPointF pressPoint_;
    qint64 lastHoveredIndex_ = OCVNotFound;
    qint64 lastSelectedItemIndex_ = OCVNotFound;
    qint64 mSelectedItemIndex_ = OCVNotFound;
    qint64 mouseDownIdx_ = -1; // -1: none recorded
    // A chosen item pressed in edit mode: let go on release unless dragged.
    qint64 pendingDeselectIndex_ = OCVNotFound;
    bool mouseHasDragged_ = false;
    bool dragStarted_ = false;
    bool abortSelection_ = false;
    bool isInitialCall_ = true;
    qint64 currentMaxColumn_ = 0;
    double itemOpacity_ = 1.0;
    QPointer<QVariantAnimation> fade_;
};
