#pragma once

#include <QList>
#include <QtGlobal>

class OrvelCollectionView;
class QMimeData;

// Reports of the grid. Every operation is optional; the default bodies do
// nothing. The grid posts the matching notification before each call.
class OrvelCollectionViewDelegate {
public:
    virtual ~OrvelCollectionViewDelegate() = default;

    virtual void collectionViewWillHoverItemAtIndexInSection(OrvelCollectionView *, qint64, qint64) {}
    virtual void collectionViewWillUnhoverItemAtIndexInSection(OrvelCollectionView *, qint64, qint64) {}
    virtual void collectionViewWillSelectItemAtIndexInSection(OrvelCollectionView *, qint64, qint64) {}
    virtual void collectionViewDidSelectItemAtIndexInSection(OrvelCollectionView *, qint64, qint64) {}
    virtual void collectionViewWillSelectAllItems(OrvelCollectionView *) {}
    // The selection is given as item indexes: selected items have no object of their own.
    virtual void collectionViewDidSelectAllItems(OrvelCollectionView *, const QList<qint64> &) {}
    virtual void collectionViewWillDeselectItemAtIndexInSection(OrvelCollectionView *, qint64, qint64) {}
    virtual void collectionViewDidDeselectItemAtIndexInSection(OrvelCollectionView *, qint64, qint64) {}
    virtual void collectionViewWillDeselectAllItems(OrvelCollectionView *, const QList<qint64> &) {}
    virtual void collectionViewDidDeselectAllItems(OrvelCollectionView *) {}
    virtual void collectionViewDidClickItemAtIndexInSection(OrvelCollectionView *, qint64, qint64) {}
    virtual void collectionViewDidDoubleClickItemAtIndexInSection(OrvelCollectionView *, qint64, qint64) {}
    virtual void collectionViewDidActivateContextMenuWithIndexesInSection(OrvelCollectionView *,
                                                                         const QList<qint64> &, qint64) {}
    // The data one item carries in a drag, or null for none; the grid takes ownership.
    virtual QMimeData *collectionViewPasteboardWriterForItemAtIndexInSection(OrvelCollectionView *, qint64,
                                                                            qint64)
    {
        return nullptr;
    }
};
