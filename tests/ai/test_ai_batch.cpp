// The background reading against the demo server's Gemini over loopback, with time moved by
// the test: the questions at the start, the answers written into entries and saved, the waits
// after overloaded and rate-limited answers, the stops with their messages, the 240 s limit,
// and the scans typed into meanwhile, whose answers are never written over the typing.
#include "BatchTestDriver.h"
#include "DemoServer.h"
#include "QtPrinters.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "ai/AiBatch.h"
#include "ai/AiBatchFill.h"
#include "ai/AiBoxStore.h"
#include "ai/AiSettings.h"
#include "model/IndexFile.h"
#include "net/WinInetModule.h"
#include "net/modBusy.h"
#include "platform/CodePage.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// The key is a plain text saved before each test; TearDown checks that it never appears in the
// HTTP log.
const QString kKey = QStringLiteral("demo-gemini-key");
using Answer = Notifier::Answer;

// Makes IsBusy() true as a single read's waiting indicator does, without a window.
struct NoSurface : BusySurface {
    void BusyBegin() override {}
    void BusyDraw(const QImage&) override {}
    void BusyEnd() override {}
};

// Each test gets its own program folder, notifier, index table, hand-driven clock, and an AiBatch
// bound to that table and clock. The hooks only record what the batch asks of the window, so the
// tests can compare it.
class Batch : public DemoServerSuite {
protected:
    // Returns at once when the base setup failed fatally. The script is emptied first so no steps
    // remain from an earlier test. The model name is the one the log lines below quote. The boxes
    // setting is on so answers store region boxes, and the box cache is dropped before each test.
    void SetUp() override {
        DemoServerSuite::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Script(QString()));
        ASSERT_TRUE(SaveAiKey(kKey));
        SaveAiModel(QStringLiteral("gemini-scripted"));
        SaveSettingFlag(QString::fromLatin1(kAiSection), QString::fromLatin1(kAiBoxesName), true);
        DropAiBoxCache();
        batch.hooks.setStatus = [this](const QString& t) { statuses << t; };
        // Records Running() at each UI update, so a whole run shows as {true, false} and a silent
        // stop leaves {true}.
        batch.hooks.updateAiUi = [this] { aiUi << batch.Running(); };
        batch.hooks.refreshScanList = [this] { ++refreshed; };
        batch.hooks.showEntry = [this](int entry) { shown << entry; };
    }
    // Stops without a message first, then empties the script. The last check holds for every test:
    // the key never reaches the log.
    void TearDown() override {
        batch.Stop(QString());
        // A stalled answer ends with the script.
        Script(QString());
        SaveAiKey(QString());
        EXPECT_FALSE(ReadAll(QStringLiteral("mero_http.log")).contains(kKey.toUtf8()));
    }

    bool Script(const QString& steps) { return ScriptGemini(*server, steps); }
    int Served() { return GeminiServed(*server); }
    // Scans are numbered from 1, with one entry each.
    void Open(int scans) {
        for (int i = 1; i <= scans; ++i) {
            IndexEntry e = ScanWithFile(i);
            // As read from an index file: nothing changed in this run yet.
            e.changed = false;
            state.table.append(e);
        }
    }
    // One row per scan: only an entry with wpisnum 1 opens a scan. Row -1 means no row is
    // selected, and the type's row comes from its code, "usc_a" unless a test gives another.
    AiBatchScans Rows(int selected = -1, const char* type = "usc_a") {
        AiBatchScans s;
        for (int i = 0; i < state.table.size(); ++i)
            if (state.table.at(i).wpisnum == 1) s.rows << i;
        s.selectedRow = selected;
        s.typeRow = DocTypeRow(QString::fromLatin1(type));
        return s;
    }
    // The queued Yes answers the start question with all scans without entries. The notes are then
    // cleared, so a test sees only the messages that come later.
    void StartAll(int scans, const char* type = "usc_a") {
        Open(scans);
        notes.answers.enqueue(Answer::Yes);
        batch.Start(Rows(-1, type));
        ASSERT_TRUE(batch.Running());
        notes.calls.clear();
    }
    bool AwaitAnswer() { return test::AwaitAnswer(clock, batch); }
    bool SendAndAnswer() { return test::SendAndAnswer(clock, batch); }
    QString Log() { return FromAnsi(ReadAll(QStringLiteral("mero_http.log"))); }

    TempProgramFolder folder;
    RecordingNotifier notes;
    IndexState state;
    ManualBatchClock clock;
    // Members are built in declaration order, so the state and the clock exist before the batch
    // that is given them.
    AiBatch batch{state, clock};
    QStringList statuses;
    QList<bool> aiUi;
    int refreshed = 0;
    QList<int> shown;
};

} // namespace

// The script answers the first two requests with 503, the third with three records and the fourth
// with one. Each wait is checked at its edge: one millisecond short of it a tick sends nothing,
// and at the full wait the request goes out.
TEST_F(Batch, OverloadedAnswersWaitFifteenThenThirtySecondsAndThreeRecordsBecomeEntriesOneToThree) {
    ASSERT_TRUE(Script(QStringLiteral("http:503,http:503,akty:3,akty:1")));
    StartAll(2);
    // The batch runs on ticks every 250 ms of the manual clock.
    EXPECT_EQ(clock.Interval(), 250);
    EXPECT_EQ(aiUi, QList<bool>{true});
    EXPECT_EQ(statuses.last(), QStringLiteral("Odczyt AI w tle: skan 1 z 2 (wpisy: 0)"));

    ASSERT_TRUE(SendAndAnswer());
    EXPECT_EQ(
        statuses.last(),
        QStringLiteral("Odczyt AI w tle: skan 1 z 2 (wpisy: 0) - serwer przeciążony, ponowienie za 15 s"));
    for (const int wait : {15000, 30000}) {
        SCOPED_TRACE(wait);
        const int served = Served();
        clock.Advance(wait - 1);
        clock.Tick();
        EXPECT_FALSE(batch.Waiting());
        EXPECT_EQ(Served(), served);
        clock.Advance(1);
        ASSERT_TRUE(SendAndAnswer());
        EXPECT_EQ(Served(), served + 1);
    }
    // The third request was answered with three records.
    ASSERT_EQ(state.table.size(), 4);
    // Record 1 fills scan 1's own entry at row 0, and records 2 and 3 are appended after scan 2's
    // row 1. Scan 1 therefore lies at rows 0, 2 and 3 with wpisnum 1 to 3. Texts name the answer
    // and the record, and the box of record i+1 starts 1000 * (i+1) from the top: record 2 gives
    // 2000 400 2400 800.
    const QList<int> scanOne = {0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const IndexEntry& e = state.table.at(scanOne[i]);
        EXPECT_EQ(e.picnum, 1);
        EXPECT_EQ(e.wpisnum, i + 1);
        EXPECT_EQ(e.datatype, QStringLiteral("usc_a"));
        EXPECT_EQ(e.year, QStringLiteral("1887"));
        EXPECT_EQ(e.data[4], QStringLiteral("dziecko_imiona 3.%1").arg(i + 1));
        EXPECT_EQ(e.data[1], QStringLiteral("ojciec_nazwisko 3.%1").arg(i + 1));
        EXPECT_EQ(e.other_names, QStringLiteral("<person>Anna<col>Sowa 3.%1<col>chrzestna").arg(i + 1));
        EXPECT_TRUE(e.changed);
        EXPECT_EQ(AiBatchUncertainLists().value(AiBatchKey(e)), QStringLiteral("|matka_nazwisko|"));
        EXPECT_EQ(LoadEntryBoxes(e).value(AiEntryKey(e)).value(QStringLiteral("t4")),
                  QStringLiteral("%1 400 %2 800").arg(1000 * (i + 1)).arg(1000 * (i + 1) + 400));
    }
    EXPECT_EQ(state.table.at(2).age_prim_type, -1);
    EXPECT_EQ(state.table.at(3).age_sec_type, -1);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(statuses.last(), QStringLiteral("Odczyt AI w tle: skan 2 z 2 (wpisy: 3)"));
    // Saved at once: the index file holds the three entries.
    const QList<IndexEntry> saved = Readfile(QStringLiteral("Dane/1_2_3_4.mero"));
    ASSERT_EQ(saved.size(), 4);
    EXPECT_EQ(saved[3].data[4], QStringLiteral("dziecko_imiona 3.3"));

    // The next scan goes out at the next tick.
    ASSERT_TRUE(SendAndAnswer());
    EXPECT_EQ(state.table.at(1).data[4], QStringLiteral("dziecko_imiona 4.1"));
    // This tick finds no scan left: the batch ends, the clock stops and the UI hook gets false.
    clock.Tick();
    EXPECT_FALSE(batch.Running());
    EXPECT_FALSE(clock.Ticking());
    EXPECT_EQ(aiUi, (QList<bool>{true, false}));
    EXPECT_EQ(statuses.last(),
              QStringLiteral("Odczyt AI zakończony: odczytano 2 z 2 skanów (wpisy: 4) - sprawdź wpisy"));
    EXPECT_TRUE(notes.calls.isEmpty());
    EXPECT_EQ(LastHttpStatus(), 200);
    const QString log = Log();
    for (const char* line :
         {"AI: odczyt w tle - 2 skanów, usc_a, model gemini-scripted", "AI: [1/2] scan0001.jpg (wysyłane ",
          "AI:  <- HTTP 503, ", "AI: [2/2] scan0002.jpg (wysyłane ",
          "AI: odczyt w tle zakończony - odczytane skany 2, wpisy 4, pominięte 0, błędy 0"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
    // Scan 1 is logged once per request: the two 503 answers and the answered one.
    EXPECT_EQ(log.count(QStringLiteral("AI: [1/2] scan0001.jpg")), 3);
}

// Each case runs a script on a fresh table. A wait of 0 means the next request goes on the next
// tick; other waits are checked at their edge. The cases give: 429 waits 60 s twice and the third
// stops the run; 400 stops at once; the 500-class answers wait 15, 30, 45 and 60 s, and the fifth
// gives the scan up as an error, with the next scan 5 s later.
TEST_F(Batch, WaitsBetweenRequestsAndTheWayEachSequenceEnds) {
    struct Case {
        const char* name;
        const char* steps;
        int scans;
        QList<int> waits; // before each request after the first
        QStringList suffixes;
        const char* end;
        const char* message; // the warning's start, empty: none
        const char* detail;  // a text the warning holds
    };
    const QList<Case> cases = {
        {"a third 429 stops for the quota",
         "http:429,http:429,http:429",
         2,
         {60000, 60000},
         {" - serwer ogranicza zapytania, ponowienie za 60 s",
          " - serwer ogranicza zapytania, ponowienie za 60 s"},
         "Odczyt AI zatrzymany (limit zapytań): odczytano 0 z 2 skanów (wpisy: 0) - sprawdź wpisy",
         "Odczyt w tle zatrzymany - przekroczony limit zapytań klucza:\r\n\r\n",
         "\r\n\r\nUruchom go ponownie później - odczytane skany zostały zapisane."},
        {"a 400 stops at once",
         "akty:1,http:400",
         3,
         {0},
         {},
         "Odczyt AI przerwany (błąd): odczytano 1 z 3 skanów (wpisy: 1) - sprawdź wpisy",
         "Odczyt w tle przerwany:\r\n\r\n",
         "Request contains an invalid argument."},
        {"five overloaded answers give the scan up, the next one follows after 5 s",
         "http:503,http:500,http:502,http:504,http:503,akty:2",
         2,
         {15000, 30000, 45000, 60000, 5000},
         {" - serwer przeciążony, ponowienie za 15 s", " - serwer przeciążony, ponowienie za 30 s",
          " - serwer przeciążony, ponowienie za 45 s", " - serwer przeciążony, ponowienie za 60 s"},
         "Odczyt AI zakończony: odczytano 1 z 2 skanów (wpisy: 2, błędy: 1) - sprawdź wpisy",
         "",
         ""},
        {"a 400 for the user's country stops at once with its reason in Polish",
         "location",
         2,
         {},
         {},
         "Odczyt AI przerwany (błąd): odczytano 0 z 2 skanów (wpisy: 0) - sprawdź wpisy",
         "Odczyt w tle przerwany:\r\n\r\n",
         "Brak dostępu (usługa Gemini niedostępna w tym kraju).\r\nUser location is not supported for the "
         "API "
         "use."},
        {"a model stopped part way is an error of the scan, and the next one is read",
         "recitation,akty:1",
         2,
         {0},
         {},
         "Odczyt AI zakończony: odczytano 1 z 2 skanów (wpisy: 1, błędy: 1) - sprawdź wpisy",
         "",
         ""},
        {"answers without records or without JSON, and a page instead of a response",
         "text,akty:0,html,akty:1",
         4,
         {0, 0, 0},
         {},
         "Odczyt AI zakończony: odczytano 1 z 4 skanów (wpisy: 1, bez danych: 1, błędy: 2) - sprawdź wpisy",
         "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.table.reset();
        statuses.clear();
        notes.calls.clear();
        ASSERT_TRUE(Script(QString::fromLatin1(c.steps)));
        const int served = Served();
        StartAll(c.scans);
        ASSERT_TRUE(SendAndAnswer());
        for (const int wait : c.waits) {
            // The served count below must still match every listed wait, so no case may stop
            // before its last one.
            if (!batch.Running()) break;
            if (wait > 0) {
                clock.Advance(wait - 1);
                clock.Tick();
                EXPECT_FALSE(batch.Waiting()) << wait;
                clock.Advance(1);
            }
            ASSERT_TRUE(SendAndAnswer()) << wait;
        }
        // This tick ends a run whose last scan was just read or given up.
        clock.Tick();
        EXPECT_FALSE(batch.Running());
        EXPECT_EQ(Served() - served, c.waits.size() + 1);
        QStringList seen;
        for (const QString& s : statuses)
            if (s.contains(QStringLiteral(" - serwer "))) seen << s.section(QLatin1Char(')'), 1);
        EXPECT_EQ(seen, c.suffixes);
        EXPECT_EQ(statuses.last(), QString::fromUtf8(c.end));
        // An empty message means the run must end without any dialog.
        if (*c.message) {
            ASSERT_EQ(notes.calls.size(), 1);
            EXPECT_TRUE(notes.calls[0].text.startsWith(QString::fromUtf8(c.message)))
                << notes.calls[0].text.toStdString();
            EXPECT_TRUE(notes.calls[0].text.contains(QString::fromUtf8(c.detail)))
                << notes.calls[0].text.toStdString();
            EXPECT_EQ(notes.calls[0].title, QStringLiteral("Odczyt przez AI"));
            EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Warning);
        } else {
            EXPECT_TRUE(notes.calls.isEmpty());
        }
    }
    // The log spans every case above, so these lines may come from different cases.
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("AI:  skan pominięty po 4 ponowieniach")));
    EXPECT_TRUE(log.contains(QStringLiteral("AI:  brak danych: Na obrazie nie ma tekstu do odczytania.")));
    EXPECT_TRUE(log.contains(QStringLiteral("AI:  na skanie brak aktów")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("AI:  brak danych: Model przerwał odpowiedź (powód: RECITATION).")));
    EXPECT_TRUE(log.contains(QStringLiteral("BLAD: AiBatchTimer: Błędny JSON"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(
        "AI: odczyt w tle zatrzymany (limit zapytań) - odczytane skany 0, wpisy 0, pominięte 0, błędy 0")));
}

// The script holds the answer back for 600 s. At exactly 240000 ms the request still waits; one
// millisecond more drops it, logs the timeout and sets a 15 s wait, as for an overloaded answer.
TEST_F(Batch, AnAnswerNotCompleteAfter240SecondsIsDroppedAndAskedAgain) {
    ASSERT_TRUE(Script(QStringLiteral("stall:600000")));
    StartAll(1);
    clock.Tick();
    ASSERT_TRUE(batch.Waiting());
    clock.Advance(240000);
    clock.Tick();
    EXPECT_TRUE(batch.Waiting());
    clock.Advance(1);
    clock.Tick();
    EXPECT_FALSE(batch.Waiting());
    EXPECT_TRUE(Log().contains(QStringLiteral("AI: przekroczony czas oczekiwania")));
    EXPECT_EQ(
        statuses.last(),
        QStringLiteral(
            "Odczyt AI w tle: skan 1 z 1 (wpisy: 0) - przekroczony czas odpowiedzi, ponowienie za 15 s"));
    // The stalled answer, released now, goes nowhere; the request asked again is read.
    ASSERT_TRUE(Script(QStringLiteral("akty:1")));
    clock.Advance(15000);
    ASSERT_TRUE(SendAndAnswer());
    EXPECT_EQ(state.table.at(0).data[4], QStringLiteral("dziecko_imiona 1.1"));
    // One entry only: the dropped answer added nothing.
    EXPECT_EQ(state.table.size(), 1);
}

// An answer without records, or whose records hold nothing for the type (a year and another
// type's keys), is no reading: counted and said as "bez danych", nothing written, the scan still
// waits; why is logged. A record with data after one without becomes entry 1.
TEST_F(Batch, AnswersWithoutDataForTheTypeAreCountedAsSuch) {
    // The script answers with two death records, then an answer without the "akty" list, then an
    // empty list, then a death record followed by a record for the type; the type is usc_a.
    ASSERT_TRUE(Script(QStringLiteral("deaths:2,no-akty,akty:0,death+akty")));
    StartAll(4);
    ASSERT_TRUE(SendAndAnswer());
    EXPECT_EQ(statuses.last(), QStringLiteral("Odczyt AI w tle: skan 2 z 4 (wpisy: 0, bez danych: 1)"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(SendAndAnswer()) << i;
    clock.Tick();
    EXPECT_FALSE(batch.Running());
    EXPECT_EQ(statuses.last(), QStringLiteral("Odczyt AI zakończony: odczytano 1 z 4 skanów (wpisy: 1, bez "
                                              "danych: 3) - sprawdź wpisy"));
    // The first three scans are untouched: not changed, with no type or year, and still candidates
    // for a later run.
    ASSERT_EQ(state.table.size(), 4);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(state.table.at(i).changed);
        EXPECT_TRUE(state.table.at(i).datatype.isEmpty());
        EXPECT_TRUE(state.table.at(i).year.isEmpty());
        EXPECT_TRUE(IsBatchCandidate(state.table, i));
    }
    EXPECT_EQ(state.table.at(3).data[4], QStringLiteral("dziecko_imiona 4.1"));
    const QString log = Log();
    const QString foreign = QStringLiteral(
        " bez danych: w odpowiedzi są tylko pola spoza rodzaju dokumentu (zmarly_imiona, zmarly_wiek)");
    for (const QString& line :
         {QStringLiteral("AI:  akt 1") + foreign, QStringLiteral("AI:  akt 2") + foreign,
          QStringLiteral("AI:  bez danych: odpowiedź bez listy \"akty\""),
          QStringLiteral("AI:  na skanie brak aktów"),
          QStringLiteral("AI: odczyt w tle zakończony - odczytane skany 1, wpisy 1, bez "
                         "danych 3, pominięte 0, błędy 0")})
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.toStdString();
    // Three records in all are judged foreign: both of the first answer's and one of the last
    // answer's, whose next record still becomes entry 1.
    EXPECT_EQ(log.count(QStringLiteral(" bez danych: w odpowiedzi")), 3);
}

// A request without any answer is asked again like an overloaded one, and the status bar says
// what happened rather than blaming the server.
TEST_F(Batch, NoAnswerIsRetriedAndSaidForWhatItIs) {
    // A server whose certificate names another host; the same CA, so only the name is wrong.
    DemoServer impostor({QStringLiteral("--cert"), QStringLiteral("wrong-name")}, server->DataDir());
    ASSERT_TRUE(impostor.IsRunning());
    const struct {
        const char* what;
        QByteArray address;
        const char* suffix;
    } cases[] = {
        // A port of the loopback where nothing listens.
        {"nothing listens", "https://127.0.0.1:9", " - brak połączenia, ponowienie za 15 s"},
        {"certificate for another name", impostor.Url().toLatin1(),
         " - certyfikat serwera odrzucony, ponowienie za 15 s"},
    };
    // The address variable is saved so each case can put it back after its failing request, and
    // connections are reset after each change of the address.
    const QByteArray before = qgetenv("MERO_GEMINI_SERVER");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state.table.reset();
        statuses.clear();
        ASSERT_TRUE(Script(QString())); // the records' numbers count from here
        StartAll(1);
        // Only the case's first request goes to the failing address. The retry after 15 s reaches
        // the demo server again and reads record 1.1.
        qputenv("MERO_GEMINI_SERVER", c.address);
        ResetConnections();
        ASSERT_TRUE(SendAndAnswer());
        qputenv("MERO_GEMINI_SERVER", before);
        ResetConnections();
        // Both cases log the same line; only the status suffix tells them apart.
        EXPECT_TRUE(Log().contains(QStringLiteral("AI: błąd połączenia: "))) << Log().toStdString();
        EXPECT_EQ(statuses.last(),
                  QStringLiteral("Odczyt AI w tle: skan 1 z 1 (wpisy: 0)") + QString::fromUtf8(c.suffix));
        clock.Advance(15000);
        ASSERT_TRUE(SendAndAnswer());
        EXPECT_EQ(state.table.at(0).data[4], QStringLiteral("dziecko_imiona 1.1"));
        clock.Tick();
        EXPECT_FALSE(batch.Running());
    }
}

// The script gives the first request two records and each later one a single record. In the end
// only two requests go out, for scans 1 and 3.
TEST_F(Batch, WhatIsTypedMeanwhileIsNeverWrittenOver) {
    ASSERT_TRUE(Script(QStringLiteral("akty:2,akty:1,akty:1,akty:1")));
    StartAll(4);
    state.currentEntry = 1; // the form shows scan 2
    clock.Tick();
    ASSERT_TRUE(batch.Waiting());
    // While scan 1 is read, the user types into it and moves on (the form stored it), types
    // into scan 2 without moving on, and scan 4 gets a record from elsewhere.
    state.table[0].data[4] = QStringLiteral("Wojciech");
    state.table[0].changed = true;
    state.table[1].changed = true;
    state.table[3].nodata = 1;
    // Scan 1 was changed while its request was out, so its answer is dropped and the typed name
    // stays.
    ASSERT_TRUE(AwaitAnswer());
    // Scan 2, shown and typed into, is passed over without a request; scan 3 is read.
    ASSERT_TRUE(SendAndAnswer());
    clock.Tick(); // scan 4 is passed over without a request
    EXPECT_FALSE(batch.Running());
    EXPECT_EQ(Served(), 2);

    ASSERT_EQ(state.table.size(), 4);
    EXPECT_EQ(state.table.at(0).data[4], QStringLiteral("Wojciech"));
    // Scan 3 gets the second answer's record, 2.1.
    EXPECT_EQ(state.table.at(1).data[4], QString());
    EXPECT_EQ(state.table.at(2).data[4], QStringLiteral("dziecko_imiona 2.1"));
    EXPECT_EQ(state.table.at(3).data[4], QString());
    // No filled scan was the one on the form, so nothing was shown.
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(Log().count(QStringLiteral("AI:  skan otwarty i edytowany - wynik pominięty")), 1);
    EXPECT_EQ(Log().count(QStringLiteral("AI:  skan otwarty i edytowany - nie wysłany")), 1);
    // The skipped count of 3 covers the dropped answer, the typed scan never sent, and the scan
    // marked nodata.
    EXPECT_EQ(statuses.last(),
              QStringLiteral("Odczyt AI zakończony: odczytano 1 z 4 skanów (wpisy: 1, pominięte: 3) - "
                             "sprawdź wpisy"));
}

// The form shows scan 1, but nothing was typed into it, so the answer fills it and the showEntry
// hook gets row 0 to redraw it.
TEST_F(Batch, TheScanShownAndNotTypedIntoIsFilledAndShownAgain) {
    ASSERT_TRUE(Script(QStringLiteral("akty:1")));
    StartAll(2);
    state.currentEntry = 0;
    ASSERT_TRUE(SendAndAnswer());
    EXPECT_EQ(state.table.at(0).data[4], QStringLiteral("dziecko_imiona 1.1"));
    EXPECT_EQ(shown, QList<int>{0});
}

// Scan 2 has a name and scan 4 gains text when the form's typing is stored, so only scans 1 and 3
// lack entries. Yes counts both, and No counts from the selected row 2 to the end, which is scan 3
// alone. Cancel starts nothing.
TEST_F(Batch, StartAsksAndCountsTheScansWithoutEntries) {
    Open(4);
    state.table[1].data[0] = QStringLiteral("Jan");
    state.currentEntry = 3;
    state.table[3].changed = true;
    int stored = 0;
    // The form's typing is stored first: scan 4 then has a record too.
    batch.hooks.storeCurrent = [&] {
        ++stored;
        state.table[3].data[5] = QStringLiteral("wpisane");
    };
    notes.answers.enqueue(Answer::Cancel);
    batch.Start(Rows(2, "kat_c"));
    // storeCurrent runs once before the question, even when the question is cancelled.
    EXPECT_EQ(stored, 1);
    EXPECT_FALSE(batch.Running());
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_EQ(notes.calls[0].title, QStringLiteral("Odczyt wszystkich skanów przez AI"));
    EXPECT_EQ(notes.calls[0].buttons, Notifier::Buttons::YesNoCancel);
    EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Question);
    EXPECT_EQ(notes.calls[0].text,
              QStringLiteral(
                  "AI odczyta w tle skany bez wpisów - w tym czasie można normalnie pracować.\r\n"
                  "Rodzaj dokumentu: Parafia rzymskokatolicka - akt zgonu\r\n"
                  "Kilka aktów na skanie - kolejne wpisy. Wypełnione pola trzeba sprawdzić.\r\n\r\n"
                  "Tak - wszystkie skany bez wpisów (2)\r\n"
                  "Nie - od bieżącego skanu do końca (1)\r\n\r\n"
                  "Przy wielu skanach może skończyć się dzienny limit klucza - odczyt zatrzyma się wtedy, "
                  "a dokończysz go później."));

    struct Case {
        Answer answer;
        QList<int> scans;
    };
    // Each answer starts a run over the listed rows; Scans() names them in order, and the total
    // counts them.
    for (const Case& c : {Case{Answer::No, {2}}, Case{Answer::Yes, {0, 2}}}) {
        notes.answers.enqueue(c.answer);
        batch.Start(Rows(2, "kat_c"));
        ASSERT_TRUE(batch.Running());
        QStringList expected;
        for (int i : c.scans)
            expected << ScanIdentity(state.table.at(i));
        EXPECT_EQ(batch.Scans(), expected);
        EXPECT_EQ(batch.Counts().total, c.scans.size());
        // The command again offers to stop; No keeps it running, Yes stops it.
        notes.answers.enqueue(Answer::No);
        batch.Start(Rows(2, "kat_c"));
        EXPECT_TRUE(batch.Running());
        EXPECT_EQ(notes.calls.last().text,
                  QStringLiteral("Zatrzymać odczyt skanów przez AI?\r\nOdczytane skany zostają zapisane."));
        EXPECT_EQ(notes.calls.last().buttons, Notifier::Buttons::YesNo);
        notes.answers.enqueue(Answer::Yes);
        batch.Start(Rows(2, "kat_c"));
        EXPECT_FALSE(batch.Running());
    }
    // The log names the type code. The last status is the stop of the second run, which covered
    // two scans.
    EXPECT_TRUE(Log().contains(QStringLiteral("AI: odczyt w tle - 2 skanów, kat_c, model gemini-scripted")));
    EXPECT_EQ(statuses.last(),
              QStringLiteral("Odczyt AI zatrzymany: odczytano 0 z 2 skanów (wpisy: 0) - sprawdź wpisy"));
}

// Without a key, Start returns with no message. With no scans, or with every scan holding a
// record, it says why in an information box. A nodata mark counts as a record, and so does a
// person in other_names.
TEST_F(Batch, StartTellsWhyThereIsNothingToRead) {
    struct Case {
        const char* name;
        int scans;
        bool key;
        bool marked;
        const char* message; // empty: nothing said
    };
    for (const Case& c : {Case{"no key", 2, false, false, ""},
                          Case{"no scans open", 0, true, false, "Najpierw otwórz skany."},
                          Case{"every scan has a record or Brak danych", 2, true, true,
                               "Wszystkie skany mają już wpisy albo oznaczenie \"Brak danych\"."}}) {
        SCOPED_TRACE(c.name);
        state.table.reset();
        notes.calls.clear();
        ASSERT_TRUE(SaveAiKey(c.key ? kKey : QString()));
        Open(c.scans);
        if (c.marked) {
            state.table[0].nodata = 1;
            state.table[1].other_names = QStringLiteral("<person>Jan<col><col>");
        }
        batch.Start(Rows());
        EXPECT_FALSE(batch.Running());
        if (!*c.message) {
            EXPECT_TRUE(notes.calls.isEmpty());
            continue;
        }
        ASSERT_EQ(notes.calls.size(), 1);
        EXPECT_EQ(notes.calls[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(notes.calls[0].title, QStringLiteral("Odczyt przez AI"));
        EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Information);
    }
}

// Scan 1's file is overwritten with text so it cannot be read as an image. While the single read's
// indicator is up, ticks do nothing and the position stays 0. The first tick after the indicator
// ends meets the broken scan, counts an error without sending and moves on, so scan 2 gets the
// script's only answer.
TEST_F(Batch, TicksRestWhileASingleReadWaitsAndAnUnreadableScanCountsAsAnError) {
    ASSERT_TRUE(Script(QStringLiteral("akty:1")));
    StartAll(2);
    QFile broken(ScanAbsPath(state.table.at(0)));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not an image");
    broken.close();
    NoSurface surface;
    BusyStart(&surface);
    clock.Tick();
    clock.Tick();
    BusyStop();
    EXPECT_EQ(batch.Counts().position, 0);
    clock.Tick(); // the broken scan
    EXPECT_FALSE(batch.Waiting());
    EXPECT_EQ(batch.Counts().errors, 1);
    EXPECT_TRUE(
        Log().contains(QStringLiteral("AI: nie można wczytać skanu ") + ScanAbsPath(state.table.at(0))));
    ASSERT_TRUE(SendAndAnswer());
    EXPECT_EQ(state.table.at(1).data[4], QStringLiteral("dziecko_imiona 1.1"));
    clock.Tick();
    EXPECT_EQ(
        statuses.last(),
        QStringLiteral("Odczyt AI zakończony: odczytano 1 z 2 skanów (wpisy: 1, błędy: 1) - sprawdź wpisy"));
}

// Another unit's entry replaces the table while scan 1's request is out. The answer writes nothing
// into that entry, and the next tick ends the run with the unit-changed status.
TEST_F(Batch, OtherUnitsOpenedMeanwhileEndTheBatch) {
    ASSERT_TRUE(Script(QStringLiteral("akty:1,akty:1")));
    StartAll(2);
    clock.Tick();
    ASSERT_TRUE(batch.Waiting());
    // Another unit replaces the table while scan 1 is read; its answer finds no scan.
    state.table.reset();
    IndexEntry other = MakeScanEntry("9", "8", "7", "6", "55", QStringLiteral("q1"), 1, "ala");
    state.table.append(other);
    ASSERT_TRUE(AwaitAnswer());
    EXPECT_EQ(state.table.at(0).data[4], QString());
    clock.Tick();
    EXPECT_FALSE(batch.Running());
    EXPECT_EQ(statuses.last(),
              QStringLiteral(
                  "Odczyt AI przerwany (zmieniono jednostkę): odczytano 0 z 2 skanów (wpisy: 0) - sprawdź "
                  "wpisy"))
        << Log().toStdString();
}

// Stopping with an empty text while a request waits ends everything at once: no status, no UI
// update and no log line, and the clock stops too.
TEST_F(Batch, StoppingSilentlyDropsTheRequestAndSaysNothing) {
    ASSERT_TRUE(Script(QStringLiteral("stall:600000")));
    StartAll(1);
    clock.Tick();
    ASSERT_TRUE(batch.Waiting());
    const int said = int(statuses.size());
    batch.Stop(QString());
    EXPECT_FALSE(batch.Running());
    EXPECT_FALSE(batch.Waiting());
    EXPECT_FALSE(clock.Ticking());
    EXPECT_EQ(statuses.size(), said);
    EXPECT_EQ(aiUi, QList<bool>{true});
    EXPECT_FALSE(Log().contains(QStringLiteral("AI: odczyt w tle zatrzymany")));
}
