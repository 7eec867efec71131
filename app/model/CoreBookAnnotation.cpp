#include "CoreBookAnnotation.h"

#include "RecordValues.h"
#include "Utilities.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <algorithm>
#include <atomic>

namespace {

// The time text that a new id is made from. Its last digit stands for a
// tenth of a millisecond, which the clock never shows; ids asked for within
// the same instant take the following tenths, so that no two ids of this
// process are made from the same text.
QString uniqueTimeText()
{
    static std::atomic<qint64> lastTick = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 10;
    qint64 last = lastTick.load();
    qint64 tick;
    do {
        tick = std::max(now, last + 1);
    } while (!lastTick.compare_exchange_weak(last, tick));
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(tick / 10);
    return Utilities::dateStringFromDate(time, QStringLiteral("yyyyMMddHHmmssSSS")) + QString::number(tick % 10);
}

} // namespace

CoreBookAnnotation::CoreBookAnnotation() = default;

CoreBookAnnotation::CoreBookAnnotation(const QString &bookId, int type)
{
    setLocalDefaults(bookId, type);
    generateUniqueID();
}

CoreBookAnnotation::CoreBookAnnotation(const QString &bookId, const QString &annotationId, int type)
{
    setLocalDefaults(bookId, type);
    this->annotationId = RecordValues::presentText(annotationId);
}

void CoreBookAnnotation::setLocalDefaults(const QString &bookId, int type)
{
    annotationType = type;
    annotationDrawType = Fill;
    ebookId = RecordValues::presentText(bookId);
    for (QString *text : {&annotationId, &highlightColor, &startPos, &endPos, &xpathStart, &xpathEnd, &sentence, &memo})
        *text = QStringLiteral("");
    modifiedTime = RecordValues::dateTimeText(QDateTime::currentDateTime());
    statusCd = QStringLiteral("C");
    seq = 0;
}

CoreBookAnnotation CoreBookAnnotation::initWithBookmarkInfo(const SyncItem &item, const QString &ebookId, int,
                                                            const QString &statusCd)
{
    CoreBookAnnotation annotation;
    annotation.takeSyncItem(item, ebookId, statusCd, Bookmark);
    // The store keeps a bookmark's text in its memo.
    annotation.memo = RecordValues::presentText(item.memo);
    annotation.sentence = annotation.memo;
    annotation.generateUniqueID();
    return annotation;
}

CoreBookAnnotation CoreBookAnnotation::initWithHighlightInfo(const SyncItem &item, const QString &ebookId, int,
                                                             const QString &statusCd)
{
    CoreBookAnnotation annotation;
    annotation.takeSyncItem(item, ebookId, statusCd, Highlight);
    annotation.takeMarkedText(item);
    annotation.generateUniqueID();
    return annotation;
}

CoreBookAnnotation CoreBookAnnotation::initWithMemoInfo(const SyncItem &item, const QString &ebookId, int,
                                                        const QString &statusCd)
{
    CoreBookAnnotation annotation;
    annotation.takeSyncItem(item, ebookId, statusCd, Memo);
    annotation.takeMarkedText(item);
    annotation.memo = RecordValues::presentText(item.memo);
    annotation.generateUniqueID();
    return annotation;
}

void CoreBookAnnotation::takeSyncItem(const SyncItem &item, const QString &bookId, const QString &status, int type)
{
    for (QString *text : {&highlightColor, &endPos, &xpathStart, &xpathEnd, &sentence, &memo})
        *text = QStringLiteral("");
    annotationType = type;
    annotationDrawType = Fill;
    ebookId = RecordValues::presentText(bookId);
    statusCd = RecordValues::presentText(status);
    fileIndex = item.chapterNo;
    modifiedTime = RecordValues::presentText(item.regDt);
    pagePercent = item.pagePercent;
    posType = item.syncType;
    seq = item.seq;
    startPos = RecordValues::presentText(item.startPath);
    pageNo = 0;
}

void CoreBookAnnotation::takeMarkedText(const SyncItem &item)
{
    // The store names an underline instead of a colour; it is drawn in red.
    if (item.backColor == QLatin1String("UNDERLINE")) {
        annotationDrawType = Underline;
        highlightColor = QStringLiteral("#ff0000");
    } else {
        highlightColor = RecordValues::presentText(item.backColor);
    }
    endPos = RecordValues::presentText(item.endPath);
    sentence = RecordValues::presentText(item.selectedText);
    xpathStart = RecordValues::presentText(item.xpathStartPath);
    xpathEnd = RecordValues::presentText(item.xpathEndPath);
    xpathOffsetStart = item.startOffset;
    xpathOffsetEnd = item.endOffset;
}

void CoreBookAnnotation::generateUniqueID()
{
    const QByteArray digest = QCryptographicHash::hash(uniqueTimeText().toUtf8(), QCryptographicHash::Md5);
    annotationId = QString::fromLatin1(digest.toHex()) + u'.' + QString::number(seq);
}
