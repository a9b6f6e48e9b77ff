// Settings and the key file of every login test live in the temporary configuration folder that
// the shared main() sets up. Qt's test mode of QStandardPaths would send them to one folder
// under the home folder that all test programs share, so two programs running at once could
// change each other's remembered credentials; it is switched off here.
#include "LoginTestEnv.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace mero::test {

namespace {

class PrivateConfigEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"));
        QStandardPaths::setTestModeEnabled(false);
    }
};

[[maybe_unused]] ::testing::Environment* const g_env =
    ::testing::AddGlobalTestEnvironment(new PrivateConfigEnvironment);

} // namespace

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
