/*
 * Checks the guarded save of data files and the backups around it. SafeSaveBytes writes a .tmp
 * file beside the target and checks the written count, the file length and an MD5 against the
 * data. It keeps the current file as the last copy in Kopia, adds a stamped version under
 * Kopia/wersje at most once per ten minutes, and only then replaces the target. TestIo, installed
 * with SetSaveIo for its lifetime, sets the clock and makes one step fail. Further tests cover
 * version names, data file validity, OfferRestore, the save hook and the MD5 helpers.
 */
#include "QtPrinters.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "model/Md5.h"
#include "model/SaveHooks.h"
#include "model/modSafeSave.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mero;

namespace {

// The file calls of a save with a clock the test sets and one step that can be made to fail.
class TestIo : public SaveIo {
public:
    // Selects the step to spoil; None passes every call to the SaveIo defaults.
    enum class Fail { None, ShortWrite, LengthLie, Corrupt, Flush, Replace };

    // The constructor and destructor install and remove this object through SetSaveIo, so a TestIo
    // must stay alive across every save it is meant to steer.
    TestIo() { SetSaveIo(this); }
    ~TestIo() override { SetSaveIo(nullptr); }

    QDateTime Now() override { return now; }
    qint64 Write(QFile& file, const QByteArray& bytes) override {
        switch (fail) {
        case Fail::ShortWrite:
            // Reports only half the bytes, so for the 20-byte content the save sees 10 of 20
            // written.
            return file.write(bytes.left(bytes.size() / 2));
        case Fail::LengthLie:
            // The system claims the full count but only part reaches the file.
            file.write(bytes.left(bytes.size() - 3));
            // With 20 bytes the file ends at 17 while 20 is returned, so only the length check can
            // notice.
            return bytes.size();
        case Fail::Corrupt: {
            QByteArray bad = bytes;
            // Flipping bit 0x20 of the middle byte keeps the length right, which leaves the MD5
            // comparison as the check that fails.
            bad[bad.size() / 2] = char(bad[bad.size() / 2] ^ 0x20);
            return file.write(bad);
        }
        default:
            return SaveIo::Write(file, bytes);
        }
    }
    bool FlushToDisk(QFile& file) override { return fail != Fail::Flush && SaveIo::FlushToDisk(file); }
    bool Replace(const QString& from, const QString& to) override {
        return fail != Fail::Replace && SaveIo::Replace(from, to);
    }

    QDateTime now = QDateTime(QDate(2026, 3, 14), QTime(10, 0));
    Fail fail = Fail::None;
};

// Lists the file names ListVersions accepts for a base and extension, in its order; the tests
// expect the oldest stamp first.
QStringList VersionNames(const QString& base, const QString& ext) {
    QStringList names;
    for (const QString& p : ListVersions(base, ext))
        names << QFileInfo(p).fileName();
    return names;
}

} // namespace

// A new file gets neither a last copy nor a version, and no .tmp file is left after a successful
// save. Empty content is refused and logged, and the file stays as it was.
TEST(SafeSave, WritesTheFileAndSkipsEmptyContent) {
    test::TempProgramFolder folder;
    TestIo io;
    QDir().mkdir("Dane");
    EXPECT_TRUE(SafeSaveBytes("Dane/a.mero", "# MERO pierwszy"));
    EXPECT_EQ(test::ReadAll("Dane/a.mero"), "# MERO pierwszy");
    // The first save of a new file has nothing to back up.
    EXPECT_FALSE(QFileInfo::exists("Kopia/a.mero"));
    EXPECT_TRUE(VersionNames("a", "mero").isEmpty());
    EXPECT_FALSE(QFileInfo::exists("Dane/a.mero.tmp"));

    EXPECT_FALSE(SafeSaveBytes("Dane/a.mero", QByteArray()));
    EXPECT_EQ(test::ReadAll("Dane/a.mero"), "# MERO pierwszy");
    EXPECT_TRUE(test::ReadAll("mero_http.log").endsWith("  Zapis Dane/a.mero pominiety - pusta tresc\r\n"));
}

// Each case runs in a fresh folder with a fresh TestIo. Whatever step fails, the old file stays
// byte for byte, the .tmp file is removed, and the log line carries the reason and a system code.
TEST(SafeSave, AFailureAtAnyStepLeavesTheOldFileAndNoTemporaryFile) {
    struct Case {
        TestIo::Fail fail;
        const char* description;
    };
    const Case cases[] = {
        {TestIo::Fail::ShortWrite, "zapisano 10 z 20 B"},
        {TestIo::Fail::LengthLie, "plik tymczasowy ma 17 B zamiast 20 B"},
        {TestIo::Fail::Corrupt, "suma MD5 pliku tymczasowego r\xf3\xbfni si\xea od danych"},
        {TestIo::Fail::Flush, "nie uda\xb3o si\xea zapisa\xe6 danych na dysk"},
        {TestIo::Fail::Replace, "nie mo\xbfna zast\xb9pi\xe6 pliku"},
    };
    for (const Case& c : cases) {
        test::TempProgramFolder folder;
        TestIo io;
        QDir().mkdir("Dane");
        const QByteArray old = "# MERO stara wersja\r\n";
        ASSERT_TRUE(test::WriteAll("Dane/u.mero", old));
        io.fail = c.fail;
        EXPECT_FALSE(SafeSaveBytes("Dane/u.mero", "# MERO nowa wersja!!"));
        EXPECT_EQ(test::ReadAll("Dane/u.mero"), old) << c.description;
        EXPECT_FALSE(QFileInfo::exists("Dane/u.mero.tmp")) << c.description;
        const QByteArray log = test::ReadAll("mero_http.log");
        EXPECT_TRUE(
            log.contains(QByteArray("  BLAD zapisu Dane/u.mero (") + c.description + ", kod systemu "))
            << log.toStdString();
        EXPECT_TRUE(log.endsWith(") - poprzednia wersja pliku bez zmian\r\n"));
    }
}

// A folder named like the .tmp file makes creating it fail. The save stops there with the old file
// untouched and the .tmp name in the log.
TEST(SafeSave, ATemporaryFileThatCannotBeCreatedFailsTheSave) {
    test::TempProgramFolder folder;
    TestIo io;
    ASSERT_TRUE(test::WriteAll("x.mero", "# MERO stary"));
    QDir().mkdir("x.mero.tmp"); // a folder in its place cannot be opened as a file
    EXPECT_FALSE(SafeSaveBytes("x.mero", "# MERO nowy"));
    EXPECT_EQ(test::ReadAll("x.mero"), "# MERO stary");
    EXPECT_TRUE(test::ReadAll("mero_http.log")
                    .contains("BLAD zapisu x.mero (nie mo\xbfna utworzy\xe6 pliku x.mero.tmp"));
}

// A version is stamped with the save's time and holds the content being replaced, so the 10:01
// save stores v1. A new version comes only once ten minutes have passed since the newest one:
// 10:05 adds none, 10:11 adds one holding v3, and 10:20 adds none. The last copy always holds the
// content before the latest save. At 00:05 the next day, seven minutes after the 23:58 version,
// nothing is added, so the count stays 3.
TEST(SafeSave, OneVersionPerTenMinutesAndTheLastCopyEveryTime) {
    test::TempProgramFolder folder;
    TestIo io;
    QDir().mkdir("Dane");
    const QString path = "Dane/1_2_3_4.mero";
    auto saveAt = [&](int h, int m, const QByteArray& content) {
        io.now = QDateTime(QDate(2026, 3, 14), QTime(h, m));
        ASSERT_TRUE(SafeSaveBytes(path, content));
    };
    saveAt(10, 0, "# MERO v1");
    saveAt(10, 1, "# MERO v2");
    EXPECT_EQ(VersionNames("1_2_3_4", "mero"), QStringList({"1_2_3_4_20260314_1001.mero"}));
    EXPECT_EQ(test::ReadAll("Kopia/wersje/1_2_3_4_20260314_1001.mero"), "# MERO v1");
    saveAt(10, 5, "# MERO v3");
    saveAt(10, 5, "# MERO v3"); // unchanged content saved again
    EXPECT_EQ(VersionNames("1_2_3_4", "mero").size(), 1);
    EXPECT_EQ(test::ReadAll("Kopia/1_2_3_4.mero"), "# MERO v3");
    // Exactly ten minutes after the newest version's stamp: a new one.
    saveAt(10, 11, "# MERO v4");
    saveAt(10, 20, "# MERO v5");
    EXPECT_EQ(VersionNames("1_2_3_4", "mero"),
              QStringList({"1_2_3_4_20260314_1001.mero", "1_2_3_4_20260314_1011.mero"}));
    EXPECT_EQ(test::ReadAll("Kopia/wersje/1_2_3_4_20260314_1011.mero"), "# MERO v3");
    EXPECT_EQ(test::ReadAll("Kopia/1_2_3_4.mero"), "# MERO v4");
    EXPECT_EQ(test::ReadAll(path), "# MERO v5");
    // Across midnight the stamps still compare as texts.
    saveAt(23, 58, "# MERO v6");
    io.now = QDateTime(QDate(2026, 3, 15), QTime(0, 5));
    ASSERT_TRUE(SafeSaveBytes(path, "# MERO v7"));
    EXPECT_EQ(VersionNames("1_2_3_4", "mero").size(), 3);
}

// The program remembers the version it made last; when that one is gone from the folder (the
// user cleared old versions), the next save looks again and makes a new one.
TEST(SafeSave, AVersionRemovedWithinTenMinutesIsMadeAgain) {
    test::TempProgramFolder folder;
    TestIo io;
    QDir().mkdir("Dane");
    const QString path = "Dane/5_6_7_8.mero";
    auto saveAt = [&](int m, const QByteArray& content) {
        io.now = QDateTime(QDate(2026, 3, 14), QTime(11, m));
        ASSERT_TRUE(SafeSaveBytes(path, content));
    };
    saveAt(0, "# MERO v1");
    saveAt(1, "# MERO v2");
    saveAt(2, "# MERO v3");
    EXPECT_EQ(VersionNames("5_6_7_8", "mero"), QStringList({"5_6_7_8_20260314_1101.mero"}));
    // With 1101 gone, the 11:03 save finds no version within ten minutes and makes 1103, which
    // holds v3.
    ASSERT_TRUE(QFile::remove("Kopia/wersje/5_6_7_8_20260314_1101.mero"));
    saveAt(3, "# MERO v4");
    EXPECT_EQ(VersionNames("5_6_7_8", "mero"), QStringList({"5_6_7_8_20260314_1103.mero"}));
    EXPECT_EQ(test::ReadAll("Kopia/wersje/5_6_7_8_20260314_1103.mero"), "# MERO v3");
    // A version put there by another copy of the program within ten minutes counts as well.
    saveAt(4, "# MERO v5");
    ASSERT_TRUE(QFile::copy(path, "Kopia/wersje/5_6_7_8_20260314_1112.mero"));
    // The hand-made 1112 file is the newest, and 11:14 is within ten minutes of it, so no version
    // is added even though 1103 is eleven minutes old.
    saveAt(14, "# MERO v6");
    EXPECT_EQ(VersionNames("5_6_7_8", "mero"),
              QStringList({"5_6_7_8_20260314_1103.mero", "5_6_7_8_20260314_1112.mero"}));
}

TEST(SafeSave, BackupsKeepTheirBytesWhenTheFileIsSavedAgain) {
    test::TempProgramFolder folder;
    TestIo io;
    QDir().mkdir("Dane");
    const QString path = "Dane/u.mero";
    io.now = QDateTime(QDate(2026, 3, 14), QTime(10, 0));
    ASSERT_TRUE(SafeSaveBytes(path, "# MERO v1"));
    ASSERT_TRUE(SafeSaveBytes(path, "# MERO v2"));
    // A save that fails at the last step has already kept the current file as the backup.
    io.fail = TestIo::Fail::Replace;
    EXPECT_FALSE(SafeSaveBytes(path, "# MERO v3"));
    EXPECT_EQ(test::ReadAll("Kopia/u.mero"), "# MERO v2");
    io.fail = TestIo::Fail::None;
    ASSERT_TRUE(SafeSaveBytes(path, "# MERO v4"));
    EXPECT_EQ(test::ReadAll("Kopia/u.mero"), "# MERO v2");
    ASSERT_TRUE(SafeSaveBytes(path, "# MERO v5"));
    EXPECT_EQ(test::ReadAll("Kopia/u.mero"), "# MERO v4");
    EXPECT_EQ(test::ReadAll("Kopia/wersje/u_20260314_1000.mero"), "# MERO v1");
    EXPECT_EQ(test::ReadAll(path), "# MERO v5");
    EXPECT_EQ(QDir("Kopia").entryList(QDir::Files), QStringList({"u.mero"}));
    EXPECT_EQ(QDir("Kopia/wersje").entryList(QDir::Files), QStringList({"u_20260314_1000.mero"}));
}

// Starts with 51 hourly versions from 08:00 and six names that break the pattern in stamp length,
// digits, separator, base or extension. The later save adds a 52nd version, and pruning drops the
// two oldest, leaving 50 with the 12:00 stamp last. The odd names are neither counted nor removed.
TEST(SafeSave, PruningKeepsTheNewestFiftyAndIgnoresOtherNames) {
    test::TempProgramFolder folder;
    TestIo io;
    QDir().mkpath("Kopia/wersje");
    QDateTime t(QDate(2026, 1, 1), QTime(8, 0));
    for (int i = 0; i < 51; ++i)
        ASSERT_TRUE(test::WriteAll(VersionPath("u", "mero", t.addSecs(i * 3600)), "# MERO"));
    const QStringList strangers = {"u_2020.mero",          "u_20200101_0000x.mero", "u_20200101_00000.mero",
                                   "u_2020010a_0000.mero", "v_20200101_0000.mero",  "u_20200101_0000.merox"};
    for (const QString& s : strangers)
        ASSERT_TRUE(test::WriteAll("Kopia/wersje/" + s, "x"));
    ASSERT_EQ(VersionNames("u", "mero").size(), 51);

    ASSERT_TRUE(test::WriteAll("u.mero", "# MERO stary"));
    io.now = QDateTime(QDate(2026, 2, 1), QTime(12, 0));
    ASSERT_TRUE(SafeSaveBytes("u.mero", "# MERO nowy"));
    const QStringList left = VersionNames("u", "mero");
    ASSERT_EQ(left.size(), 50);
    EXPECT_EQ(left.first(), "u_20260101_1000.mero"); // 08:00 and 09:00 went
    EXPECT_EQ(left.last(), "u_20260201_1200.mero");
    for (const QString& s : strangers)
        EXPECT_TRUE(QFileInfo::exists("Kopia/wersje/" + s)) << s.toStdString();
}

// A version name is the base, an underscore, eight digits, an underscore, four digits, a dot and
// the extension, with the extension matched case-sensitively. An empty extension still needs the
// final dot. The base is matched literally, so a_b_x_... is not a version of a_b.
// SplitDataFileName drops the folder and splits at the last dot.
TEST(SafeSave, VersionNameFilter) {
    test::TempProgramFolder folder;
    QDir().mkpath("Kopia/wersje");
    struct Case {
        const char* file;
        const char* base;
        const char* ext;
        bool counts;
    };
    const Case cases[] = {
        {"a_b_20260101_0959.mero", "a_b", "mero", true},  {"a_b_20260101_0959.MERO", "a_b", "mero", false},
        {"a_b_2026010_10959.mero", "a_b", "mero", false}, {"a_b_20260101_959.mero", "a_b", "mero", false},
        {"a_b_20260101-0959.mero", "a_b", "mero", false}, {"a_b_x_20260101_0959.mero", "a_b", "mero", false},
        {"noext_20260101_0959.", "noext", "", true},      {"noext_20260101_0959", "noext", "", false},
        {"x.y_20260101_0959.json", "x.y", "json", true},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(test::WriteAll(QStringLiteral("Kopia/wersje/") + c.file, "x"));
    for (const Case& c : cases)
        EXPECT_EQ(VersionNames(c.base, c.ext).contains(c.file), c.counts) << c.file;

    // A name without a dot gets versions ending in ".".
    EXPECT_EQ(VersionPath("noext", "", QDateTime(QDate(2026, 5, 6), QTime(7, 8))),
              "Kopia/wersje/noext_20260506_0708.");
    const DataFileName n = SplitDataFileName("Dane/a.b.mero");
    EXPECT_EQ(n.name, "a.b.mero");
    EXPECT_EQ(n.base, "a.b");
    EXPECT_EQ(n.ext, "mero");
    EXPECT_EQ(SplitDataFileName("noext").ext, "");
}

TEST(SafeSave, ValidDataFiles) {
    test::TempProgramFolder folder;
    struct Case {
        const char* file;
        QByteArray content;
        bool valid;
    };
    const Case cases[] = {
        {"ten.mero", "# MERO 456", true},        {"nine.mero", "# MERO 45", false},
        {"other.mero", "# MARO 4567890", false}, {"empty.mero", "", false},
        {"obj.json", "{\"unit\": {}}", true},    {"bom.JSON", "\xef\xbb\xbf{\"a\":1}  ", true},
        {"array.json", "[1, 2, 3, 4]", false},   {"broken.json", "{\"a\": [1, 2}", false},
        {"mero.json", "# MERO 4567890", false},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(test::WriteAll(c.file, c.content));
    for (const Case& c : cases)
        EXPECT_EQ(IsValidDataFile(c.file), c.valid) << c.file;
    EXPECT_FALSE(IsValidDataFile("missing.mero"));
    QDir().mkdir("folder.mero");
    EXPECT_FALSE(IsValidDataFile("folder.mero"));
}

// The last copy and the newer version are both invalid, so the older valid version is offered. The
// time in the question is the file's modification time, 09:01, not the 0900 in its name, and the
// path is shown with native separators.
TEST(SafeSave, OfferRestoreTakesTheNewestValidBackup) {
    test::TempProgramFolder folder;
    TestIo io;
    test::RecordingNotifier notes;
    QDir().mkpath("Kopia/wersje");
    QDir().mkdir("Dane");
    const QString path = "Dane/k.mero";
    ASSERT_TRUE(test::WriteAll(path, "# MER"));
    ASSERT_TRUE(test::WriteAll("Kopia/k.mero", "zepsuty plik kopii"));
    ASSERT_TRUE(test::WriteAll("Kopia/wersje/k_20260301_0900.mero", "# MERO starsza dobra"));
    ASSERT_TRUE(test::WriteAll("Kopia/wersje/k_20260301_1000.mero", "nowsza, ale zepsuta"));
    {
        QFile older("Kopia/wersje/k_20260301_0900.mero");
        ASSERT_TRUE(older.open(QIODevice::ReadWrite));
        ASSERT_TRUE(older.setFileTime(QDateTime(QDate(2026, 3, 1), QTime(9, 1, 30)),
                                      QFileDevice::FileModificationTime));
    }

    // Answering No returns false and leaves the damaged file as it was.
    notes.answers.enqueue(Notifier::Answer::No);
    EXPECT_FALSE(OfferRestore(path));
    ASSERT_EQ(notes.calls.size(), 1);
    const QString sep = QDir::separator();
    EXPECT_EQ(notes.calls[0].text, "Plik indeksu k.mero jest uszkodzony albo pusty.\r\n\r\n"
                                   "Przywrócić kopię z 2026-03-01 09:01?\r\n(Kopia" +
                                       sep + "wersje" + sep +
                                       "k_20260301_0900.mero)\r\n\r\n"
                                       "Uszkodzony plik zostanie odłożony do Kopia" +
                                       sep + "uszkodzone.");
    EXPECT_EQ(notes.calls[0].title, "Uszkodzony indeks");
    EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Question);
    EXPECT_EQ(notes.calls[0].buttons, Notifier::Buttons::YesNo);
    EXPECT_EQ(test::ReadAll(path), "# MER");

    io.now = QDateTime(QDate(2026, 3, 2), QTime(14, 15, 16));
    // On Yes the damaged file goes to Kopia/uszkodzone under a name stamped with the clock to the
    // second, the backup takes its place, and a log line records both paths.
    notes.answers.enqueue(Notifier::Answer::Yes);
    EXPECT_TRUE(OfferRestore(path));
    EXPECT_EQ(test::ReadAll(path), "# MERO starsza dobra");
    EXPECT_EQ(test::ReadAll("Kopia/uszkodzone/k_20260302_141516.mero"), "# MER");
    EXPECT_FALSE(QFileInfo::exists(path + ".tmp"));
    EXPECT_TRUE(test::ReadAll("mero_http.log")
                    .endsWith("  Przywrocono Dane/k.mero z kopii Kopia/wersje/k_20260301_0900.mero\r\n"));

    // The last copy wins when it is usable.
    ASSERT_TRUE(test::WriteAll("Kopia/k.mero", "# MERO ostatnia kopia"));
    ASSERT_TRUE(test::WriteAll(path, ""));
    EXPECT_TRUE(OfferRestore(path));
    EXPECT_EQ(test::ReadAll(path), "# MERO ostatnia kopia");
}

// With no valid backup the user gets only a warning, and the call returns false. When a backup
// exists but Replace fails, a second message follows the question, giving three recorded calls in
// all.
TEST(SafeSave, OfferRestoreWithoutABackupOrWhenTheCopyFails) {
    test::TempProgramFolder folder;
    TestIo io;
    test::RecordingNotifier notes;
    EXPECT_FALSE(OfferRestore("Dane/brak.mero"));
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_EQ(
        notes.calls[0].text,
        "Plik indeksu brak.mero jest uszkodzony albo pusty, a w folderze Kopia nie ma jego poprawnej kopii.");
    EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Warning);

    // A target folder that does not exist: the copy cannot be put in place.
    QDir().mkpath("Kopia");
    ASSERT_TRUE(test::WriteAll("Kopia/brak.mero", "# MERO kopia"));
    io.fail = TestIo::Fail::Replace;
    EXPECT_FALSE(OfferRestore("Dane/brak.mero"));
    ASSERT_EQ(notes.calls.size(), 3);
    EXPECT_EQ(notes.calls[2].title, "Uszkodzony indeks");
    EXPECT_TRUE(notes.calls[2].text.startsWith("Nie udało się przywrócić kopii pliku brak.mero: "))
        << notes.calls[2].text.toStdString();
}

// NoteSaved passes the SaveIo clock's time to the hook. After SetSaveHooks with empty hooks, a
// further call leaves seen unchanged.
TEST(SafeSave, NoteSavedHandsTheTimeToTheMainWindow) {
    TestIo io;
    QDateTime seen;
    SaveHooks hooks;
    hooks.noteSaved = [&](const QDateTime& t) { seen = t; };
    SetSaveHooks(hooks);
    NoteSaved();
    SetSaveHooks({});
    NoteSaved(); // no hook: nothing happens
    EXPECT_EQ(seen, io.now);
}

// Md5Hex with a length uses only that many leading bytes and gives an empty text for a negative
// length. FileMd5 gives an empty text for an empty or missing file, unlike Md5Hex on empty bytes,
// which returns a digest.
TEST(Md5, DigestsOfBytesAndFiles) {
    test::TempProgramFolder folder;
    EXPECT_EQ(Md5Hex(QByteArray("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Md5Hex("abcdef", 3), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Md5Hex(QByteArray()), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Hex("abc", -1), "");
    ASSERT_TRUE(test::WriteAll("f.bin", QByteArray("The quick brown fox jumps over the lazy dog")));
    EXPECT_EQ(FileMd5("f.bin"), "9e107d9d372bb6826bd81d3542a419d6");
    ASSERT_TRUE(test::WriteAll("empty.bin", QByteArray()));
    EXPECT_EQ(FileMd5("empty.bin"), "");
    EXPECT_EQ(FileMd5("missing.bin"), "");
}
