#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Texts Qt 6 moved to new contexts that the system's Korean catalogue does
// not hold yet (the file chooser's kind of a folder): the program's own
// words, asked only when no catalogue installed after this one answers.
class MissingKoreanQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char * = nullptr,
                      int = -1) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        static const struct {
            const char *english;
            const char16_t *korean;
        } texts[] = {{"Drive", u"드라이브"}, {"Folder", u"폴더"}, {"Shortcut", u"바로 가기"}, {"Unknown", u"알 수 없음"}};
        for (const auto &text : texts) {
            if (qstrcmp(sourceText, text.english) == 0)
                return QString::fromUtf16(text.korean);
        }
        return QString();
    }
};

} // namespace

namespace QtTranslations {

QTranslator *install(const QLocale &locale)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

QLocale programLocale()
{
    return QLocale(QLocale::Korean, QLocale::SouthKorea);
}

QTranslator *installProgramLanguage()
{
    // Installed first, so that the catalogue installed after it is asked
    // first and these words only fill its gaps.
    QCoreApplication::installTranslator(new MissingKoreanQtTexts(QCoreApplication::instance()));
    return install(programLocale());
}

} // namespace QtTranslations
