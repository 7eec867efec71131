#pragma once

#include <QString>

#include <string_view>
#include <vector>

// The case-insensitive text order of the library's title and author sorts,
// computed once per text instead of inside every comparison.
//
// QString::compare(a, b, Qt::CaseInsensitive) compares the two texts unit by
// unit after simple case folding (a low surrogate folded together with the
// high surrogate before it, as one code point), and a text that is a prefix of
// the other comes first. Each key holds exactly those folded values, taken
// from the text's composed (NFC) form so that canonically equivalent texts
// are equal; comparing two keys is then a plain comparison of numbers and
// gives the same order as comparing the composed texts with QString::compare.
// The keys of a list share one buffer.
class CaseInsensitiveKeys {
public:
    void reserve(qsizetype texts, qsizetype units);
    void append(const QString &text);

    qsizetype size() const { return qsizetype(starts_.size()) - 1; }
    std::u32string_view at(qsizetype i) const
    {
        return {folded_.data() + starts_[size_t(i)], starts_[size_t(i) + 1] - starts_[size_t(i)]};
    }
    // Negative, zero or positive as the two texts order.
    int compare(qsizetype a, qsizetype b) const { return at(a).compare(at(b)); }

    // Whether the text is in composed form (NFC) by the look of each unit
    // alone: made only of characters below U+0300 and precomposed Hangul
    // syllables, which neither decompose nor combine with what precedes them.
    // Other texts may be composed too; ask the normaliser about them.
    static bool plainlyComposed(QStringView text);
    // The text in composed form; a text plainly composed is shared, not copied.
    static QString composed(const QString &text);

private:
    std::vector<char32_t> folded_;
    std::vector<size_t> starts_{0};
};
