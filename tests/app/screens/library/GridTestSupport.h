/*
 * Lets tests drive an OrvelCollectionView without a library behind it. GridFixture connects the
 * view to a source of plain items and to a delegate that writes reports down as short texts. On
 * reloadData the view turns to the source for its number of items and for the items themselves,
 * and clicks come back through the delegate. Tests then read the recorded events and the number of
 * item requests.
 */
#pragma once

#include "OrvelCollectionView.h"
#include "OrvelCollectionViewDataSource.h"
#include "OrvelCollectionViewDelegate.h"

#include <QMimeData>
#include <QScrollBar>
#include <QStringList>

#include <memory>

// A data source of plain items, counting how many items it was asked for.
class FakeGridSource : public OrvelCollectionViewDataSource {
public:
    // A plain field that notifies nobody: after a change the grid knows the new count only once it
    // asks again.
    quint64 count = 0;
    quint64 detailHeight = 290;
    int itemsAsked = 0;

    quint64 collectionViewNumberOfItemsInSection(OrvelCollectionView *, qint64) override { return count; }
    quint64 collectionViewDetailHeightOfItemsInSection(OrvelCollectionView *, qint64) override { return detailHeight; }
    std::shared_ptr<OrvelCollectionViewItemBase> collectionViewItemAtIndexInSection(OrvelCollectionView *view,
                                                                                  qint64, qint64) override
    {
        // Counts requests, not objects made: an item that is reused is counted as well.
        ++itemsAsked;
        // A null result means that no used item is waiting, and only then a new one is made.
        auto item = view->dequeueReusableItemWithIdentifier(QStringLiteral("OrvelCollectionViewItem"));
        return item ? item : std::make_shared<OrvelCollectionViewItemBase>();
    }
};

// Records the delegate reports the tests look at, as "click 3", "double 3"...
class RecordingGridDelegate : public OrvelCollectionViewDelegate {
public:
    QStringList events;
    // While this is empty the delegate returns no data for an item.
    QString dragType;

    void collectionViewDidClickItemAtIndexInSection(OrvelCollectionView *, qint64 index, qint64) override
    {
        events << QStringLiteral("click %1").arg(index);
    }
    void collectionViewDidDoubleClickItemAtIndexInSection(OrvelCollectionView *, qint64 index, qint64) override
    {
        events << QStringLiteral("double %1").arg(index);
    }
    void collectionViewDidSelectAllItems(OrvelCollectionView *, const QList<qint64> &indexes) override
    {
        events << QStringLiteral("selectAll %1").arg(indexes.size());
    }
    QMimeData *collectionViewPasteboardWriterForItemAtIndexInSection(OrvelCollectionView *, qint64, qint64) override
    {
        if (dragType.isEmpty())
            return nullptr;
        auto *data = new QMimeData;
        // The bytes are empty because the format's name is all that is offered; the format is
        // listed nonetheless.
        data->setData(dragType, QByteArray());
        return data;
    }
};

// A grid of the library's item size in a frameless view of the given size.
struct GridFixture {
    // The grid holds plain pointers to source and delegate. Members are destroyed in reverse
    // order, so declaring the grid last makes it go first, while both still exist.
    FakeGridSource source;
    RecordingGridDelegate delegate;
    std::unique_ptr<OrvelCollectionView> grid;

    explicit GridFixture(quint64 count, int width = 4 * 198, int height = 600)
    {
        source.count = count;
        grid = std::make_unique<OrvelCollectionView>();
        // A frame or a scroll bar would take space from the viewport, and at the default width of
        // 4 * 198 = 792 the fourth column would no longer fit.
        grid->setFrameShape(QFrame::NoFrame);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setDataSource(&source);
        grid->setDelegate(&delegate);
        grid->setItemSize(QSizeF(198, 270));
        grid->resize(width, height);
        grid->show(); // a hidden scroll area does not lay out its viewport
        grid->setClickInterval(60 * 1000); // the tests interpret clicks themselves
        grid->reloadData();
        grid->updateVisibleRect();
    }

    QPoint centreOf(qint64 index) const
    {
        // The item's rectangle is in content coordinates, while mouse events need viewport ones: a
        // centre at y 405 is at y 305 once the grid is scrolled by 100.
        return grid->rectForItemAtIndex(index).center().toPoint() - QPoint(0, grid->verticalScrollBar()->value());
    }
};
