#pragma once

#include "CoreBookAnnotation.h"

#include <QVariant>
#include <QVariantMap>

// What highlights and memos add to an annotation item: where the marked
// text ends, how it is drawn and the text itself. New fields hold the empty
// text and 0.
class OrvelSyncRangeFields {
public:
    const QVariant &endPath() const { return endPath_; }
    void setEndPath(const QVariant &value) { endPath_ = value; }
    const QVariant &endOffset() const { return endOffset_; }
    void setEndOffset(const QVariant &value) { endOffset_ = value; }
    // A colour "#rrggbb" for a filled highlight, or the word for how it is drawn.
    const QVariant &backColor() const { return backColor_; }
    void setBackColor(const QVariant &value) { backColor_ = value; }
    const QVariant &selectedText() const { return selectedText_; }
    void setSelectedText(const QVariant &value) { selectedText_ = value; }

protected:
    ~OrvelSyncRangeFields() = default;

    void insertRangeFields(QVariantMap &object) const;
    // "endOffset" read as an integer, the texts as received.
    void readRangeFields(const QVariantMap &item);
    // The look and the text, which the XPath form repeats.
    void copyLookTo(OrvelSyncRangeFields &xpath) const;
    void fillRangeItem(CoreBookAnnotation::SyncItem &item) const;

private:
    QVariant endPath_ = QStringLiteral("");
    QVariant endOffset_ = 0;
    QVariant backColor_ = QStringLiteral("");
    QVariant selectedText_ = QStringLiteral("");
};
