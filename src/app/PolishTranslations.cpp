/*
 * Tries Qt's translations folder and then the program's own "translations" folder for the Polish
 * base texts, installs the first that loads, and remembers that folder for
 * PolishTranslationsFolder.
 */
#include "app/PolishTranslations.h"

#include "model/modLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace mero {

namespace {

// Written only after a successful install, as a cleaned path, so it stays empty when no folder
// worked.
QString g_folder;

} // namespace

bool InstallPolishTranslations(QCoreApplication& app) {
    const QStringList folders = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
    };
    for (const QString& folder : folders) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QStringLiteral("qtbase_pl"), folder) && app.installTranslator(translator)) {
            g_folder = QDir::cleanPath(folder);
            return true;
        }
        // Each failed folder's translator is deleted so the next folder starts with a fresh one
        // and no unused child is left on the application.
        delete translator;
    }
    LogWrite(QStringLiteral("Brak polskiego tlumaczenia okien Qt (qtbase_pl.qm) w ") +
             QDir::toNativeSeparators(folders.join(QStringLiteral(", "))));
    return false;
}

QString PolishTranslationsFolder() {
    return g_folder;
}

} // namespace mero
