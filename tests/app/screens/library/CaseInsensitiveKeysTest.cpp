/*
 * Checks case-insensitive comparison keys against Qt's own answers, so no expected order is
 * written down by hand. One table of named texts feeds both tests. The first appends every text to
 * a single CaseInsensitiveKeys and compares each pair by position; the second checks the composing
 * step text by text. Both take QString's normalisation to form C as the reference, since texts
 * that differ only in composition have to count as equal.
 */
#include "CaseInsensitiveKeys.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

int sign(int v)
{
    // Only the sign of a comparison has a meaning, so results of 7 and 1 must count as the same.
    // For -5 this gives 0 - 1 = -1, for zero 0 - 0 = 0.
    return (v > 0) - (v < 0);
}

// Texts where folding is more than A to Z: letters whose simple folding
// differs from lower-casing or maps outside their block, letters beyond the
// basic plane (surrogate pairs, against plain units at the same place),
// decomposed and precomposed forms, prefixes and the empty text.
const QList<QPair<const char *, QString>> &texts()
{
    // Built once at the first call and kept until the program ends, so the returned reference
    // stays valid. The first half of a pair is only the label of a failure.
    static const QList<QPair<const char *, QString>> list{
        {"empty", QString()},
        {"lower", QStringLiteral("straße")},
        {"upper", QStringLiteral("STRASSE")},
        {"mixed", QStringLiteral("Strasse")},
        {"prefix", QStringLiteral("stra")},
        {"kelvin sign", QString(QChar(0x212A))},
        {"k", QStringLiteral("k")},
        {"long s", QString(QChar(0x017F))},
        {"s", QStringLiteral("s")},
        {"capital sigma", QString(QChar(0x03A3))},
        {"final sigma", QString(QChar(0x03C2))},
        {"sigma", QString(QChar(0x03C3))},
        {"dotted capital I", QString(QChar(0x0130))},
        {"dotless i", QString(QChar(0x0131))},
        {"i", QStringLiteral("i")},
        {"cherokee capital", QString(QChar(0x13A0))},
        {"cherokee small", QString(QChar(0xAB70))},
        {"micro sign", QString(QChar(0x00B5))},
        {"mu", QString(QChar(0x03BC))},
        {"deseret capital", QStringLiteral("a") + QString::fromUcs4(U"\U00010400", 1)},
        {"deseret small", QStringLiteral("a") + QString::fromUcs4(U"\U00010428", 1)},
        {"private use after a", QStringLiteral("a") + QChar(0xE000)},
        {"last BMP unit after a", QStringLiteral("a") + QChar(0xFFFD)},
        {"lone low surrogate", QStringLiteral("a") + QChar(0xDC00)},
        {"decomposed e acute", QStringLiteral("cafe\u0301")},
        {"precomposed e acute", QStringLiteral("café")},
        {"plain e", QStringLiteral("cafe")},
        {"decomposed Hangul", QStringLiteral("한글").normalized(QString::NormalizationForm_D)},
        {"precomposed Hangul", QStringLiteral("한글")},
        {"syllable and trailing jamo", QStringLiteral("가") + QChar(0x11A8)},
        {"Hangul syllable", QStringLiteral("각")},
        {"fullwidth A", QString(QChar(0xFF21))},
        {"fullwidth a", QString(QChar(0xFF41))},
        {"digits", QStringLiteral("1984")},
    };
    return list;
}

} // namespace

TEST(CaseInsensitiveKeysTest, KeysOrderAsTheComposedTextsCompareWithoutCase)
{
    CaseInsensitiveKeys keys;
    // Appending in the table's order gives key i to text i; the comparison by index below rests on
    // this.
    for (const auto &text : texts())
        keys.append(text.second);
    ASSERT_EQ(keys.size(), texts().size());
    // All ordered pairs are taken, each text with itself included, so a wrong answer in just one
    // direction shows too.
    for (qsizetype a = 0; a < texts().size(); ++a)
        for (qsizetype b = 0; b < texts().size(); ++b) {
            SCOPED_TRACE(std::string(texts().at(a).first) + " against " + texts().at(b).first);
            // QString::compare does not compose by itself: the decomposed and the precomposed
            // "café" would differ without this step, while the keys have to call them equal.
            const QString x = texts().at(a).second.normalized(QString::NormalizationForm_C);
            const QString y = texts().at(b).second.normalized(QString::NormalizationForm_C);
            EXPECT_EQ(sign(keys.compare(a, b)), sign(QString::compare(x, y, Qt::CaseInsensitive)));
        }
}

TEST(CaseInsensitiveKeysTest, ComposedFormWithAndWithoutTheNormaliser)
{
    for (const auto &text : texts()) {
        SCOPED_TRACE(text.first);
        const QString composed = text.second.normalized(QString::NormalizationForm_C);
        EXPECT_EQ(CaseInsensitiveKeys::composed(text.second), composed);
        // Whatever the quick look says of a text, the normaliser agrees.
        if (CaseInsensitiveKeys::plainlyComposed(text.second)) {
            // The demand goes one way: a yes must mean that normalising changes nothing, while a
            // no for an already composed text is accepted here.
            EXPECT_EQ(text.second, composed);
        }
    }
    // Without a text that has to pass, a quick look that answered no to everything would satisfy
    // the loop above.
    EXPECT_TRUE(CaseInsensitiveKeys::plainlyComposed(QStringLiteral("Straße 한글")));
    EXPECT_FALSE(CaseInsensitiveKeys::plainlyComposed(QStringLiteral("cafe\u0301")));
    // Neither character is decomposed on its own, but U+AC00 followed by U+11A8 composes to
    // U+AC01, so the pair has to be noticed.
    EXPECT_FALSE(CaseInsensitiveKeys::plainlyComposed(QStringLiteral("가") + QChar(0x11A8)));
}
