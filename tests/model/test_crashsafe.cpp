// A save killed at any moment leaves either the old or the new index file, whole.
#include "IndexSamples.h"
#include "TestEnv.h"
#include "app/AppVersion.h"
#include "model/IndexFile.h"
#include "model/modSafeSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/types.h>

using namespace mero;

namespace {

const char* kFile = "Dane/54_1234_1_77.mero";

// Version k of the unit: 300 scans, the first one's comment names k and grows with it, so
// that versions differ in length as well as content.
EntryTable VersionTable(qint64 k) {
    EntryTable t = test::SampleUnitTable();
    for (int i = 6; i <= 300; ++i) {
        IndexEntry e = test::SampleScan("77", i);
        e.datatype = "kat_c";
        e.data[0] = "Antoni";
        e.data[1] = "Grzegorczyk";
        e.data[9] = "zmarł na suchoty";
        t.append(e);
    }
    t[0].data[5] = QStringLiteral("wersja %1 ").arg(k) + QString(int(k % 997), QLatin1Char('z'));
    return t;
}

} // namespace

// Run only as the child of the test below: saves version after version until it is killed.
TEST(CrashSafety, DISABLED_ChildSavesUntilKilled) {
    const QString dir = qEnvironmentVariable("MERO_CRASH_DIR");
    ASSERT_FALSE(dir.isEmpty());
    ASSERT_TRUE(QDir::setCurrent(dir));
    qint64 k = qEnvironmentVariable("MERO_CRASH_START").toLongLong();
    for (bool first = true;; first = false, ++k) {
        SaveIndexData(VersionTable(k), "Dane");
        if (first) {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
    }
}

TEST(CrashSafety, KilledSavesLeaveAWholeVersion) {
    test::TempProgramFolder folder;
    QDir().mkdir("Dane");
    auto* rng = QRandomGenerator::global();
    const int kills = 25;
    for (int round = 0; round < kills; ++round) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MERO_CRASH_DIR", folder.path());
        env.insert("MERO_CRASH_START", QString::number(qint64(round) * 1000000));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", "--gtest_filter=CrashSafety.DISABLED_ChildSavesUntilKilled"});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray out;
        while (!out.contains("ready\n") && child.state() == QProcess::Running) {
            child.waitForReadyRead(200);
            out += child.readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains("ready\n")) << out.toStdString();
        QThread::usleep(rng->bounded(40000));
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10000));

        const QByteArray bytes = test::ReadAll(kFile);
        ASSERT_TRUE(IsValidDataFile(kFile)) << "round " << round;
        const IndexReadResult read = ReadIndexFile(kFile);
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        ASSERT_GT(read.entries.size(), 300);
        const QString comment = read.entries.at(0).data[5];
        ASSERT_TRUE(comment.startsWith("wersja ")) << comment.toStdString();
        const qint64 k = comment.section(' ', 1, 1).toLongLong();
        const EntryTable written = VersionTable(k);
        EXPECT_EQ(bytes, BuildIndexFile(written, written.at(0), AppVer())) << "round " << round;
    }
}
