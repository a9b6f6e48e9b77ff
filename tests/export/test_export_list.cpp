// The export window's list and details as text: ordering, search, captions, grouped sizes and
// the upload history.
#include "ExportFixtures.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "model/AppVersion.h"
#include "model/Md5.h"
#include "net/ExportList.h"
#include "net/ExportUpload.h"
#include "net/WinInetModule.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mero;

namespace {

// Each test gets a fresh program folder and a notifier that records messages.
class ExportListTest : public ::testing::Test {
protected:
    test::TempProgramFolder folder_;
    test::RecordingNotifier notifier_;
};

QStringList Keys(const QList<ExportListItem>& items) {
    QStringList keys;
    for (const ExportListItem& i : items)
        keys.append(i.key);
    return keys;
}

// The expected order is: not-sent keys, then the failed ones, then the changed one, then the sent
// ones. Not-sent keys sort without regard to case, so "alfa" comes before "Beta" and "Zeta".
TEST_F(ExportListTest, OrderedByStatusThenLaterSuccessThenKey) {
    QDir().mkpath(QStringLiteral("Dane"));
    ExportListItem items[] = {
        {QStringLiteral("b_sent_early"), kExportSent, QStringLiteral("2026-01-01 10:00:00"), QString()},
        {QStringLiteral("a_sent_late"), kExportSent, QStringLiteral("2026-02-01 10:00:00"), QString()},
        {QStringLiteral("Zeta"), kExportNotSent, QString(), QString()},
        {QStringLiteral("alfa"), kExportNotSent, QString(), QString()},
        {QStringLiteral("Beta"), kExportNotSent, QString(), QString()},
        {QStringLiteral("failed_never_ok"), kExportLastFailed, QString(), QString()},
        {QStringLiteral("failed_after_ok"), kExportLastFailed, QStringLiteral("2026-01-05 10:00:00"),
         QString()},
        {QStringLiteral("changed"), kExportChanged, QStringLiteral("2026-03-01 10:00:00"), QString()},
    };
    const QList<ExportListItem> all(std::begin(items), std::end(items));
    EXPECT_EQ(Keys(FilterAndOrder(all, QString())),
              QStringList({"alfa", "Beta", "Zeta", "failed_after_ok", "failed_never_ok", "changed",
                           "a_sent_late", "b_sent_early"}));
    // The filter text is trimmed and matched without regard to case: "  SENT " finds the two keys
    // containing "sent".
    EXPECT_EQ(Keys(FilterAndOrder(all, QStringLiteral("  SENT "))),
              QStringList({"a_sent_late", "b_sent_early"}));
    EXPECT_EQ(Keys(FilterAndOrder(all, QStringLiteral("ET"))), QStringList({"Beta", "Zeta"}));
    EXPECT_TRUE(FilterAndOrder(all, QStringLiteral("nic takiego")).isEmpty());
    // A caption is the key, an en dash with two spaces on each side, and the status text.
    EXPECT_EQ(ExportItemCaption({QStringLiteral("39_1_2_7"), 0, QString(), QStringLiteral("nie wysłany")}),
              QStringLiteral("39_1_2_7  \u2013  nie wysłany"));
}

TEST_F(ExportListTest, ListedFromTheIndexFilesOfDane) {
    // Keys take the form "<archive>_1_2_<unit>", here "39_1_2_7" and "53_1_2_8". Other files and
    // folders in Dane must not be listed.
    const QString a = test::WriteIndex(QStringLiteral("7"), QStringLiteral("E"));
    const QString b = test::WriteIndex(QStringLiteral("8"), QStringLiteral("."), QStringLiteral("53"));
    test::WriteAll(QStringLiteral("Dane/lokalna.json"), "{}");
    test::WriteAll(QStringLiteral("Dane/39_1_2_7.eksport"), "");
    test::WriteAll(QStringLiteral("Dane/kopia.mero.tmp"), "x");
    QDir().mkpath(QStringLiteral("Dane/AI"));
    EXPECT_EQ(ListIndexKeys(), QStringList({a, b}));
    // An index with no status file counts as not sent.
    const QList<ExportListItem> items = ExportItems(ListIndexKeys());
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].status, kExportNotSent);
    EXPECT_EQ(items[0].statusText, QStringLiteral("nie wysłany"));
    EXPECT_TRUE(ListIndexKeys(QStringLiteral("brak")).isEmpty());
}

TEST_F(ExportListTest, DetailsWithHeaderSizeAnalysisAndHistory) {
    // With 402 scans the file passes 1000 bytes, so its size shows a thousands separator.
    const QString key = test::WriteIndex(QStringLiteral("7"), QStringLiteral("E.") + test::Repeat(u'E', 400));
    const QString path = IndexPath(key);
    const qint64 size = QFileInfo(path).size();
    ASSERT_GT(size, 1000);
    const QString md5 = FileMd5(path);
    // The oldest record has no MD5 and a size unlike the file's, and it gets no second line in the
    // history.
    ExportRecord old =
        test::Record(key, QStringLiteral("2026-03-01 09:00:10"), QStringLiteral("201"), QString());
    old.size = 12345;
    ExportRecord failed =
        test::Record(key, QStringLiteral("2026-03-02 10:00:30"), QStringLiteral("HTTP500"), md5);
    failed.message = QStringLiteral("brak odpowiedzi serwera");
    const ExportRecord ok =
        test::Record(key, QStringLiteral("2026-03-03 11:15:45"), QStringLiteral("200"), md5, true);
    const QList<ExportRecord> records = {old, failed, ok};
    const IndexAnalysis a = AnalyseIndex(key);
    const QString mtime = QFileInfo(path).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));

    struct Case {
        QLocale locale;
        QString sep; // the locale's thousands separator
    };
    for (const Case& c : {Case{QLocale::c(), QStringLiteral(",")},
                          Case{QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("\u00a0")}}) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // Puts the separator before each digit that has a multiple of three digits after it, so
        // 1234567 becomes "1,234,567" in the C locale. The Polish locale uses a no-break space
        // instead.
        const auto grouped = [&](qint64 n) {
            const QString digits = QString::number(n);
            QString out;
            for (int i = 0; i < digits.size(); ++i) {
                if (i > 0 && (digits.size() - i) % 3 == 0) out += c.sep;
                out += digits[i];
            }
            return out;
        };
        EXPECT_EQ(GroupedNumber(1234567, c.locale), grouped(1234567));
        EXPECT_EQ(GroupedNumber(999, c.locale), QStringLiteral("999"));
        EXPECT_EQ(GroupedNumber(1234, c.locale), QStringLiteral("1") + c.sep + QStringLiteral("234"));
        // The history lists records newest first, with times cut to the minute. A record with an
        // MD5 gets a line with size and sum saying whether the server confirmed it.
        const QString expected =
            QStringLiteral("Version: ") + AppVer() + QStringLiteral("\r\nFilename: ") + key +
            QStringLiteral(
                ".mero\r\nAuthor: anna.k\r\nArchive: 39\r\nCollection: 1\r\nSeries: 2\r\nUnit: 7\r\n") +
            QStringLiteral("Plik: ") + grouped(size) + QStringLiteral(" B, zapisany ") + mtime +
            QStringLiteral("\r\n\r\n") + a.report + QStringLiteral("\r\nStan: wysłany 2026-03-03 11:15\r\n") +
            QStringLiteral("\r\nHistoria wysyłek:\r\n") +
            QStringLiteral("  2026-03-03 11:15   200   odpowiedź 200\r\n") + QStringLiteral("      ") +
            grouped(size) + QStringLiteral(" B, MD5 ") + md5 +
            QStringLiteral(" - potwierdzona przez serwer\r\n") +
            QStringLiteral("  2026-03-02 10:00   HTTP500   brak odpowiedzi serwera\r\n") +
            QStringLiteral("      ") + grouped(size) + QStringLiteral(" B, MD5 ") + md5 +
            QStringLiteral(" - serwer nie potwierdził sumy\r\n") +
            QStringLiteral("  2026-03-01 09:00   201   odpowiedź 201\r\n");
        EXPECT_EQ(IndexDetailsText(key, a, QStringLiteral("wysłany 2026-03-03 11:15"), records, c.locale),
                  expected);
    }
    // Without records there is no history.
    const QString details = IndexDetailsText(key, a, QStringLiteral("nie wysłany"), {}, QLocale::c());
    EXPECT_TRUE(details.endsWith(QStringLiteral("\r\nStan: nie wysłany\r\n")));
    EXPECT_FALSE(details.contains(QStringLiteral("Historia")));
}

TEST_F(ExportListTest, UploadAnswerRead) {
    const QString md5 = QStringLiteral("0123456789abcdef0123456789abcdef");
    struct Case {
        const char* what;
        QString answer; // as received: one character per byte
        int lastStatus;
        bool answered;
        QString code;
        QString message;
        bool confirmed;
    };
    // The answer holds one character per byte, so these UTF-8 bytes must come out as "Przyjęto" in
    // the message.
    const QString utf8 = BytesToText(QByteArray("Przyj\xc4\x99to")); // "Przyjęto" as UTF-8 bytes
    const Case cases[] = {
        {"confirmed with the MD5 in upper case", QStringLiteral("200\r\nOK, MD5 ") + md5.toUpper(), 200, true,
         QStringLiteral("200"), QStringLiteral("OK, MD5 ") + md5.toUpper(), true},
        {"accepted without the MD5", QStringLiteral("201\r\n") + utf8, 200, true, QStringLiteral("201"),
         QStringLiteral("Przyjęto"), false},
        {"refused", QStringLiteral("400\r\nZła suma ") + md5, 200, true, QStringLiteral("400"),
         QStringLiteral("Zła suma ") + md5, true},
        {"code only", QStringLiteral("200"), 200, true, QStringLiteral("200"), QString(), false},
        {"no answer, a status", QString(), 500, false, QStringLiteral("HTTP500"),
         QStringLiteral("brak odpowiedzi serwera"), false},
        {"no answer at all", QString(), 0, false, QStringLiteral("BRAK"),
         QStringLiteral("brak odpowiedzi serwera"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first line of the answer is the code and the rest is the message. A message holding
        // the MD5, in any case, confirms it, even with code 400. An empty answer gives "HTTP" plus
        // the last status, or "BRAK" when the status is 0.
        const UploadAnswer a = ReadUploadAnswer(c.answer, md5, c.lastStatus);
        EXPECT_EQ(a.answered, c.answered);
        EXPECT_EQ(a.code, c.code);
        EXPECT_EQ(a.message, c.message);
        EXPECT_EQ(a.confirmed, c.confirmed);
    }
    // Without a sum nothing can be confirmed.
    EXPECT_FALSE(ReadUploadAnswer(QStringLiteral("200\r\nOK"), QString(), 200).confirmed);
    // The user name and password are trimmed, and the fields come as name and value pairs.
    EXPECT_EQ(UploadFields(QStringLiteral(" demo "), QStringLiteral(" hasło "), 1234, md5),
              QStringList({"user", "demo", "pass", "hasło", "appver", AppVer(), "size", "1234", "md5", md5}));
}

TEST_F(ExportListTest, ResultMessages) {
    ExportSendResult r;
    r.key = QStringLiteral("39_1_2_7");
    r.size = 123456;
    r.md5 = QStringLiteral("abc");
    r.answer = {true, QStringLiteral("200"), QStringLiteral("Przyjęto"), true};
    EXPECT_TRUE(ExportAccepted(r));
    // A confirmed answer shows the size grouped by the locale, 123,456 in C.
    EXPECT_EQ(
        ExportResultMessage(r, QLocale::c()),
        QStringLiteral("Indeks 39_1_2_7 został wysłany w całości.\r\nSerwer potwierdził odebranie 123,456 B "
                       "(suma MD5 zgodna).\r\n\r\nPrzyjęto"));
    r.answer.confirmed = false;
    r.answer.code = QStringLiteral("201");
    // An unconfirmed 201 shows the size as plain digits.
    EXPECT_EQ(ExportResultMessage(r, QLocale::c()),
              QStringLiteral(
                  "Indeks 39_1_2_7 został przyjęty przez serwer.\r\nWysłano 123456 B; serwer nie odesłał "
                  "sumy kontrolnej, więc kompletności nie da się potwierdzić.\r\n\r\nPrzyjęto"));
    r.answer = {true, QStringLiteral("400"), QStringLiteral("Zły rozmiar"), false};
    EXPECT_FALSE(ExportAccepted(r));
    // A refusal shows the code and the message on one line.
    EXPECT_EQ(ExportResultMessage(r), QStringLiteral("Serwer nie przyjął indeksu:\r\n\r\n400 Zły rozmiar"));
    r.answer = {false, QStringLiteral("HTTP500"), QStringLiteral("brak odpowiedzi serwera"), false};
    // With no answer, the message points to the HTTP log instead of showing a code.
    EXPECT_EQ(ExportResultMessage(r),
              QStringLiteral("Brak odpowiedzi z serwera (szczegóły w mero_http.log)"));
}

} // namespace
