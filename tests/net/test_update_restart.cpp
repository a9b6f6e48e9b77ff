// The whole road with a copy of the real program: the update swaps it in, and the restarted
// program waits for the old process to end before it starts and removes ".old".
#include "DemoServer.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "UpdateTestUtil.h"
#include "model/modLog.h"
#include "net/WinInetModule.h"
#include "net/modUpdate.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

QString NewerVersion() {
    QStringList parts = InstalledVersion().split(QLatin1Char('.'));
    parts.last() = QString::number(parts.last().toInt() + 1);
    return parts.join(QLatin1Char('.'));
}

bool LogHasStartLine(const QString& dataDir) {
    return ReadAll(dataDir + QStringLiteral("/") + QString::fromLatin1(kLogFileName))
        .contains("=== Start MERO ");
}

} // namespace

TEST(UpdateRestart, RestartedProgramWaitsForTheOldOneThenRemovesOld) {
    TempProgramFolder here;
    const QByteArray newProgram = ReadAll(QStringLiteral(MERO_PROGRAM)) + "\nMERO - nowa wersja\n";
    DemoServer server({QStringLiteral("--offer-version"), NewerVersion(), QStringLiteral("--offer-file"),
                       QStringLiteral("mero-nowy")});
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    ASSERT_TRUE(WriteAll(server.DataDir() + QStringLiteral("/downloads/mero-nowy"), newProgram));
    server.PointProgramHere();

    ProgramCopy copy(QStringLiteral(MERO_PROGRAM));
    RecordingNotifier notifier;
    notifier.answers.enqueue(Notifier::Answer::Yes); // install
    notifier.answers.enqueue(Notifier::Answer::Yes); // restart now
    ASSERT_EQ(CheckForUpdate(), copy.ProgramFile())
        << ReadAll(QString::fromLatin1(kLogFileName)).toStdString();
    ASSERT_EQ(ReadAll(copy.ProgramFile()), newProgram);
    ASSERT_TRUE(QFile::exists(copy.Path(".old")));

    // The old process: here a stand-in that runs until the test ends it.
    QProcess old;
    old.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(old.waitForStarted());

    // The new program as the main window starts it on closing, with the old process's id.
    QTemporaryDir data;
    QProcess restarted;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MERO_DATA_DIR"), data.path());
    restarted.setProcessEnvironment(env);
    restarted.start(copy.ProgramFile(),
                    {QStringLiteral("/po-aktualizacji:") + QString::number(old.processId())});
    ASSERT_TRUE(restarted.waitForStarted());

    // While the old process runs, the new one has not started: no start line, ".old" still there.
    QTest::qWait(1500);
    EXPECT_EQ(restarted.state(), QProcess::Running);
    EXPECT_FALSE(LogHasStartLine(data.path()));
    EXPECT_TRUE(QFile::exists(copy.Path(".old")));

    old.kill();
    ASSERT_TRUE(old.waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(LogHasStartLine(data.path()), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(copy.Path(".old")), 20000);
    EXPECT_EQ(copy.Files(), QStringList({"mero"}));

    restarted.terminate();
    if (!restarted.waitForFinished(10000)) restarted.kill();
    restarted.waitForFinished();
}
