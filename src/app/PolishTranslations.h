#pragma once

#include <QString>

class QCoreApplication;

namespace mero {

// Loads Qt's own Polish texts (qtbase_pl: the standard dialogs' "Szukaj w", "Katalog",
// "Wybierz", the context menus of text boxes) into the application, so no English shows
// inside the Polish program. Looks in Qt's translations folder, then in "translations"
// beside the program. Writes a log line and returns false when no file could be loaded.
bool InstallPolishTranslations(QCoreApplication& app);

// The folder it was loaded from; empty until it was.
QString PolishTranslationsFolder();

} // namespace mero
