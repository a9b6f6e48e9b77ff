// The background reading through the real main window against the demo server's Gemini: five
// scans read while the user works (one answer with three records, overloaded answers waited
// out, a scan typed into meanwhile kept as typed, a third rate-limited answer stopping the
// batch), a refused request stopping it, and the program closed during a batch losing nothing.
#include "BatchTestDriver.h"
#include "DemoServer.h"
#include "QtPrinters.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "TypingDriver.h"
#include "ai/AiSettings.h"
#include "ai/ui/AiBatchCommand.h"
#include "app/ui/frmMain.h"
#include "form/ui/DataForm.h"
#include "model/IndexFile.h"
#include "platform/CodePage.h"
#include "platform/SettingsStore.h"
#include "viewer/ui/MainStatusBar.h"
#include "viewer/ui/ScanList.h"
#include "viewer/ui/Viewer.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

const QString kKey = QStringLiteral("demo-gemini-key");
const QString kAll = QStringLiteral("Odczytaj wszystkie skany (AI)...");
const QString kStop = QStringLiteral("Zatrzymaj odczyt skanów (AI)");

class BatchWindow : public DemoServerSuite {
protected:
    void SetUp() override {
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        QLocale::setDefault(QLocale(QLocale::Polish));
        DemoServerSuite::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Script(QString()));
        ASSERT_TRUE(SaveAiKey(kKey));
        SaveAiModel(QStringLiteral("gemini-scripted"));
        SaveSettingFlag(QString::fromLatin1(kAiSection), QString::fromLatin1(kAiBoxesName), true);
        // Five scans of a unit with its index file, as the user opens them.
        QDir().mkpath(QStringLiteral("Dane"));
        EntryTable scans;
        for (int i = 1; i <= 5; ++i)
            scans.append(ScanWithFile(i));
        SaveIndexData(scans);
    }
    void TearDown() override {
        Script(QString());
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        QLocale::setDefault(previous);
    }
    bool Script(const QString& steps) {
        return server->ConfigureAt(QStringLiteral("/_demo/gemini/script"),
                                   {{QStringLiteral("steps"), steps}});
    }
    void Open(frmMain& w) {
        AiBatchOf(w)->Batch().UseClock(clock);
        w.Load();
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        for (const IndexEntry& e : Readfile(QStringLiteral("Dane/1_2_3_4.mero")))
            w.indexState().table.append(e);
        w.LoadPics(true);
        ASSERT_EQ(w.indexState().currentEntry, 0);
    }
    // The item clicked in its menu, as the user does.
    void ClickMenuItem(frmMain& w, const char* menuName, const char* item) {
        QMenu* menu = w.findChild<QMenu*>(QString::fromLatin1(menuName));
        QAction* a = w.action(QString::fromLatin1(item));
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isVisible()) << item;
        menu->popup(w.mapToGlobal(QPoint(40, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        const QRect r = menu->actionGeometry(a);
        ASSERT_TRUE(r.isValid());
        QTest::mouseClick(menu, Qt::LeftButton, {}, r.center());
        QTest::qWait(10);
    }
    void ClickScanRow(frmMain& w, int row) {
        ScanList* list = w.scanViewer()->List();
        QTest::mouseClick(list, Qt::LeftButton, {},
                          QPoint(list->UsableWidth() / 2, ScanList::kRowHeight * row + 30));
        ASSERT_EQ(list->ListIndex(), row);
    }
    bool AwaitAnswer(AiBatch& batch) { return test::AwaitAnswer(clock, batch); }
    bool SendAndAnswer(AiBatch& batch) { return test::SendAndAnswer(clock, batch); }
    static QString Status(frmMain& w) { return w.scanViewer()->StatusBar()->StatusText(); }

    TempProgramFolder folder;
    RecordingNotifier notes;
    ManualBatchClock clock;
    QLocale previous;
};

QLineEdit* Box(frmMain& w, const char* name) {
    return w.indexForm()->findChild<QLineEdit*>(QString::fromLatin1(name));
}

} // namespace

TEST_F(BatchWindow, FiveScansReadWhileTheUserTypesThenAThirdRateLimitStopsTheBatch) {
    frmMain w;
    Open(w);
    AiBatch& batch = AiBatchOf(w)->Batch();
    QAction* item = w.action(QStringLiteral("mnuToolsAiAll"));
    ASSERT_TRUE(item->isVisible());
    EXPECT_EQ(item->text(), kAll);
    ASSERT_TRUE(Script(QStringLiteral("http:503,http:503,akty:1,akty:3,stall:600000")));

    notes.answers.enqueue(Notifier::Answer::Yes);
    ClickMenuItem(w, "mnuTools", "mnuToolsAiAll");
    ASSERT_TRUE(batch.Running());
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_TRUE(notes.calls[0].text.contains(QStringLiteral("Tak - wszystkie skany bez wpisów (5)")));
    EXPECT_EQ(item->text(), kStop);
    EXPECT_EQ(Status(w), QStringLiteral("Odczyt AI w tle: skan 1 z 5 (wpisy: 0)"));

    // Scan 1: two overloaded answers, 15 s and 30 s apart, then one record, shown in the form.
    ASSERT_TRUE(SendAndAnswer(batch));
    EXPECT_EQ(
        Status(w),
        QStringLiteral("Odczyt AI w tle: skan 1 z 5 (wpisy: 0) - serwer przeciążony, ponowienie za 15 s"));
    clock.Advance(14999);
    clock.Tick();
    EXPECT_FALSE(batch.Waiting());
    clock.Advance(1);
    ASSERT_TRUE(SendAndAnswer(batch));
    EXPECT_EQ(
        Status(w),
        QStringLiteral("Odczyt AI w tle: skan 1 z 5 (wpisy: 0) - serwer przeciążony, ponowienie za 30 s"));
    clock.Advance(30000);
    ASSERT_TRUE(SendAndAnswer(batch));
    EXPECT_EQ(Box(w, "txtDataA_4")->text(), QStringLiteral("dziecko_imiona 3.1"));
    EXPECT_EQ(w.indexForm()->YearBox()->text(), QStringLiteral("1887"));

    // Scan 2: three records, the second and third appended at the end of the table.
    ASSERT_TRUE(SendAndAnswer(batch));
    IndexState& s = w.indexState();
    ASSERT_EQ(s.table.size(), 7);
    for (int i = 0; i < 3; ++i) {
        const IndexEntry& e = s.table.at(i == 0 ? 1 : 4 + i);
        EXPECT_EQ(e.picnum, 2);
        EXPECT_EQ(e.wpisnum, i + 1);
        EXPECT_EQ(e.data[4], QStringLiteral("dziecko_imiona 4.%1").arg(i + 1));
    }
    // The scan list counts them.
    EXPECT_TRUE(w.scanViewer()->List()->RowLines(1).entriesLine.startsWith(QStringLiteral("3 ")));
    EXPECT_EQ(w.scanViewer()->List()->RowLines(2).entriesLine, QStringLiteral("bez wpisów"));
    const QString shots = qEnvironmentVariable("MERO_SCREENSHOT_DIR");
    if (!shots.isEmpty() && QDir().mkpath(shots)) w.grab().save(shots + QStringLiteral("/batch.png"));

    // Scan 3 is read slowly; meanwhile the user opens it and types a name.
    clock.Tick();
    ASSERT_TRUE(batch.Waiting());
    ClickScanRow(w, 2);
    ASSERT_EQ(s.table.at(s.currentEntry).picnum, 3);
    QLineEdit* father = Box(w, "txtDataA_0");
    QTest::mouseClick(father, Qt::LeftButton);
    QTest::keyClicks(father, QStringLiteral("Wojciech"));
    // The answer comes now; the queue goes on with scan 4: rate limited three times.
    ASSERT_TRUE(Script(QStringLiteral("http:429,http:429,http:429")));
    ASSERT_TRUE(AwaitAnswer(batch));
    EXPECT_EQ(father->text(), QStringLiteral("Wojciech"));
    EXPECT_EQ(Box(w, "txtDataA_4")->text(), QString());
    EXPECT_TRUE(FromAnsi(ReadAll(QStringLiteral("mero_http.log")))
                    .contains(QStringLiteral("AI:  skan otwarty i edytowany - wynik pominięty")));
    ASSERT_TRUE(SendAndAnswer(batch));
    clock.Advance(60000);
    ASSERT_TRUE(SendAndAnswer(batch));
    clock.Advance(60000);
    ASSERT_TRUE(SendAndAnswer(batch));
    EXPECT_FALSE(batch.Running());
    ASSERT_EQ(notes.calls.size(), 2);
    EXPECT_TRUE(notes.calls[1].text.startsWith(
        QStringLiteral("Odczyt w tle zatrzymany - przekroczony limit zapytań klucza:\r\n\r\n")));
    EXPECT_TRUE(notes.calls[1].text.endsWith(
        QStringLiteral("\r\n\r\nUruchom go ponownie później - odczytane skany zostały zapisane.")));
    EXPECT_EQ(Status(w),
              QStringLiteral("Odczyt AI zatrzymany (limit zapytań): odczytano 2 z 5 skanów (wpisy: 4, "
                             "pominięte: 1) - sprawdź wpisy"));
    EXPECT_EQ(item->text(), kAll);
    EXPECT_EQ(father->text(), QStringLiteral("Wojciech"));

    // From the selected scan 5 only: refused with 400.
    ClickScanRow(w, 4);
    ASSERT_TRUE(Script(QStringLiteral("http:400")));
    notes.answers.enqueue(Notifier::Answer::No);
    ClickMenuItem(w, "mnuTools", "mnuToolsAiAll");
    ASSERT_TRUE(batch.Running());
    EXPECT_TRUE(notes.calls[2].text.contains(QStringLiteral("Tak - wszystkie skany bez wpisów (2)\r\n"
                                                            "Nie - od bieżącego skanu do końca (1)")));
    EXPECT_EQ(batch.Counts().total, 1);
    ASSERT_TRUE(SendAndAnswer(batch));
    EXPECT_FALSE(batch.Running());
    ASSERT_EQ(notes.calls.size(), 4);
    EXPECT_TRUE(notes.calls[3].text.startsWith(QStringLiteral("Odczyt w tle przerwany:\r\n\r\n")));
    EXPECT_EQ(
        Status(w),
        QStringLiteral("Odczyt AI przerwany (błąd): odczytano 0 z 1 skanów (wpisy: 0) - sprawdź wpisy"));

    // What the batch and the user wrote is in the index file.
    const QList<IndexEntry> saved = Readfile(QStringLiteral("Dane/1_2_3_4.mero"));
    ASSERT_EQ(saved.size(), 7);
    EXPECT_EQ(saved[0].data[4], QStringLiteral("dziecko_imiona 3.1"));
    EXPECT_EQ(saved[2].data[0], QStringLiteral("Wojciech"));
    EXPECT_EQ(saved[2].data[4], QString());
    EXPECT_EQ(saved[6].data[4], QStringLiteral("dziecko_imiona 4.3"));
}

TEST_F(BatchWindow, ClosingDuringABatchStopsItSilentlyAndKeepsWhatWasRead) {
    {
        frmMain w;
        Open(w);
        AiBatch& batch = AiBatchOf(w)->Batch();
        ASSERT_TRUE(Script(QStringLiteral("akty:2,stall:600000")));
        notes.answers.enqueue(Notifier::Answer::Yes);
        ClickMenuItem(w, "mnuTools", "mnuToolsAiAll");
        ASSERT_TRUE(batch.Running());
        ASSERT_TRUE(SendAndAnswer(batch));
        clock.Tick();
        ASSERT_TRUE(batch.Waiting());
        // The form shows scan 1, filled by the batch; the user mends the father's name and closes.
        QLineEdit* father = Box(w, "txtDataA_0");
        QTest::mouseClick(father, Qt::LeftButton);
        QTest::keyClick(father, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(father, Qt::Key_J, Qt::ShiftModifier);
        // A Polish letter comes as text with no key of its own.
        QTest::sendKeyEvent(QTest::Click, father, Qt::Key_unknown, QStringLiteral("ó"), Qt::NoModifier);
        QTest::keyClicks(father, QStringLiteral("zef"));
        notes.calls.clear();
        ClickMenuItem(w, "mnuPlik", "mnuPlikZamknij");
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(batch.Running());
        EXPECT_FALSE(batch.Waiting());
        EXPECT_FALSE(clock.Ticking());
        EXPECT_TRUE(notes.calls.isEmpty());
    }
    const QString log = FromAnsi(ReadAll(QStringLiteral("mero_http.log")));
    EXPECT_FALSE(log.contains(QStringLiteral("AI: odczyt w tle zatrzymany"))) << log.toStdString();
    const QList<IndexEntry> saved = Readfile(QStringLiteral("Dane/1_2_3_4.mero"));
    ASSERT_EQ(saved.size(), 6);
    EXPECT_EQ(saved[0].data[0], QStringLiteral("Józef"));
    EXPECT_EQ(saved[0].data[4], QStringLiteral("dziecko_imiona 1.1"));
    EXPECT_EQ(saved[5].wpisnum, 2);
    EXPECT_EQ(saved[5].data[4], QStringLiteral("dziecko_imiona 1.2"));
    EXPECT_EQ(saved[1].data[4], QString());
}

// A record whose age is a year of birth while the record has no year: the batch opens no box
// from its timer, the year of birth waits in the entry's age box as a typed one does, the
// summary names the scan, and once the user gives the year the age is stored.
TEST_F(BatchWindow, AYearOfBirthWithoutTheRecordsYearWaitsInTheFormAndTheSummaryNamesTheScan) {
    // The demo's ordinary model answers with the texts a test queues: scan 4, then scan 5.
    SaveAiModel(QString::fromLatin1(kDefaultAiModel));
    for (const char* answer : {R"({"akty":[{"zmarly_imiona":"Adam"}]})",
                               R"({"akty":[{"zmarly_imiona":"Tomasz","zmarly_wiek":"1851",)"
                               R"("zmarly_wiek_jednostka":"rok urodzenia","rok":""}]})"})
        ASSERT_TRUE(server->ConfigureAt(QStringLiteral("/_demo/gemini/canned"),
                                        {{QStringLiteral("text"), QString::fromUtf8(answer)}}));
    frmMain w;
    Open(w);
    AiBatch& batch = AiBatchOf(w)->Batch();
    // The death records' type chosen on scan 5; the user is on scan 4 when the batch starts there.
    ClickScanRow(w, 4);
    int death = -1;
    for (int row = 0; row < DocTypes().size(); ++row)
        if (DocTypes()[row].code == QStringLiteral("usc_c")) death = row;
    ChooseInList(w.indexForm()->TypeList(), death);
    ClickScanRow(w, 3);
    ASSERT_EQ(w.indexForm()->TypeList()->currentIndex(), death);
    notes.answers.enqueue(Notifier::Answer::No);
    ClickMenuItem(w, "mnuTools", "mnuToolsAiAll");
    ASSERT_TRUE(batch.Running());
    ASSERT_EQ(batch.Counts().total, 2);
    ASSERT_TRUE(SendAndAnswer(batch));
    ASSERT_TRUE(SendAndAnswer(batch));
    clock.Tick();
    EXPECT_FALSE(batch.Running());
    // Only the start's question; no box from the timer.
    ASSERT_EQ(notes.calls.size(), 1) << notes.calls.last().text.toStdString();
    const QString note = QStringLiteral(" - sprawdź wpisy; rok urodzenia czeka na rok wpisu: skan 5 (j. 4)");
    EXPECT_TRUE(Status(w).startsWith(QStringLiteral("Odczyt AI zakończony: "))) << Status(w).toStdString();
    EXPECT_TRUE(Status(w).endsWith(note)) << Status(w).toStdString();
    EXPECT_TRUE(FromAnsi(ReadAll(QStringLiteral("mero_http.log")))
                    .contains(QStringLiteral("; rok urodzenia czeka na rok wpisu: skan 5 (j. 4)")));

    // Scan 5 shown: the year of birth is in the age box with its unit.
    ClickScanRow(w, 4);
    IndexState& s = w.indexState();
    ASSERT_EQ(s.table.at(s.currentEntry).picnum, 5);
    EXPECT_EQ(Box(w, "txtDataC_0")->text(), QStringLiteral("Tomasz"));
    EXPECT_EQ(Box(w, "txtDataC_2")->text(), QStringLiteral("1851"));
    auto* unit = w.indexForm()->findChild<QComboBox*>(QStringLiteral("cmbDataC_0"));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->currentIndex(), kAgeUnitYearOfBirth);
    // Given the record's year, it becomes an age.
    TypeInto(w.indexForm()->YearBox(), QStringLiteral("1900"));
    ClickScanRow(w, 0);
    EXPECT_EQ(notes.calls.size(), 1) << notes.calls.last().text.toStdString();
    const QList<IndexEntry> saved = Readfile(QStringLiteral("Dane/1_2_3_4.mero"));
    ASSERT_EQ(saved.size(), 5);
    EXPECT_EQ(saved[4].data[0], QStringLiteral("Tomasz"));
    EXPECT_EQ(saved[4].year, QStringLiteral("1900"));
    EXPECT_EQ(saved[4].data[2], QString::number(qint64(49) * 31557600));
    EXPECT_EQ(saved[4].age_prim_type, kAgeUnitYearOfBirth);
}

// A type chosen in the empty form of the scan shown is no edit: that scan is read and shown. A
// scan the batch would not fill (its form typed into, not stored yet) is not sent at all: no
// request of the user's quota spent on an answer thrown away.
TEST_F(BatchWindow, ATypeChosenOnAnEmptyEntryIsNoEditAndAScanTypedIntoIsNotSent) {
    frmMain w;
    Open(w);
    AiBatch& batch = AiBatchOf(w)->Batch();
    // The user opens the type list of the empty form and chooses a type in it.
    QComboBox* types = w.indexForm()->TypeList();
    types->showPopup();
    QAbstractItemView* view = types->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    view->setCurrentIndex(view->model()->index(DocTypeRow(QStringLiteral("usc_a")), 0));
    QTest::keyClick(view, Qt::Key_Return);
    IndexState& s = w.indexState();
    ASSERT_TRUE(s.table.at(s.currentEntry).changed);

    notes.answers.enqueue(Notifier::Answer::Yes);
    ClickMenuItem(w, "mnuTools", "mnuToolsAiAll");
    ASSERT_TRUE(batch.Running());
    ASSERT_EQ(batch.Counts().total, 5);
    ASSERT_TRUE(SendAndAnswer(batch));
    EXPECT_EQ(Box(w, "txtDataA_4")->text(), QStringLiteral("dziecko_imiona 1.1"));
    EXPECT_EQ(s.table.at(0).data[4], QStringLiteral("dziecko_imiona 1.1"));

    // On scan 2 the user types a name; the batch passes the scan over without asking for it.
    ClickScanRow(w, 1);
    QLineEdit* father = Box(w, "txtDataA_0");
    QTest::mouseClick(father, Qt::LeftButton);
    QTest::keyClicks(father, QStringLiteral("Wojciech"));
    ASSERT_TRUE(SendAndAnswer(batch));
    EXPECT_EQ(GeminiServed(*server), 2);
    EXPECT_EQ(s.table.at(2).picnum, 3);
    EXPECT_EQ(s.table.at(2).data[4], QStringLiteral("dziecko_imiona 2.1"));
    EXPECT_EQ(father->text(), QStringLiteral("Wojciech"));
    EXPECT_TRUE(FromAnsi(ReadAll(QStringLiteral("mero_http.log")))
                    .contains(QStringLiteral("AI:  skan otwarty i edytowany - nie wysłany")));
    ASSERT_TRUE(SendAndAnswer(batch));
    ASSERT_TRUE(SendAndAnswer(batch));
    clock.Tick();
    EXPECT_FALSE(batch.Running());
    EXPECT_EQ(GeminiServed(*server), 4);
    EXPECT_EQ(Status(w),
              QStringLiteral("Odczyt AI zakończony: odczytano 4 z 5 skanów (wpisy: 4, pominięte: 1) - "
                             "sprawdź wpisy"));
    EXPECT_EQ(father->text(), QStringLiteral("Wojciech"));
}
