// `mero-tool index sample` and `mero-tool index checks` as the built program runs them.
#include "CheckFixtures.h"
#include "TestEnv.h"

#include "model/AppVersion.h"
#include "model/EntryTable.h"
#include "model/IndexFile.h"

#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// Exit code, stdout and stderr of one run of the built tool. The code stays -1 when the process
// did not exit normally (a crash), so a test expecting 0, 1, 2 or 3 fails rather than reading a
// stale value.
struct ToolRun {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the tool at the build-given MERO_TOOL path and blocks until it ends: up to 10 s to start
// and 60 s to finish. A timeout only records a failed expectation; whatever output was read is
// still returned.
ToolRun Tool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(MERO_TOOL), args);
    EXPECT_TRUE(p.waitForStarted(10000));
    EXPECT_TRUE(p.waitForFinished(60000));
    ToolRun r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Stores entries through the same EntryTable and BuildIndexFile path the program uses. The table's
// first entry is passed as BuildIndexFile's second argument, so `entries` must not be empty.
void WriteIndex(const QString& path, const QList<IndexEntry>& entries) {
    EntryTable table;
    for (const IndexEntry& e : entries)
        table.append(e);
    ASSERT_TRUE(WriteAll(path, BuildIndexFile(table, table.at(0), AppVer())));
}

TEST(CheckTool, SampleBooksAreSeededAndRealistic) {
    TempProgramFolder folder;
    // The same seed with the options in another order must give byte-identical files, and another
    // seed a different file. So the output depends on the seed, not on the order of the options.
    ASSERT_EQ(Tool({"index", "sample", "--scans", "300", "--seed", "11", folder.file("a.mero")}).code, 0);
    ASSERT_EQ(Tool({"index", "sample", "--seed", "11", "--scans", "300", folder.file("b.mero")}).code, 0);
    ASSERT_EQ(Tool({"index", "sample", "--scans", "300", "--seed", "12", folder.file("c.mero")}).code, 0);
    EXPECT_EQ(ReadAll(folder.file("a.mero")), ReadAll(folder.file("b.mero")));
    EXPECT_NE(ReadAll(folder.file("a.mero")), ReadAll(folder.file("c.mero")));

    // Read back, the 300-scan book must have an entry 1 on every scan and about 2000 entries with
    // data. It must cover all five field groups, have at least 3 scans marked as having no data,
    // and have years that never fall from one data entry to the next.
    const IndexReadResult r = ReadIndexFile(folder.file("a.mero"));
    ASSERT_TRUE(r.error.isEmpty());
    QSet<int> scans, nodata;
    QSet<FieldGroup> groups;
    int withData = 0;
    int previousYear = 0;
    int yearsDown = 0;
    for (const IndexEntry& e : r.entries) {
        if (e.wpisnum == 1) scans.insert(e.picnum);
        if (e.nodata == 1) nodata.insert(e.picnum);
        if (e.nodata == 1 || !EntryHasData(e)) continue;
        ++withData;
        groups.insert(FieldGroupOfCode(e.datatype));
        // Skipped entries do not touch previousYear, so an empty or non-numeric year (toInt gives
        // 0) only on a no-data entry cannot count as a drop.
        if (e.year.toInt() < previousYear) ++yearsDown;
        previousYear = e.year.toInt();
    }
    EXPECT_EQ(scans.size(), 300);
    EXPECT_GT(withData, 1700);
    EXPECT_LT(withData, 2300);
    EXPECT_EQ(groups.size(), 5);
    EXPECT_GE(nodata.size(), 3);
    EXPECT_EQ(yearsDown, 0);
    // A clean book has nothing to report.
    const ToolRun checks = Tool({"index", "checks", folder.file("a.mero")});
    // Exit code 0 with nothing on stdout is how the tool reports a clean book.
    EXPECT_EQ(checks.code, 0) << checks.out.toStdString();
    EXPECT_TRUE(checks.out.isEmpty());
}

TEST(CheckTool, FindingsOneALineSortedByScanAndEntry) {
    // When the run names a locale, the process must really be in it; otherwise the decimal-comma
    // check below would prove nothing about that locale.
    if (qEnvironmentVariableIsSet("MERO_EXPECT_LOCALE")) {
        ASSERT_EQ(QLocale().name(), qEnvironmentVariable("MERO_EXPECT_LOCALE"));
    }
    TempProgramFolder folder;
    ASSERT_EQ(Tool({"index", "sample", "--scans", "120", "--seed", "3", folder.file("clean.mero")}).code, 0);
    QList<IndexEntry> book = ReadIndexFile(folder.file("clean.mero")).entries;
    // Plants two mistakes of each kind with the default gap; every returned position must show up
    // among the tool's lines below.
    const QList<PlantedMistake> planted = PlantMistakes(book, 3, 2, DefaultNames());
    // A spouse of 13 and a half: the number is written with a decimal comma in every locale.
    for (IndexEntry& e : book)
        if (e.datatype.endsWith(QLatin1String("_b")) && e.picnum > 100 && e.wpisnum == 1) {
            // Takes the first entry 1 of a "_b" type past scan 100. It sets box 8 to 13.5 years
            // counted in the same seconds-per-year unit as the other tests, with age type 0 so the
            // value reads as a plain age. The expected output is "13,5 lat".
            e.data[8] = QString::number(qint64(13.5 * 31557600));
            e.age_sec_type = 0;
            break;
        }
    WriteIndex(folder.file("spoilt.mero"), book);

    const ToolRun r = Tool({"index", "checks", folder.file("spoilt.mero")});
    // Exit code 3 marks a book with findings; findings go to stdout only, so stderr stays empty.
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.isEmpty());
    // Every line ends with LF alone, the last one too. chopped(1) drops that final newline so
    // split gives no empty trailing line.
    ASSERT_TRUE(r.out.endsWith('\n'));
    EXPECT_FALSE(r.out.contains('\r'));
    const QStringList lines = QString::fromUtf8(r.out).chopped(1).split(QLatin1Char('\n'));
    QSet<QString> where;
    std::pair<int, int> last{0, 0};
    for (const QString& line : lines) {
        const QStringList f = line.split(QLatin1Char('\t'));
        ASSERT_EQ(f.size(), 4) << line.toStdString();
        const std::pair<int, int> at{f[0].toInt(), f[1].toInt()};
        // Pairs compare by scan first, then entry, so lines must not go back in that order. Equal
        // pairs are allowed, since one entry may have findings of several kinds.
        EXPECT_LE(last, at) << line.toStdString();
        last = at;
        EXPECT_TRUE(CheckCodes().contains(f[2]));
        EXPECT_FALSE(f[3].isEmpty());
        where.insert(f[0] + "/" + f[1] + "/" + f[2]);
    }
    for (const PlantedMistake& m : planted)
        EXPECT_TRUE(where.contains(QStringLiteral("%1/%2/%3").arg(m.picnum).arg(m.wpisnum).arg(m.code)))
            << m.code.toStdString() << " " << m.picnum << "/" << m.wpisnum;
    // The comma appears whatever locale the tool runs under, the C locale included.
    EXPECT_TRUE(r.out.contains(" 13,5 lat to mniej niż 14 lat\n")) << r.out.toStdString();
}

TEST(CheckTool, UnreadableFilesAndWrongUsage) {
    TempProgramFolder folder;
    // An unreadable path is an input failure: exit 1, nothing on stdout, and the message on
    // stderr.
    const ToolRun missing = Tool({"index", "checks", folder.file("none.mero")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_TRUE(missing.err.startsWith("Nie można odczytać pliku ")) << missing.err.toStdString();
    // A body that is no Base64: the reader's message, on stderr.
    ASSERT_TRUE(WriteAll(folder.file("bad.mero"), "# MERO\r\n\r\n" + QByteArray(40, '\x01')));
    const ToolRun bad = Tool({"index", "checks", folder.file("bad.mero")});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.out.isEmpty());
    EXPECT_TRUE(bad.err.startsWith("Błąd odczytu pliku")) << bad.err.toStdString();

    // Each of these lacks the seed, the scan count, the output path or the input file, or gives a
    // scan count of 0 or one that is not a number.
    const QStringList usages[] = {{"index", "sample"},
                                  {"index", "sample", "--scans", "10", "out.mero"},
                                  {"index", "sample", "--scans", "0", "--seed", "1", "out.mero"},
                                  {"index", "sample", "--scans", "x", "--seed", "1", "out.mero"},
                                  {"index", "sample", "--scans", "10", "--seed", "1"},
                                  {"index", "checks"}};
    for (const QStringList& args : usages) {
        const ToolRun r = Tool(args);
        // Usage errors exit 2, apart from read failures (1) and findings (3).
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("usage:"));
    }
    // None of the rejected runs may leave out.mero behind in the test folder.
    EXPECT_FALSE(QFile::exists(folder.file("out.mero")));
    // A folder that cannot take the file.
    const ToolRun unwritable =
        Tool({"index", "sample", "--scans", "5", "--seed", "1", folder.file("no/such/folder/x.mero")});
    // An output path under folders that do not exist is a write failure, exit 1, not a usage
    // error.
    EXPECT_EQ(unwritable.code, 1);
}

} // namespace
