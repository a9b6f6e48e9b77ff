// The self-update's rules that need no server: versions, the version record, the path rule,
// the package reader, the program check, the leftovers and the restart command.
#include "TestEnv.h"
#include "UpdateTestUtil.h"
#include "net/UpdatePackage.h"
#include "net/WinInetModule.h"
#include "net/modUpdate.h"
#include "platform/Process.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// Returns the running test binary's bytes, or an empty array if it cannot be opened; the size
// assertion in the program-check test then fails instead of running on nothing.
QByteArray OwnProgramBytes() {
    QFile f(QCoreApplication::applicationFilePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under the folder, relative, sorted.
QStringList Tree(const QString& folder) {
    QStringList out;
    // Hidden files are included and subfolders are walked, so a leftover dot file or a nested
    // entry from a package would still show up in the emptiness check.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    // Sorted so the result can be compared with a fixed list regardless of the order the
    // filesystem returns entries.
    out.sort();
    return out;
}

} // namespace

// The cases pin the comparison rules: missing trailing parts count as zero, parts after the fourth
// are ignored, surrounding spaces are trimmed, and letters or non-numbers inside a part read as
// zero, so "2.x.5" equals "2.0.5". An oversized part such as 99999999999999999999 must still
// compare greater, not wrap around.
TEST(UpdateRules, CompareVersions) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"2.0.19", "2.0.19", 0},     {"2.0.19", "2.0.19.0", 0}, {"2.1", "2.0.99", 1},
        {"2.0.99", "2.1", -1},       {" 2.0.20 ", "2.0.19", 1}, {"2.0.19.1", "2.0.19", 1},
        {"2.0.19.0.5", "2.0.19", 0}, {"2.0.3b", "2.0.3", 0},    {"2.x.5", "2.0.5", 0},
        {"", "0.0.0.0", 0},          {"10.0", "9.9.9.9", 1},    {"2.0.99999999999999999999", "2.0.1", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersions(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected)
            << c.a << " vs " << c.b;
}

// Accepted records are trimmed and the md5 lowercased. rozmiar may be a whole number, a numeric
// string, a whole-valued double such as 1234567.0, or null (read as 0). A negative or fractional
// size, a size with a unit or comma, a wrong-typed field, a blank or missing wersja, a JSON array,
// or an HTML page are all refused.
TEST(UpdateRules, VersionRecordIsReadOrRefused) {
    struct Case {
        const char* json;
        bool ok;
        const char* wersja;
        qint64 rozmiar;
        const char* md5;
    } cases[] = {
        {R"({"wersja":" 2.0.20 ","plik":" downloads/m ","rozmiar":123,"md5":"ABCDEF0123456789abcdef0123456789","zmiany":" x "})",
         true, "2.0.20", 123, "abcdef0123456789abcdef0123456789"},
        {R"({"wersja":"2.1"})", true, "2.1", 0, ""},
        {R"({"wersja":"2.1","rozmiar":"77"})", true, "2.1", 77, ""},
        {R"({"wersja":2.5,"rozmiar":null})", true, "2.5", 0, ""},
        {R"({"wersja":"  "})", false, "", 0, ""},
        {R"({"plik":"downloads/m"})", false, "", 0, ""},
        {R"({"wersja":"2.1","rozmiar":-1})", false, "", 0, ""},
        {R"({"wersja":"2.1","rozmiar":1.5})", false, "", 0, ""},
        {R"({"wersja":"2.1","rozmiar":1234567.0})", true, "2.1", 1234567, ""},
        {R"({"wersja":"2.1","rozmiar":"1234,5"})", false, "", 0, ""},
        {R"({"wersja":"2.1","rozmiar":"12 kB"})", false, "", 0, ""},
        {R"({"wersja":"2.1","plik":["downloads/m"]})", false, "", 0, ""},
        {R"({"wersja":true})", false, "", 0, ""},
        {R"(["2.1"])", false, "", 0, ""},
        {"<html>Serwis niedostępny</html>", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        VersionRecord r;
        ASSERT_EQ(ReadVersionRecord(QString::fromUtf8(c.json), r), c.ok) << c.json;
        // Fields of a refused record are not checked: only the return value matters when parsing
        // fails.
        if (!c.ok) continue;
        EXPECT_EQ(r.wersja, QString::fromUtf8(c.wersja)) << c.json;
        EXPECT_EQ(r.rozmiar, c.rozmiar) << c.json;
        EXPECT_EQ(r.md5, QString::fromUtf8(c.md5)) << c.json;
    }
    VersionRecord r;
    // plik and zmiany are not in the table, so the first record is read again to check that they
    // are trimmed too.
    ASSERT_TRUE(ReadVersionRecord(QString::fromUtf8(cases[0].json), r));
    EXPECT_EQ(r.plik, "downloads/m");
    EXPECT_EQ(r.zmiany, "x");
}

// Only forward-slash paths under downloads/ (any letter case) pass. Any "..", even inside a name,
// backslashes, drive colons, a leading slash, percent escapes, whitespace, an empty string or a
// full URL are rejected.
TEST(UpdateRules, PathRule) {
    struct Case {
        const char* path;
        bool allowed;
    } cases[] = {
        {"downloads/mero", true},
        {"DOWNLOADS/mero-2.0.20.zip", true},
        {"downloads/a/b.zip", true},
        {"downloads/../x.exe", false},
        {"downloads/..", false},
        {"downloads/a..b", false},
        {"downloads\\mero", false},
        {"downloads/c:mero", false},
        {"/downloads/mero", false},
        {"mero/downloads/x", false},
        {"downloads/%2e%2e/x", false},
        {"downloads/a b", false},
        {"downloads/a\tb", false},
        {"downloads/a\nb", false},
        {"", false},
        {"https://x/downloads/m", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUpdatePathAllowed(QString::fromUtf8(c.path)), c.allowed) << c.path;
}

TEST(UpdateRules, OnlyTheNamedEntryIsReadAndNothingIsWritten) {
    TempProgramFolder here;
    QByteArray program = QByteArray("\x7f"
                                    "ELF");
    // 5000 varying filler bytes after the ELF magic, so the entry is large enough for a corrupted
    // byte to land inside its packed data.
    for (int i = 0; i < 5000; ++i)
        program.append(char((i * 7919) % 251));
    // Besides the program, the good package holds a text file and a traversal name; only MERO may
    // be read, and the checks at the end prove "../evil.sh" never reached the disk.
    const QByteArray good = MakeZip({{"CZYTAJ.txt", "tekst"}, {"../evil.sh", "rm -rf"}, {"MERO", program}});
    // A byte inside the program's packed data (MERO first: its data starts after 30 + 4 bytes);
    // libzip's checksum or its inflater notices.
    QByteArray damaged = MakeZip({{"MERO", program}, {"CZYTAJ.txt", "tekst"}});
    damaged[34 + 200] = char(damaged[34 + 200] ^ 0x55);
    // Two entries of one name (two unpackers could see two programs): libzip will not write
    // them, so the name is patched in.
    QByteArray twice = MakeZip({{"MERO", program},
                                {"MERX", QByteArray("\x7f"
                                                    "ELFinny")}});
    // Both names have four letters, so the byte replacement keeps every offset in the archive
    // valid while giving two entries the same name.
    twice.replace("MERX", "MERO");
    struct Case {
        const char* label;
        QByteArray zip;
        const char* error;
    } cases[] = {
        {"good", good, ""},
        {"no entry", MakeZip({{"CZYTAJ.txt", "tekst"}, {"mero-inny", program}}),
         "w paczce nie ma pliku MERO"},
        {"traversal names", MakeZip({{"../MERO", program}, {"../../MERO", program}, {"/tmp/MERO", program}}),
         "w paczce nie ma pliku MERO"},
        {"other case", MakeZip({{"mero", program}}), "w paczce nie ma pliku MERO"},
        {"folder", MakeZip({{"MERO/", ""}}), "w paczce nie ma pliku MERO"},
        {"empty entry", MakeZip({{"MERO", ""}}), "nie udało się wypakować MERO z paczki"},
        {"twice", twice, "nie można otworzyć pobranej paczki ZIP"},
        {"not a zip", program, "nie można otworzyć pobranej paczki ZIP"},
        {"cut short", good.left(good.size() / 2), "nie można otworzyć pobranej paczki ZIP"},
        {"nothing", QByteArray(), "nie można otworzyć pobranej paczki ZIP"},
    };
    for (const Case& c : cases) {
        // The output starts non-empty to show that every failure leaves it empty and that success
        // replaces it with exactly the program bytes.
        QByteArray out("stale");
        EXPECT_EQ(UnpackPackage(c.zip, QStringLiteral("MERO"), out), QString::fromUtf8(c.error)) << c.label;
        EXPECT_EQ(out, QString::fromUtf8(c.error).isEmpty() ? program : QByteArray()) << c.label;
    }
    QByteArray out;
    // The corruption sits inside the packed data, so the archive opens but extraction fails, which
    // gives a different message from an archive that cannot be opened at all.
    EXPECT_EQ(UnpackPackage(damaged, QStringLiteral("MERO"), out), "nie udało się wypakować MERO z paczki");
    EXPECT_TRUE(out.isEmpty());
    // Nothing of any package reached the disk, here or above.
    EXPECT_TRUE(Tree(here.path()).isEmpty()) << Tree(here.path()).join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(QDir(here.path()).filePath(QStringLiteral("../evil.sh"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/MERO")));
}

TEST(UpdateRules, ProgramBytesMustBeAProgramForThisComputer) {
    const QByteArray own = OwnProgramBytes();
    // The file must be larger than the header bytes patched below, so the indexes stay inside it.
    ASSERT_GT(own.size(), 64);
    const QString installed = QCoreApplication::applicationFilePath();
    QByteArray otherMachine = own;
    // Offset 18 is the ELF machine field; flipping bits in it names a different processor while
    // the magic stays valid.
    otherMachine[18] = char(otherMachine[18] ^ 0x7f);
    QByteArray otherWordSize = own;
    // Offset 4 is the ELF class byte (1 for 32-bit, 2 for 64-bit); swapping it gives a program of
    // the other word size.
    otherWordSize[4] = char(otherWordSize[4] == 1 ? 2 : 1);
    struct Case {
        const char* label;
        QByteArray bytes;
        const char* error;
    } cases[] = {
        {"own", own, ""},
        {"with a tail", own + "NOWA", ""},
        {"one byte", "\x7f", "pusty plik programu"},
        {"nothing", QByteArray(), "pusty plik programu"},
        {"windows program", QByteArray("MZ") + QByteArray(100, '\0'), "pobrany plik nie jest programem"},
        {"text", "To nie jest program", "pobrany plik nie jest programem"},
        {"short header",
         "\x7f"
         "ELF\x02\x01",
         "pobrany plik nie jest programem"},
        {"other processor", otherMachine,
         "pobrany program jest przeznaczony dla innego systemu albo procesora"},
        {"other word size", otherWordSize,
         "pobrany program jest przeznaczony dla innego systemu albo procesora"},
    };
    // A trailing tail after a valid program is accepted; a file of fewer than two bytes counts as
    // empty; a Windows program, text, or a truncated ELF header is not a program; a valid ELF for
    // another machine or word size gets its own message.
    for (const Case& c : cases)
        EXPECT_EQ(CheckProgramBytes(c.bytes, installed), QString::fromUtf8(c.error)) << c.label;
}

TEST(UpdateRules, ProgramPathsBesideTheProgram) {
    // The expectations require the program folder and executable name to follow the copy named
    // mero.bin, not the test binary's own location.
    ProgramCopy copy(QCoreApplication::applicationFilePath(), QStringLiteral("mero.bin"));
    EXPECT_EQ(ProgramFolder(), copy.Folder());
    EXPECT_EQ(ExecutableName(), "mero.bin");
    // The plain suffix yields the program path itself, with nothing appended.
    EXPECT_EQ(ProgramPath(QString::fromLatin1(kProgramSuffix)), copy.Path(""));
    EXPECT_EQ(ProgramPath(QString::fromLatin1(kNewProgramSuffix)), copy.Path(".new"));
    EXPECT_EQ(ProgramPath(QString::fromLatin1(kOldProgramSuffix)), copy.Path(".old"));
}

TEST(UpdateRules, LeftoversAreRemovedButNeverTheOnlyProgram) {
    ProgramCopy copy(QCoreApplication::applicationFilePath());
    for (const char* s : {".old", ".new", ".new.tmp"})
        ASSERT_TRUE(WriteAll(copy.Path(QString::fromLatin1(s)), "x"));
    ASSERT_TRUE(WriteAll(copy.Path(".kopia"), "not ours"));
    // Only the three update leftovers are removed; a file beside the program with any other suffix
    // is left alone.
    CleanUpdateLeftovers();
    EXPECT_EQ(copy.Files(), QStringList({"mero", "mero.kopia"}));
    CleanUpdateLeftovers(); // nothing left to remove: no harm
    EXPECT_EQ(copy.Files(), QStringList({"mero", "mero.kopia"}));

    // A swap that lost the program file leaves ".old" as the only program: kept.
    ASSERT_TRUE(QFile::rename(copy.Path(""), copy.Path(".old")));
    ASSERT_TRUE(WriteAll(copy.Path(".new"), "x"));
    CleanUpdateLeftovers();
    EXPECT_EQ(copy.Files(), QStringList({"mero.kopia", "mero.old"}));
}

TEST(UpdateRules, RestartCommandAndTheWaitForTheOldProcess) {
    const QString pid = QString::number(CurrentProcessId());
    // The program path (first argument) is dropped and the switch carrying this process's id is
    // appended.
    EXPECT_EQ(RestartArguments({"/opt/mero/mero"}), QStringList({"/po-aktualizacji:" + pid}));
    EXPECT_EQ(RestartCommand("/opt/mero/mero", {"/opt/mero/mero"}),
              "\"/opt/mero/mero\" /po-aktualizacji:" + pid);
    // This run's options go on; an earlier restart's switch gives way to this process's own.
    const QStringList started = {"/opt/mero/mero", "--data-dir", "/home/ala/MERO dane",
                                 "/PO-aktualizacji:123"};
    // A switch from an earlier restart is matched without regard to letter case and replaced,
    // while other options keep their order.
    EXPECT_EQ(RestartArguments(started),
              QStringList({"--data-dir", "/home/ala/MERO dane", "/po-aktualizacji:" + pid}));
    // The program and any argument containing a space are quoted in the command line; the rest are
    // left bare.
    EXPECT_EQ(RestartCommand("/opt/mero/mero", started),
              "\"/opt/mero/mero\" --data-dir \"/home/ala/MERO dane\" /po-aktualizacji:" + pid);
    // Parsing the switch back from the built arguments must give this process's id.
    EXPECT_EQ(UpdateRestartPid(RestartArguments()), CurrentProcessId());

    // Without the switch there is nothing to wait for, so false means the start was not a restart.
    EXPECT_FALSE(WaitForOldProcess({"mero"}, 20000));
    // A process that no longer exists, or no number: started by the restart all the same.
    EXPECT_TRUE(WaitForOldProcess({"mero", "/po-aktualizacji:99999999"}, 20000));
    EXPECT_TRUE(WaitForOldProcess({"mero", "/PO-AKTUALIZACJI:"}, 20000));
}

TEST(UpdateRules, ProgramHoldingTheBlockingPageWordsIsNotABlockingPage) {
    // The program's own bytes hold the words that mark a blocking page.
    const QByteArray program = QByteArray("\x7f"
                                          "ELF\x02\x01\x01\0\0\0",
                                          10) +
                               "... incapsula incident ...";
    // A response carrying the blocking-page words is still accepted when its bytes start with an
    // ELF header; only the HTML page is reported as an Incapsula block.
    EXPECT_EQ(CheckResponse(200, program, program.size(), false), QString());
    const QByteArray page = "<html>Request unsuccessful. Incapsula incident ID: 1</html>";
    EXPECT_EQ(CheckResponse(200, page, page.size(), false), "strona blokady Incapsula");
}
