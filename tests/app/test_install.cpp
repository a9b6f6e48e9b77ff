// The program installed like a desktop program: its desktop entry and icons where the desktop
// looks for them, its data in the per-user folder even where its own folder can be written,
// and the demo mode with the demo server installed beside it.
#include "TestEnv.h"
#include "app/AppIconImage.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using namespace mero;

namespace {

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix_ = new QTemporaryDir;
        QProcess install;
        install.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        install.start(QStringLiteral(MERO_CMAKE_COMMAND),
                      {"--install", QStringLiteral(MERO_BUILD_DIR), "--prefix", prefix_->path()});
        installed_ = install.waitForFinished(120000) && install.exitCode() == 0;
    }
    static void TearDownTestSuite() {
        delete prefix_;
        prefix_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install failed"; }
    static QString Prefix() { return prefix_->path(); }

    // Runs the installed program with a home of its own until `ready` is a file, then ends it
    // with `signal`. False when the file did not come.
    bool RunUntil(const QStringList& args, const QString& ready, const QTemporaryDir& home, int signal) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CACHE_HOME", home.filePath("cache"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("MERO_DATA_DIR");
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(Prefix() + "/bin/mero", args);
        if (!program.waitForStarted(10000)) return false;
        QDeadlineTimer deadline(120000);
        while (!QFile::exists(ready) && !deadline.hasExpired() && program.state() == QProcess::Running)
            program.waitForFinished(100);
        const bool came = QFile::exists(ready);
        ::kill(pid_t(program.processId()), signal);
        EXPECT_TRUE(program.waitForFinished(60000));
        if (signal == SIGTERM) EXPECT_EQ(program.exitCode(), 0);
        return came;
    }

    static QTemporaryDir* prefix_;
    static bool installed_;
};

QTemporaryDir* Installed::prefix_ = nullptr;
bool Installed::installed_ = false;

TEST_F(Installed, DesktopEntryAndIconsInTheirPlaces) {
    const QString entry = Prefix() + "/share/applications/mero.desktop";
    QSettings desktop(entry, QSettings::IniFormat);
    desktop.beginGroup("Desktop Entry");
    EXPECT_EQ(desktop.value("Type").toString(), "Application");
    EXPECT_EQ(desktop.value("Exec").toString(), "mero");
    EXPECT_EQ(desktop.value("Icon").toString(), "mero");
    EXPECT_EQ(desktop.value("Comment").toString(),
              "Indeksowanie akt stanu cywilnego i metryk ze skanów archiwalnych");
    desktop.endGroup();
    EXPECT_EQ(desktop.value("Desktop Action demo/Exec").toString(), "mero --demo");

    // Every size is the program's own drawing, and the icon theme finds the icon by name.
    for (const int size : kAppIconSizes) {
        const QString file =
            QStringLiteral("%1/share/icons/hicolor/%2x%2/apps/mero.png").arg(Prefix()).arg(size);
        const QImage img(file);
        ASSERT_FALSE(img.isNull()) << file.toStdString();
        EXPECT_EQ(img.convertToFormat(QImage::Format_ARGB32),
                  DrawAppIcon(size).convertToFormat(QImage::Format_ARGB32))
            << size;
    }
    // The theme's description (index.theme) comes from the system's hicolor theme, as on a desktop.
    QIcon::setThemeSearchPaths({Prefix() + "/share/icons", "/usr/share/icons"});
    QIcon::setThemeName("hicolor");
    const QIcon icon = QIcon::fromTheme("mero");
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes().size(), std::size(kAppIconSizes));
    for (const char* program : {"mero", "mero-demo-server", "mero-tool"})
        EXPECT_TRUE(QFileInfo(Prefix() + "/bin/" + program).isExecutable()) << program;
}

TEST_F(Installed, KeepsItsDataInThePerUserFolderThoughItsFolderIsWritable) {
    QTemporaryDir home;
    ASSERT_TRUE(QFileInfo(Prefix() + "/bin").isWritable());
    // The log is written while the program starts, before it listens for a logout.
    EXPECT_TRUE(RunUntil({}, home.filePath("data/MERO/mero_http.log"), home, SIGKILL));
    EXPECT_FALSE(QFile::exists(Prefix() + "/bin/mero_http.log"));
    EXPECT_FALSE(QFile::exists(Prefix() + "/bin/Dane"));
}

TEST_F(Installed, DemoModeFindsTheServerBesideTheProgram) {
    QTemporaryDir home;
    EXPECT_TRUE(RunUntil({"--demo"}, home.filePath("data/MERO-demo/dane/mero_http.log"), home, SIGKILL));
    EXPECT_TRUE(QFile::exists(home.filePath("data/MERO-demo/serwer/ca.pem")));
    EXPECT_FALSE(QFile::exists(home.filePath("data/MERO")));
}

} // namespace
