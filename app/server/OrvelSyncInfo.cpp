/*
 * Keeps the fields common to all synchronised positions and annotations, and moves them between
 * replies, records and JSON. Derived records call readCommonFields() first, then placeXPath() to
 * copy identity and status into the XPath form, and extend dictionary() with their own keys. An
 * invalid QVariant stands for an absent field throughout, and dictionary() leaves it out.
 */
#include "OrvelSyncInfo.h"

#include "ReplyValue.h"

OrvelSyncInfo::OrvelSyncInfo(const QVariant &ebookSeq, const QVariant &sequence, const QVariant &chapterNo,
                             const QVariant &startPath, const QVariant &startOffset, const QVariant &syncType,
                             const QVariant &pagePercent, const QVariant &statusCode, const QVariant &registerDate)
    : ebookSeq_(ebookSeq)
    , seq_(sequence)
    , chapterNo_(chapterNo)
    , startPath_(startPath)
    , startOffset_(startOffset)
    , syncType_(syncType)
    , pagePercent_(pagePercent)
    , statusCd_(statusCode)
    , regDt_(registerDate)
{
    // Runs after the initialisers because chapterText() reads chapterNo_: with chapter 12 and no
    // path, the start path becomes "12".
    if (isMissingText(startPath_))
        startPath_ = chapterText();
}

QVariantMap OrvelSyncInfo::dictionary() const
{
    QVariantMap result = OrvelComObject::dictionary();
    insertPresent(result, QStringLiteral("ebookSeq"), ebookSeq_);
    insertPresent(result, QStringLiteral("seq"), seq_);
    insertPresent(result, QStringLiteral("chapterNo"), chapterNo_);
    insertPresent(result, QStringLiteral("startPath"), startPath_);
    insertPresent(result, QStringLiteral("startOffset"), startOffset_);
    insertPresent(result, QStringLiteral("syncType"), syncType_);
    insertPresent(result, QStringLiteral("pagePercent"), pagePercent_);
    insertPresent(result, QStringLiteral("statusCd"), statusCd_);
    insertPresent(result, QStringLiteral("regDt"), regDt_);
    return result;
}

void OrvelSyncInfo::readCommonFields(const QVariantMap &object, Numbers numbers)
{
    // Conversion turns a missing number into a valid 0, so dictionary() will write it; as
    // received, it stays invalid and is left out.
    const auto number = [&object, numbers](const QString &key) {
        const QVariant value = object.value(key);
        return numbers == Numbers::Converted ? QVariant(ReplyValue::intValue(value)) : value;
    };
    ebookSeq_ = number(QStringLiteral("ebookSeq"));
    seq_ = number(QStringLiteral("seq"));
    chapterNo_ = number(QStringLiteral("chapterNo"));
    startOffset_ = number(QStringLiteral("startOffset"));
    syncType_ = number(QStringLiteral("syncType"));
    pagePercent_ = number(QStringLiteral("pagePercent"));
    // Texts are stored unconverted in both modes, and a missing start path is not replaced by the
    // chapter number as it is in the constructor.
    startPath_ = object.value(QStringLiteral("startPath"));
    statusCd_ = object.value(QStringLiteral("statusCd"));
    regDt_ = object.value(QStringLiteral("regDt"));
}

// pagePercent is not copied, so the XPath form keeps whatever it had, which is absent for a new
// one.
void OrvelSyncInfo::placeXPath(OrvelSyncInfo &xpath, const QVariant &startPath, int startOffset) const
{
    xpath.ebookSeq_ = ebookSeq_;
    xpath.seq_ = seq_;
    xpath.chapterNo_ = chapterNo_;
    xpath.startPath_ = startPath;
    xpath.startOffset_ = startOffset;
    xpath.syncType_ = 0;
    xpath.statusCd_ = statusCd_;
    xpath.regDt_ = regDt_;
}

// An absent chapter number reads as 0 and gives "0", so the text is never empty.
QString OrvelSyncInfo::chapterText() const
{
    return QString::number(ReplyValue::intValue(chapterNo_));
}

bool OrvelSyncInfo::isMissingText(const QVariant &value)
{
    // The type test keeps other values whose toString() is empty, such as a list, from counting as
    // missing text.
    return ReplyValue::isNull(value) || (value.metaType().id() == QMetaType::QString && value.toString().isEmpty());
}

void OrvelSyncInfo::insertPresent(QVariantMap &object, const QString &key, const QVariant &value)
{
    // Tests validity, not emptiness, so 0 and empty texts still reach the store.
    if (value.isValid())
        object.insert(key, value);
}
