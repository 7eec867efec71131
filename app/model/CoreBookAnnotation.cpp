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

void CoreBookAnnotation::generateUniqueID()
{
    const QByteArray digest = QCryptographicHash::hash(uniqueTimeText().toUtf8(), QCryptographicHash::Md5);
    annotationId = QString::fromLatin1(digest.toHex()) + u'.' + QString::number(seq);
}
