/*
 * Builds a reading position from defaults or from a reply and turns it back into a map. An
 * attached XPath form is a separate record made from this one's own values, and its map is nested
 * inside this one's.
 */
#include "OrvelSyncLastReadInfo.h"

#include "ReplyValue.h"

OrvelSyncLastReadInfo::OrvelSyncLastReadInfo()
    : OrvelSyncInfo(0, 0, 0, QStringLiteral(""), 0, 1, 0, QStringLiteral(""), QStringLiteral(""))
{
    // The designated form would put the chapter number into the empty path.
    setStartPath(QStringLiteral(""));
}

OrvelSyncLastReadInfo::OrvelSyncLastReadInfo(const QVariantMap &reply)
{
    // Has to come before makeXPath, which copies the book, chapter, percent, status and date read
    // here into the XPath form.
    readCommonFields(reply, Numbers::AsReceived);
    if (const auto xpath = nestedObject(reply, QStringLiteral("syncLastpageXpath"))) {
        syncLastpageXpath_ = makeXPath(xpath->value(QStringLiteral("startPath")),
                                       ReplyValue::intValue(xpath->value(QStringLiteral("startOffset"))));
    }
}

QVariantMap OrvelSyncLastReadInfo::dictionary() const
{
    QVariantMap result = OrvelSyncInfo::dictionary();
    if (syncLastpageXpath_)
        result.insert(QStringLiteral("syncLastpageXpath"), syncLastpageXpath_->dictionary());
    return result;
}

// An attached form is changed in place, so whoever shares the pointer sees the new position too.
void OrvelSyncLastReadInfo::addXPath(const QString &xpath, int xpathStartOffset)
{
    if (syncLastpageXpath_)
        placeXPath(*syncLastpageXpath_, xpath, xpathStartOffset);
    else
        syncLastpageXpath_ = makeXPath(xpath, xpathStartOffset);
}

std::shared_ptr<OrvelSyncLastReadXpath> OrvelSyncLastReadInfo::makeXPath(const QVariant &xpath, int offset) const
{
    return std::make_shared<OrvelSyncLastReadXpath>(ebookSeq(), seq(), chapterNo(), xpath, offset, 0, pagePercent(),
                                                    statusCd(), regDt());
}
