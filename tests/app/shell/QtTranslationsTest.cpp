/*
 * Checks the installing of Qt's translations by looking up one known QFileDialog text, "Look in:",
 * with a translator in place and, in the first test, also before and after it. Translators and the
 * default locale belong to the whole process, so the tests hold each translator in a unique_ptr
 * and put the locale back. The tests that need Qt's Korean catalogue skip themselves where it is
 * absent.
 */
#include "QtTranslations.h"

#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Qt's own dialogs follow the desktop's language once its translation is in.
TEST(QtTranslations, QtDialogsSpeakTheDesktopsLanguage)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_ko.qm")))
        GTEST_SKIP() << "Qt's Korean translations are not installed (Debian package qt6-translations-l10n)";
    const QString english = QStringLiteral("Look in:");
    // translate() returns the source text when no translator knows it, so this proves that no
    // earlier translator is still active.
    ASSERT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), english);

    std::unique_ptr<QTranslator> korean(QtTranslations::install(QLocale(QLocale::Korean, QLocale::SouthKorea)));
    ASSERT_TRUE(korean);
    const QString translated = QCoreApplication::translate("QFileDialog", "Look in:");
    EXPECT_NE(translated, english);
    // U+AC00 to U+D7A3 is the block of Hangul syllables. One such character is enough, since the
    // text may also hold others, such as the colon U+003A.
    const bool hangul = std::any_of(translated.cbegin(), translated.cend(),
                                    [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
    EXPECT_TRUE(hangul) << translated.toStdString();
    korean.reset();  // removes itself from the application
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), english);
}

// The program's own texts are Korean, so Qt's dialogs are Korean too, also
// on a desktop whose locale is another.
TEST(QtTranslations, QtDialogsSpeakKoreanWhateverTheDesktopsLocale)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_ko.qm")))
        GTEST_SKIP() << "Qt's Korean translations are not installed (Debian package qt6-translations-l10n)";
    const QLocale before = QLocale();
    // With US English as the default, a Korean result cannot come from the default locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(QtTranslations::programLocale().language(), QLocale::Korean);
    std::unique_ptr<QTranslator> installed(QtTranslations::installProgramLanguage());
    // Restored before the assertion below, which returns from the test on failure and would
    // otherwise leave English set for later tests.
    QLocale::setDefault(before);
    ASSERT_TRUE(installed);
    const QString translated = QCoreApplication::translate("QFileDialog", "Look in:");
    EXPECT_TRUE(std::any_of(translated.cbegin(), translated.cend(),
                            [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; }))
        << translated.toStdString();
    // The file chooser's kind column: a text the system's catalogue lacks.
    EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("폴더"));
}

TEST(QtTranslations, ALanguageWithoutTranslationInstallsNothing)
{
    // A null result, not an empty translator, is how the caller learns that no catalogue was
    // loaded.
    EXPECT_EQ(QtTranslations::install(QLocale(QLocale::Yoruba, QLocale::Nigeria)), nullptr);
}

} // namespace
