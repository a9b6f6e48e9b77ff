// The self-update joined to the main window: leftovers removed at start and by tmrUpdate, and
// "Sprawdź aktualizacje..." ending in the restart of the swapped program as the window closes.
#include "app/ui/UpdateMenu.h"
#include "app/ui/frmMain.h"

#include "DemoServer.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "model/modLog.h"
#include "net/UpdateIo.h"
#include "net/WinInetModule.h"
#include "net/modUpdate.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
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

// A small program of this system, copied: the installed program of this test.
class InstalledCopy : public UpdateIo {
public:
    InstalledCopy() {
        QFile::copy(QStandardPaths::findExecutable(QStringLiteral("true")), ProgramFile());
        SetUpdateIo(this);
    }
    ~InstalledCopy() override { SetUpdateIo(nullptr); }
    QString ProgramFile() override { return dir.filePath(QStringLiteral("mero")); }
    // The restart is recorded, not made: the swapped program is the real one, whose window
    // would outlive the test.
    bool StartDetached(const QString& program, const QStringList& arguments, QString&) override {
        started << program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
        return true;
    }
    QStringList started;
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
    QTemporaryDir dir;
};

} // namespace

TEST(UpdateMenu, LeftoversGoAtStartAndAgainByTheTimer) {
    TempProgramFolder here;
    RecordingNotifier notifier;
    InstalledCopy installed;
    ASSERT_TRUE(WriteAll(installed.ProgramFile() + QStringLiteral(".old"), "x"));
    ASSERT_TRUE(WriteAll(installed.ProgramFile() + QStringLiteral(".new"), "x"));
    frmMain w;
    ConnectUpdateMenu(w);
    w.Load();
    EXPECT_EQ(installed.Files(), QStringList({"mero"}));
    // Still locked at start, say: the timer tries once more 3 s later.
    ASSERT_TRUE(WriteAll(installed.ProgramFile() + QStringLiteral(".old"), "x"));
    QTRY_COMPARE_WITH_TIMEOUT(installed.Files(), QStringList({"mero"}), 6000);
    EXPECT_TRUE(notifier.calls.isEmpty());
}

TEST(UpdateMenu, CheckInstallsAndRestartsAsTheWindowCloses) {
    TempProgramFolder here;
    InstalledCopy installed;
    // The new program must answer the version query before it is swapped in: the real one.
    const QByteArray newProgram = ReadAll(QStringLiteral(MERO_PROGRAM)) + "\nnowa\n";
    DemoServer server({QStringLiteral("--offer-version"), NewerVersion(), QStringLiteral("--offer-file"),
                       QStringLiteral("mero-nowy")});
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    ASSERT_TRUE(WriteAll(server.DataDir() + QStringLiteral("/downloads/mero-nowy"), newProgram));
    server.PointProgramHere();

    RecordingNotifier notifier;
    notifier.answers.enqueue(Notifier::Answer::Yes); // install
    notifier.answers.enqueue(Notifier::Answer::Yes); // restart now
    frmMain w;
    ConnectUpdateMenu(w);
    w.Load();
    w.show();
    QAction* item = w.action(QStringLiteral("mnuPomocAkt"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();

    ASSERT_EQ(notifier.calls.size(), 2);
    EXPECT_EQ(ReadAll(installed.ProgramFile()), newProgram);
    EXPECT_FALSE(w.isVisible());
    // The closing steps started the swapped program.
    EXPECT_TRUE(ReadAll(QString::fromLatin1(kLogFileName))
                    .contains(("Ponowne uruchomienie: " + installed.ProgramFile()).toUtf8()));
    EXPECT_TRUE(w.pendingRestart().isEmpty());
    ASSERT_EQ(installed.started.size(), 1);
    EXPECT_TRUE(installed.started[0].startsWith(installed.ProgramFile() + QStringLiteral(" ")));
    EXPECT_TRUE(installed.started[0].endsWith(QStringLiteral("/po-aktualizacji:") +
                                              QString::number(QCoreApplication::applicationPid())));
}

namespace {

// Answers No to the offer; while asked, tries to start a second check both ways a user or a
// handler could.
class SecondClickNotifier : public RecordingNotifier {
public:
    explicit SecondClickNotifier(frmMain& w) : w_(w) {}
    Answer Show(const QString& text, const QString& title, Icon icon, Buttons buttons) override {
        RecordingNotifier::Show(text, title, icon, buttons);
        if (calls.size() == 1) {
            QAction* item = w_.action(QStringLiteral("mnuPomocAkt"));
            itemEnabledMeanwhile = item->isEnabled();
            item->trigger();
            secondCheck = CheckForUpdate();
        }
        return Answer::No;
    }
    bool itemEnabledMeanwhile = true;
    QString secondCheck = QStringLiteral("not run");

private:
    frmMain& w_;
};

} // namespace

TEST(UpdateMenu, NoSecondCheckWhileOneRuns) {
    TempProgramFolder here;
    InstalledCopy installed;
    DemoServer server({QStringLiteral("--offer-version"), NewerVersion(), QStringLiteral("--offer-file"),
                       QStringLiteral("mero-nowy")});
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    ASSERT_TRUE(WriteAll(server.DataDir() + QStringLiteral("/downloads/mero-nowy"),
                         ReadAll(installed.ProgramFile())));
    server.PointProgramHere();

    frmMain w;
    SecondClickNotifier notifier(w);
    ConnectUpdateMenu(w);
    w.Load();
    w.action(QStringLiteral("mnuPomocAkt"))->trigger();
    ASSERT_EQ(notifier.calls.size(), 1); // the offer, answered No; nothing else asked
    EXPECT_FALSE(notifier.itemEnabledMeanwhile);
    EXPECT_TRUE(notifier.secondCheck.isEmpty());
    EXPECT_TRUE(w.action(QStringLiteral("mnuPomocAkt"))->isEnabled());
    EXPECT_EQ(installed.Files(), QStringList({"mero"}));
}
