/*
 * Holds the values a grid item is drawn with, as a plain record that does no drawing itself. The
 * constructor fills in the colours and title attributes, and the remaining fields start from the
 * values written beside them. Setters store what they get without a range check and notify nobody,
 * so code that changes a record must ask for the repaint itself. Records are handed out by shared
 * pointer, so a change is seen by every holder of the same one.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>

#include <memory>

// Drawing parameters of a grid item: background, selection ring, inset,
// corner radius and title text attributes.
class OrvelCollectionViewItemLayout {
public:
    struct TitleTextAttributes {
        QFont font;
        QColor shadowColor;
        QPointF shadowOffset;
        QColor foregroundColor;
        Qt::Alignment alignment = Qt::AlignHCenter;
    };

    OrvelCollectionViewItemLayout();

    // A new record with the default values; every call gives a new object.
    static std::shared_ptr<OrvelCollectionViewItemLayout> defaultLayout();

    qint32 visibleContentMask() const { return visibleContentMask_; }
    void setVisibleContentMask(qint32 v) { visibleContentMask_ = v; }
    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor &c) { backgroundColor_ = c; }
    QColor selectionRingColor() const { return selectionRingColor_; }
    void setSelectionRingColor(const QColor &c) { selectionRingColor_ = c; }
    double selectionRingLineWidth() const { return selectionRingLineWidth_; }
    void setSelectionRingLineWidth(double w) { selectionRingLineWidth_ = w; }
    quint32 contentInset() const { return contentInset_; }
    void setContentInset(quint32 v) { contentInset_ = v; }
    quint32 itemBorderRadius() const { return itemBorderRadius_; }
    void setItemBorderRadius(quint32 v) { itemBorderRadius_ = v; }
    // Refers into this record, so it must not outlive it. To change one attribute, copy the
    // struct, edit the copy and pass it to the setter.
    const TitleTextAttributes &itemTitleTextAttributes() const { return itemTitleTextAttributes_; }
    void setItemTitleTextAttributes(const TitleTextAttributes &a) { itemTitleTextAttributes_ = a; }

private:
    qint32 visibleContentMask_ = 3;
    QColor backgroundColor_;
    QColor selectionRingColor_;
    double selectionRingLineWidth_ = 3.0;
    quint32 contentInset_ = 3;
    quint32 itemBorderRadius_ = 5;
    TitleTextAttributes itemTitleTextAttributes_;
};
