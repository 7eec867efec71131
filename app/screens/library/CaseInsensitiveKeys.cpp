#include "CaseInsensitiveKeys.h"

// Every character below U+0300 (the combining marks start there) and the
// precomposed Hangul syllables (a syllable combines only with a following
// trailing jamo, which is not one of these) is in composed form whatever
// stands around it.
bool CaseInsensitiveKeys::plainlyComposed(QStringView text)
{
    for (const QChar unit : text) {
        const char16_t u = unit.unicode();
        if (u >= 0x0300 && (u < 0xAC00 || u > 0xD7A3))
            return false;
    }
    return true;
}

QString CaseInsensitiveKeys::composed(const QString &text)
{
    return plainlyComposed(text) ? text : text.normalized(QString::NormalizationForm_C);
}

void CaseInsensitiveKeys::reserve(qsizetype texts, qsizetype units)
{
    starts_.reserve(size_t(texts) + 1);
    folded_.reserve(size_t(units));
}

void CaseInsensitiveKeys::append(const QString &text)
{
    const auto fold = [this](QStringView units) {
        char32_t last = 0;
        for (const QChar unit : units) {
            const char32_t own = unit.unicode();
            if (own < 0x80) {
                // ASCII folds only A to Z.
                folded_.push_back(own >= 'A' && own <= 'Z' ? own + ('a' - 'A') : own);
            } else if (own >= 0xAC00 && own <= 0xD7A3) {
                // Hangul syllables have no case.
                folded_.push_back(own);
            } else {
                char32_t point = own;
                if (QChar::isLowSurrogate(own) && QChar::isHighSurrogate(last))
                    point = QChar::surrogateToUcs4(char16_t(last), char16_t(own));
                folded_.push_back(QChar::toCaseFolded(point));
            }
            last = own;
        }
    };
    if (plainlyComposed(text))
        fold(text);
    else
        fold(text.normalized(QString::NormalizationForm_C));
    starts_.push_back(folded_.size());
}
