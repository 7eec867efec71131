#include "CoreBookAnnotation.h"
#include "QtPrinters.h"
#include "RecordValues.h"
#include "Utilities.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QString md5Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

TEST(CoreBookAnnotation, NewAnnotationIdIsTheDigestOfTheCurrentTime)
{
    QThread::msleep(2); // no id of an earlier test in this millisecond
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const CoreBookAnnotation annotation(QStringLiteral("E-1"), CoreBookAnnotation::Bookmark);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}\\.0$"));
    EXPECT_TRUE(form.match(annotation.annotationId).hasMatch()) << annotation.annotationId.toStdString();
    bool found = false;
    for (qint64 ms = before; ms <= after && !found; ++ms) {
        const QString time = Utilities::dateStringFromDate(QDateTime::fromMSecsSinceEpoch(ms),
                                                           QStringLiteral("yyyyMMddHHmmssSSSS"));
        found = annotation.annotationId == md5Hex(time) + QStringLiteral(".0");
    }
    EXPECT_TRUE(found);
}

TEST(CoreBookAnnotation, IdsMadeInTheSameInstantDiffer)
{
    QSet<QString> ids;
    for (int i = 0; i < 2000; ++i)
        ids.insert(CoreBookAnnotation(QStringLiteral("E-1"), CoreBookAnnotation::Highlight).annotationId);
    EXPECT_EQ(ids.size(), 2000);
}

TEST(CoreBookAnnotation, IdEndsWithTheSequenceAtTheTimeItIsMade)
{
    CoreBookAnnotation annotation(QStringLiteral("E-1"), CoreBookAnnotation::Memo);
    annotation.seq = 57;
    const QString before = annotation.annotationId;
    EXPECT_TRUE(before.endsWith(QStringLiteral(".0")));
    annotation.generateUniqueID();
    EXPECT_EQ(annotation.annotationId.size(), 35);
    EXPECT_TRUE(annotation.annotationId.endsWith(QStringLiteral(".57")));
    EXPECT_NE(annotation.annotationId.left(32), before.left(32));
}

TEST(CoreBookAnnotation, LocalAnnotationDefaults)
{
    const CoreBookAnnotation annotation(QStringLiteral("E-1"), CoreBookAnnotation::Highlight);
    EXPECT_EQ(annotation.ebookId, QStringLiteral("E-1"));
    EXPECT_EQ(annotation.annotationType, CoreBookAnnotation::Highlight);
    EXPECT_EQ(annotation.annotationDrawType, CoreBookAnnotation::Fill);
    EXPECT_EQ(annotation.statusCd, QStringLiteral("C"));
    EXPECT_EQ(annotation.seq, 0);
    EXPECT_EQ(annotation.posType, 0);
    const QDateTime modified = Utilities::dateFromString(annotation.modifiedTime);
    EXPECT_TRUE(modified.isValid());
    EXPECT_LE(qAbs(modified.secsTo(QDateTime::currentDateTime())), 2);
    for (const QString &text : {annotation.highlightColor, annotation.startPos, annotation.endPos,
                                annotation.xpathStart, annotation.xpathEnd, annotation.sentence, annotation.memo}) {
        EXPECT_FALSE(text.isNull());
        EXPECT_TRUE(text.isEmpty());
    }
}

TEST(CoreBookAnnotation, EngineIdIsKeptEvenWhenEmpty)
{
    const CoreBookAnnotation engine(QStringLiteral("E-1"), QStringLiteral("engine-7"), CoreBookAnnotation::Memo);
    EXPECT_EQ(engine.annotationId, QStringLiteral("engine-7"));
    EXPECT_EQ(engine.statusCd, QStringLiteral("C"));
    const CoreBookAnnotation empty(QStringLiteral("E-1"), QStringLiteral(""), CoreBookAnnotation::Memo);
    EXPECT_EQ(empty.annotationId, QStringLiteral(""));
    EXPECT_FALSE(empty.annotationId.isNull());
}

TEST(CoreBookAnnotation, PlainRecordHoldsNothing)
{
    const CoreBookAnnotation plain;
    EXPECT_TRUE(plain.annotationId.isNull());
    EXPECT_TRUE(plain.statusCd.isNull());
    EXPECT_EQ(plain.annotationType, 0);
}

} // namespace
