// `mero-tool ai prompt|schema`: what a user who edits prompt files sees is what the program sends.
#include "TestEnv.h"
#include "ai/AiPrompt.h"
#include "ai/AiSchema.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// code stays -1 unless the process exits normally, so a crash never compares equal to the exit
// codes 0 or 2 that the tests expect.
struct ToolRun {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the executable named by the MERO_TOOL macro, allowing 10 s to start and 30 s to finish. A
// timeout is recorded as a test failure, but whatever output was read is still returned.
ToolRun Tool(const QStringList& args, const QString& workDir = QString()) {
    QProcess p;
    if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(MERO_TOOL), args);
    EXPECT_TRUE(p.waitForStarted(10000));
    EXPECT_TRUE(p.waitForFinished(30000));
    ToolRun r;
    // exitCode has no meaning after a crash, hence the explicit -1.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Expected outputs are read as raw bytes, so line endings and encoding are compared exactly.
QByteArray Example(const char* name) {
    return ReadAll(TestData(QStringLiteral("ai/") + QString::fromLatin1(name)));
}

} // namespace

// Each command's standard output must equal, byte for byte, the stored examples or the in-process
// BuildPrompt and BuildSchema results. "--boxes 1" gives the same text as leaving it out, and
// "schema other --page" matches the GroupD page schema with boxes on.
TEST(PromptTool, PrintsExactlyWhatIsSent) {
    TempProgramFolder folder;
    struct Case {
        QStringList args;
        QByteArray out;
    };
    const Case cases[] = {
        {{"ai", "prompt", "usc_a"}, Example("prompt_usc_a_example.txt")},
        {{"ai", "prompt", "usc_a", "--boxes", "1"}, Example("prompt_usc_a_example.txt")},
        {{"ai", "schema", "other", "--page"}, Example("schema_other_page_boxes_example.txt")},
        {{"ai", "schema", "kat_z", "--boxes", "0", "--page"}, BuildSchema(GroupB, true, false).toUtf8()},
        {{"ai", "prompt", "reg_d", "--page", "--boxes", "0"},
         BuildPrompt(DocTypeRow(QStringLiteral("reg_d")), GroupREG, true, false).toUtf8()},
    };
    for (const Case& c : cases) {
        const ToolRun r = Tool(c.args, folder.path());
        EXPECT_EQ(r.code, 0) << c.args.join(' ').toStdString() << r.err.toStdString();
        EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
    }
    // With "--boxes 0" the schema has no "obszar" key; this run uses the test's own working
    // directory.
    EXPECT_FALSE(Tool({"ai", "schema", "usc_b", "--boxes", "0"}).out.contains("obszar"));
}

// The prompt file has a byte order mark and CR LF. The tool drops the mark, replaces {RODZAJ} with
// the type's name and appends the response-format block after an empty line.
TEST(PromptTool, ReadsThePromptFolderOfTheDataDir) {
    TempProgramFolder folder;
    QTemporaryDir data;
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("Prompty")));
    ASSERT_TRUE(WriteAll(data.filePath(QStringLiteral("Prompty/other.txt")),
                         QByteArray("\xEF\xBB\xBFPamiętnik ({RODZAJ})\r\nDruga linia.")));
    const ToolRun r = Tool({"ai", "prompt", "other", "--data-dir", data.path()}, folder.path());
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.startsWith("Pamiętnik (Pozostałe)\r\nDruga linia.\r\n\r\nFORMAT ODPOWIEDZI\r\n"));
    // Without --data-dir the current folder's Prompty is read (here: none, the built-in text).
    EXPECT_TRUE(Tool({"ai", "prompt", "other"}, folder.path()).out.startsWith("Jesteś doświadczonym"));
    // Running in the data folder itself finds its Prompty, which shows the default prompt folder
    // is taken from the working directory.
    EXPECT_TRUE(Tool({"ai", "prompt", "other"}, data.path()).out.startsWith("Pamiętnik (Pozostałe)"));
}

// An unknown type code exits with 2, prints nothing to stdout and lists the known codes on stderr.
// Each malformed call also exits with 2 and prints the usage line: a missing or unknown
// subcommand, a "--boxes" value other than 0 or 1 or with no value, "--data-dir" given to schema,
// or an extra argument.
TEST(PromptTool, WrongUsage) {
    const ToolRun unknown = Tool({"ai", "prompt", "usc_x"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(unknown.out.isEmpty());
    for (const char* code : {"usc_a", "kat_z", "ewa_k", "reg_d", "other"})
        EXPECT_TRUE(unknown.err.contains(code)) << code;
    const QStringList usages[] = {{"ai"},
                                  {"ai", "prompt"},
                                  {"ai", "frob", "usc_a"},
                                  {"ai", "prompt", "usc_a", "--boxes", "2"},
                                  {"ai", "prompt", "usc_a", "--boxes"},
                                  {"ai", "schema", "usc_a", "--data-dir", "x"},
                                  {"ai", "schema", "usc_a", "extra"}};
    for (const QStringList& args : usages) {
        const ToolRun r = Tool(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains("mero-tool ai prompt CODE")) << args.join(' ').toStdString();
    }
}
