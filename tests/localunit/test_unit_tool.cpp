// "mero-tool unit info FILE": the open dialog's description of a unit file, from the command line.
#include "TestEnv.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace mero::test;

namespace {
struct ToolRun {
    int code = -1;
    QByteArray out;
};
// Runs the MERO_TOOL binary with the given arguments and waits up to 30 s. It keeps only the exit
// code and standard output, and standard error is not read.
ToolRun Tool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(MERO_TOOL), args);
    p.waitForFinished(30000);
    return {p.exitCode(), p.readAllStandardOutput()};
}
} // namespace

// The exit codes are 0 with the description on standard output, 1 with a one-line reason when the
// file cannot be read, and 2 when the file argument is missing.
TEST(UnitInfoTool, PrintsTheDescriptionOrWhyNot) {
    TempProgramFolder folder;
    // TestData gives the path of a sample file kept with the tests.
    const ToolRun ok = Tool({QStringLiteral("unit"), QStringLiteral("info"),
                             TestData(QStringLiteral("localunit/small_unit.json"))});
    EXPECT_EQ(ok.code, 0);
    EXPECT_EQ(ok.out, QByteArray("Jednostka z katalogu na dysku\n"
                                 "Archiwum: Archiwum Państwowe w Poznaniu (53)\n"
                                 "Sygnatura: 53 / 1234 / - / 12\n"
                                 "Lata: 1850-1851\n"
                                 "Jednostka organizacyjna: Parafia rzymskokatolicka\n"
                                 "Rodzaj dokumentu: Akt chrztu\n"
                                 "Współrzędne: 52.4064, 16.9252\n"
                                 "Miejscowość / parafia: Poznań\n"
                                 "Katalog: /home/jan/skany/Poznań 1850\n"
                                 "Wpisów w pliku: 4\n"
                                 "Zapisano: 2026-01-02 03:04:05\n"));

    // Truncated JSON written under a relative name. The tool finds it at folder.file, so relative
    // names land in the temporary folder.
    WriteAll(QStringLiteral("zly.json"), "{\"unit\": {}, ");
    const ToolRun bad =
        Tool({QStringLiteral("unit"), QStringLiteral("info"), folder.file(QStringLiteral("zly.json"))});
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.out,
              QByteArray("Nie można odczytać pliku: Błędny JSON (oczekiwano nazwy pola) przy znaku 14\n"));

    const ToolRun usage = Tool({QStringLiteral("unit"), QStringLiteral("info")});
    EXPECT_EQ(usage.code, 2);
}
