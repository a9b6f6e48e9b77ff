// The scan download against the demo portal: units read from the portal's pages or from their
// index files, the entries and files made, and the download loop with its pause and failures.
#include "DemoServer.h"
#include "NetTestLog.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "localunit/ScanDownload.h"
#include "model/IndexFile.h"
#include "net/Login.h"
#include "net/WinInetModule.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

// Runs the unit download against a local demo portal. SetUp logs in for real. Download passes a
// request of three codes and a list of units to DownloadUnits, which fills the shared EntryTable
// and writes each unit's index file into Dane. Loop then runs RunDownloadLoop over that table to
// fetch the scans into Skany, so a test downloads before it loops. An entry's unit key joins the
// three codes and the unit code with underscores and names both its index file and its scans
// folder. Progress texts, the pause flag and the count of saved scans stay in the fixture across
// calls.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace mero;

namespace {

// Members are built in declaration order and torn down in reverse, so the temporary program folder
// exists before the server and the tables and outlives them.
class ScanDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.IsRunning()) << server_.Errors().toStdString();
        server_.PointProgramHere();
        // Retry waits are cut to a 10 ms unit so the server's error statuses do not slow the
        // tests; TearDown puts the default back.
        SetRetryWaitUnitMs(10);
        // The folders start-up makes.
        QDir().mkpath("Dane");
        QDir().mkpath("Skany");
        // A real login: the patterns the server sends must read its own portal pages.
        ASSERT_TRUE(RunLogin(login_, user_, "demo", "demo", false));
    }
    void TearDown() override { SetRetryWaitUnitMs(kDefaultRetryWaitUnitMs); }

    // A unit row whose name is "Księga " followed by the code. Year and datatype stay empty unless
    // given, and an empty portal id is what the old-portal rows use.
    static UnitRow Unit(const QString& code, const QString& portalId, const QString& year = {},
                        const QString& datatype = {}) {
        return UnitRow{code, "Księga " + code, year, datatype, portalId};
    }

    // Each progress call is kept as "fraction|text|flag", with the fraction to two decimals and
    // the flag as 0 or 1, so a test can look for one exact step.
    DownloadResult Download(const DownloadRequest& r) {
        strip_.clear();
        return DownloadUnits(table_, login_, r, [this](double f, const QString& text, bool withPercent) {
            strip_.append(QString("%1|%2|%3").arg(f, 0, 'f', 2).arg(text).arg(withPercent));
        });
    }

    // Returns the last status given with busy false, as number and text. QString::number prints
    // 1.0 as "1", hence the "1|" the tests expect. onSaved runs after each saved scan and may
    // clear downloading_, which the loop reads by reference, to pause it.
    QString Loop(const std::function<void()>& onSaved = {}) {
        QString last;
        downloading_ = true;
        LoadPicsProgress progress;
        DownloadLoopUi ui;
        ui.status = [&](double f, const QString& text, bool busy) {
            if (!busy) last = QString::number(f) + "|" + text;
        };
        ui.scanSaved = [&] {
            ++saved_;
            if (onSaved) onSaved();
        };
        RunDownloadLoop(table_, downloading_, progress, ui);
        return last;
    }

    QList<int> Picnums() const {
        QList<int> out;
        for (const IndexEntry& e : table_)
            out.append(e.picnum);
        return out;
    }

    test::TempProgramFolder folder_;
    test::DemoServer server_;
    test::RecordingNotifier notes_;
    LoginValues login_;
    UserSettings user_;
    EntryTable table_;
    QStringList strip_;
    // Handed to the loop by reference: clearing it from a callback stops the loop after the scan
    // just saved.
    bool downloading_ = false;
    // Counts the scans saved over every Loop of one test; it is never reset.
    int saved_ = 0;
};

// On the current portal the numbering runs on across units: unit 12 gives pictures 1 to 3 and unit
// 14 gives 4 and 5, so the last file is scan0005.jpg.
TEST_F(ScanDownloadTest, CurrentPortalUnitsAreNumberedOnAcrossUnits) {
    DownloadRequest r{
        "39", "1845", "1", {Unit("12", "555", "1890", "kat_a"), Unit("14", "556", "1891", "kat_c")}};
    ASSERT_EQ(Download(r), DownloadResult::Built);
    EXPECT_EQ(Picnums(), (QList<int>{1, 2, 3, 4, 5}));
    const IndexEntry& first = table_.at(0);
    EXPECT_EQ(first.picid, "/obrazy/555/1/");
    EXPECT_EQ(first.unit_key, "39_1845_1_12");
    EXPECT_EQ(first.scan_file, "scan0001.jpg");
    EXPECT_EQ(first.user_id, "demo");
    EXPECT_EQ(first.year, "1890");
    EXPECT_EQ(first.datatype, "kat_a");
    EXPECT_EQ(first.wpisnum, 1);
    EXPECT_EQ(first.age_prim_type, -1);
    EXPECT_TRUE(table_.at(1).year.isEmpty()) << "only the first new entry takes the unit's year";
    EXPECT_TRUE(table_.at(3).datatype.isEmpty());
    EXPECT_EQ(table_.at(3).unit_key, "39_1845_1_14");
    // Each unit's own year and type stay known for the form's first entry of the unit.
    EXPECT_EQ(table_.unitOwn("39_1845_1_14").year, "1891");
    EXPECT_EQ(table_.unitOwn("39_1845_1_14").datatype, "kat_c");
    EXPECT_EQ(table_.at(4).scan_file, "scan0005.jpg");
    EXPECT_TRUE(QFile::exists("Dane/39_1845_1_12.mero"));
    EXPECT_TRUE(QFile::exists("Dane/39_1845_1_14.mero"));
    for (const IndexEntry& e : table_)
        EXPECT_FALSE(e.changed) << "stored: an untouched entry is not stored again, the AI may read its scan";
    // The strip shows the connect step at 0 and the index step at the halfway mark with percent,
    // before the closing note at 1.
    EXPECT_TRUE(strip_.contains("0.00|Łączenie z serwerem.. (jednostka 12)|0"));
    EXPECT_TRUE(strip_.contains("0.50|Pobieranie indeksu dla jednostki 12.. |1"));
    EXPECT_EQ(strip_.last(), "1.00|Pobrano informacje o jednostkach|0");

    EXPECT_EQ(Loop(), "1|Pobrano skany: 5");
    for (const char* f : {"Skany/39_1845_1_12/scan0001.jpg", "Skany/39_1845_1_12/scan0003.jpg",
                          "Skany/39_1845_1_14/scan0005.jpg"})
        EXPECT_GT(QFileInfo(f).size(), 10000) << f;
    EXPECT_EQ(Loop(), "1|Gotowe") << "everything is on disk: nothing is fetched";

    // Opened again: from the index files, without asking the portal.
    server_.Configure({{"statuses", "500,500,500,500,500,500"}});
    ASSERT_EQ(Download(r), DownloadResult::Built);
    EXPECT_EQ(Picnums(), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(table_.at(0).picid, "/obrazy/555/1/");
    EXPECT_EQ(table_.unitOwn("39_1845_1_12").datatype, "kat_a");
    EXPECT_EQ(table_.unitOwn("39_1845_1_14").year, "1891");
    // Reset so the later downloads of this test reach a working server.
    server_.Configure({{"reset", "1"}});

    // "Usuń wcześniej pobraną jednostkę": the index file and the scans go, the unit is read anew.
    r.removeOld = true;
    r.units = {Unit("12", "555")};
    ASSERT_EQ(Download(r), DownloadResult::Built);
    EXPECT_EQ(Picnums(), (QList<int>{1, 2, 3}));
    EXPECT_FALSE(QFile::exists("Skany/39_1845_1_12/scan0001.jpg"));
    EXPECT_TRUE(QFile::exists("Skany/39_1845_1_14/scan0005.jpg"));
}

TEST_F(ScanDownloadTest, OldPortalUnitsFollowThePagerAndStartAtOneEach) {
    // Old-portal units have no portal id. Each unit's numbering starts at 1, and its picture id is
    // a plain number with no unit id.
    ASSERT_EQ(Download({"72", "1214", "0", {Unit("101", ""), Unit("102", "")}}), DownloadResult::Built);
    EXPECT_EQ(Picnums(), (QList<int>{1, 2, 3, 1, 2}));
    EXPECT_EQ(table_.at(2).picid, "700003");
    EXPECT_TRUE(table_.at(2).unit_szwa_id.isEmpty());
    EXPECT_TRUE(strip_.contains("1.00|Pobieranie indeksu dla jednostki 101.. |1"));
    // Pause after the first scan, then resume: only what is missing is fetched.
    EXPECT_EQ(Loop([this] { downloading_ = false; }),
              QStringLiteral(
                  "1|Pobieranie wstrzymane - pobrano skany: 1, brakuje skanów: 4 (Skany - Wznów pobierane)"));
    EXPECT_EQ(Loop(), "1|Pobrano skany: 4");
    EXPECT_EQ(saved_, 5);
    EXPECT_TRUE(QFile::exists("Skany/72_1214_0_102/scan0002.jpg"));
    EXPECT_EQ(Loop(), "1|Gotowe");
}

TEST_F(ScanDownloadTest, EntriesWhoseUnitFileCouldNotBeWrittenStayToBeStored) {
    // A folder where the unit's index file should go: the save fails and says so.
    ASSERT_TRUE(QDir().mkpath("Dane/39_1845_1_12.mero/x"));
    ASSERT_EQ(Download({"39", "1845", "1", {Unit("12", "555")}}), DownloadResult::Built);
    ASSERT_EQ(table_.size(), 3);
    for (const IndexEntry& e : table_)
        EXPECT_TRUE(e.changed) << "not on disk: the next save must write it";
    // Exactly one notification reports the failed save, while the download still counts as Built.
    ASSERT_EQ(notes_.calls.size(), 1);
    EXPECT_TRUE(notes_.calls[0].text.startsWith("Nie udało się zapisać indeksu"))
        << notes_.calls[0].text.toStdString();
}

TEST_F(ScanDownloadTest, AUnitWithoutScansEndsTheStep) {
    // Portal id 590 is a unit the demo server lists no scans for. On the current portal this fails
    // the whole step, with one note and a strip message at 0.
    EXPECT_EQ(Download({"39", "1845", "1", {Unit("20", "590")}}), DownloadResult::Failed);
    ASSERT_EQ(notes_.calls.size(), 1);
    EXPECT_EQ(notes_.calls[0].text, "Błąd pobierania skanów");
    EXPECT_TRUE(strip_.contains("0.00|W jednostce 20 - brak skanów!|0"));
    // On the old portal such a unit is only skipped.
    notes_.calls.clear();
    // On the old portal, unit 999 has no scans and is passed over without a note; unit 102 alone
    // gives pictures 1 and 2.
    EXPECT_EQ(Download({"72", "1214", "0", {Unit("999", ""), Unit("102", "")}}), DownloadResult::Built);
    EXPECT_TRUE(notes_.calls.isEmpty());
    EXPECT_EQ(Picnums(), (QList<int>{1, 2}));
}

TEST_F(ScanDownloadTest, FailedScansAreCountedAndLogged) {
    // Portal id 591 lists four scans. The loop saves the first and the slow fourth, logs the
    // second and third as not saved, and leaves no partial .part file behind.
    ASSERT_EQ(Download({"39", "1845", "1", {Unit("30", "591")}}), DownloadResult::Built);
    ASSERT_EQ(table_.size(), 4);
    EXPECT_EQ(Loop(), "1|Pobrano skany: 2 - nie pobrano: 2 (szczegóły w mero_http.log)");
    const QStringList log = test::LogLines();
    EXPECT_TRUE(log.contains("Nie zapisano skanu Skany/39_1845_1_30/scan0002.jpg"));
    EXPECT_TRUE(log.contains("Nie zapisano skanu Skany/39_1845_1_30/scan0003.jpg"));
    EXPECT_FALSE(QFile::exists("Skany/39_1845_1_30/scan0002.jpg"));
    EXPECT_FALSE(QFile::exists("Skany/39_1845_1_30/scan0002.jpg.part"));
    EXPECT_TRUE(QFile::exists("Skany/39_1845_1_30/scan0004.jpg")) << "the slow scan arrives";
}

TEST_F(ScanDownloadTest, HostileUnitCodesAreRefused) {
    // Names in the folder above the program folder before the download, to compare with the names
    // after it.
    const QStringList before = QDir(folder_.path() + "/..").entryList();
    // Two unit codes that cannot be file names each get one note, and only unit 14's two entries
    // are made.
    ASSERT_EQ(Download({"39", "1845", "1", {Unit("..", "555"), Unit("C:\\x", "555"), Unit("14", "556")}}),
              DownloadResult::Built);
    ASSERT_EQ(notes_.calls.size(), 2);
    EXPECT_TRUE(notes_.calls[0].text.startsWith("Serwer podał sygnaturę, która nie może być nazwą pliku"));
    EXPECT_EQ(Picnums(), (QList<int>{1, 2}));
    // The folder above is shared with other programs: look only for what a unit could have made there.
    QStringList madeAbove;
    for (const QString& name : QDir(folder_.path() + "/..").entryList())
        if (!before.contains(name) &&
            (name.startsWith("Dane") || name.startsWith("Skany") || name.startsWith("39_") ||
             name.startsWith("scan") || name.endsWith(".mero") || name.endsWith(".jpg")))
            madeAbove << name;
    EXPECT_TRUE(madeAbove.isEmpty()) << madeAbove.join(", ").toStdString();
    EXPECT_EQ(QDir("Dane").entryList(QDir::Files), QStringList{"39_1845_1_14.mero"});

    // A name from a foreign index file that would lead out of "Skany" is not written.
    IndexEntry e = table_.at(0);
    e.scan_file = "../../escape.jpg";
    EntryTable t;
    t.append(e);
    table_ = t;
    // The loop counts the entry as not fetched and writes nothing outside the scans folder, here
    // or one level up.
    EXPECT_EQ(Loop(), "1|Gotowe - nie pobrano: 1 (szczegóły w mero_http.log)");
    EXPECT_FALSE(QFile::exists("escape.jpg"));
    EXPECT_FALSE(QFile::exists("../escape.jpg"));
}

// The cases run in order and share what earlier cases left on disk. First both codes come in one
// request: a/b is made and a-b is refused with a note. Then a-b alone, with or without removing
// the old unit, gives Nothing and a note and leaves a/b's file alone. Asking for a/b again opens
// it without any note.
TEST_F(ScanDownloadTest, AFileNameTakenByOtherCodesOrTooLongIsRefused) {
    // "a/b" and "a-b" both name the file 39_1845_1_a-b.mero and the folder Skany/39_1845_1_a-b.
    const QString taken = "Jednostka 39 / 1845 / 1 / a-b ma tę samą nazwę pliku (39_1845_1_a-b.mero) co "
                          "jednostka 39 / 1845 / 1 / a/b.";
    // Each distinct pair of code and portal id in the table, as "code#id"; when every entry has
    // both empty, the list is just "#".
    auto units = [this] {
        QStringList out;
        for (const IndexEntry& e : table_)
            out << e.jedn + "#" + e.unit_szwa_id;
        out.removeDuplicates();
        return out;
    };
    struct Case {
        const char* name;
        QList<UnitRow> units;
        bool removeOld;
        DownloadResult result;
        QStringList opened; // jedn#unit_szwa_id of the entries
        bool told;
    } cases[] = {
        {"both in one download",
         {Unit("a/b", "555"), Unit("a-b", "556")},
         false,
         DownloadResult::Built,
         {"a/b#555"},
         true},
        {"the other one later", {Unit("a-b", "556")}, false, DownloadResult::Nothing, {"#"}, true},
        {"the other one later, old unit to be removed",
         {Unit("a-b", "556")},
         true,
         DownloadResult::Nothing,
         {"#"},
         true},
        {"the unit itself again", {Unit("a/b", "555")}, false, DownloadResult::Built, {"a/b#555"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notes_.calls.clear();
        // Read before the case. An existing file must come out byte for byte the same, whether the
        // case refused the other code or reopened a/b itself.
        const QByteArray file = test::ReadAll("Dane/39_1845_1_a-b.mero");
        DownloadRequest r{"39", "1845", "1", c.units};
        r.removeOld = c.removeOld;
        EXPECT_EQ(Download(r), c.result);
        EXPECT_EQ(units(), c.opened);
        ASSERT_EQ(notes_.calls.size(), c.told ? 1 : 0);
        if (c.told) {
            EXPECT_TRUE(notes_.calls[0].text.startsWith(taken)) << notes_.calls[0].text.toStdString();
        }
        if (!file.isEmpty()) {
            EXPECT_EQ(test::ReadAll("Dane/39_1845_1_a-b.mero"), file) << "never touched";
        }
    }
    // After all four cases the file still holds a/b's three entries, the last one naming a/b and
    // its portal id.
    const QList<IndexEntry> read = Readfile("Dane/39_1845_1_a-b.mero");
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[2].jedn, "a/b");
    EXPECT_EQ(read[2].unit_szwa_id, "555");

    // A code that makes the unit's file name too long is refused before the portal is asked.
    notes_.calls.clear();
    const QString lastBefore = server_.LastRequest();
    // A code of 240 units makes the unit's file name too long. The refusal comes before any
    // request, so the server's last request is unchanged and no scans folder appears.
    const QString longCode(240, QLatin1Char('x'));
    EXPECT_EQ(Download({"39", "1845", "1", {Unit(longCode, "555")}}), DownloadResult::Nothing);
    ASSERT_EQ(notes_.calls.size(), 1);
    EXPECT_EQ(notes_.calls[0].text, "Sygnatura jednostki 39 / 1845 / 1 / " + longCode +
                                        " jest za długa na nazwę pliku. Ta jednostka nie zostanie pobrana.");
    EXPECT_EQ(server_.LastRequest(), lastBefore);
    EXPECT_FALSE(QDir("Skany/39_1845_1_" + longCode).exists());
}

TEST_F(ScanDownloadTest, OldPortalUnitsWithoutScansAloneGiveNothingAndSaySo) {
    // When no chosen unit has scans, the old portal gives Nothing, an empty table and one note
    // that points to the log.
    EXPECT_EQ(Download({"72", "1214", "0", {Unit("999", "")}}), DownloadResult::Nothing);
    ASSERT_EQ(notes_.calls.size(), 1);
    EXPECT_EQ(
        notes_.calls[0].text,
        "Nie pobrano żadnej z wybranych jednostek: w Szukajwarchiwach nie ma ich skanów albo nie udało się "
        "odczytać ich stron (szczegóły w mero_http.log).");
    EXPECT_TRUE(table_.isEmpty());
}

} // namespace

// "Usuń wcześniej pobraną jednostkę" deletes the old unit's scans under the guard of every other
// deletion: a folder that is a link elsewhere, or that a unit from disk keeps its scans in, keeps
// every file, and the user is told; the index goes and the unit is read anew all the same.
TEST_F(ScanDownloadTest, RemovingTheOldUnitNeverDeletesScansThatAreNotItsDownload) {
    // The unit key that names both the index file and the scans folder.
    const QString key = "39_1845_1_12";
    const struct {
        const char* what;
        std::function<QString(const QString& root)> make; // gives the folder whose files must stay
    } cases[] = {
        {"a link to a folder elsewhere",
         [&](const QString& root) {
             const QString elsewhere = root + "/zdjecia";
             QDir().mkpath(elsewhere);
             // The downloaded scans folder is dropped, and a link to the outside folder takes its
             // name, so a deletion through it would reach files elsewhere.
             QDir("Skany/" + key).removeRecursively();
             EXPECT_TRUE(QFile::link(elsewhere, "Skany/" + key));
             return elsewhere;
         }},
        {"the folder of a unit from disk",
         [&](const QString& root) {
             const QString mine = root + "/Skany/" + key;
             // A JSON index in Dane names the unit's own scans folder as its scansFolder, so that
             // folder now belongs to a unit from disk as well.
             EXPECT_TRUE(test::WriteAll(
                 "Dane/moja.json",
                 ("{\"unit\": {\"id\": \"moja\", \"scansFolder\": \"" + mine + "\"}}\r\n").toUtf8()));
             return mine;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new program folder for each case, with the Dane and Skany folders that start-up makes,
        // so the cases share no files.
        test::TempProgramFolder fresh;
        QDir().mkpath("Dane");
        QDir().mkpath("Skany");
        DownloadRequest r{"39", "1845", "1", {Unit("12", "555")}};
        ASSERT_EQ(Download(r), DownloadResult::Built);
        ASSERT_TRUE(QFile::exists("Dane/" + key + ".mero"));
        // Made after the first download, so the index file exists before the case takes over the
        // scans folder.
        const QString kept = c.make(fresh.path());
        // One file under a scan's own name and one under another name; neither may be deleted.
        ASSERT_TRUE(test::WriteAll(kept + "/scan0001.jpg", "moje zdjęcie"));
        ASSERT_TRUE(test::WriteAll(kept + "/rodzina.jpg", "moje zdjęcie"));
        notes_.calls.clear();

        r.removeOld = true;
        // The old index goes and the unit is read anew as three entries. Both files stay, and a
        // single warning names the unit.
        ASSERT_EQ(Download(r), DownloadResult::Built);
        EXPECT_EQ(Picnums(), (QList<int>{1, 2, 3}));
        EXPECT_EQ(test::ReadAll(kept + "/scan0001.jpg"), QByteArray("moje zdjęcie"));
        EXPECT_EQ(test::ReadAll(kept + "/rodzina.jpg"), QByteArray("moje zdjęcie"));
        ASSERT_EQ(notes_.calls.size(), 1);
        EXPECT_TRUE(notes_.calls[0].text.startsWith("Nie usunięto skanów jednostki " + key + ":\r\n"))
            << notes_.calls[0].text.toStdString();
        EXPECT_EQ(notes_.calls[0].icon, Notifier::Icon::Warning);
    }
}
