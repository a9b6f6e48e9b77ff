/*
 * Test helpers over the program's QSettings store, with organisation and application both MERO:
 * wiping it and naming its file.
 */
#include "LoginTestEnv.h"

#include <QSettings>
#include <QTest>

namespace mero::test {

void ClearSettings() {
    QSettings s(QStringLiteral("MERO"), QStringLiteral("MERO"));
    s.clear();
    s.sync();
}

QString SettingsFilePath() {
    return QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).fileName();
}

} // namespace mero::test
