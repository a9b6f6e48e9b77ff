#include "LoginTestEnv.h"

#include <QSettings>
#include <QTest>

namespace mero::test {

void ClearSettings() {
    QSettings s(QStringLiteral("MERO"), QStringLiteral("MERO"));
    s.clear();
    s.sync();
}

void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        const auto key = Qt::Key(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, widget, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, QString(c), Qt::NoModifier);
    }
}

QString SettingsFilePath() {
    return QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).fileName();
}

} // namespace mero::test
