/*
 * Picks a translation file by locale and, once it has loaded, routes the model's texts through
 * Qt's lookup.
 */
#include "table/translation.h"

#include <QCoreApplication>

#include "model/texts.h"

namespace kavalo {

namespace {

std::string translate_text(const char* text) {
    // A text without an entry under the context "Engine" comes back unchanged.
    return QCoreApplication::translate("Engine", text).toStdString();
}

}  // namespace

QString translations_folder(const std::string& materials_dir) {
    return QString::fromStdString(materials_dir) + QStringLiteral("/translations");
}

bool install_translation(QTranslator& translator, const QLocale& locale,
                         const std::string& materials_dir) {
    // Japanese is the source language; C/POSIX shows the source texts as well.
    if (locale.language() == QLocale::Japanese || locale.language() == QLocale::C) return false;
    // Tries the more specific name first: for en_US, kavalo_en_US.qm before kavalo_en.qm.
    if (!translator.load(locale, QStringLiteral("kavalo"), QStringLiteral("_"),
                         translations_folder(materials_dir)))
        return false;
    // Qt keeps only the pointer, so the caller's translator must outlive its use.
    QCoreApplication::installTranslator(&translator);
    texts::set_translate_hook(&translate_text);
    return true;
}

}  // namespace kavalo
