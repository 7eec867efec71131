#pragma once

#include "OrvelComObject.h"

#include <QVariant>

// A reading position or annotation exchanged with the synchronisation
// service: the nine fields every such record carries. A field is absent
// (an invalid QVariant) until it is set, and otherwise keeps the JSON type
// it was given: the senders give numbers and texts, a reply may hold either.
class OrvelSyncInfo : public OrvelComObject {
public:
    // Every field absent.
    OrvelSyncInfo() = default;
    // Stores each value; an absent or empty start path becomes the decimal
    // text of the chapter number.
    OrvelSyncInfo(const QVariant &ebookSeq, const QVariant &sequence, const QVariant &chapterNo,
                  const QVariant &startPath, const QVariant &startOffset, const QVariant &syncType,
                  const QVariant &pagePercent, const QVariant &statusCode, const QVariant &registerDate);

    // The nine keys, each written when its field holds a value.
    QVariantMap dictionary() const override;

    const QVariant &ebookSeq() const { return ebookSeq_; }
    void setEbookSeq(const QVariant &value) { ebookSeq_ = value; }
    const QVariant &seq() const { return seq_; }
    void setSeq(const QVariant &value) { seq_ = value; }
    const QVariant &chapterNo() const { return chapterNo_; }
    void setChapterNo(const QVariant &value) { chapterNo_ = value; }
    const QVariant &startPath() const { return startPath_; }
    void setStartPath(const QVariant &value) { startPath_ = value; }
    const QVariant &startOffset() const { return startOffset_; }
    void setStartOffset(const QVariant &value) { startOffset_ = value; }
    // 1 the engine's position text (a CFI), 0 an XPath with offsets.
    const QVariant &syncType() const { return syncType_; }
    void setSyncType(const QVariant &value) { syncType_ = value; }
    const QVariant &pagePercent() const { return pagePercent_; }
    void setPagePercent(const QVariant &value) { pagePercent_ = value; }
    const QVariant &statusCd() const { return statusCd_; }
    void setStatusCd(const QVariant &value) { statusCd_ = value; }
    const QVariant &regDt() const { return regDt_; }
    void setRegDt(const QVariant &value) { regDt_ = value; }

protected:
    // Reads the nine fields of a reply object: as received, or with the
    // numbers read as integers (an absent number then reads as 0).
    enum class Numbers { AsReceived, Converted };
    void readCommonFields(const QVariantMap &object, Numbers numbers);
    // Gives the XPath form this record's identity and status, the start
    // given, and the XPath form's syncType 0.
    void placeXPath(OrvelSyncInfo &xpath, const QVariant &startPath, int startOffset) const;
    // The decimal text of the chapter number, for a missing start path.
    QString chapterText() const;
    static bool isMissingText(const QVariant &value);
    // Writes the value under the key unless it is absent.
    static void insertPresent(QVariantMap &object, const QString &key, const QVariant &value);

private:
    QVariant ebookSeq_;
    QVariant seq_;
    QVariant chapterNo_;
    QVariant startPath_;
    QVariant startOffset_;
    QVariant syncType_;
    QVariant pagePercent_;
    QVariant statusCd_;
    QVariant regDt_;
};
