#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class OrvelCollectionView;
class OrvelCollectionViewItemBase;

// What the grid asks of its owner. The first three are required; the grid
// itself never asks the optional ones.
class OrvelCollectionViewDataSource {
public:
    virtual ~OrvelCollectionViewDataSource() = default;

    virtual quint64 collectionViewNumberOfItemsInSection(OrvelCollectionView *view, qint64 section) = 0;
    virtual quint64 collectionViewDetailHeightOfItemsInSection(OrvelCollectionView *view, qint64 section) = 0;
    // The item to show at the index, configured for it (normally taken from
    // dequeueReusableItemWithIdentifier), or null.
    virtual std::shared_ptr<OrvelCollectionViewItemBase>
    collectionViewItemAtIndexInSection(OrvelCollectionView *view, qint64 index, qint64 section) = 0;

    virtual bool respondsToNumberOfSections() const { return false; }
    virtual quint64 numberOfSectionsInCollectionView(OrvelCollectionView *) { return 1; }
    virtual bool respondsToTitleForHeader() const { return false; }
    virtual QString collectionViewTitleForHeaderInSection(OrvelCollectionView *, qint64) { return {}; }
    virtual bool respondsToSectionIndexTitles() const { return false; }
    virtual QStringList sectionIndexTitlesForCollectionView(OrvelCollectionView *) { return {}; }
};
