/*
 * Tests the start-up gate built from SingleInstance, PassSingleInstance, EnterDataFolder and
 * CheckDataFolder. Each test prepares a data folder, sometimes with a lock already held, a holder
 * marked as closing, a folder standing where the lock file goes, or a full file system, then calls
 * the gate. It checks the returned bool, the lock state and the messages captured by
 * RecordingNotifier, which stands in for message boxes. Several tests also check that the folder
 * ends up holding nothing but mero.lock.
 */
#include "RecordingNotifier.h"
#include "app/Startup.h"
#include "app/ui/StartWaitNote.h"
#include "platform/DataFolder.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace mero;

namespace {

// Lists hidden entries too, without "." and "..", sorted by name, so comparing with {"mero.lock"}
// catches any stray file, hidden or not.
QStringList Contents(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(SecondStart, IsToldThatTheProgramRunsAndTouchesNothing) {
    QTemporaryDir data;
    test::RecordingNotifier notes;
    SingleInstance running(data.path());
    ASSERT_TRUE(running.tryAcquire());

    SingleInstance second(data.path());
    // `running` already holds the lock on this folder, so the second start is refused with exactly
    // one critical message.
    EXPECT_FALSE(PassSingleInstance(second, {"mero"}));
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_EQ(notes.calls[0].text, "Program MERO 2.0 został już wcześniej uruchomiony.");
    EXPECT_EQ(notes.calls[0].title, "MERO");
    EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Critical);
    // The refused start leaves no file behind apart from the lock that `running` holds.
    EXPECT_EQ(Contents(data.path()), QStringList({"mero.lock"}));

    // Without a running program the start goes on and holds the lock.
    running.release();
    // The same `second` object can try again after a refusal, and it takes the lock once `running`
    // has released it.
    EXPECT_TRUE(PassSingleInstance(second, {"mero"}));
    EXPECT_TRUE(second.isHeld());
    EXPECT_EQ(notes.calls.size(), 1);

    // A folder where no lock can be made: the program does not run without its lock.
    SingleInstance nowhere(data.path() + "/missing/folder");
    // The lock's parent folders do not exist, so no lock file can be created; the message names
    // the full lock path and then breaks the line with "\r\n".
    EXPECT_FALSE(PassSingleInstance(nowhere, {"mero"}));
    EXPECT_FALSE(nowhere.isHeld());
    ASSERT_EQ(notes.calls.size(), 2);
    EXPECT_TRUE(notes.calls[1].text.startsWith("Nie można utworzyć pliku blokady " + data.path() +
                                               "/missing/folder/mero.lock.\r\n"));
    // Not after an update either.
    EXPECT_FALSE(PassSingleInstance(nowhere, {"mero", "/po-aktualizacji:0"}, 0));
    // The third argument is the time limit for waiting on the old process after an update, as the
    // timing test below shows. Even on that path, a lock that cannot be made adds a third message
    // and refuses the start.
    EXPECT_EQ(notes.calls.size(), 3);
}

TEST(DataFolder, AFolderThatCannotBeWrittenStopsTheStartWithAClearMessage) {
    QTemporaryDir data;
    test::RecordingNotifier notes;
    const QString here = QDir::currentPath();
    // A plain file named "plik", so the case "plik/dane" below has a file where a folder should
    // be.
    ASSERT_TRUE(QFile(data.filePath("plik")).open(QIODevice::WriteOnly));
    const QString good = data.filePath("dane");
    ASSERT_TRUE(QDir().mkpath(good));
    struct Case {
        QString chosen;
        bool ok;
    } cases[] = {
        {good, true},
        {data.filePath("plik/dane"), false}, // a file stands where a folder should be
        {"/proc/mero-dane", false},          // a file system nobody can write
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        // Cleared for each case, so the size checks count only the messages from that case.
        notes.calls.clear();
        const QString entered = EnterDataFolder(c.chosen);
        // CheckDataFolder gets both the chosen path and what EnterDataFolder returned. On failure
        // it gives exactly one critical message, which names the chosen path as given.
        EXPECT_EQ(CheckDataFolder(c.chosen, entered), c.ok);
        if (c.ok) {
            EXPECT_TRUE(notes.calls.isEmpty());
        } else {
            ASSERT_EQ(notes.calls.size(), 1);
            EXPECT_EQ(
                notes.calls[0].text,
                "Nie można zapisywać w katalogu danych:\r\n" + c.chosen +
                    "\r\n\r\nMERO trzyma tam indeksy, skany i kopie, więc bez prawa zapisu nie może "
                    "pracować. Nadaj prawo zapisu albo wskaż inny katalog opcją --data-dir albo zmienną "
                    "MERO_DATA_DIR.");
            EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Critical);
        }
        // The current directory is restored after each case, so the cases do not depend on each
        // other.
        QDir::setCurrent(here);
    }
}

TEST(SecondStart, AFolderStandingForTheLockIsNamedNotTakenForARunningProgram) {
    QTemporaryDir data;
    test::RecordingNotifier notes;
    ASSERT_TRUE(QDir(data.path()).mkdir("mero.lock"));
    // A plain start and a start after an update (switch with pid 0, wait limit 0) must both report
    // the folder rather than wait or start.
    for (const QStringList& args : {QStringList{"mero"}, QStringList{"mero", "/po-aktualizacji:0"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        notes.calls.clear();
        SingleInstance lock(data.path());
        EXPECT_FALSE(PassSingleInstance(lock, args, 0));
        // The folder is not mistaken for a lock held by another running program.
        EXPECT_FALSE(lock.heldByAnother());
        ASSERT_EQ(notes.calls.size(), 1);
        EXPECT_TRUE(notes.calls[0].text.startsWith("W miejscu pliku blokady " + data.path() +
                                                   "/mero.lock jest katalog"))
            << notes.calls[0].text.toStdString();
        EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Critical);
    }
    // The folder standing where the lock file goes is left untouched.
    EXPECT_TRUE(QFileInfo(data.filePath("mero.lock")).isDir());
}

// A small file system of its own (needs the right to mount; skipped without it).
class FullFileSystem : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // A tmpfs of 1 MiB with only 16 inodes runs out of inodes long before it runs out of
        // space. Mounting needs privileges, so without them the test is skipped rather than
        // failed.
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=1m,nr_inodes=16", "tmpfs", dir_.path()}) !=
            0)
            GTEST_SKIP() << "no tmpfs can be mounted here";
        mounted_ = true;
    }
    void TearDown() override {
        // The test changes the working directory through EnterDataFolder, so it is restored first;
        // the file system is unmounted only if this fixture mounted it.
        QDir::setCurrent(here_);
        if (mounted_) QProcess::execute("umount", {dir_.path()});
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    // Taken when the fixture is built, before the test moves into the mounted folder.
    QString here_ = QDir::currentPath();
    bool mounted_ = false;
};

TEST_F(FullFileSystem, WithoutFreeInodesTheStartSaysSoInsteadOfAskingForRights) {
    test::RecordingNotifier notes;
    // Creates files until an open fails, which uses up the free inodes; 100 is only an upper
    // bound.
    for (int n = 0; n < 100; ++n)
        if (!QFile(path() + "/f" + QString::number(n)).open(QIODevice::WriteOnly)) break;
    ASSERT_FALSE(IsWritableFolder(path()));

    EXPECT_FALSE(CheckDataFolder(path(), EnterDataFolder(path())));
    SingleInstance lock(path());
    EXPECT_FALSE(PassSingleInstance(lock, {"mero"}));
    // One message comes from CheckDataFolder and one from PassSingleInstance. Both must blame the
    // lack of free inodes and must not ask for write rights.
    ASSERT_EQ(notes.calls.size(), 2);
    for (const auto& call : notes.calls) {
        EXPECT_TRUE(call.text.contains("Na dysku z katalogiem danych skończyło się miejsce na nowe pliki "
                                       "(brak wolnych i-węzłów)"))
            << call.text.toStdString();
        EXPECT_FALSE(call.text.contains("prawo zapisu")) << call.text.toStdString();
    }
    // Only the data-folder message is checked for its advice about freeing files or choosing
    // another folder.
    EXPECT_TRUE(notes.calls[0].text.endsWith("Usuń zbędne pliki z tego dysku albo wskaż inny katalog opcją "
                                             "--data-dir albo zmienną MERO_DATA_DIR."));
}

TEST(SecondStart, WaitsWithANoteForAnEarlierProgramThatIsClosingButNotForOneThatRuns) {
    QTemporaryDir data;
    test::RecordingNotifier notes;
    StartWaitNote waitNote;
    QStringList noteTexts;
    // Records every text passed to the start note and also shows it in the StartWaitNote window,
    // so both the call sequence and the visible window can be checked.
    const StartNote note = [&](const QString& text) {
        noteTexts << text;
        waitNote.Show(text);
    };
    auto noteWindow = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmStartWait") return w;
        // Returns nullptr when no top-level widget named "frmStartWait" exists.
        return static_cast<QWidget*>(nullptr);
    };
    const QString waiting = "Poprzednie uruchomienie programu MERO 2.0 jeszcze się zamyka.";

    // Closing, and ending within the limit: the start waits with its note shown, then goes on.
    {
        SingleInstance old(data.path());
        ASSERT_TRUE(old.tryAcquire());
        old.MarkClosing();
        QString shownText;
        // A single-shot timer fires only while events are being processed. A text captured here
        // therefore shows that PassSingleInstance keeps the event loop running while it waits;
        // releasing `old` then ends the wait.
        QTimer::singleShot(400, [&] {
            QWidget* w = noteWindow();
            if (w && w->isVisible()) shownText = w->findChild<QLabel*>("lblStartWait")->text();
            old.release();
        });
        SingleInstance next(data.path());
        // Closing-wait limit of 10000 ms; the release at about 400 ms lets `next` take the lock
        // well within it.
        EXPECT_TRUE(PassSingleInstance(next, {"mero"}, 0, note, 10000));
        EXPECT_TRUE(next.isHeld());
        EXPECT_TRUE(shownText.startsWith(waiting)) << shownText.toStdString();
        ASSERT_NE(noteWindow(), nullptr);
        // After the wait the note window still exists but has been hidden.
        EXPECT_FALSE(noteWindow()->isVisible());
        EXPECT_TRUE(notes.calls.isEmpty());
        EXPECT_EQ(Contents(data.path()), QStringList({"mero.lock"}));
    }

    struct Case {
        const char* what;
        bool marked;        // the holder marked itself as closing
        // Raw bytes written to mero.zamykanie while the holder never marks itself, so a closing
        // note the holder did not make is not taken as a sign of closing.
        QByteArray foreign; // a closing note written by some other program
        QString message;
    } cases[] = {
        {"still closing after the limit",
         true,
         {},
         "Poprzednie uruchomienie programu MERO 2.0 wciąż się zamyka.\r\nPoczekaj chwilę i uruchom program "
         "ponownie."},
        {"running", false, {}, "Program MERO 2.0 został już wcześniej uruchomiony."},
        {"running, with an old program's note", false, "1",
         "Program MERO 2.0 został już wcześniej uruchomiony."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notes.calls.clear();
        noteTexts.clear();
        SingleInstance holder(data.path());
        ASSERT_TRUE(holder.tryAcquire());
        if (c.marked) holder.MarkClosing();
        if (!c.foreign.isEmpty()) {
            QFile f(data.filePath("mero.zamykanie"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.foreign);
        }
        SingleInstance next(data.path());
        // Closing-wait limit of 300 ms; `holder` keeps the lock throughout, so every case ends
        // refused.
        EXPECT_FALSE(PassSingleInstance(next, {"mero"}, 0, note, 300));
        ASSERT_EQ(notes.calls.size(), 1);
        EXPECT_EQ(notes.calls[0].text, c.message);
        // A marked holder makes the start show the waiting note and then clear it with an empty
        // text, two calls in all. An unmarked holder gets the "already running" message at once,
        // with no note.
        EXPECT_EQ(noteTexts.size(), c.marked ? 2 : 0);
        if (c.marked) EXPECT_TRUE(noteTexts.last().isEmpty());
        // Releasing the lock and removing the closing note lets the next case start from a free
        // folder.
        holder.release();
        QFile::remove(data.filePath("mero.zamykanie"));
    }
}

TEST(SecondStart, AfterAnUpdateWaitsForTheOldProgramAndSkipsTheTest) {
    QTemporaryDir data;
    test::RecordingNotifier notes;
    SingleInstance old(data.path());
    ASSERT_TRUE(old.tryAcquire());

    // The old process is already gone: at once.
    QProcess gone;
    // "true" exits at once, so its pid no longer names a running process by the time the switch
    // passes it on.
    gone.start("true");
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 gonePid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    SingleInstance restarted(data.path());
    QElapsedTimer t;
    t.start();
    // The wait limit is 20000 ms, but with the old process gone the start must return within a
    // second. It returns true even though `old` still holds the lock.
    EXPECT_TRUE(
        PassSingleInstance(restarted, {"mero", "/po-aktualizacji:" + QString::number(gonePid)}, 20000));
    EXPECT_LT(t.elapsed(), 1000);

    // Still alive: waits for the limit, then starts anyway.
    QProcess alive;
    alive.start("sleep", {"30"});
    ASSERT_TRUE(alive.waitForStarted());
    SingleInstance again(data.path());
    t.restart();
    EXPECT_TRUE(
        PassSingleInstance(again, {"mero", "/PO-AKTUALIZACJI:" + QString::number(alive.processId())}, 500));
    EXPECT_GE(t.elapsed(), 500);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_TRUE(notes.calls.isEmpty());
    alive.kill();
    alive.waitForFinished();
}

TEST(SecondStart, TheProgramItselfWritesNoFileAndNoSetting) {
    // The built program is expected one folder above the test binary.
    const QString program = QCoreApplication::applicationDirPath() + "/../mero";
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QTemporaryDir data;
    QTemporaryDir home;
    SingleInstance running(data.path());
    ASSERT_TRUE(running.tryAcquire());

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program start without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Settings and user data are redirected into `home`, so anything the program wrote there would
    // show in the final check.
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    // Removing MERO_DATA_DIR leaves --data-dir as the only way the data folder is chosen.
    env.remove("MERO_DATA_DIR");
    second.setProcessEnvironment(env);
    second.start(program, {"--data-dir", data.path()});
    ASSERT_TRUE(second.waitForStarted());
    // It stops at its message box (nobody answers it here) or ends; either way nothing is written.
    second.waitForFinished(3000);
    // Killed whether it has already ended or still sits at its unanswered message box.
    second.kill();
    second.waitForFinished();
    EXPECT_EQ(Contents(data.path()), QStringList({"mero.lock"}));
    EXPECT_EQ(Contents(home.path()), QStringList());
}
