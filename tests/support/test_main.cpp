// One main for every test program: a QApplication (offscreen in ctest) and the user's
// settings and data folders redirected into a temporary folder, so no test touches the
// real configuration.
#include <QApplication>
#include <QTemporaryDir>
#include <gmock/gmock.h>

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // No QStandardPaths test mode: it sends every test program to the same ~/.qttest folders,
    // so programs run side by side by ctest would share one settings file.
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("MERO"));
    QApplication::setApplicationName(QStringLiteral("MERO"));
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
