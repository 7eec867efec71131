#pragma once

#include "OrvelCollectionViewItemLayout.h"

#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <any>
#include <limits>
#include <memory>

class OrvelCollectionView;
class QPainter;

// The "not found" index of the grid.
inline constexpr qint64 OCVNotFound = std::numeric_limits<qint64>::max();

// What the grid knows of one item: its reuse identifier, index, represented
// object and visual state, and the four appearance records. Items are plain
// objects that the grid's item delegate paints; no widget exists per item,
// so a shelf of ten thousand books costs only the cells on screen.
class OrvelCollectionViewItemBase {
public:
    OrvelCollectionViewItemBase();
    OrvelCollectionViewItemBase(const std::shared_ptr<OrvelCollectionViewItemLayout> &layout,
                                const QString &reuseIdentifier);
    virtual ~OrvelCollectionViewItemBase() = default;

    static QSizeF defaultItemSize() { return QSizeF(310, 225); }

    QString reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(const QString &identifier) { reuseIdentifier_ = identifier; }
    qint64 index() const { return index_; }
    void setIndex(qint64 index) { index_ = index; }
    const std::any &representedObject() const { return representedObject_; }
    void setRepresentedObject(const std::any &object) { representedObject_ = object; }

    bool selected() const { return selected_; }
    void setSelected(bool selected);
    bool hovered() const { return hovered_; }
    void setHovered(bool hovered);
    bool edited() const { return edited_; }
    void setEdited(bool edited);
    bool selectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    bool useLayout() const { return useLayout_; }
    void setUseLayout(bool useLayout) { useLayout_ = useLayout; }
    bool isReuseable() const { return !selected_; }

    std::shared_ptr<OrvelCollectionViewItemLayout> defaultLayout() const { return defaultLayout_; }
    void setDefaultLayout(const std::shared_ptr<OrvelCollectionViewItemLayout> &layout);
    std::shared_ptr<OrvelCollectionViewItemLayout> hoverLayout() const { return hoverLayout_; }
    void setHoverLayout(const std::shared_ptr<OrvelCollectionViewItemLayout> &layout) { hoverLayout_ = layout; }
    std::shared_ptr<OrvelCollectionViewItemLayout> selectionLayout() const { return selectionLayout_; }
    void setSelectionLayout(const std::shared_ptr<OrvelCollectionViewItemLayout> &layout) { selectionLayout_ = layout; }
    std::shared_ptr<OrvelCollectionViewItemLayout> currentLayout() const { return currentLayout_; }
    void setCurrentLayout(const std::shared_ptr<OrvelCollectionViewItemLayout> &layout) { currentLayout_ = layout; }

    virtual void prepareForReuse();
    // The grid that shows the item (set when it is asked for painting).
    OrvelCollectionView *collectionView() const;
    void setCollectionView(OrvelCollectionView *view);
    // Whether the item paints the cover file at this path.
    virtual bool showsCoverPath(const QString &) const { return false; }
    void selectAll() { setSelected(true); }
    void deSelectAll() { setSelected(false); }
    void clearSelection() { setSelected(false); }
    void clearHovering() { setHovered(false); }

    // Draws what the item shows above its background shape; the base draws nothing.
    virtual void drawContent(QPainter *painter, const QRectF &bounds) const;
    // The item painted into a pixmap of the given size, as the grid paints it.
    QPixmap draggingImageRepresentation(const QSizeF &size) const;

private:
    void initProperties();

    QString reuseIdentifier_;
    qint64 index_ = OCVNotFound;
    std::any representedObject_;
    bool selected_ = false;
    bool hovered_ = false;
    bool edited_ = false;
    bool selectable_ = true;
    bool useLayout_ = false;
    std::shared_ptr<OrvelCollectionViewItemLayout> defaultLayout_;
    std::shared_ptr<OrvelCollectionViewItemLayout> hoverLayout_;
    std::shared_ptr<OrvelCollectionViewItemLayout> selectionLayout_;
    std::shared_ptr<OrvelCollectionViewItemLayout> currentLayout_;
    QPointer<QObject> collectionView_;
};
