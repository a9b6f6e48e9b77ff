// mero-tool as administrators run it: the built program on fixture files.
#include "TestEnv.h"
#include "model/EntryTable.h"
#include "model/IndexFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace mero;

namespace {

// The result of one run: the exit code, or -1 when the process did not exit normally, plus both
// captured output streams.
struct ToolRun {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the built tool with args, feeds input on stdin, then waits up to 30 s; with outFile set,
// stdout goes to that file and out stays empty.
ToolRun Tool(const QStringList& args, const QByteArray& input = QByteArray(), const QString& outFile = {}) {
    QProcess p;
    if (!outFile.isEmpty()) p.setStandardOutputFile(outFile);
    p.start(QStringLiteral(MERO_TOOL), args);
    EXPECT_TRUE(p.waitForStarted(10000));
    p.write(input);
    // Closing stdin gives the tool end of input, which encode needs because it reads its text from
    // stdin; without it the wait would run out.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(30000));
    ToolRun r;
    // A crash becomes -1, so it can never match an expected exit code of 0, 1 or 2.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

TEST(MeroTool, Json) {
    struct Case {
        QString file;
        int code;
        QByteArray out;
    };
    // Errors are printed on stdout with exit code 1, and the exact bytes are compared, newline
    // included.
    const Case cases[] = {
        {test::TestData("json/bom.json"), 0, "OK\n"},
        {test::TestData("json/trailing_comma.json"), 1, "Błędny JSON (nieoczekiwany znak) przy znaku 28\n"},
        {test::TestData("json/missing.json"), 1,
         "Nie można odczytać pliku " + test::TestData("json/missing.json").toUtf8() + "\n"},
    };
    // The missing-file message repeats the path as given, so its expected text is built from the
    // same TestData path.
    for (const Case& c : cases) {
        const ToolRun r = Tool({"json", c.file});
        EXPECT_EQ(r.code, c.code) << c.file.toStdString();
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(MeroTool, WrongUsage) {
    // Each of these command lines is incomplete or unknown, the empty one included, and must exit
    // with 2, print nothing on stdout, and begin stderr with usage:.
    const QStringList usages[] = {
        {},       {"json"}, {"index"}, {"index", "decode"}, {"index", "frob", "x"}, {"index", "encode", "x"},
        {"regex"}};
    for (const QStringList& args : usages) {
        const ToolRun r = Tool(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith("usage:"));
    }
}

TEST(MeroTool, IndexFixtures) {
    // For each fixture: decode must give the .txt, encode of that .txt must give the .mero back
    // byte for byte, read must give .read.txt, and check must print OK.
    for (const QString name : {"sample", "legacy14"}) {
        const QByteArray file = test::ReadAll(test::TestData("index/" + name + ".mero"));
        const QByteArray text = test::ReadAll(test::TestData("index/" + name + ".txt"));
        // An empty read here means the fixture is absent, which the byte comparisons below would
        // otherwise report only as mismatches.
        ASSERT_FALSE(file.isEmpty());
        const ToolRun decoded = Tool({"index", "decode", test::TestData("index/" + name + ".mero")});
        EXPECT_EQ(decoded.code, 0);
        EXPECT_EQ(decoded.out, text);
        const ToolRun encoded = Tool({"index", "encode"}, text);
        EXPECT_EQ(encoded.code, 0);
        EXPECT_EQ(encoded.out, file) << name.toStdString();
        const ToolRun read = Tool({"index", "read", test::TestData("index/" + name + ".mero")});
        EXPECT_EQ(read.code, 0);
        EXPECT_EQ(read.out, test::ReadAll(test::TestData("index/" + name + ".read.txt")));
        const ToolRun check = Tool({"index", "check", test::TestData("index/" + name + ".mero")});
        EXPECT_EQ(check.code, 0);
        EXPECT_EQ(check.out, "OK\n");
    }
    // One entry per line: a multi-line comment shows its line break escaped.
    const ToolRun read = Tool({"index", "read", test::TestData("index/sample.mero")});
    EXPECT_TRUE(read.out.contains("\tPierwsza linia uwagi\\r\\nDruga linia: żółć, gęś\t"));
    // Four newline characters mean the sample's four entries each take exactly one line, even
    // those holding CRLF.
    EXPECT_EQ(read.out.count('\n'), 4);
    // 41 tabs separate the 42 fields of the first line.
    EXPECT_EQ(read.out.split('\n')[0].count('\t'), 41);
}

#if defined(__linux__)
// Output that cannot be written whole (a full disk) is an error, never a quiet success.
TEST(MeroTool, OutputThatCannotBeWrittenIsAnError) {
    // On Linux, /dev/full opens normally but every write to it fails for lack of space, so each
    // command that produces output has to notice the failed write.
    const QByteArray text = test::ReadAll(test::TestData("index/sample.txt"));
    ASSERT_FALSE(text.isEmpty());
    struct Case {
        QStringList args;
        QByteArray input;
    };
    const Case cases[] = {
        {{"index", "encode"}, text},
        {{"index", "decode", test::TestData("index/sample.mero")}, {}},
        {{"index", "read", test::TestData("index/sample.mero")}, {}},
        {{"json", test::TestData("json/bom.json")}, {}},
    };
    for (const Case& c : cases) {
        // Only stdout is redirected to /dev/full; stderr stays captured, so the error message can
        // be checked.
        const ToolRun r = Tool(c.args, c.input, QStringLiteral("/dev/full"));
        EXPECT_EQ(r.code, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("mero-tool: nie udało się zapisać wyniku: ")) << r.err.toStdString();
    }
}
#endif

// Deeply nested text is refused by the reader's limit instead of overflowing the stack.
TEST(MeroTool, DeepNestingIsRefusedNotACrash) {
    test::TempProgramFolder folder;
    // 35000 levels of nesting are far more than a recursive reader could take on an ordinary
    // stack.
    ASSERT_TRUE(test::WriteAll(folder.file("deep.json"), QByteArray(35000, '[')));
    ASSERT_TRUE(
        test::WriteAll(folder.file("deep_unit.json"), "{\"unit\": " + QByteArray("{\"a\":").repeated(35000)));
    const ToolRun json = Tool({"json", folder.file("deep.json")});
    EXPECT_EQ(json.code, 1);
    EXPECT_EQ(json.out, "Błędny JSON (zbyt głębokie zagnieżdżenie) przy znaku 513\n");
    // unit info reads through the same JSON reader and gives the same refusal; its reported
    // position lies further in because each level there takes five bytes after a nine-byte prefix.
    const ToolRun unit = Tool({"unit", "info", folder.file("deep_unit.json")});
    EXPECT_EQ(unit.code, 1);
    EXPECT_TRUE(unit.out.contains("Błędny JSON (zbyt głębokie zagnieżdżenie) przy znaku 2565"))
        << unit.out.toStdString();
}

// The index file is written by the program's own model code rather than taken from a fixture, so
// the round trip covers whatever SaveIndexData produces.
TEST(MeroTool, DecodeThenEncodeGivesBackWhatTheProgramWrote) {
    test::TempProgramFolder folder;
    // SaveIndexData is given the relative folder Dane, which resolves inside the temporary current
    // directory.
    QDir().mkdir("Dane");
    EntryTable t;
    for (int i = 1; i <= 40; ++i) {
        IndexEntry e =
            MakeScanEntry("35", "1234", "0", "56", "4411", QStringLiteral("p%1").arg(i), i, "anna.k");
        // i % 3 is nonzero for two of every three entries, so entries 3, 6, 9 and so on get kat_c.
        e.datatype = i % 3 ? "kat_a" : "kat_c";
        e.data[0] = "Józef";
        // Line breaks and Polish letters in the fields make sure the decoded text survives
        // escaping and the UTF-8 round trip.
        e.data[5] = QStringLiteral("uwaga %1\r\ndruga linia\r\n").arg(i);
        e.data[9] = "Żółkiewska";
        e.other_names = EncodeOtherNames({{"Jan", "Kowalski", "świadek"}});
        t.append(e);
    }
    // A 41st entry, made from the fourth, joins the 40 scan entries.
    t.append(MakeNextEntry(t.at(3)));
    SaveIndexData(t, "Dane");
    // The file name joins the first four values passed to MakeScanEntry with underscores.
    const QString path = folder.file("Dane/35_1234_0_56.mero");
    const QByteArray file = test::ReadAll(path);
    ASSERT_FALSE(file.isEmpty());
    const ToolRun decoded = Tool({"index", "decode", path});
    ASSERT_EQ(decoded.code, 0);
    // Decoded text is fed back in unchanged, so any loss in decode shows as a byte difference from
    // the saved file.
    const ToolRun encoded = Tool({"index", "encode"}, decoded.out);
    EXPECT_EQ(encoded.code, 0);
    EXPECT_EQ(encoded.out, file);
}

TEST(MeroTool, IndexReaderErrors) {
    test::TempProgramFolder folder;
    // The relative name lands in the current directory, which is the folder that
    // folder.file("bad.mero") names.
    ASSERT_TRUE(test::WriteAll("bad.mero", "# MERO\r\n\r\nnot base64 at all\r\n"));
    const ToolRun read = Tool({"index", "read", folder.file("bad.mero")});
    EXPECT_EQ(read.code, 1);
    EXPECT_EQ(read.out,
              "Błąd odczytu pliku - Readfile\n4\n-2147221504 - Length of Base64 encoded input string is "
              "not a multiple of 4.\n");
    // check reports exactly what read reports, the same three-line message and the same exit code.
    const ToolRun check = Tool({"index", "check", folder.file("bad.mero")});
    EXPECT_EQ(check.code, 1);
    EXPECT_EQ(check.out, read.out);
    const ToolRun decode = Tool({"index", "decode", folder.file("bad.mero")});
    EXPECT_EQ(decode.code, 1);
    // decode prints only the last line of read's report.
    EXPECT_EQ(decode.out, "-2147221504 - Length of Base64 encoded input string is not a multiple of 4.\n");

    // A file holding only the header line counts as damaged or empty, and the message names it by
    // its file name alone.
    ASSERT_TRUE(test::WriteAll("short.mero", "# MERO"));
    const ToolRun shortCheck = Tool({"index", "check", folder.file("short.mero")});
    EXPECT_EQ(shortCheck.code, 1);
    EXPECT_EQ(shortCheck.out, "Plik indeksu short.mero jest uszkodzony albo pusty.\n");
    // A missing index file fails with 1 without crashing.
    EXPECT_EQ(Tool({"index", "read", folder.file("missing.mero")}).code, 1);
}

// `regex` as an administrator tries a portal pattern on a saved page: the count, then one line
// per match (group 1 when there is a group), case-insensitive; a faulty pattern gives -1 and the
// reason. The tool leaves no log file behind in the folder it runs in.
TEST(MeroTool, RegexOnASavedPage) {
    test::TempProgramFolder folder;
    ASSERT_TRUE(test::WriteAll("page.html",
                               "<div class=\"pagerBox\">1 <a href=\"?p=2\">2</a></div>\r\n"
                               "<img src=\"/skan/img/DEADBEEF01\"><img src=\"/skan/img/0123abcd\">\n"
                               "<p>Łódź, ŁÓDŹ \\ \xc5\xbc</p>\n"));
    struct Case {
        QString pattern;
        int code;
        QByteArray out;
    };
    // One capture group prints group 1 for each match; with no group the whole match is printed,
    // and its case is the page's own, as with /SKAN.
    const Case cases[] = {
        {R"re("(/[^"]*?/[0-9a-f]{8,})")re", 0, "2\n/skan/img/DEADBEEF01\n/skan/img/0123abcd\n"},
        {R"re(img src="/SKAN)re", 0, "2\nimg src=\"/skan\nimg src=\"/skan\n"},
        {R"(pagerbox"[^>]*>([\s\S]*?)</div>[\s\S]{4})", 0, "1\n1 <a href=\"?p=2\">2</a>\n"},
        {R"(</div>\r\n<)", 0, "1\n</div>\\r\\n<\n"},
        {"łódź", 0, "2\nŁódź\nŁÓDŹ\n"},
        {R"(\\ \u017c)", 0, "1\n\\\\ ż\n"},
        {"nothing here", 0, "0\n"},
        {"(ab", 1, "-1\nBrak nawiasu ) (znak 4)\n"},
        {"(a|a)*b", 1, "-1\nPrzekroczony limit krokow dopasowania\n"},
    };
    // Every case runs under two locales, so neither the case folding of Ł and Ó nor the output
    // encoding may depend on LC_ALL.
    for (const char* locale : {"C.UTF-8", "pl_PL.UTF-8"}) {
        qputenv("LC_ALL", locale);
        for (const Case& c : cases) {
            // Only the backtracking pattern runs on a file of 40 a's with no b, where (a|a)* can
            // split the run in 2^40 ways before it fails.
            const QString page = c.pattern == "(a|a)*b" ? "long.txt" : "page.html";
            if (page == "long.txt") ASSERT_TRUE(test::WriteAll(page, QByteArray(40, 'a')));
            const ToolRun r = Tool({"regex", c.pattern, page});
            EXPECT_EQ(r.code, c.code) << c.pattern.toStdString();
            EXPECT_EQ(r.out, c.out) << c.pattern.toStdString() << " under " << locale;
        }
    }
    // The locale is set back for the checks that follow, since qputenv changes the environment of
    // every later run in this process.
    qputenv("LC_ALL", "C.UTF-8");
    const ToolRun missing = Tool({"regex", "a", "missing.html"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "Nie można odczytać pliku missing.html\n");
    // A regex command with no page argument is a usage error, 2, not a read failure.
    EXPECT_EQ(Tool({"regex", "a"}).code, 2);
    EXPECT_FALSE(QFile::exists("mero_http.log"));
}
