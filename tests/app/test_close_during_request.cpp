// Closing the main window while a request waits for a stalled portal: the program ends by itself
// at once, tries nothing again, and keeps what was typed. The program runs as a child process of
// this test (the same test program, running its window as the program's start-up does), so that
// its end, its time and its memory can be seen from outside.
#include "DemoServer.h"
#include "TestEnv.h"
#include "TypingDriver.h"
#include "app/ui/MeroWindows.h"
#include "app/ui/SessionEnd.h"
#include "form/ui/DataForm.h"
#include "localunit/ui/frmSelect.h"
#include "model/IndexFile.h"
#include "net/Login.h"
#include "net/WinInetModule.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>

using namespace mero;
using namespace mero::test;

namespace {

const char* kScenarioVar = "MERO_CLOSE_SCENARIO";
const char* kFolderVar = "MERO_CLOSE_FOLDER";
const QString kClosedAtFile = QStringLiteral("zamkniecie.txt");

// Peak resident memory of a process in KiB, 0 when it cannot be read.
qint64 PeakKiB(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

} // namespace

// The program, driven from inside: log in, choose unit 12 in the catalogue, "Pobierz"; when the
// stalled request is on its way, type a name (while scans download) and close the windows.
TEST(CloseChild, DISABLED_Run) {
    const QString scenario = qEnvironmentVariable(kScenarioVar);
    ASSERT_TRUE(QDir::setCurrent(qEnvironmentVariable(kFolderVar)));
    // "sygnal": the system ends the program (SIGTERM from the test) while "Pobierz" waits.
    const bool bySignal = scenario == QLatin1String("sygnal");
    const bool duringPobierz = scenario == QLatin1String("pobierz") || bySignal;
    {
        MeroWindows windows;
        frmMain& w = windows.main();
        w.Load();
        SessionEnd sessionEnd(w);
        w.show();
        ASSERT_TRUE(RunLogin(w.loginValues(), w.userSettings(), "demo", "demo", false));
        QTimer::singleShot(0, &w, [&w, duringPobierz, bySignal] {
            w.action(QStringLiteral("mnuSkanyI"))->trigger();
            auto* s = w.findChild<frmSelect*>(QStringLiteral("frmSelect"));
            ASSERT_NE(s, nullptr);
            QTest::keyClicks(s->txtArchFilter, QStringLiteral("lodz"));
            QTest::keyClick(s->txtArchFilter, Qt::Key_Return);
            ChooseInList(s->cmbZespol, 0);
            ChooseInList(s->cmbSeria, 0);
            QTest::mouseClick(s->lstJedn->viewport(), Qt::LeftButton, {},
                              s->lstJedn->visualItemRect(s->lstJedn->item(0)).center());
            // Once the stalled request has been sent, the window is closed (unless the test ends
            // the program by a signal).
            auto* watch = new QTimer(&w);
            QObject::connect(watch, &QTimer::timeout, &w, [&w, s, watch, duringPobierz] {
                const QByteArray log = ReadAll(QStringLiteral("mero_http.log"));
                if (!log.contains(duringPobierz ? "Strona [1/6]" : "Skan [1/6]")) return;
                watch->stop();
                if (!duringPobierz) {
                    QApplication::setActiveWindow(&w);
                    TypeInto(w.indexForm()->findChild<QWidget*>(QStringLiteral("txtDataA_0")),
                             QStringLiteral("Jan"));
                }
                WriteAll(kClosedAtFile, QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
                if (duringPobierz) s->close();
                w.close();
            });
            if (!bySignal) watch->start(50);
            QTest::mouseClick(s->cmdAdd, Qt::LeftButton);
        });
        QApplication::exec();
        // What the program's start-up does once its event loop has ended.
        w.EndWithoutQuestions();
        w.close();
    }
    CloseNetwork();
}

struct CloseCase {
    const char* name;
    const char* stalled; // the path prefix the portal never answers
    const char* attemptLine;
    bool signal; // ended by SIGTERM instead of closing the window
};

class CloseDuringRequest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseDuringRequest, TheProgramEndsWithoutRetryingAndKeepsTheTypedEntry) {
    DemoServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    server.PointProgramHere();
    ASSERT_TRUE(server.Configure({{"only", GetParam().stalled}, {"delay-ms", "600000"}}));
    QTemporaryDir folder;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kScenarioVar, QString::fromLatin1(GetParam().name).toLower());
    env.insert(kFolderVar, folder.path());
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_filter=CloseChild.DISABLED_Run", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(program.waitForStarted(10000));
    const qint64 pid = program.processId();
    qint64 peak = 0;
    if (GetParam().signal) {
        // The system's end request comes once the stalled request is on its way.
        QElapsedTimer waiting;
        waiting.start();
        while (!ReadAll(folder.filePath(QStringLiteral("mero_http.log")))
                    .contains(GetParam().attemptLine + QByteArray(" [1/6]")) &&
               program.state() == QProcess::Running && waiting.elapsed() < 60000)
            program.waitForFinished(20);
        WriteAll(folder.filePath(kClosedAtFile), QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
        ::kill(pid_t(pid), SIGTERM);
    }
    // A program that has not ended a minute after it was started has hung.
    QElapsedTimer alive;
    alive.start();
    while (program.state() != QProcess::NotRunning && alive.elapsed() < 60000) {
        peak = std::max(peak, PeakKiB(pid));
        program.waitForFinished(20);
    }
    const qint64 endedAt = QDateTime::currentMSecsSinceEpoch();
    const bool ended = program.state() == QProcess::NotRunning;
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    const QByteArray closedAt = ReadAll(folder.filePath(kClosedAtFile));
    ASSERT_FALSE(closedAt.isEmpty()) << "the window was never closed";
    std::cout << GetParam().name << ": " << (ended ? "ended " : "still running ")
              << endedAt - closedAt.toLongLong() << " ms after the window was closed, peak memory "
              << peak / 1024 << " MiB" << std::endl;
    ASSERT_TRUE(ended) << "the program did not end after its window was closed";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    // The request on its way was the only one: nothing was tried again.
    const QByteArray log = ReadAll(folder.filePath(QStringLiteral("mero_http.log")));
    EXPECT_EQ(log.count(QByteArray(GetParam().attemptLine) + " [1/6]"), 1);
    EXPECT_FALSE(log.contains(QByteArray(GetParam().attemptLine) + " [2/6]")) << log.toStdString();
    const QString index = folder.filePath(QStringLiteral("Dane/39_1845_1_12.mero"));
    if (QByteArray(GetParam().name) == "Download") {
        const QList<IndexEntry> saved = Readfile(index);
        ASSERT_EQ(saved.size(), 3);
        EXPECT_EQ(saved[0].data[0], "Jan");
    } else {
        EXPECT_FALSE(QFile::exists(index)) << "a stopped download opens and writes nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Stalled, CloseDuringRequest,
                         ::testing::Values(CloseCase{"Download", "obrazy/", "Skan", false},
                                           CloseCase{"Pobierz", "jednostka/", "Strona", false},
                                           CloseCase{"Sygnal", "jednostka/", "Strona", true}),
                         [](const auto& info) { return std::string(info.param.name); });
