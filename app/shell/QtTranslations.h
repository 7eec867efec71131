#pragma once

class QLocale;
class QTranslator;

// Qt's own dialogs (file chooser, message boxes, text-field menus) in the
// program's language, from the translations the system's Qt packages ship.
namespace QtTranslations {

// Installs Qt's base translation for `locale` into the running application
// and answers it (owned by the application); none when no translation for
// the locale is installed, and the dialogs stay in English.
QTranslator *install(const QLocale &locale);

// The program speaks Korean whatever the desktop's locale: its own texts are
// Korean, so Qt's dialogs are too. The few texts of Qt's dialogs that the
// system's catalogue lacks get the program's own words.
QLocale programLocale();
QTranslator *installProgramLanguage();

} // namespace QtTranslations
