// `mero-tool index analyse` as a coordinator runs it on a volunteer's file.
#include "ExportFixtures.h"
#include "TestEnv.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using namespace mero;

namespace {

// Outcome of one tool run. code stays -1 when the process crashed or was never waited for, so it
// cannot be confused with the tool's own exit codes 0, 1 and 3 checked below.
struct ToolRun {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the tool synchronously with a 30 s limit. A timeout fails the test but still reads whatever
// output exists. A crash is mapped to -1 rather than to the meaningless exitCode().
ToolRun Analyse(const QString& file) {
    QProcess p;
    p.start(QStringLiteral(MERO_TOOL), {QStringLiteral("index"), QStringLiteral("analyse"), file});
    EXPECT_TRUE(p.waitForFinished(30000));
    ToolRun r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

TEST(ExportTool, IndexAnalyse) {
    test::TempProgramFolder folder;
    // Builds "1, 2, …, 30". The tool names at most 30 scans to complete and summarises the rest:
    // 35 blocking scans give the 30 numbers plus " i 5 innych".
    QString list30;
    for (int i = 1; i <= 30; ++i)
        list30 += (i > 1 ? QStringLiteral(", ") : QString()) + QString::number(i);
    struct Case {
        const char* what;
        QString scans;
        int code;
        QString out;
    };
    // Exit code 0 means every scan is described. Exit 3 is used both for blank scans and for an
    // index with no scans at all.
    const Case cases[] = {
        {"ready", QStringLiteral("E2NP"), 0,
         QStringLiteral("Skany: 4\n  z wpisami: 3 (wpisów: 4)\n  brak danych: 1\n  bez wpisów: 0\n\n"
                        "Wszystkie skany są opisane - indeks gotowy do wysłania.\n")},
        {"35 blocking", test::Repeat(u'.', 35), 3,
         QStringLiteral("Skany: 35\n  z wpisami: 0 (wpisów: 0)\n  brak danych: 0\n  bez wpisów: 35\n\n"
                        "Do uzupełnienia (numery skanów): ") +
             list30 + QStringLiteral(" i 5 innych\n")},
        {"no scans", QString(), 3,
         QStringLiteral("Skany: 0\n  z wpisami: 0 (wpisów: 0)\n  brak danych: 0\n  bez wpisów: 0\n\n"
                        "Indeks nie zawiera skanów.\n")},
    };
    // Starts the counter at 20 so the three cases write indexes under distinct numbers 21, 22 and
    // 23 and never overwrite each other.
    int n = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString key = test::WriteIndex(QString::number(++n), c.scans);
        const ToolRun r = Analyse(QDir::current().filePath(IndexPath(key)));
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(QString::fromUtf8(r.out), c.out);
        EXPECT_TRUE(r.err.isEmpty());
    }

    // A file with a valid header line and an unreadable body must give exit 1 and a read-error
    // message. The message must carry only LF line ends, even though the input uses CRLF.
    test::WriteAll(QStringLiteral("Dane/zly.mero"), "# MERO - Talwendor\r\n\r\n!!!!!!!!!!!!\r\n");
    const ToolRun damaged = Analyse(QStringLiteral("Dane/zly.mero"));
    EXPECT_EQ(damaged.code, 1);
    EXPECT_TRUE(damaged.out.startsWith("Błąd odczytu pliku - Readfile\n")) << damaged.out.toStdString();
    EXPECT_FALSE(damaged.out.contains('\r'));

    // A missing file also gives exit 1, and the message repeats the path exactly as it was passed
    // on the command line.
    const ToolRun missing = Analyse(QStringLiteral("Dane/brak.mero"));
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "Nie można odczytać pliku Dane/brak.mero\n");
}

} // namespace
