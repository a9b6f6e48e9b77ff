// Indexes sent while the server cannot be reached wait in a queue and go when it answers again:
// driven through the real windows and against the demo server over loopback, with the retry
// timing moved by a clock of the test's own.
#include "DemoServer.h"
#include "DialogDriver.h"
#include "ExportFixtures.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "app/ui/ExportQueueCommand.h"
#include "app/ui/ServerMenus.h"
#include "app/ui/ServerWindows.h"
#include "app/ui/frmMain.h"
#include "model/Md5.h"
#include "model/modLog.h"
#include "net/ExportQueue.h"
#include "net/ExportQueueRunner.h"
#include "net/Login.h"
#include "net/WinInetModule.h"
#include "net/modExport.h"
#include "net/modSecure.h"
#include "net/ui/frmExport.h"
#include "net/ui/frmLogin.h"
#include "platform/CodePage.h"
#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"
#include "viewer/ui/MainStatusBar.h"
#include "viewer/ui/Viewer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace mero;
using mero::test::WhenModalOpens;

namespace {

// Time as the test moves it; each move ticks once, as the program's timer would.
class ManualClock : public ExportQueueClock {
public:
    qint64 Now() const override { return now; }
    // The interval is ignored: the callback is only kept, and only Advance fires it, so a runner's
    // timer ticks exactly once per move of the clock, however far it moves.
    void StartTicks(int, std::function<void()> tick) override { tick_ = std::move(tick); }
    void StopTicks() override { tick_ = nullptr; }
    // Time moves first and then the tick fires, so the runner sees the new Now() on that tick;
    // Advance(0) gives a tick without moving time.
    void Advance(qint64 ms) {
        now += ms;
        if (tick_) tick_();
    }
    // True from the runner's StartTicks until StopTicks; the window tests wait on it to know the
    // runner attached to the main window has started.
    bool Ticking() const { return bool(tick_); }
    qint64 now = 5'000'000;

private:
    std::function<void()> tick_;
};

void WaitIdle(const ExportQueueRunner& runner) {
    // Real time, up to 90 s, because the request itself goes over loopback to the demo server
    // through the event loop; a timeout fails the expectation but the test goes on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !runner.Busy(); }, 90000));
}

int CountLogLines(const QString& start) {
    int n = 0;
    // The log file is read whole on each call, so counts add up over the whole test.
    const QList<QByteArray> lines = test::ReadAll(QString::fromLatin1(kLogFileName)).split('\n');
    for (const QByteArray& l : lines)
        if (FromAnsi(l).mid(25).startsWith(start)) ++n;
    return n;
}

QString LogText() {
    return FromAnsi(test::ReadAll(QString::fromLatin1(kLogFileName)));
}

// The index files the server kept for a key, oldest first.
QStringList Stored(const QString& serverDir, const QString& key) {
    // Only files whose names end in "-" followed by the key are listed; an empty list means the
    // server kept nothing for that key.
    return QDir(serverDir + QStringLiteral("/uploads"))
        .entryList({QStringLiteral("*-") + key}, QDir::Files, QDir::Name);
}

QString StatusText(frmMain& w) {
    return w.scanViewer()->StatusBar()->StatusText();
}

class ExportQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program's stored settings are cleared, so a login remembered by an earlier test
        // cannot be used here.
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        // Protected passwords, such as the one made with ProtectText below, use a key file in this
        // test's own temporary folder; TearDown sets the path back to empty.
        SetSecretKeyFilePath(keys_.filePath(QStringLiteral("klucz-hasel.bin")));
        // Zeroed for every test and put back to kDefaultRetryWaitUnitMs in TearDown, so tests that
        // come later see the default.
        SetRetryWaitUnitMs(0);
        // demo/demo is the login the demo server accepts in these tests; the refused case uses
        // another password.
        login_.user = QStringLiteral("demo");
        login_.pass = QStringLiteral("demo");
    }
    void TearDown() override {
        SetSecretKeyFilePath(QString());
        SetRetryWaitUnitMs(kDefaultRetryWaitUnitMs);
    }

    test::TempProgramFolder folder_;
    QTemporaryDir keys_;
    // Records each message box call with its text, title, icon and buttons, and answers from its
    // answers queue; an answer must be queued before the click that asks.
    test::RecordingNotifier notifier_;
    LoginValues login_;
};

// The road of one volunteer: logged in, the connection goes, "Wyślij" queues, the program is closed;
// started again with the server back, the index goes once, byte for byte, without a hand moved.
TEST_F(ExportQueueTest, QueuedWhileServerIsDownAndSentOnceAfterRestart) {
    // Both demo servers share this data folder, so the uploads of the first and the second server
    // end up in the same directory.
    QTemporaryDir serverDir;
    const QString key = test::WriteIndex(QStringLiteral("12"), QStringLiteral("EEN"));
    const QByteArray index = test::ReadAll(IndexPath(key));
    const QString md5 = Md5Hex(index);

    test::DemoServer first({}, serverDir.path());
    ASSERT_TRUE(first.IsRunning()) << first.Errors().toStdString();
    first.PointProgramHere();
    // The port is kept so that the second server listens at the same address the program saved.
    const int port = first.Port();
    {
        ManualClock clock;
        frmMain w;
        ConnectServerMenus(w, ServerWindows(w));
        AttachExportQueue(w, &clock);
        w.Load();
        w.show();
        // Until the runner has started ticking, Advance would fire nothing, so the test waits for
        // it after Load and show.
        ASSERT_TRUE(QTest::qWaitFor([&] { return clock.Ticking(); }, 5000));
        bool exported = false;
        // Handlers are registered before the menu action that opens the windows; the export
        // handler is set inside the login one because the export window opens only after the login
        // goes through.
        WhenModalOpens(QStringLiteral("frmLogin"), [&](QWidget* modal) {
            auto* login = qobject_cast<frmLogin*>(modal);
            ASSERT_NE(login, nullptr);
            ASSERT_TRUE(login->chkLogin->isChecked());
            test::TypeText(login->txtUser, QStringLiteral("demo"));
            test::TypeText(login->txtPass, QStringLiteral("demo"));
            WhenModalOpens(QStringLiteral("frmExport"), [&](QWidget* next) {
                auto* dlg = qobject_cast<frmExport*>(next);
                ASSERT_NE(dlg, nullptr);
                ASSERT_EQ(dlg->SelectedKey(), key);
                EXPECT_FALSE(dlg->cmdDontSend->isVisible());
                // The connection goes.
                first.Stop();
                // Queued before the click, because the notifier is asked while the click is
                // handled.
                notifier_.answers.enqueue(Notifier::Answer::Yes);
                QTest::mouseClick(dlg->cmdAdd, Qt::LeftButton);
                ASSERT_EQ(notifier_.calls.size(), 1);
                EXPECT_EQ(notifier_.calls[0].text,
                          QStringLiteral(
                              "Nie można połączyć się z serwerem. Wysłać indeks, gdy połączenie wróci?"));
                EXPECT_EQ(notifier_.calls[0].title, QStringLiteral("Eksport"));
                EXPECT_EQ(notifier_.calls[0].icon, Notifier::Icon::Question);
                EXPECT_EQ(notifier_.calls[0].buttons, Notifier::Buttons::YesNo);
                // The queue file already holds the entry while the window is still open, and that
                // is what lets it outlive the close below.
                const QList<QueuedIndex> queued = ReadExportQueue();
                ASSERT_EQ(queued.size(), 1);
                EXPECT_EQ(queued[0].key, key);
                EXPECT_EQ(queued[0].md5, md5);
                // The item text is the key, a spaced dash and QueuedStatusText of the stored time.
                EXPECT_EQ(dlg->lstIndeksy->item(0)->text(),
                          key + QStringLiteral("  –  ") + QueuedStatusText(queued[0].queuedAt));
                EXPECT_TRUE(
                    dlg->lstIndeksy->item(0)->text().contains(QStringLiteral("  –  czeka na wysłanie (od ")));
                EXPECT_TRUE(dlg->DetailsText().contains(QStringLiteral("Stan: czeka na wysłanie (od ")));
                EXPECT_TRUE(dlg->cmdDontSend->isVisible());
                exported = true;
                QTest::keyClick(dlg, Qt::Key_Escape);
            });
            QTest::mouseClick(login->cmdLogin, Qt::LeftButton);
        });
        w.action(QStringLiteral("mnuToolsExport"))->trigger();
        // An ASSERT inside a handler only leaves the lambda, so this flag is how a failure there
        // shows: it is set only after every check in the export handler passed.
        ASSERT_TRUE(exported);
        w.close();
    }
    // The failed try is still written to the index's export log with code BRAK, and the server
    // holds nothing for the key.
    ASSERT_EQ(ReadExportLog(key).size(), 1);
    EXPECT_EQ(ReadExportLog(key)[0].code, QStringLiteral("BRAK"));
    EXPECT_TRUE(Stored(serverDir.path(), key).isEmpty());

    // Started again; the server is back on its address.
    test::DemoServer second({QStringLiteral("--port"), QString::number(port)}, serverDir.path());
    ASSERT_TRUE(second.IsRunning()) << second.Errors().toStdString();
    second.PointProgramHere();
    {
        ManualClock clock;
        frmMain w;
        ConnectServerMenus(w, ServerWindows(w));
        AttachExportQueue(w, &clock);
        w.Load();
        w.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return clock.Ticking(); }, 5000));
        ExportQueueRunner* queue = ExportQueueOf(w);
        ASSERT_NE(queue, nullptr);
        // The entry comes back from the queue file alone, and this run has no login yet, as the
        // next check shows.
        ASSERT_EQ(queue->Entries().size(), 1);
        EXPECT_FALSE(w.loginValues().LoggedIn());
        // The try at start, with the remembered login.
        clock.Advance(0);
        EXPECT_TRUE(queue->Busy());
        WaitIdle(*queue);
        EXPECT_TRUE(queue->Entries().isEmpty());
        EXPECT_EQ(StatusText(w), QStringLiteral("Wysłano indeks ") + key + QStringLiteral(" (z kolejki)"));
        // The login made by the runner lands in the window's own login values, so the user is
        // logged in without ever having opened frmLogin.
        EXPECT_TRUE(w.loginValues().LoggedIn());
        // Nothing more goes, however long the program runs.
        clock.Advance(3'600'000);
        EXPECT_FALSE(queue->Busy());
        w.close();
    }
    const QStringList stored = Stored(serverDir.path(), key);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(test::ReadAll(serverDir.path() + QStringLiteral("/uploads/") + stored[0]), index);
    const QList<ExportRecord> records = ReadExportLog(key);
    // Both tries stay in the log, in order; only the good one carries the MD5 and is confirmed,
    // and ExportStatus reads that as sent.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].code, QStringLiteral("BRAK"));
    EXPECT_FALSE(records[0].confirmed);
    EXPECT_EQ(records[1].code, QStringLiteral("200"));
    EXPECT_EQ(records[1].md5, md5);
    EXPECT_TRUE(records[1].confirmed);
    EXPECT_TRUE(ReadExportQueue().isEmpty());
    EXPECT_EQ(ExportStatus(key), kExportSent);
}

// Tries come after 30 s, 1, 2 and 5 minutes, then every 10 minutes, and not a moment before;
// a cut connection is a server out of reach like a refused one, and each try is recorded.
TEST_F(ExportQueueTest, TriesFollowTheGrowingPauses) {
    test::DemoServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    server.PointProgramHere();
    const QString key = test::WriteIndex(QStringLiteral("12"), QStringLiteral("EE"));
    // This fault setting makes the demo server cut the connection on each try; the runner must
    // treat that like a refused connection and keep the entry.
    ASSERT_TRUE(server.ConfigureAt(QStringLiteral("/_demo/faults"),
                                   {{QStringLiteral("drop"), QStringLiteral("1000")}}));
    UserSettings user;
    ManualClock clock;
    // Built directly, without a window, with login_ from SetUp and empty user settings.
    ExportQueueRunner runner(login_, user, clock);
    QStringList notes;
    QObject::connect(&runner, &ExportQueueRunner::note, &runner, [&](const QString& t) { notes.append(t); });
    runner.Start();
    // Add records the key with the MD5 of its current bytes and sets the first try 30 s ahead,
    // which is the first pause checked below.
    ASSERT_TRUE(runner.Add(key, FileMd5(IndexPath(key))));

    const qint64 pauses[] = {30'000, 60'000, 120'000, 300'000, 600'000, 600'000};
    int tries = 0;
    for (const qint64 pause : pauses) {
        SCOPED_TRACE(pause);
        // The gap from now to the next try grows with each failure: 30 s after the Add, then 60,
        // 120, 300 and 600 s, and 600 s again.
        EXPECT_EQ(runner.NextTryAt() - clock.now, pause);
        // One second short of the pause nothing starts; the last second then starts exactly one
        // try, so each try comes on time and not a second before.
        clock.Advance(pause - 1000);
        EXPECT_FALSE(runner.Busy());
        EXPECT_EQ(CountLogLines(QStringLiteral("Eksport [1/1] POST")), tries);
        clock.Advance(1000);
        EXPECT_TRUE(runner.Busy());
        WaitIdle(runner);
        ++tries;
        EXPECT_EQ(CountLogLines(QStringLiteral("Eksport [1/1] POST")), tries);
        // Each failed try adds one line to the HTTP log and one BRAK record to the export log,
        // while the entry stays queued.
        EXPECT_EQ(ReadExportLog(key).size(), tries);
        EXPECT_EQ(ReadExportLog(key).last().code, QStringLiteral("BRAK"));
        EXPECT_EQ(runner.Entries().size(), 1);
    }
    // The cut connection shows in the log as WinInet error 12030.
    EXPECT_TRUE(LogText().contains(QStringLiteral("12030 (połączenie przerwane)")));
    // Failures produce no note; only a sent index does.
    EXPECT_TRUE(notes.isEmpty());

    // The server answers again.
    ASSERT_TRUE(server.ConfigureAt(QStringLiteral("/_demo/faults"),
                                   {{QStringLiteral("reset"), QStringLiteral("1")}}));
    // After six failures the pause is still 600 s, so this move reaches the next try exactly.
    clock.Advance(600'000);
    WaitIdle(runner);
    EXPECT_TRUE(runner.Entries().isEmpty());
    EXPECT_EQ(ReadExportLog(key).last().code, QStringLiteral("200"));
    EXPECT_EQ(notes, QStringList{QStringLiteral("Wysłano indeks ") + key + QStringLiteral(" (z kolejki)")});
}

// What happens to queued indexes before they go: deleted, sent already, changed, several at once.
TEST_F(ExportQueueTest, IndexesThatChangedWhileTheyWaited) {
    test::DemoServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    server.PointProgramHere();
    UserSettings user;
    ManualClock clock;
    ExportQueueRunner runner(login_, user, clock);
    QStringList notes;
    QObject::connect(&runner, &ExportQueueRunner::note, &runner, [&](const QString& t) { notes.append(t); });
    runner.Start();

    // Deleted from Dane while it waited: it leaves the queue, nothing is sent.
    const QString deleted = test::WriteIndex(QStringLiteral("1"), QStringLiteral("EE"));
    // All four indexes are queued before the clock moves, so the single tick at 30 s below handles
    // all of them.
    ASSERT_TRUE(runner.Add(deleted, FileMd5(IndexPath(deleted))));
    ASSERT_TRUE(QFile::remove(IndexPath(deleted)));
    // Sent and confirmed by hand meanwhile (the same bytes): it leaves the queue unsent.
    const QString sent = test::WriteIndex(QStringLiteral("2"), QStringLiteral("EE"));
    ASSERT_TRUE(runner.Add(sent, FileMd5(IndexPath(sent))));
    // The log ends with a confirmed 200 carrying the same MD5 the index was queued with, so the
    // runner drops it unsent and adds no record, and two records stay.
    test::WriteExportLog(sent, {test::Record(sent, QStringLiteral("2026-12-13 12:00:00"),
                                             QStringLiteral("BRAK"), FileMd5(IndexPath(sent))),
                                test::Record(sent, QStringLiteral("2026-12-13 12:05:00"),
                                             QStringLiteral("200"), FileMd5(IndexPath(sent)), true)});
    // Changed after it was queued: the newer version goes.
    const QString changed = test::WriteIndex(QStringLiteral("3"), QStringLiteral("EE"));
    ASSERT_TRUE(runner.Add(changed, FileMd5(IndexPath(changed))));
    // The same key is written again with other scans, so its MD5 no longer matches the queued one.
    test::WriteIndex(QStringLiteral("3"), QStringLiteral("E2N"));
    const QByteArray newer = test::ReadAll(IndexPath(changed));
    // And one more, queued with the others.
    const QString plain = test::WriteIndex(QStringLiteral("4"), QStringLiteral("EN"));
    ASSERT_TRUE(runner.Add(plain, FileMd5(IndexPath(plain))));
    EXPECT_EQ(ReadExportQueue().size(), 4);

    // A single tick at the first pause goes through the whole queue in order.
    clock.Advance(30'000);
    WaitIdle(runner);
    EXPECT_TRUE(runner.Entries().isEmpty());
    EXPECT_TRUE(ReadExportQueue().isEmpty());
    // Only the changed index and the plain one are POSTed.
    EXPECT_EQ(CountLogLines(QStringLiteral("Eksport [1/1] POST")), 2);
    EXPECT_TRUE(Stored(server.DataDir(), deleted).isEmpty());
    EXPECT_TRUE(Stored(server.DataDir(), sent).isEmpty());
    EXPECT_EQ(ReadExportLog(sent).size(), 2);
    const QStringList storedChanged = Stored(server.DataDir(), changed);
    ASSERT_EQ(storedChanged.size(), 1);
    EXPECT_EQ(test::ReadAll(server.DataDir() + QStringLiteral("/uploads/") + storedChanged[0]), newer);
    // The record for the changed index carries the MD5 of the bytes actually sent, not the one it
    // was queued with.
    EXPECT_EQ(ReadExportLog(changed).last().md5, Md5Hex(newer));
    EXPECT_EQ(Stored(server.DataDir(), plain).size(), 1);
    // Notes come in queue order and only for sent indexes; the changed index's note also says that
    // its version changed after it was queued.
    EXPECT_EQ(notes,
              QStringList({QStringLiteral("Wysłano indeks ") + changed +
                               QStringLiteral(" (z kolejki, wersja zmieniona po dodaniu do kolejki)"),
                           QStringLiteral("Wysłano indeks ") + plain + QStringLiteral(" (z kolejki)")}));
    const QString log = LogText();
    EXPECT_TRUE(log.contains(QStringLiteral("Kolejka wysylki: indeks ") + deleted +
                             QStringLiteral(" usuniety z kolejki - plik Dane/") + deleted +
                             QStringLiteral(".mero nie istnieje")));
    EXPECT_TRUE(log.contains(QStringLiteral("Kolejka wysylki: indeks ") + sent +
                             QStringLiteral(" usuniety z kolejki - ta wersja")));
    EXPECT_TRUE(log.contains(QStringLiteral("Kolejka wysylki: indeks ") + changed +
                             QStringLiteral(" zmieniony po dodaniu do kolejki - wysylam wersje obecna")));
}

// Without a login of the run the remembered one is used; one the server refuses stops the tries
// and is told once, until the user logs in again.
TEST_F(ExportQueueTest, RefusedRememberedLoginStopsTheTries) {
    test::DemoServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    server.PointProgramHere();
    const QString key = test::WriteIndex(QStringLiteral("5"), QStringLiteral("EE"));
    // There is no login for this run, so the runner falls back to the remembered user name and
    // stored password, a password the demo server refuses.
    LoginValues login;
    UserSettings user;
    user.rememUser = true;
    user.userName = QStringLiteral("demo");
    user.storedPassword = ProtectText(QStringLiteral("zle"));
    ManualClock clock;
    ExportQueueRunner runner(login, user, clock);
    QStringList notes;
    QObject::connect(&runner, &ExportQueueRunner::note, &runner, [&](const QString& t) { notes.append(t); });
    runner.Start();
    ASSERT_TRUE(runner.Add(key, FileMd5(IndexPath(key))));
    // The first try logs in before anything else; the refusal stops the queue and is reported in a
    // single note.
    clock.Advance(30'000);
    WaitIdle(runner);
    EXPECT_TRUE(runner.StoppedByLogin());
    EXPECT_EQ(notes, QStringList{QStringLiteral("Serwer odrzucił logowanie demo - indeksy z kolejki nie będą "
                                                "wysyłane do ponownego zalogowania.")});
    // Five ten-minute ticks later there is still no request: one login POST in all and no export
    // POST.
    for (int i = 0; i < 5; ++i) {
        clock.Advance(600'000);
        EXPECT_FALSE(runner.Busy());
    }
    EXPECT_EQ(CountLogLines(QStringLiteral("Logowanie [1/1] POST")), 1);
    EXPECT_EQ(CountLogLines(QStringLiteral("Eksport [1/1] POST")), 0);
    EXPECT_FALSE(login.LoggedIn());
    EXPECT_EQ(notes.size(), 1);
    EXPECT_EQ(runner.Entries().size(), 1);

    // The user logs in by hand: the index goes.
    login = login_;
    clock.Advance(1000);
    WaitIdle(runner);
    EXPECT_TRUE(runner.Entries().isEmpty());
    EXPECT_EQ(Stored(server.DataDir(), key).size(), 1);

    // Nobody logged in and nothing remembered: the queue waits without a request.
    const QString other = test::WriteIndex(QStringLiteral("6"), QStringLiteral("EE"));
    LoginValues nobody;
    UserSettings none;
    // A second runner on the same clock: with neither a login nor a remembered user it makes no
    // request, and the login POST count stays at the one above.
    ExportQueueRunner waiting(nobody, none, clock);
    waiting.Start();
    ASSERT_TRUE(waiting.Add(other, FileMd5(IndexPath(other))));
    clock.Advance(600'000);
    EXPECT_FALSE(waiting.Busy());
    EXPECT_EQ(waiting.Entries().size(), 1);
    EXPECT_EQ(CountLogLines(QStringLiteral("Logowanie [1/1] POST")), 1);
}

// Only a server out of reach offers the queue; an answer keeps the warning of today. "Nie wysyłaj"
// takes a queued index out again.
TEST_F(ExportQueueTest, WindowOffersTheQueueOnlyWhenTheServerIsOutOfReach) {
    auto server = std::make_unique<test::DemoServer>();
    ASSERT_TRUE(server->IsRunning()) << server->Errors().toStdString();
    server->PointProgramHere();
    const QString key = test::WriteIndex(QStringLiteral("7"), QStringLiteral("EE"));
    UserSettings user;
    ManualClock clock;
    ExportQueueRunner runner(login_, user, clock);
    runner.Start();

    // An answer from the server (500), or bytes on the connection that are no answer at all: the
    // warning as ever, no question.
    const struct {
        const char* what;
        QString path;
        QMap<QString, QString> config;
    } answered[] = {
        {"500", QStringLiteral("/_demo/config"), {{QStringLiteral("statuses"), QStringLiteral("500")}}},
        {"garbage", QStringLiteral("/_demo/faults"), {{QStringLiteral("garbage"), QStringLiteral("1")}}},
    };
    // Each case sets a fault, opens a fresh export window on the same runner and clicks send; a
    // server that answers, even with 500 or with bytes that are no HTTP answer, gets the warning,
    // no question and no queue entry.
    for (const auto& c : answered) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(server->ConfigureAt(c.path, c.config));
        notifier_.calls.clear();
        frmExport dlg(login_, nullptr);
        dlg.SetQueue(&runner);
        dlg.show();
        QTest::mouseClick(dlg.cmdAdd, Qt::LeftButton);
        ASSERT_EQ(notifier_.calls.size(), 1);
        EXPECT_EQ(notifier_.calls[0].icon, Notifier::Icon::Warning);
        EXPECT_EQ(notifier_.calls[0].text,
                  QStringLiteral("Brak odpowiedzi z serwera (szczegóły w mero_http.log)"));
        EXPECT_TRUE(runner.Entries().isEmpty());
    }
    // Each of the two answered tries left a record in the export log.
    EXPECT_EQ(ReadExportLog(key).size(), 2);

    // Out of reach (the server stopped, its address kept), and the user says "Nie": nothing queued,
    // nothing more said.
    server->Stop();
    notifier_.calls.clear();
    notifier_.answers.enqueue(Notifier::Answer::No);
    frmExport dlg(login_, nullptr);
    dlg.SetQueue(&runner);
    dlg.show();
    QTest::mouseClick(dlg.cmdAdd, Qt::LeftButton);
    ASSERT_EQ(notifier_.calls.size(), 1);
    EXPECT_EQ(notifier_.calls[0].icon, Notifier::Icon::Question);
    EXPECT_TRUE(runner.Entries().isEmpty());
    EXPECT_TRUE(dlg.lstIndeksy->item(0)->text().endsWith(QStringLiteral("błąd ostatniej wysyłki")));

    // "Tak": queued; "Nie wysyłaj" takes it out again.
    notifier_.answers.enqueue(Notifier::Answer::Yes);
    QTest::mouseClick(dlg.cmdAdd, Qt::LeftButton);
    ASSERT_EQ(runner.Entries().size(), 1);
    EXPECT_TRUE(dlg.lstIndeksy->item(0)->text().contains(QStringLiteral("czeka na wysłanie (od ")));
    ASSERT_TRUE(dlg.cmdDontSend->isVisible());
    ASSERT_TRUE(dlg.cmdDontSend->isEnabled());
    // cmdDontSend removes the entry from the runner and from the file, logs why, hides itself and
    // brings back the failed-status text without asking anything.
    QTest::mouseClick(dlg.cmdDontSend, Qt::LeftButton);
    EXPECT_TRUE(runner.Entries().isEmpty());
    EXPECT_TRUE(ReadExportQueue().isEmpty());
    EXPECT_FALSE(dlg.cmdDontSend->isVisible());
    EXPECT_TRUE(dlg.lstIndeksy->item(0)->text().endsWith(QStringLiteral("błąd ostatniej wysyłki")));
    EXPECT_TRUE(LogText().contains(QStringLiteral("Kolejka wysylki: indeks ") + key +
                                   QStringLiteral(" usuniety z kolejki - Nie wysylaj")));
    // Two calls since the clear: the question answered No and the one answered Yes; cmdDontSend
    // added none.
    EXPECT_EQ(notifier_.calls.size(), 2);
}

} // namespace
