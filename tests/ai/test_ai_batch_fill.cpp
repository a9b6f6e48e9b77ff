// The background reading's record-to-entry step: which scans still wait for a reading, where the
// entries 2, 3 ... of a scan come from, and what one record of a whole-page answer writes into
// an entry (ages as seconds with their units, the year, other persons, region boxes, the
// uncertain fields). Runs under the Polish locale too.
#include "BatchTestDriver.h"
#include "QtPrinters.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "ai/AiBatchFill.h"
#include "ai/AiBoxStore.h"
#include "ai/AiSettings.h"
#include "model/modJson.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// Clears the changed flag, so each entry starts as stored and untouched; the record tests then
// check that filling sets it again.
IndexEntry Scan(int picnum) {
    IndexEntry e = ScanWithFile(picnum);
    e.changed = false;
    return e;
}

// SetUp switches boxes on and empties the box cache and the shared uncertain lists, so no test
// sees boxes or lists left by another; TearDown deletes the setting again.
class BatchFill : public ::testing::Test {
protected:
    void SetUp() override {
        SaveSettingFlag(QString::fromLatin1(kAiSection), QString::fromLatin1(kAiBoxesName), true);
        DropAiBoxCache();
        // These lists are shared across calls and keyed by scan identity plus entry number, as
        // checked below, so without clearing, an earlier test's entries could still be found.
        AiBatchUncertainLists().clear();
    }
    void TearDown() override {
        DeleteSetting(QString::fromLatin1(kAiSection), QString::fromLatin1(kAiBoxesName));
        DropAiBoxCache();
    }
    TempProgramFolder folder;
    // Each call the code under test makes to the notifier is recorded in calls; tests that expect
    // no message check that it stays empty.
    RecordingNotifier notes;
};

} // namespace

// Each case builds three fresh scans, changes one thing and asks about row 1, the scan with picnum
// 2; only that scan's own entries decide, so typing into scan 3 leaves it a candidate.
TEST_F(BatchFill, ScanWaitsForAReadingOnlyWithItsFileAndNothingTypedOnAnyOfItsEntries) {
    struct Case {
        const char* name;
        std::function<void(EntryTable&)> change;
        bool expected;
    };
    const QList<Case> cases = {
        {"untouched scan with its file", [](EntryTable&) {}, true},
        {"scan file missing", [](EntryTable& t) { QFile::remove(ScanAbsPath(t[1])); }, false},
        {"entry 1 marked Brak danych", [](EntryTable& t) { t[1].nodata = 1; }, false},
        {"a blank other-persons text", [](EntryTable& t) { t[1].other_names = QStringLiteral("   "); }, true},
        {"a person typed", [](EntryTable& t) { t[1].other_names = QStringLiteral("<person>Jan<col><col>"); },
         false},
        {"entry 2 of the scan, appended at the end, holds a name",
         [](EntryTable& t) {
             // Entry 2 is appended at the end, not next to its entry 1, so the check has to look
             // through the whole table for the scan's entries.
             IndexEntry second = MakeNextEntry(t[1]);
             second.data[3] = QStringLiteral("Kowalska");
             t.append(second);
         },
         false},
        {"an empty entry 2 of the scan", [](EntryTable& t) { t.append(MakeNextEntry(t[1])); }, true},
        {"another scan typed into", [](EntryTable& t) { t[2].data[0] = QStringLiteral("Jan"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryTable table;
        for (int i = 1; i <= 3; ++i)
            table.append(Scan(i));
        c.change(table);
        EXPECT_EQ(IsBatchCandidate(table, 1), c.expected);
    }
    EntryTable table;
    table.append(Scan(1));
    // Rows outside the table, here -1 and 1 in a one-entry table, give false.
    EXPECT_FALSE(IsBatchCandidate(table, -1));
    EXPECT_FALSE(IsBatchCandidate(table, 1));
}

// Record n of the scan at row 0 maps to its existing entry n, here rows 0 and 1; record 3 has
// none, so a new entry is appended at row 3 and the table grows from 3 to 4.
TEST_F(BatchFill, LaterRecordsReuseTheScansEntriesOrAreAppendedAtTheEnd) {
    EntryTable table;
    IndexEntry one = Scan(1);
    one.year = QStringLiteral("1850");
    one.local_dir = QString();
    one.merge = 1;
    table.append(one);
    table.append(MakeNextEntry(one)); // entry 2 of scan 1
    table.append(Scan(2));

    EXPECT_EQ(BatchEntryFor(table, 0, 1), 0);
    EXPECT_EQ(BatchEntryFor(table, 0, 2), 1);
    const int third = BatchEntryFor(table, 0, 3);
    ASSERT_EQ(third, 3);
    ASSERT_EQ(table.size(), 4);
    const IndexEntry& e = table.at(third);
    EXPECT_EQ(e.wpisnum, 3);
    // The new entry copies the scan's identity fields, year and merge flag from entry 1, but its
    // age units are reset to -1.
    EXPECT_EQ(e.picid, one.picid);
    EXPECT_EQ(e.picnum, one.picnum);
    EXPECT_EQ(e.unit_key, one.unit_key);
    EXPECT_EQ(e.scan_file, one.scan_file);
    EXPECT_EQ(e.unit_szwa_id, one.unit_szwa_id);
    EXPECT_EQ(e.user_id, one.user_id);
    EXPECT_EQ(e.year, QStringLiteral("1850"));
    EXPECT_EQ(e.merge, 1);
    EXPECT_EQ(e.age_prim_type, -1);
    EXPECT_EQ(e.age_sec_type, -1);
    EXPECT_EQ(FindScanEntryOne(table, ScanIdentity(table.at(2))), 2);
    // An identity that no entry has gives -1.
    EXPECT_EQ(FindScanEntryOne(table, QStringLiteral("1|2|3|4|p9|9")), -1);
}

// Ages become seconds: 24 years is 24 × 31557600 = 757382400; a year of birth 1860 with rok 1887
// is 27 years, 852055200; 1,5 months is 1.5 × 2592000 = 3888000. A comma decimal and a trimmed,
// upper-case unit are accepted, and text is trimmed with newlines and tabs turned into spaces. Box
// coordinates are multiplied by ten, with first and third put in order: [100,200,50,400] gives 500
// 2000 1000 4000. Uncertain names are lower-cased, non-strings dropped, and the names joined
// between bars.
TEST_F(BatchFill, OneRecordBecomesTheEntrysValues) {
    struct Case {
        const char* name;
        const char* type;
        const char* record;
        const char* yearBefore;
        // slot -> value; slots not named are empty
        QList<QPair<int, QString>> data;
        const char* year;
        int primType;
        int secType;
        const char* others;
        const char* boxes;
        const char* uncertain;
    };
    const QList<Case> cases = {
        {"a marriage with an age in years and a year of birth",
         "kat_b",
         R"({"m1_imiona":"Wojciech","m1_imiona_obszar":[100,200,50,400],"m1_nazwisko":" Nowak ",
             "m1_wiek":"24","m1_wiek_jednostka":"lat","m2_imiona":"Katarzyna\nMaria",
             "m2_wiek":"1860","m2_wiek_jednostka":"Rok urodzenia","m2_wiek_obszar":[300,100,340,180],
             "komentarz":"brak","rok":"1887","rok_obszar":[20,800,60,900],"inne_osoby":[],
             "niepewne":["M2_WIEK",{"x":1},"m1_nazwisko"]})",
         "",
         {{0, "Wojciech"}, {1, "Nowak"}, {2, "757382400"}, {6, "Katarzyna Maria"}, {8, "852055200"}},
         "1887",
         0,
         6,
         "",
         "rok\t200 8000 600 9000\nt0\t500 2000 1000 4000\nt8\t3000 1000 3400 1800",
         "|m2_wiek|m1_nazwisko|"},
        {"a death in months; an unreadable year keeps the scan's",
         "usc_c",
         R"({"zmarly_imiona":"Tomasz","zmarly_wiek":"1,5","zmarly_wiek_jednostka":"  MIESIĘCY ",
             "ojciec_nazwisko":"nieznany","matka_nazwisko":"?","rok":"18..","komentarz":7})",
         "1850",
         {{0, "Tomasz"}, {2, "3888000"}, {9, "7"}},
         "1850",
         1,
         -1,
         "",
         "",
         "|"},
        {"other persons: the date joins the description, nameless ones are left out",
         "usc_d",
         R"({"komentarz":"Spis\tludności","inne_osoby":[
               {"imiona":"Anna","nazwisko":"Sowa","opis":"chrzestna","data":"3 marca 1887",
                "obszar":[800,100,840,400]},
               {"imiona":"","nazwisko":"  ","opis":"świadek","obszar":[850,100,890,400]},
               "Jan Kruk",
               {"imiona":"Jan\tMaria","nazwisko":"Kruk","data":"1887"},
               {"nazwisko":"Mazur","opis":"-","obszar":[900,100,940,400]}]})",
         "",
         {{0, "Spis ludności"}},
         "",
         -1,
         -1,
         "<person>Anna<col>Sowa<col>chrzestna, 3 marca 1887<person>Jan Maria<col>Kruk<col>1887"
         "<person><col>Mazur<col>",
         "o0\t8000 1000 8400 4000\no2\t9000 1000 9400 4000",
         "|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IndexEntry e = Scan(1);
        e.year = QString::fromUtf8(c.yearBefore);
        e.nodata = 1;
        // Slot 12, nodata and the old persons are set so the test can show that filling clears
        // them; no case expects slot 12 filled.
        e.data[12] = QStringLiteral("stare");
        e.other_names = QStringLiteral("<person>Stary<col><col>");
        e.age_prim_type = -1;
        e.age_sec_type = -1;
        const QString boxes = FillEntryFromRecord(e, ParseJson(QString::fromUtf8(c.record)),
                                                  DocTypeRow(QString::fromLatin1(c.type)));
        EXPECT_EQ(e.datatype, QString::fromLatin1(c.type));
        EXPECT_EQ(e.nodata, 0);
        std::array<QString, kDataSlots> expected;
        for (const auto& [slot, value] : c.data)
            expected[slot] = value;
        for (int slot = 0; slot < kDataSlots; ++slot)
            EXPECT_EQ(e.data[slot], expected[slot]) << "slot " << slot;
        EXPECT_EQ(e.year, QString::fromUtf8(c.year));
        EXPECT_EQ(e.age_prim_type, c.primType);
        EXPECT_EQ(e.age_sec_type, c.secType);
        EXPECT_EQ(e.other_names, QString::fromUtf8(c.others));
        EXPECT_EQ(boxes, QString::fromUtf8(c.boxes));
        EXPECT_TRUE(e.changed);
        // Only the length of the new lastmod stamp is checked, not its value.
        EXPECT_EQ(e.lastmod.size(), 19);
        // The uncertain list is stored under the scan's identity followed by the entry number,
        // here entry 1.
        EXPECT_EQ(AiBatchUncertainLists().value(ScanIdentity(e) + QStringLiteral("|1")),
                  QString::fromUtf8(c.uncertain));
        // The boxes stored for the entry are the record's, and only those.
        DropAiBoxCache();
        const auto stored = LoadEntryBoxes(e).value(AiEntryKey(e));
        // Each boxes line is key, tab, coordinates, so the stored count is newlines plus one, or
        // zero for an empty string.
        EXPECT_EQ(stored.size(), boxes.isEmpty() ? 0 : boxes.count(QLatin1Char('\n')) + 1);
        for (const QString& line : boxes.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            EXPECT_EQ(stored.value(line.section(QLatin1Char('\t'), 0, 0)),
                      line.section(QLatin1Char('\t'), 1));
    }
    EXPECT_TRUE(notes.calls.isEmpty());
}

// A background step never opens a box: a year of birth without the record's year is handed
// back to wait in the form, with its slot empty and the unit "rok ur."; with a year it is an age.
TEST_F(BatchFill, YearOfBirthWithoutAYearWaitsWithoutABox) {
    const int row = DocTypeRow(QStringLiteral("reg_d"));
    // An empty year and an unreadable one such as 18x1 both count as no year.
    for (const QString& year : {QString(), QStringLiteral("18x1")}) {
        IndexEntry e = Scan(1);
        e.year = year;
        QList<WaitingBirthYear> waiting;
        FillEntryFromRecord(
            e, ParseJson(QStringLiteral(R"({"osoba_wiek":"1851","osoba_wiek_jednostka":"rok urodzenia"})")),
            row, &waiting);
        EXPECT_EQ(e.data[2], QString());
        EXPECT_EQ(e.age_prim_type, kAgeUnitYearOfBirth);
        // The waiting item names data slot 2 and keeps the typed year of birth text.
        EXPECT_EQ(waiting, QList<WaitingBirthYear>({{2, QStringLiteral("1851")}}));
    }
    IndexEntry e = Scan(1);
    QList<WaitingBirthYear> waiting;
    FillEntryFromRecord(e,
                        ParseJson(QStringLiteral(
                            R"({"rok":"1900","osoba_wiek":"1851","osoba_wiek_jednostka":"rok urodzenia"})")),
                        row, &waiting);
    EXPECT_TRUE(waiting.isEmpty());
    // With rok 1900 the age is 1900 − 1851 = 49 years, times 31557600 seconds.
    EXPECT_EQ(e.data[2], QString::number(qint64(49) * 31557600));
    EXPECT_TRUE(notes.calls.isEmpty());
}

// The returned boxes text is the same in every case; only whether the file is written depends on
// the flag and on merge.
TEST_F(BatchFill, BoxesAreKeptOnlyWhileSwitchedOnAndForEntriesNotJoinedWithTheNextScan) {
    const QString record =
        QStringLiteral(R"({"dziecko_imiona":"Jan","dziecko_imiona_obszar":[10,10,60,60]})");
    const int row = DocTypeRow(QStringLiteral("usc_a"));
    struct Case {
        const char* name;
        bool boxesOn;
        qint16 merge;
        bool stored;
    };
    for (const Case& c : {Case{"switched on", true, 0, true}, Case{"switched off", false, 0, false},
                          Case{"joined with the next scan", true, 1, false}}) {
        SCOPED_TRACE(c.name);
        // The file is removed first so that its existence shows only what this case wrote.
        QFile::remove(QStringLiteral("Dane/AI/1_2_3_4.txt"));
        DropAiBoxCache();
        SaveSettingFlag(QString::fromLatin1(kAiSection), QString::fromLatin1(kAiBoxesName), c.boxesOn);
        IndexEntry e = Scan(1);
        e.merge = c.merge;
        // The box [10,10,60,60] of slot 4 comes back as key t4 with each coordinate times ten.
        EXPECT_EQ(FillEntryFromRecord(e, ParseJson(record), row), QStringLiteral("t4\t100 100 600 600"));
        EXPECT_EQ(QFile::exists(QStringLiteral("Dane/AI/1_2_3_4.txt")), c.stored);
    }
}
