#pragma once

#include "CoreBookAnnotation.h"

#include <QVariant>
#include <QVariantMap>

#include <optional>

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

    // The start and end of an item's XPath form as a reply gives them.
    struct XPathPart {
        QString startPath;
        int startOffset = 0;
        QString endPath;
        int endOffset = 0;
    };

    void insertRangeFields(QVariantMap &object) const;
    // "endOffset" read as an integer, the texts as received.
    void readRangeFields(const QVariantMap &item);
    // The object under `key` of a reply item, offsets read as integers;
    // none unless it is an object.
    static std::optional<XPathPart> xpathPartOf(const QVariantMap &item, const QString &key);
    // Gives the XPath form its end as given, and this item's look and text.
    void placeRangeEnd(OrvelSyncRangeFields &xpath, const QString &endPath, int endOffset) const;
    // The end, look and text, and the start and end node of the XPath form.
    void fillRangeItem(CoreBookAnnotation::SyncItem &item, const QVariant &xpathStart, const QVariant &xpathEnd) const;

private:
    QVariant endPath_ = QStringLiteral("");
    QVariant endOffset_ = 0;
    QVariant backColor_ = QStringLiteral("");
    QVariant selectedText_ = QStringLiteral("");
};
