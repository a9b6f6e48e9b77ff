// MERO_EXIT_AFTER_SHOW=1, the switch that times the start-up: the real program starts, shows its
// main window and ends at once with success, its lock given back and its closing steps skipped.
#include "shell/MainStart.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ExitAfterShow, TheProgramEndsRightAfterItsWindowIsShown) {
    QTemporaryDir data, config;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("MERO_DATA_DIR", data.path());
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("HOME", config.path());
    struct Case {
        const char* value;
        bool ends;
    };
    for (const Case c : {Case{"1", true}, Case{"0", false}, Case{"", false}}) {
        QProcessEnvironment e = env;
        e.insert("MERO_EXIT_AFTER_SHOW", QString::fromLatin1(c.value));
        QProcess mero;
        mero.setProcessEnvironment(e);
        mero.start(QStringLiteral(MERO_PROGRAM), {});
        ASSERT_TRUE(mero.waitForStarted()) << c.value;
        if (c.ends) {
            ASSERT_TRUE(mero.waitForFinished(120000)) << c.value;
            EXPECT_EQ(mero.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(mero.exitCode(), 0);
            // The lock is given back, and the start-up got as far as its log line.
            EXPECT_FALSE(QFile::exists(data.filePath("mero.lock")));
            QFile log(data.filePath("mero_http.log"));
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            EXPECT_TRUE(log.readAll().contains(mero::StartLogLine().toUtf8()));
        } else {
            // Any other value leaves the program running: it is still there once its window is up.
            EXPECT_FALSE(mero.waitForFinished(3000)) << c.value;
            mero.terminate();
            EXPECT_TRUE(mero.waitForFinished(60000)) << c.value;
            EXPECT_FALSE(QFile::exists(data.filePath("mero.lock"))) << c.value;
        }
    }
}
