// The export status of an index, its status file and the completeness analysis: what the
// volunteer reads in the export window before sending.
#include "ExportFixtures.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "model/Md5.h"
#include "net/ExportList.h"
#include "net/modExport.h"
#include "platform/CodePage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace mero;

namespace {

class ExportStatusTest : public ::testing::Test {
protected:
    test::TempProgramFolder folder_;
    test::RecordingNotifier notifier_;
};

TEST_F(ExportStatusTest, StatusFollowsTheLastRecordAndTheFileAsItIs) {
    struct Case {
        const char* what;
        QStringList codes; // oldest first; every record of the current bytes with their MD5
        int status;
        QString text;
    };
    // The status follows the last record: 200 and 201 count as success, while BRAK, HTTP500 and
    // 2001, which only begins like a success, count as failures.
    const Case cases[] = {
        {"no record", {}, kExportNotSent, QStringLiteral("nie wysłany")},
        {"200 then 500", {"200", "500"}, kExportLastFailed, QStringLiteral("błąd ostatniej wysyłki")},
        {"500 then 200, file unchanged",
         {"500", "200"},
         kExportSent,
         QStringLiteral("wysłany 2026-03-02 10:01")},
        {"201 counts as success", {"201"}, kExportSent, QStringLiteral("wysłany 2026-03-02 10:00")},
        {"no answer after a success",
         {"200", "BRAK"},
         kExportLastFailed,
         QStringLiteral("błąd ostatniej wysyłki")},
        {"HTTP500 after a success",
         {"201", "HTTP500"},
         kExportLastFailed,
         QStringLiteral("błąd ostatniej wysyłki")},
        {"a code that only starts like success",
         {"2001"},
         kExportLastFailed,
         QStringLiteral("błąd ostatniej wysyłki")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString key = test::WriteIndex(QStringLiteral("7"), QStringLiteral("EN"));
        QFile::remove(ExportLogPath(key));
        QList<ExportRecord> records;
        for (int i = 0; i < c.codes.size(); ++i)
            records.append(test::Record(key, QStringLiteral("2026-03-02 10:0%1:30").arg(i), c.codes[i],
                                        FileMd5(IndexPath(key))));
        // With no codes no log is written, and the file removed above stays gone, so that case
        // sees no record at all.
        if (!records.isEmpty()) test::WriteExportLog(key, records);
        ExportRecord good;
        // good receives the successful record that the status text is built from.
        EXPECT_EQ(ExportStatus(key, &good), c.status);
        EXPECT_EQ(ExportStatusText(c.status, good), c.text);
    }
}

TEST_F(ExportStatusTest, ConfirmedSuccessSaysSo) {
    const QString key = test::WriteIndex(QStringLiteral("7"), QStringLiteral("E"));
    test::WriteExportLog(key, {test::Record(key, QStringLiteral("2026-03-02 10:00:30"), QStringLiteral("200"),
                                            FileMd5(IndexPath(key)), true)});
    ExportRecord good;
    EXPECT_EQ(ExportStatus(key, &good), kExportSent);
    EXPECT_EQ(ExportStatusText(kExportSent, good), QStringLiteral("wysłany 2026-03-02 10:00, potwierdzony"));
}

TEST_F(ExportStatusTest, TouchedOrChangedIndex) {
    // A record with an MD5 looks at the bytes; an older one without it at the size and time.
    struct Case {
        const char* what;
        bool withMd5;
        bool touch;  // a new modification time, same bytes
        bool change; // other bytes of the same size
        int status;
    };
    const Case cases[] = {
        {"MD5 record, untouched", true, false, false, kExportSent},
        {"MD5 record, touched", true, true, false, kExportSent},
        {"MD5 record, bytes changed", true, false, true, kExportChanged},
        {"older record, untouched", false, false, false, kExportSent},
        {"older record, touched", false, true, false, kExportChanged},
        {"older record, bytes changed in place", false, false, true, kExportSent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString key = test::WriteIndex(QStringLiteral("8"), QStringLiteral("EE"));
        const QString path = IndexPath(key);
        // The index time is set an hour back so that touching it can move it forward by a minute.
        const QDateTime sent = QDateTime::currentDateTime().addSecs(-3600);
        ASSERT_TRUE(test::SetFileTime(path, sent));
        ExportRecord r = test::Record(key, QStringLiteral("2026-03-02 10:00:30"), QStringLiteral("200"),
                                      c.withMd5 ? FileMd5(path) : QString());
        if (c.withMd5) {
            test::WriteExportLog(key, {r});
        } else {
            // A line of an older version: five fields only.
            const QString line = QStringList({r.time, r.code, r.message, QString::number(r.size), r.fileTime})
                                     .join(QLatin1Char('\t'));
            test::WriteAll(ExportLogPath(key), ToAnsi(line) + "\r\n");
        }
        if (c.touch) {
            ASSERT_TRUE(test::SetFileTime(path, sent.addSecs(60)));
        }
        if (c.change) {
            QByteArray bytes = test::ReadAll(path);
            // Flips the third byte from the end between A and B, which keeps the size, then puts
            // the old time back so that only the bytes differ; an MD5 record notices this and a
            // size-and-time record does not.
            bytes[bytes.size() - 3] = bytes[bytes.size() - 3] == 'A' ? 'B' : 'A';
            test::WriteAll(path, bytes);
            ASSERT_TRUE(test::SetFileTime(path, sent));
        }
        ExportRecord good;
        EXPECT_EQ(ExportStatus(key, &good), c.status);
        if (c.status == kExportChanged) {
            EXPECT_EQ(ExportStatusText(c.status, good),
                      QStringLiteral("zmieniony po wysłaniu 2026-03-02 10:00"));
        }
    }
}

TEST_F(ExportStatusTest, StatusFileRoundTripAndDamagedLines) {
    const QString key = test::WriteIndex(QStringLiteral("9"), QStringLiteral("E"));
    const QString md5 = FileMd5(IndexPath(key));
    // The message holds CR LF, a tab, a lone CR, a lone LF and spaces at both ends; it is saved as
    // one field with each of these turned into a space and the ends trimmed, as records[0].message
    // shows.
    ASSERT_TRUE(AppendExportLog(key, QStringLiteral("200"),
                                QStringLiteral("  Przyjęto\r\nindeks\tŁódź\rżółw\n  "), 1234, md5, true));
    const QByteArray bytes = test::ReadAll(ExportLogPath(key));
    // Windows-1250 bytes, seven fields, CR LF.
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_TRUE(bytes.contains("Przyj\xea"
                               "to indeks \xa3\xf3"
                               "d\x9f \xbf\xf3\xb3w\t1234\t"));
    // The seven fields are time, code, message, size, file time, MD5, and the confirmed flag
    // written as 1.
    const QList<QByteArray> fields = bytes.chopped(2).split('\t');
    ASSERT_EQ(fields.size(), 7);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(QString::fromLatin1(fields[0]))
                    .hasMatch());
    EXPECT_EQ(fields[4], FileTimeText(IndexPath(key)).toLatin1());
    EXPECT_EQ(fields[5], md5.toLatin1());
    EXPECT_EQ(fields[6], "1");

    // Damaged and short lines are skipped; a line cut short by a crash does not swallow the next.
    QFile f(ExportLogPath(key));
    ASSERT_TRUE(f.open(QIODevice::Append));
    // The line with three fields, the line whose size is no number and the empty line are skipped;
    // the five-field line is an older record and is kept without an MD5.
    f.write("2026-01-01 10:00:00\t500\tza mało pól\r\n");
    f.write("2026-01-01 10:00:00\t500\trozmiar\tnie-liczba\t2026-01-01 10:00:00\r\n");
    f.write("\r\n");
    f.write("2026-01-02 11:00:00\t201\tstara linia\t99\t2026-01-02 10:59:00\r\n");
    // The file is left without a final CR LF, yet the next append still comes out as its own
    // record, so three records remain and the cut line is not among them.
    f.write("2026-01-03 12:00:00\t500\tprzerwa");
    f.close();
    ASSERT_TRUE(AppendExportLog(key, QStringLiteral("HTTP500"), QStringLiteral("brak odpowiedzi serwera"), 77,
                                QStringLiteral("abc"), false));
    const QList<ExportRecord> records = ReadExportLog(key);
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].message, QStringLiteral("Przyjęto indeks Łódź żółw"));
    EXPECT_EQ(records[0].size, 1234);
    EXPECT_TRUE(records[0].confirmed);
    EXPECT_EQ(records[1].code, QStringLiteral("201"));
    EXPECT_EQ(records[1].size, 99);
    EXPECT_TRUE(records[1].md5.isEmpty());
    EXPECT_FALSE(records[1].confirmed);
    EXPECT_EQ(records[2].code, QStringLiteral("HTTP500"));
    EXPECT_EQ(records[2].md5, QStringLiteral("abc"));
    // The last record is HTTP500, so the status is that the last send failed.
    EXPECT_EQ(ExportStatus(key), kExportLastFailed);
    EXPECT_TRUE(ReadExportLog(QStringLiteral("brak_takiego")).isEmpty());
}

TEST_F(ExportStatusTest, AnalysisCountsScansAndListsTheBlockingOnes) {
    struct Case {
        const char* what;
        QString scans;
        int blocking;
        QString lastLine;
        QString caption;
    };
    QString list30;
    // The report lists at most 30 numbers and counts the rest, so the 35 case lists 1 to 30 and
    // then the 5 others.
    for (int i = 1; i <= 30; ++i)
        list30 += (i > 1 ? QStringLiteral(", ") : QString()) + QString::number(i);
    const Case cases[] = {
        {"35 blocking", test::Repeat(u'.', 35), 35,
         QStringLiteral("Do uzupełnienia (numery skanów): ") + list30 + QStringLiteral(" i 5 innych"),
         QStringLiteral("Nie można wysłać: 35 skanów bez wpisów i bez oznaczenia \"brak danych\"")},
        {"22 blocking", QStringLiteral("EN") + test::Repeat(u'.', 22), 22, QString(),
         QStringLiteral("Nie można wysłać: 22 skany bez wpisów i bez oznaczenia \"brak danych\"")},
        {"12 blocking", test::Repeat(u'.', 12), 12, QString(),
         QStringLiteral("Nie można wysłać: 12 skanów bez wpisów i bez oznaczenia \"brak danych\"")},
        {"1 blocking", QStringLiteral("E2N.P"), 1, QStringLiteral("Do uzupełnienia (numery skanów): 4"),
         QStringLiteral("Nie można wysłać: 1 skan bez wpisów i bez oznaczenia \"brak danych\"")},
        {"ready", QStringLiteral("E2NP"), 0,
         QStringLiteral("Wszystkie skany są opisane - indeks gotowy do wysłania."), QStringLiteral("Wyślij")},
        {"no scans", QString(), 1, QStringLiteral("Indeks nie zawiera skanów."),
         QStringLiteral("Nie można wysłać: 1 skan bez wpisów i bez oznaczenia \"brak danych\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString key = test::WriteIndex(QStringLiteral("10"), c.scans);
        const IndexAnalysis a = AnalyseIndex(key);
        EXPECT_EQ(a.blocking, c.blocking);
        EXPECT_EQ(SendButtonCaption(a.blocking), c.caption);
        const QStringList lines = a.report.split(QStringLiteral("\r\n"));
        // Each report has six lines, each ended by CR LF, so splitting gives seven parts with the
        // last one empty; the sixth part is the closing line checked below.
        ASSERT_EQ(lines.size(), 7) << a.report.toStdString();
        EXPECT_TRUE(lines[6].isEmpty()); // the report ends with CR LF
        if (!c.lastLine.isEmpty()) {
            EXPECT_EQ(lines[5], c.lastLine);
        }
    }
    // Readable indexes raise no message box.
    EXPECT_TRUE(notifier_.calls.isEmpty());

    // The expected report ties the letters to counts: eight characters give eight scans, the dots
    // at positions 4, 6 and 7 are the ones to fill, the two N count as no data, and E, 2 and P are
    // three scans with four entries between them.
    const QString key = test::WriteIndex(QStringLiteral("11"), QStringLiteral("E2N.P..N"));
    EXPECT_EQ(AnalyseIndex(key).report, QStringLiteral("Skany: 8\r\n"
                                                       "  z wpisami: 3 (wpisów: 4)\r\n"
                                                       "  brak danych: 2\r\n"
                                                       "  bez wpisów: 3\r\n"
                                                       "\r\n"
                                                       "Do uzupełnienia (numery skanów): 4, 6, 7\r\n"));
    // An index with no scans reports all zeros and says so; the table above counts it as 1
    // blocking.
    const QString empty = test::WriteIndex(QStringLiteral("12"), QString());
    EXPECT_EQ(AnalyseIndex(empty).report, QStringLiteral("Skany: 0\r\n  z wpisami: 0 (wpisów: 0)\r\n"
                                                         "  brak danych: 0\r\n  bez wpisów: 0\r\n\r\n"
                                                         "Indeks nie zawiera skanów.\r\n"));
}

TEST_F(ExportStatusTest, ScansWordForEveryEnding) {
    const struct {
        int n;
        const char* word;
    } cases[] = {{1, "skan"},     {2, "skany"},   {4, "skany"},    {5, "skanów"},   {11, "skanów"},
                 {12, "skanów"},  {14, "skanów"}, {21, "skanów"},  {22, "skany"},   {24, "skany"},
                 {101, "skanów"}, {102, "skany"}, {112, "skanów"}, {113, "skanów"}, {1004, "skany"}};
    // The cases follow Polish plurals: skan for 1, skany for numbers ending in 2 to 4 except 12 to
    // 14, and skanów otherwise, so 22 gives skany and 112 gives skanów.
    for (const auto& c : cases)
        EXPECT_EQ(ScansWord(c.n), QString::fromUtf8(c.word)) << c.n;
}

TEST_F(ExportStatusTest, AnalysisOfADamagedIndexTellsTheReadersMessage) {
    QDir().mkpath(QStringLiteral("Dane"));
    test::WriteAll(IndexPath(QStringLiteral("zly")), "# MERO - Talwendor\r\n\r\n!!!!!!!!!!!!\r\n");
    const IndexAnalysis a = AnalyseIndex(QStringLiteral("zly"));
    // A damaged index blocks sending like one with no scans, and the reader's error reaches the
    // user once through the notifier.
    EXPECT_EQ(a.blocking, 1);
    EXPECT_TRUE(a.report.contains(QStringLiteral("Indeks nie zawiera skanów.")));
    ASSERT_EQ(notifier_.calls.size(), 1);
    EXPECT_TRUE(notifier_.calls[0].text.startsWith(QStringLiteral("Błąd odczytu pliku - Readfile")));
}

} // namespace
