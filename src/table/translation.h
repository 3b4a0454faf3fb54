#pragma once
// The interface language. Japanese texts are the source texts; a translation for the locale
// (translations/kavalo_LANG.qm in the materials folder, e.g. kavalo_en.qm for any English locale)
// replaces them where they are shown. Names and dialogue lines from the settings file are never
// translated, and nothing translated is written to the settings file.

#include <QLocale>
#include <QString>
#include <QTranslator>

namespace kavalo {

// Loads the translation for `locale` into `translator`, installs it in the application and sets
// the engine's and the settings' translation hook (model/texts.h). False, with nothing changed,
// when there is none (a Japanese or C/POSIX locale): the program then shows the source texts.
bool install_translation(QTranslator& translator, const QLocale& locale,
                         const std::string& materials_dir);

// The folder of the .qm files under the materials folder (settings/settings.h).
QString translations_folder(const std::string& materials_dir);

}  // namespace kavalo
