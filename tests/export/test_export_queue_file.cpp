// The queue file of indexes waiting for the server: what it holds, that it survives being read
// back, that a damaged one costs nothing but itself, and the pauses between tries.
#include "ExportFixtures.h"
#include "TestEnv.h"
#include "model/modLog.h"
#include "net/ExportQueue.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace mero;

namespace {

const QString kMd5a = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kMd5b = QStringLiteral("fedcba9876543210fedcba9876543210");

// Parses the time format that the queue file uses for each entry.
QDateTime At(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString LogText() {
    return FromAnsi(test::ReadAll(QString::fromLatin1(kLogFileName)));
}

class ExportQueueFileTest : public ::testing::Test {
protected:
    test::TempProgramFolder folder_;
};

TEST_F(ExportQueueFileTest, TwoIndexesQueuedAtOnceSurviveBeingReadBack) {
    const QList<QueuedIndex> queued = {
        {QStringLiteral("39_1845_1_12"), kMd5a, At("2026-12-13 12:41:05")},
        {QStringLiteral("53_1_2_7"), kMd5b, At("2026-12-13 12:42:00")},
    };
    // Expected bytes: a header line, then one line per entry of key, MD5 and time separated by
    // tabs, every line ending in CR LF, in the order given.
    ASSERT_TRUE(WriteExportQueue(queued));
    EXPECT_EQ(test::ReadAll(QString::fromLatin1(kExportQueuePath)),
              "# MERO kolejka wysylki\r\n39_1845_1_12\t" + kMd5a.toLatin1() +
                  "\t2026-12-13 12:41:05\r\n53_1_2_7\t" + kMd5b.toLatin1() + "\t2026-12-13 12:42:00\r\n");
    // Reading the file back gives equal entries, with the times kept to the second.
    EXPECT_EQ(ReadExportQueue(), queued);

    // Emptied, it keeps its header (the safe save never writes nothing) and reads as empty.
    ASSERT_TRUE(WriteExportQueue({}));
    // The header-only file reads back empty, and no damage line appears in the log.
    EXPECT_TRUE(ReadExportQueue().isEmpty());
    EXPECT_FALSE(LogText().contains(QStringLiteral("uszkodzony")));
    // A missing file is an empty queue, not a damaged one.
    QFile::remove(QString::fromLatin1(kExportQueuePath));
    EXPECT_TRUE(ReadExportQueue().isEmpty());
    EXPECT_FALSE(LogText().contains(QStringLiteral("uszkodzony")));
}

TEST_F(ExportQueueFileTest, DamagedFileReadsAsEmptyAndIsKeptInKopia) {
    // One valid file; each case below breaks a single thing in it.
    const QByteArray good =
        "# MERO kolejka wysylki\r\n39_1845_1_12\t" + kMd5a.toLatin1() + "\t2026-12-13 12:41:05\r\n";
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"no header", good.sliced(24)},
        {"cut in the middle of a line", good.chopped(5)},
        {"MD5 too short", QByteArray(good).replace("0123456789abcdef0123", "0123")},
        {"MD5 in capitals", QByteArray(good).replace("abcdef", "ABCDEF")},
        {"no time", QByteArray(good).replace("\t2026-12-13 12:41:05", "")},
        {"a date that is none", QByteArray(good).replace("2026-12-13", "2026-13-45")},
        {"a key that leaves the folder", QByteArray(good).replace("39_1845_1_12", "../../etc/x")},
        {"not UTF-8", QByteArray(good).replace("39_1845", "39_\xff\xfe")},
        {"a line without CR", QByteArray(good).replace("\r\n39", "\n39")},
    };
    QDir().mkpath(QStringLiteral("Dane"));
    // "no header" slices off exactly 24 bytes, the header line with its CR LF; "MD5 too short"
    // leaves 16 hex digits; the capitals case shows that only lowercase hex is taken.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared every round so that the single kept file belongs to this case, and the log is
        // removed so that the line found there is this case's.
        QDir(QStringLiteral("Kopia/uszkodzone")).removeRecursively();
        QFile::remove(QString::fromLatin1(kLogFileName));
        ASSERT_TRUE(test::WriteAll(QString::fromLatin1(kExportQueuePath), c.bytes));
        EXPECT_TRUE(ReadExportQueue().isEmpty());
        // Moved aside whole, so the next save starts afresh and nothing of it is lost.
        EXPECT_FALSE(QFile::exists(QString::fromLatin1(kExportQueuePath)));
        const QStringList kept = QDir(QStringLiteral("Kopia/uszkodzone")).entryList(QDir::Files);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(kept[0].startsWith(QStringLiteral("eksport_")) &&
                    kept[0].endsWith(QStringLiteral(".kolejka")))
            << kept[0].toStdString();
        EXPECT_EQ(test::ReadAll(QStringLiteral("Kopia/uszkodzone/") + kept[0]), c.bytes);
        // The log line gives the damaged file's size in bytes, for example 0 B for the empty case.
        EXPECT_TRUE(LogText().contains(
            QStringLiteral("Kolejka wysylki: plik Dane/eksport.kolejka uszkodzony (") +
            QString::number(c.bytes.size()) + QStringLiteral(" B) - odlozony do Kopia/uszkodzone/")))
            << LogText().toStdString();
    }
    // The good file itself is read.
    ASSERT_TRUE(test::WriteAll(QString::fromLatin1(kExportQueuePath), good));
    EXPECT_EQ(ReadExportQueue().size(), 1);
}

TEST(ExportQueueRules, PausesGrowThenStayAtTenMinutes) {
    const qint64 expected[] = {30000, 60000, 120000, 300000, 600000, 600000, 600000};
    // failures counts failed tries from 1: 30 s, then 1, 2 and 5 minutes, and 10 minutes from the
    // fifth failure on.
    for (int failures = 1; failures <= 7; ++failures)
        EXPECT_EQ(ExportRetryPauseMs(failures), expected[failures - 1]) << failures;
}

TEST(ExportQueueRules, KeysAndStatusText) {
    // Keys that are accepted include non-ASCII letters, a space and an inner dot.
    for (const char* good : {"39_1845_1_12", "dysk_Łódź 1", "a.b"})
        EXPECT_TRUE(IsQueueableKey(QString::fromUtf8(good))) << good;
    // Rejected: an empty key, a leading dot, either kind of slash, a colon, a tab and a newline.
    for (const char* bad : {"", ".ukryty", "a/b", "a\\b", "c:x", "a\tb", "a\nb"})
        EXPECT_FALSE(IsQueueableKey(QString::fromUtf8(bad))) << bad;
    const QDateTime queued = At("2026-12-13 12:41:05");
    // On the day the index was queued only the time shows; on a later day the date comes first.
    EXPECT_EQ(QueuedStatusText(queued, QDate(2026, 12, 13)), QStringLiteral("czeka na wysłanie (od 12:41)"));
    EXPECT_EQ(QueuedStatusText(queued, QDate(2026, 12, 14)),
              QStringLiteral("czeka na wysłanie (od 2026-12-13 12:41)"));
}

} // namespace
