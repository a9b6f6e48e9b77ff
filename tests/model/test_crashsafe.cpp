// Saves killed with SIGKILL at random moments, half of them within the first two milliseconds
// of a save, leave each time the file as one version that was written whole, never older than
// the last save reported done; what a killed save leaves behind goes at the next start.
// MERO_KILLS sets the number of kills (scripts/fault-injection.sh runs a thousand).
#include "IndexSamples.h"
#include "TestEnv.h"
#include "localunit/LocalUnitFile.h"
#include "model/AppVersion.h"
#include "model/IndexFile.h"
#include "model/modSafeSave.h"
#include "shell/MainStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

using namespace mero;

namespace {

const char* kIndexFile = "Dane/54_1234_1_77.mero";
const char* kUnitFile = "Dane/dysk_54_7.json";

// Version k of the portal unit: 300 scans, the first one's comment names k and grows with it,
// so that versions differ in length as well as content.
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

LocalUnit DiskUnit() {
    LocalUnit u;
    u.id = QStringLiteral("dysk_54_7");
    u.archive = QStringLiteral("54");
    u.collection = QStringLiteral("1234");
    u.series = QStringLiteral("1");
    u.unit = QStringLiteral("7");
    u.yearFrom = QStringLiteral("1850");
    u.documentType = QStringLiteral("Księga zgonów");
    u.location = QStringLiteral("Łęczyca");
    u.scansFolder = QStringLiteral("/home/anna/skany/łęczyca");
    return u;
}

// Version k of the unit from disk: the same records, in the unit's own file.
EntryTable UnitVersionTable(qint64 k) {
    EntryTable t = VersionTable(k);
    for (int i = 0; i < t.size(); ++i) {
        t[i].unit_key = DiskUnit().id;
        t[i].local_dir = DiskUnit().scansFolder;
        t[i].scan_file = QStringLiteral("skan%1.jpg").arg(t[i].picnum);
    }
    return t;
}

void Say(const char* what, qint64 k) {
    const QByteArray line = QByteArray(what) + ' ' + QByteArray::number(k) + '\n';
    // Straight to the pipe: nothing of it waits in a buffer when the kill comes.
    [[maybe_unused]] const auto n = ::write(1, line.constData(), size_t(line.size()));
}

// The version a data file holds, checked byte for byte against what that version's save
// writes; -1 when the file is no whole version.
qint64 WholeVersion(bool unit, const QString& path, QString* why) {
    const QByteArray bytes = test::ReadAll(path);
    static const QRegularExpression versionRe(QStringLiteral("wersja (\\d+) "));
    if (unit) {
        const QString text = QString::fromUtf8(bytes);
        const auto m = versionRe.match(text);
        static const QRegularExpression savedRe(QStringLiteral("\"saved\": \"([^\"]*)\""));
        const auto s = savedRe.match(text);
        if (!m.hasMatch() || !s.hasMatch()) {
            *why = QStringLiteral("no version in ") + path;
            return -1;
        }
        const qint64 k = m.captured(1).toLongLong();
        if (LocalUnitFileText(DiskUnit(), UnitVersionTable(k), s.captured(1)).toUtf8() != bytes) {
            *why = path + QStringLiteral(" differs from version %1").arg(k);
            return -1;
        }
        return k;
    }
    const IndexReadResult read = ReadIndexFile(path);
    if (!read.error.isEmpty() || read.entries.size() < 300) {
        *why = path + QStringLiteral(" does not read: ") + read.error;
        return -1;
    }
    const auto m = versionRe.match(read.entries.at(0).data[5]);
    if (!m.hasMatch()) {
        *why = QStringLiteral("no version in ") + path;
        return -1;
    }
    const qint64 k = m.captured(1).toLongLong();
    const EntryTable written = VersionTable(k);
    if (BuildIndexFile(written, written.at(0), AppVer()) != bytes) {
        *why = path + QStringLiteral(" differs from version %1").arg(k);
        return -1;
    }
    return k;
}

// What a killed save may leave: temporary files and the passing names of backups.
QStringList Leftovers() {
    QStringList found;
    for (const char* folder : {"Dane", "Kopia", "Kopia/wersje"})
        for (const QString& name : QDir(QLatin1String(folder)).entryList({"*.tmp", "*.link"}, QDir::Files))
            found << QLatin1String(folder) + QLatin1Char('/') + name;
    return found;
}

} // namespace

// Run only as the child of the test below: saves version after version until it is killed;
// with MERO_CRASH_SELF_KILL_AT it kills itself that many microseconds into its second save.
TEST(CrashSafety, DISABLED_ChildSavesUntilKilled) {
    const QString dir = qEnvironmentVariable("MERO_CRASH_DIR");
    ASSERT_FALSE(dir.isEmpty());
    ASSERT_TRUE(QDir::setCurrent(dir));
    const bool unit = qEnvironmentVariable("MERO_CRASH_KIND") == QStringLiteral("unit");
    const qint64 selfKillUs = qEnvironmentVariableIntValue("MERO_CRASH_SELF_KILL_AT") - 1;
    qint64 k = qEnvironmentVariable("MERO_CRASH_START").toLongLong();
    bool armed = selfKillUs >= 0;
    for (bool first = true;; first = false, ++k) {
        // Made before the save's moment begins, so that the moment is the save alone.
        const EntryTable table = unit ? UnitVersionTable(k) : VersionTable(k);
        Say("S", k);
        if (!first && armed) {
            armed = false;
            std::thread([selfKillUs] {
                std::this_thread::sleep_for(std::chrono::microseconds(selfKillUs));
                ::kill(::getpid(), SIGKILL);
            }).detach();
        }
        if (unit)
            SaveLocalUnit(DiskUnit(), table);
        else
            SaveIndexData(table, "Dane");
        Say("D", k);
        if (first) Say("ready", k);
    }
}

TEST(CrashSafety, KilledSavesLeaveAWholeVersionAndNothingBehind) {
    test::TempProgramFolder folder;
    QDir().mkdir("Dane");
    auto* rng = QRandomGenerator::global();
    const int kills =
        qEnvironmentVariableIsSet("MERO_KILLS") ? qEnvironmentVariableIntValue("MERO_KILLS") : 20;
    int early = 0, leftBehind = 0, backupsChecked = 0;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE(round);
        const bool unit = round % 4 >= 2;
        const bool selfKill = round % 2 == 0;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MERO_CRASH_DIR", folder.path());
        env.insert("MERO_CRASH_KIND", unit ? "unit" : "index");
        env.insert("MERO_CRASH_START", QString::number(qint64(round) * 1000000));
        // Half of the kills fall within the first two milliseconds of a save.
        if (selfKill) env.insert("MERO_CRASH_SELF_KILL_AT", QString::number(1 + rng->bounded(2000)));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", "--gtest_filter=CrashSafety.DISABLED_ChildSavesUntilKilled"});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray out;
        while (!out.contains("ready ") && child.state() == QProcess::Running) {
            child.waitForReadyRead(200);
            out += child.readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains("ready ")) << out.toStdString();
        if (!selfKill) {
            // Anywhere in the next saves.
            QThread::usleep(rng->bounded(40000));
            ::kill(pid_t(child.processId()), SIGKILL);
        } else {
            ++early;
        }
        ASSERT_TRUE(child.waitForFinished(30000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
        out += child.readAllStandardOutput();

        // The last save begun and the last one reported done.
        qint64 begun = -1, done = -1;
        for (const QByteArray& line : out.split('\n')) {
            if (line.startsWith("S ")) begun = line.mid(2).toLongLong();
            if (line.startsWith("D ")) done = line.mid(2).toLongLong();
        }
        const QString file = QLatin1String(unit ? kUnitFile : kIndexFile);
        QString why;
        const qint64 k = WholeVersion(unit, file, &why);
        ASSERT_GE(k, 0) << why.toStdString();
        ASSERT_GE(k, done) << "a save reported done was lost";
        EXPECT_LE(k, begun);
        // The backup of the file, when there is one, is a whole version too.
        const QString backup = QStringLiteral("Kopia/") + QFileInfo(file).fileName();
        if (QFile::exists(backup)) {
            EXPECT_GE(WholeVersion(unit, backup, &why), 0) << why.toStdString();
            ++backupsChecked;
        }
        // The next start clears what the killed save left behind.
        if (!Leftovers().isEmpty()) ++leftBehind;
        MakeDataFolders();
        EXPECT_EQ(Leftovers(), QStringList());
    }
    std::printf("kills: %d (%d within 2 ms of a save's start, %d at random), damaged: 0, lost: 0, "
                "backups checked whole: %d, kills that left a .tmp or .link: %d (all removed by the next "
                "start)\n",
                kills, early, kills - early, backupsChecked, leftBehind);
}
