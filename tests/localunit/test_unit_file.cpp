// The local unit's JSON file: written byte for byte, read back with new and missing scans,
// refused when it is not ours, and the quick header, information text and folder readers.
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "UnitFixtures.h"
#include "localunit/LocalUnitFile.h"
#include "localunit/modLocalUnit.h"
#include "model/AppVersion.h"
#include "model/modLog.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

QByteArray Fixture() {
    QByteArray bytes = ReadAll(TestData(QStringLiteral("localunit/small_unit.json")));
    return bytes.replace("\"appVersion\": \"2000019\"", "\"appVersion\": \"" + AppVer().toUtf8() + "\"");
}

// The fixture's unit with its scans folder pointing at `folder`.
void WriteUnitFile(const QString& id, QByteArray bytes, const QString& folder) {
    // Creates the Dane folder that LocalUnitFilePath writes into, then swaps every occurrence of
    // the fixture's scans folder path for `folder`; hand-built JSON without that path passes
    // through unchanged.
    QDir().mkpath(QStringLiteral("Dane"));
    bytes.replace("/home/jan/skany/Poznań 1850", folder.toUtf8());
    ASSERT_TRUE(WriteAll(LocalUnitFilePath(id), bytes));
}

// Reads the program log from the current directory so a test can check that a message was logged.
QString LogText() {
    return QString::fromUtf8(ReadAll(QString::fromLatin1(kLogFileName)));
}

// The members are built anew for every test, so units, entries and the notifier's recorded calls
// and queued answers start empty each time.
class UnitFileTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    RecordingNotifier notifier;
    LocalUnits units;
    QList<IndexEntry> entries;
};

} // namespace

// A fixed saving time makes the output deterministic, so the whole text must equal the fixture as
// UTF-8 bytes, including line endings and number formatting.
TEST_F(UnitFileTest, WritesTheSmallUnitByteForByte) {
    const QString text =
        LocalUnitFileText(SmallUnit(), SmallUnitTable(), QStringLiteral("2026-01-02 03:04:05"));
    EXPECT_EQ(text.toUtf8(), Fixture());
}

// SaveLocalUnit stamps the current time, so the test patches that one value before comparing; a
// successful save must not notify.
TEST_F(UnitFileTest, SavesThroughTheSafeSaveAndSkipsAUnitWithoutEntries) {
    QDir().mkpath(QStringLiteral("Dane"));
    SaveLocalUnit(SmallUnit(), SmallUnitTable());
    QByteArray written = ReadAll(LocalUnitFilePath(SmallUnit().id));
    // Only the time of saving differs from the fixture.
    const qsizetype at = written.indexOf("\"saved\": \"") + 10;
    written.replace(at, 19, "2026-01-02 03:04:05");
    EXPECT_EQ(written, Fixture());
    EXPECT_TRUE(notifier.calls.isEmpty());

    // A copy whose id no table entry carries, so it has nothing to save: no file appears, and only
    // the log records the skip.
    LocalUnit none = SmallUnit();
    none.id = QStringLiteral("1_2_3_4");
    SaveLocalUnit(none, SmallUnitTable());
    EXPECT_FALSE(QFile::exists(LocalUnitFilePath(none.id)));
    EXPECT_TRUE(LogText().contains(QStringLiteral("Pominieto zapis Dane/1_2_3_4.json - brak wpisow")));
}

TEST_F(UnitFileTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
    QDir().mkpath(QStringLiteral("Dane"));
    // A folder where the temporary file should go makes the save fail.
    QDir().mkpath(LocalUnitFilePath(SmallUnit().id) + QStringLiteral(".tmp"));
    // The old content is written after the blocking folder exists, so the test can check that a
    // failed save leaves it byte for byte as it was.
    ASSERT_TRUE(WriteAll(LocalUnitFilePath(SmallUnit().id), "{\"old\": 1}"));
    SaveLocalUnit(SmallUnit(), SmallUnitTable());
    EXPECT_EQ(ReadAll(LocalUnitFilePath(SmallUnit().id)), QByteArray("{\"old\": 1}"));
    // Exactly one message is expected: the failure is reported once, naming the file and pointing
    // to the log.
    ASSERT_EQ(notifier.calls.size(), 1);
    EXPECT_EQ(notifier.calls[0].title, QStringLiteral("Zapis indeksu"));
    EXPECT_EQ(notifier.calls[0].text,
              QStringLiteral("Nie udało się zapisać indeksu Dane/53_1234_-_12.json.\r\n"
                             "Poprzednia wersja pliku pozostała bez zmian (szczegóły w "
                             "mero_http.log)."));
}

// The three scan files on disk are the ones the fixture's records name, so loading finds all scans
// and raises no notice.
TEST_F(UnitFileTest, ReadsBackWhatWasWritten) {
    const QString scans =
        MakeScanFolder(folder.file(QStringLiteral("skany")), {"skan1.jpg", "skan2.jpg", "Skan10.jpg"});
    WriteUnitFile(SmallUnit().id, Fixture(), scans);
    // The return value is the number of entries read, here the unit's four records.
    ASSERT_EQ(LoadLocalUnit(SmallUnit().id, units, entries), 4);
    EXPECT_TRUE(notifier.calls.isEmpty());

    EntryTable expected = SmallUnitTable();
    QList<IndexEntry> kept;
    // The four loaded entries must equal table rows 0, 1, 2 and 6 in that order, each given the
    // scans folder and, being freshly read, not marked changed.
    for (int i : {0, 1, 2, 6}) {
        IndexEntry e = expected[i];
        e.local_dir = scans;
        e.changed = false;
        // Only the slots of the entry's field set travel.
        e.data[12].clear();
        kept.append(e);
    }
    // Compared one by one with the index in the failure message; the size of entries was already
    // asserted above.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(entries[i], kept[i]) << i;

    LocalUnit unit;
    // Loading also registers the unit's description in `units`, so it can be found by id
    // afterwards.
    ASSERT_TRUE(units.FindLocalUnit(SmallUnit().id, unit));
    LocalUnit want = SmallUnit();
    want.scansFolder = scans;
    // Written as 52.406400, read back as its shortest decimal text.
    want.latitude = QStringLiteral("52.4064");
    want.longitude = QStringLiteral("16.9252");
    EXPECT_EQ(unit, want);
}

TEST_F(UnitFileTest, DecimalCoordinatesSurviveOpeningAndSaving) {
    struct Case {
        const char* latitude;
        const char* longitude;
        const char* latitudeWritten;
        const char* longitudeWritten;
    };
    // Each row gives the coordinates as written in the file and the text expected after reading.
    // "5e-05" becomes "0.00005" and "1.5E+1" becomes "15", while a value without redundant digits
    // stays as it is.
    const Case cases[] = {
        {"52.406400", "16.925200", "52.4064", "16.9252"},
        {"-0.00005", "5e-05", "-0.00005", "0.00005"},
        {"1.5E+1", "-179.999999", "15", "-179.999999"},
    };
    const QString scans = MakeScanFolder(folder.file(QStringLiteral("skany")), {"skan1.jpg", "skan2.jpg"});
    // Every case overwrites the same file and opens it into fresh containers, so no case sees a
    // unit or an entry left over from an earlier one.
    for (const Case& c : cases) {
        QByteArray bytes = Fixture();
        bytes.replace("\"latitude\": 52.406400", QByteArray("\"latitude\": ") + c.latitude);
        bytes.replace("\"longitude\": 16.925200", QByteArray("\"longitude\": ") + c.longitude);
        WriteUnitFile(SmallUnit().id, bytes, scans);
        LocalUnits opened;
        QList<IndexEntry> read;
        ASSERT_GT(LoadLocalUnit(SmallUnit().id, opened, read), 0) << c.latitude;
        LocalUnit unit;
        ASSERT_TRUE(opened.FindLocalUnit(SmallUnit().id, unit));
        EXPECT_EQ(unit.latitude, QString::fromLatin1(c.latitudeWritten));
        EXPECT_EQ(unit.longitude, QString::fromLatin1(c.longitudeWritten));
        EntryTable table;
        for (const IndexEntry& e : read)
            table.append(e);
        // Saving again must write the read-back text unquoted, as a bare JSON number, on its own
        // four-space-indented line.
        const QString text = LocalUnitFileText(unit, table, QStringLiteral("2026-01-02 03:04:05"));
        EXPECT_TRUE(
            text.contains(QStringLiteral("    \"latitude\": %1,\r\n").arg(QLatin1String(c.latitudeWritten))))
            << c.latitude;
        EXPECT_TRUE(text.contains(
            QStringLiteral("    \"longitude\": %1,\r\n").arg(QLatin1String(c.longitudeWritten))))
            << c.longitude;
    }
}

// Ten records name k1.jpg to k10.jpg with scans 1 to 10. On disk k3.jpg is missing, and two extra
// images plus a .txt file are present.
TEST_F(UnitFileTest, NumbersNewFilesAfterTheLargestScanAndCountsMissingOnes) {
    QStringList names;
    QByteArray records;
    for (int i = 1; i <= 10; ++i) {
        names << QStringLiteral("k%1.jpg").arg(i);
        // A comma separates the records, so the list stays valid JSON.
        if (i > 1) records += ",";
        records += "{\"file\": \"k" + QByteArray::number(i) + ".jpg\", \"scan\": " + QByteArray::number(i) +
                   ", \"fields\": {}}";
    }
    // k3 was renamed on disk to "k3 nowy.jpg"; "a0.jpg" sorts before every other file.
    names.removeAll(QStringLiteral("k3.jpg"));
    // "K7.JPG.txt" ends in .txt, and the count of 12 below shows that it is not taken as a scan.
    names << QStringLiteral("k3 nowy.jpg") << QStringLiteral("a0.jpg") << QStringLiteral("K7.JPG.txt");
    const QString scans = MakeScanFolder(folder.file(QStringLiteral("s")), names);
    WriteUnitFile(QStringLiteral("u"),
                  "{\"format\": \"MERO-jednostka-z-dysku\", \"unit\": {\"scansFolder\": \"" + scans.toUtf8() +
                      "\", \"documentType\": \"usc_c\"}, \"records\": [" + records + "]}",
                  scans);
    // 10 records plus the 2 new image files.
    ASSERT_EQ(LoadLocalUnit(QStringLiteral("u"), units, entries), 12);
    // A file without "entry" members reads every record as entry 1.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(entries[i].wpisnum, 1);
    // A record without its own documentType takes the unit's.
    EXPECT_EQ(entries[0].datatype, QStringLiteral("usc_c"));
    // New files are appended after the records, in name order, and numbered from the largest scan
    // number, 10, upward: a0.jpg gets 11 and "k3 nowy.jpg" gets 12. They are marked changed, and
    // one notice reports both the additions and the missing scan.
    EXPECT_EQ(entries[10].scan_file, QStringLiteral("a0.jpg"));
    EXPECT_EQ(entries[10].picnum, 11);
    EXPECT_TRUE(entries[10].changed);
    EXPECT_EQ(entries[11].scan_file, QStringLiteral("k3 nowy.jpg"));
    EXPECT_EQ(entries[11].picnum, 12);
    ASSERT_EQ(notifier.calls.size(), 1);
    EXPECT_EQ(notifier.calls[0].title, QStringLiteral("Jednostka z dysku"));
    EXPECT_EQ(notifier.calls[0].text, QStringLiteral("Jednostka u:\r\n- dodano nowe pliki z katalogu: 2\r\n"
                                                     "- brak plików w katalogu dla skanów: 1"));
}

// The file names a folder "stare" that does not exist, while the scans sit in "nowe".
TEST_F(UnitFileTest, AsksForTheNewPlaceOfAMovedFolder) {
    const QString moved =
        MakeScanFolder(folder.file(QStringLiteral("nowe")), {"skan1.jpg", "skan2.jpg", "Skan10.jpg"});
    WriteUnitFile(SmallUnit().id, Fixture(), folder.file(QStringLiteral("stare")));
    // The answer is queued before loading because the notifier takes it when it asks whether to
    // look for the folder.
    notifier.answers.enqueue(Notifier::Answer::Yes);
    QString askedTitle;
    // The chooser callback receives a dialog title and returns the folder it picked; the loaded
    // entries and the registered unit both take that folder.
    ASSERT_EQ(LoadLocalUnit(SmallUnit().id, units, entries,
                            [&](const QString& title) {
                                askedTitle = title;
                                return moved;
                            }),
              4);
    EXPECT_EQ(askedTitle, QStringLiteral("Wskaż katalog ze skanami jednostki 53_1234_-_12"));
    ASSERT_EQ(notifier.calls.size(), 1);
    EXPECT_EQ(notifier.calls[0].text,
              QStringLiteral("Nie znaleziono katalogu ze skanami jednostki 53_1234_-_12:\r\n") +
                  folder.file(QStringLiteral("stare")) +
                  QStringLiteral("\r\n\r\nCzy chcesz wskazać jego nowe położenie?"));
    EXPECT_EQ(notifier.calls[0].buttons, Notifier::Buttons::YesNo);
    EXPECT_EQ(entries[0].local_dir, moved);
    LocalUnit unit;
    units.FindLocalUnit(SmallUnit().id, unit);
    EXPECT_EQ(unit.scansFolder, moved);

    // Declined: the scans are counted as missing, the unit still opens.
    notifier.calls.clear();
    // The file on disk still names the old folder, so this load asks again. After the No, all
    // three records' scans are counted as missing in a second message.
    notifier.answers.enqueue(Notifier::Answer::No);
    ASSERT_EQ(LoadLocalUnit(SmallUnit().id, units, entries), 4);
    ASSERT_EQ(notifier.calls.size(), 2);
    EXPECT_EQ(notifier.calls[1].text,
              QStringLiteral("Jednostka 53_1234_-_12:\r\n- brak plików w katalogu dla skanów: 3"));
}

// Each text must be refused: the load returns 0, leaves entries empty, and the last message
// carries the unit id prefix and the dialog title.
TEST_F(UnitFileTest, RefusesWhatItCannotRead) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"{\"format\": \"mero-jednostka-z-dysku\", \"unit\": {}, \"records\": []}",
         "To nie jest plik jednostki z dysku programu MERO."},
        {"[1, 2]", "To nie jest plik jednostki z dysku programu MERO."},
        {"{\"format\": \"MERO-jednostka-z-dysku\", \"records\": []}", "Brak opisu jednostki (\"unit\")."},
        {"{\"format\": \"MERO-jednostka-z-dysku\", \"unit\": {}, \"records\": {}}",
         "Brak listy wpisów (\"records\")."},
        {"{\"format\": \"MERO-jednostka-z-dysku\", \"unit\": {}, \"records\": [{\"file\": \"a.jpg\"}]}",
         "Wpis 1 nie ma pól danych (\"fields\")."},
        {"{\"format\": \"MERO-jednostka-z-dysku\", \"unit\": {}, \"records\": []}",
         "Plik nie zawiera żadnych skanów."},
        {"{\"format\": \"MERO-jednostka-z-dysku\", \"unit\": {}, \"records\": [{\"scan\": 40000, \"fields\": "
         "{}}]}",
         "Przepełnienie"},
        {"{\"format\": ", "Błędny JSON (nieoczekiwany koniec) przy znaku 12"},
    };
    QDir().mkpath(QStringLiteral("Dane"));
    for (const Case& c : cases) {
        notifier.calls.clear();
        ASSERT_TRUE(WriteAll(LocalUnitFilePath(QStringLiteral("x")), c.text));
        EXPECT_EQ(LoadLocalUnit(QStringLiteral("x"), units, entries), 0) << c.text;
        EXPECT_TRUE(entries.isEmpty());
        ASSERT_FALSE(notifier.calls.isEmpty()) << c.text;
        EXPECT_EQ(notifier.calls.last().text,
                  QStringLiteral("Nie udało się wczytać jednostki x:\r\n") + QString::fromUtf8(c.error))
            << c.text;
        EXPECT_EQ(notifier.calls.last().title, QStringLiteral("Jednostka z dysku"));
    }
    // No refused file registers a unit.
    EXPECT_TRUE(units.units().isEmpty());
    notifier.calls.clear();
    // A file that does not exist is refused the same way, with the same prefix.
    EXPECT_EQ(LoadLocalUnit(QStringLiteral("brak"), units, entries), 0);
    EXPECT_TRUE(
        notifier.calls.last().text.startsWith(QStringLiteral("Nie udało się wczytać jednostki brak:\r\n")));
}

// Only the keys of the entry's own field set are read, and matching is case-sensitive.
TEST_F(UnitFileTest, ReadsOnlyTheFieldsOfTheEntrysSet) {
    const QString scans = MakeScanFolder(folder.file(QStringLiteral("s")), {"a.jpg"});
    WriteUnitFile(
        QStringLiteral("u"),
        "{\"format\": \"MERO-jednostka-z-dysku\", \"unit\": {\"scansFolder\": \"" + scans.toUtf8() +
            "\"}, \"records\": [{\"file\": \"a.jpg\", \"scan\": 1, \"entry\": 1, \"noData\": true, "
            "\"documentType\": \"reg_d\", \"fields\": {\"prim_fname\": \"Jan\", \"Prim_lname\": \"X\", "
            "\"sec_fname\": \"Y\", \"comment\": \"k\"}}]}",
        scans);
    ASSERT_EQ(LoadLocalUnit(QStringLiteral("u"), units, entries), 1);
    // A noData of true becomes 1; prim_fname fills slot 0 and comment fills slot 7.
    EXPECT_EQ(entries[0].nodata, 1);
    EXPECT_EQ(entries[0].data[0], QStringLiteral("Jan"));
    // "Prim_lname" differs from the expected key in case, so slot 1 stays empty; sec_fname lands
    // in none of the checked slots.
    EXPECT_EQ(entries[0].data[1], QString());
    EXPECT_EQ(entries[0].data[7], QStringLiteral("k"));
    for (int slot : {1, 2, 3, 4, 5, 6, 8})
        EXPECT_TRUE(entries[0].data[slot].isEmpty()) << slot;
}

TEST_F(UnitFileTest, HeaderInformationAndFolderComeFromTheFile) {
    WriteUnitFile(SmallUnit().id, Fixture(), QStringLiteral("/skany/p"));
    // The quick header reader returns the unit's description as a JSON object.
    const JsonValue header = ReadLocalUnitHeader(SmallUnit().id);
    ASSERT_TRUE(header.isObject());
    EXPECT_EQ(JsonGet(header, QStringLiteral("location")).toString(), QStringLiteral("Poznań"));
    EXPECT_EQ(ReadLocalUnitScansFolder(SmallUnit().id), QStringLiteral("/skany/p"));
    EXPECT_EQ(LocalUnitInfoText(SmallUnit().id),
              QStringLiteral("Jednostka z katalogu na dysku\r\n"
                             "Archiwum: Archiwum Państwowe w Poznaniu (53)\r\n"
                             "Sygnatura: 53 / 1234 / - / 12\r\n"
                             "Lata: 1850-1851\r\n"
                             "Jednostka organizacyjna: Parafia rzymskokatolicka\r\n"
                             "Rodzaj dokumentu: Akt chrztu\r\n"
                             "Współrzędne: 52.4064, 16.9252\r\n"
                             "Miejscowość / parafia: Poznań\r\n"
                             "Katalog: /skany/p\r\n"
                             "Wpisów w pliku: 4\r\n"
                             "Zapisano: 2026-01-02 03:04:05"));

    // The quick reader does not need a readable record list; the full reader does.
    QByteArray broken = Fixture();
    // Cutting the text 15 bytes after the start of "records" leaves the record list unterminated.
    // ReadLocalUnitScansFolder still reads the header, but LocalUnitInfoText, which parses the
    // whole file, reports a JSON error.
    broken.truncate(broken.indexOf("\"records\"") + 15);
    broken.replace("\"latitude\": 52.406400", "\"latitude\": null");
    broken.replace("\"yearTo\": \"1851\"", "\"yearTo\": \"1850\"");
    WriteUnitFile(QStringLiteral("b"), broken, QStringLiteral("/skany/b"));
    EXPECT_EQ(ReadLocalUnitScansFolder(QStringLiteral("b")), QStringLiteral("/skany/b"));
    EXPECT_TRUE(LocalUnitInfoText(QStringLiteral("b"))
                    .startsWith(QStringLiteral("Nie można odczytać pliku: Błędny JSON (")));

    // A unit whose own description holds "records" in quotes is still read.
    QByteArray quoted = Fixture();
    // The word records inside a quoted value must not be taken for the start of the record list.
    quoted.replace("\"location\": \"Poznań\"", "\"location\": \"records\"");
    quoted.replace("\"yearTo\": \"1851\"", "\"yearTo\": \"1850\"");
    quoted.replace("\"latitude\": 52.406400", "\"latitude\": null");
    WriteUnitFile(QStringLiteral("q"), quoted, QStringLiteral("/skany/q"));
    EXPECT_EQ(ReadLocalUnitScansFolder(QStringLiteral("q")), QStringLiteral("/skany/q"));
    const QString info = LocalUnitInfoText(QStringLiteral("q"));
    // Equal first and last years are shown as one year, and a null latitude drops the coordinates
    // line even though the longitude is still set.
    EXPECT_TRUE(info.contains(QStringLiteral("\r\nLata: 1850\r\n")));
    EXPECT_FALSE(info.contains(QStringLiteral("Współrzędne")));

    // For a file that does not exist, the header is null, the folder is empty, and the information
    // text names the path it tried.
    EXPECT_TRUE(ReadLocalUnitHeader(QStringLiteral("brak")).isNull());
    EXPECT_EQ(ReadLocalUnitScansFolder(QStringLiteral("brak")), QString());
    EXPECT_EQ(LocalUnitInfoText(QStringLiteral("brak")),
              QStringLiteral("Nie można odczytać pliku: Nie znaleziono pliku Dane/brak.json"));
}

// Both units are registered, but only entries of b are marked changed. So only b's file is
// written, even though a has entries too.
TEST_F(UnitFileTest, SavesOnlyUnitsWithChangedEntries) {
    QDir().mkpath(QStringLiteral("Dane"));
    LocalUnit a = SmallUnit();
    LocalUnit b = SmallUnit();
    b.id = QStringLiteral("53_1234_-_13");
    units.RegisterLocalUnit(a);
    units.RegisterLocalUnit(b);
    EntryTable table = SmallUnitTable();
    for (int i = 0; i < table.size(); ++i)
        table[i].changed = table[i].unit_key == b.id;
    SaveChangedLocalUnits(units, table);
    EXPECT_FALSE(QFile::exists(LocalUnitFilePath(a.id)));
    EXPECT_TRUE(QFile::exists(LocalUnitFilePath(b.id)));
}

// A latitude that is not a number is written as a JSON string, and an empty longitude as null. The
// header reader returns the string unchanged.
TEST_F(UnitFileTest, CoordinatesThatAreNoNumberAreQuoted) {
    LocalUnit u = SmallUnit();
    u.latitude = QStringLiteral("52,4 N");
    u.longitude.clear();
    const QString text = LocalUnitFileText(u, SmallUnitTable(), QStringLiteral("2026-01-02 03:04:05"));
    EXPECT_TRUE(text.contains(QStringLiteral("    \"latitude\": \"52,4 N\",\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("    \"longitude\": null,\r\n")));
    QDir().mkpath(QStringLiteral("Dane"));
    WriteAll(LocalUnitFilePath(u.id), text.toUtf8());
    EXPECT_EQ(JsonValueText(JsonGet(ReadLocalUnitHeader(u.id), QStringLiteral("latitude"))),
              QStringLiteral("52,4 N"));
}
