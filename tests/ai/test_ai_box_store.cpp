// The region boxes of AI answers: the per-unit files in "Dane/AI", appended to and read back
// with the "*" line, the one-file cache, and failures that only reach the log.
#include "TestEnv.h"
#include "ai/AiBoxStore.h"
#include "model/modLog.h"
#include "platform/CodePage.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

IndexEntry Entry(const QString& jedn, const QString& picid, int picnum, int wpisnum) {
    IndexEntry e;
    e.arch = QStringLiteral("39");
    e.zespol = QStringLiteral("1845");
    e.seria = QStringLiteral("1");
    e.jedn = jedn;
    e.picid = picid;
    e.picnum = qint16(picnum);
    e.wpisnum = qint16(wpisnum);
    return e;
}

class AiBoxStoreTest : public ::testing::Test {
protected:
    void SetUp() override { DropAiBoxCache(); }
    void TearDown() override { DropAiBoxCache(); }
    TempProgramFolder folder;
};

} // namespace

TEST_F(AiBoxStoreTest, KeysAndFileNames) {
    const struct {
        const char* arch;
        const char* zespol;
        const char* seria;
        const char* jedn;
        const char* file;
    } cases[] = {
        {"39", "1845", "1", "12", "Dane/AI/39_1845_1_12.txt"},
        {"39", "III/12", "a b", "Łódź.1-2", "Dane/AI/39_III_12_a_b___d_.1-2.txt"},
        {"", "", "", "", "Dane/AI/___.txt"},
        {"L", "x:y", "*?", "\t", "Dane/AI/L_x_y_____.txt"},
    };
    for (const auto& c : cases) {
        IndexEntry e;
        e.arch = QString::fromUtf8(c.arch);
        e.zespol = QString::fromUtf8(c.zespol);
        e.seria = QString::fromUtf8(c.seria);
        e.jedn = QString::fromUtf8(c.jedn);
        EXPECT_EQ(AiBoxFilePath(e), QString::fromUtf8(c.file)) << c.zespol;
    }
    EXPECT_EQ(AiEntryKey(Entry("12", "9876", 3, 2)), QStringLiteral("9876|3|2"));
    EXPECT_EQ(AiEntryKey(Entry("12", "a\tb\nc", 3, 1)), QStringLiteral("a b c|3|1"));
    // A picid the file's code page cannot hold reads back as the same key.
    EXPECT_EQ(AiEntryKey(Entry("12", QStringLiteral("скан_Łódź.jpg"), 1, 1)),
              QStringLiteral("????_Łódź.jpg|1|1"));
    EXPECT_EQ(AiBatchKey(Entry("12", "77", 4, 3)), QStringLiteral("39|1845|1|12|77|4|3"));
}

TEST_F(AiBoxStoreTest, LinesAppendedAndReadBack) {
    const IndexEntry first = Entry("12", "100", 1, 1);
    const IndexEntry second = Entry("12", "100", 1, 2);
    SaveEntryBoxes(first, QStringLiteral("t0\t10 20 30 40\nrok\t1 2 3 4\n\no0\t5 6 7 8"), false);
    SaveEntryBoxes(second, QStringLiteral("t1\t50 60 70 80"), true);
    SaveEntryBoxes(first, QStringLiteral("t0\t11 21 31 41\n"), false);
    const QByteArray expected = "100|1|1\tt0\t10 20 30 40\r\n"
                                "100|1|1\trok\t1 2 3 4\r\n"
                                "100|1|1\to0\t5 6 7 8\r\n"
                                "100|1|2\t*\r\n"
                                "100|1|2\tt1\t50 60 70 80\r\n"
                                "100|1|1\tt0\t11 21 31 41\r\n";
    EXPECT_EQ(ReadAll(folder.file(QStringLiteral("Dane/AI/39_1845_1_12.txt"))), expected);

    for (int pass = 0; pass < 2; ++pass) { // from the cache, then read from the file again
        EXPECT_EQ(EntryBox(first, QStringLiteral("t0")), QStringLiteral("11 21 31 41")) << pass;
        EXPECT_EQ(EntryBox(first, QStringLiteral("rok")), QStringLiteral("1 2 3 4")) << pass;
        EXPECT_EQ(EntryBox(first, QStringLiteral("o0")), QStringLiteral("5 6 7 8")) << pass;
        EXPECT_EQ(EntryBox(first, QStringLiteral("t1")), QString()) << pass;
        EXPECT_EQ(EntryBox(second, QStringLiteral("t1")), QStringLiteral("50 60 70 80")) << pass;
        EXPECT_EQ(LoadEntryBoxes(first).size(), 2) << pass;
        DropAiBoxCache();
    }

    // Replace all hides the older lines of the entry only; the file keeps them.
    SaveEntryBoxes(first, QStringLiteral("t3\t9 9 99 99"), true);
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(EntryBox(first, QStringLiteral("t0")), QString()) << pass;
        EXPECT_EQ(EntryBox(first, QStringLiteral("t3")), QStringLiteral("9 9 99 99")) << pass;
        EXPECT_EQ(EntryBox(second, QStringLiteral("t1")), QStringLiteral("50 60 70 80")) << pass;
        DropAiBoxCache();
    }
    EXPECT_TRUE(ReadAll(folder.file(QStringLiteral("Dane/AI/39_1845_1_12.txt")))
                    .endsWith("100|1|1\t*\r\n100|1|1\tt3\t9 9 99 99\r\n"));
    // A replace-all read that found no boxes still forgets the old ones.
    SaveEntryBoxes(first, QString(), true);
    EXPECT_FALSE(LoadEntryBoxes(first).contains(AiEntryKey(first)));
}

TEST_F(AiBoxStoreTest, NothingToStoreMakesNoFile) {
    SaveEntryBoxes(Entry("12", "100", 1, 1), QString(), false);
    SaveEntryBoxes(Entry("12", "100", 1, 1), QStringLiteral("\n\n"), false);
    EXPECT_FALSE(QDir(QStringLiteral("Dane/AI")).exists(QStringLiteral("39_1845_1_12.txt")));
}

TEST_F(AiBoxStoreTest, ReadingAFileWrittenElsewhere) {
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("Dane/AI")));
    const QByteArray file = "5|1|1\tt0\t1 1 2 2\r\n"
                            "5|1|1\n"                // one field: skipped
                            "5|1|1\tt9\r\n"          // two fields: skipped
                            "5|1|2\tt0\t3 3 4 4\n"   // LF alone ends a line too
                            "5|1|1\tt0\t5 5 6 6\r\n" // later replaces earlier
                            "5|1|3\tt0\t7 7 8 8\r\n"
                            "5|1|3\t*\r\n" // forgets 5|1|3
                            "5|1|3\t*\r\n" // twice is harmless
                            "\r\n"
                            "5|1|4\trok\t1 2 3 4\textra\r\n" // fourth field ignored
                            "\xa3\xf3"
                            "d\x9f|2|1\tt1\t9 9 9 9"; // Windows-1250 "Łódź", no line end
    ASSERT_TRUE(WriteAll(QStringLiteral("Dane/AI/39_1845_1_12.txt"), file));
    const AiBoxMap& boxes = LoadEntryBoxes(Entry("12", "5", 1, 1));
    EXPECT_EQ(boxes.value(QStringLiteral("5|1|1")), (QHash<QString, QString>{{"t0", "5 5 6 6"}}));
    EXPECT_EQ(boxes.value(QStringLiteral("5|1|2")), (QHash<QString, QString>{{"t0", "3 3 4 4"}}));
    EXPECT_FALSE(boxes.contains(QStringLiteral("5|1|3")));
    EXPECT_EQ(boxes.value(QStringLiteral("5|1|4")).value(QStringLiteral("rok")), QStringLiteral("1 2 3 4"));
    EXPECT_EQ(EntryBox(Entry("12", QStringLiteral("Łódź"), 2, 1), QStringLiteral("t1")),
              QStringLiteral("9 9 9 9"));
}

TEST_F(AiBoxStoreTest, OneUnitCachedAtATime) {
    const IndexEntry a = Entry("12", "1", 1, 1);
    const IndexEntry b = Entry("13", "1", 1, 1);
    SaveEntryBoxes(a, QStringLiteral("t0\t1 1 2 2"), false);
    SaveEntryBoxes(b, QStringLiteral("t0\t3 3 4 4"), false);
    EXPECT_EQ(EntryBox(a, QStringLiteral("t0")), QStringLiteral("1 1 2 2"));
    EXPECT_EQ(EntryBox(b, QStringLiteral("t0")), QStringLiteral("3 3 4 4"));
    // The file of the cached unit is not read again while it stays the one needed...
    ASSERT_TRUE(WriteAll(QStringLiteral("Dane/AI/39_1845_1_13.txt"), "1|1|1\tt0\t8 8 9 9\r\n"));
    EXPECT_EQ(EntryBox(b, QStringLiteral("t0")), QStringLiteral("3 3 4 4"));
    // ...and is when another unit was needed in between.
    EXPECT_EQ(EntryBox(a, QStringLiteral("t0")), QStringLiteral("1 1 2 2"));
    EXPECT_EQ(EntryBox(b, QStringLiteral("t0")), QStringLiteral("8 8 9 9"));
    // The same relative path in another program folder is another file.
    TempProgramFolder other;
    EXPECT_EQ(EntryBox(b, QStringLiteral("t0")), QString());
}

TEST_F(AiBoxStoreTest, FailuresOnlyReachTheLog) {
    // A file where the folder should be: nothing can be stored.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("Dane")));
    ASSERT_TRUE(WriteAll(QStringLiteral("Dane/AI"), "not a folder"));
    const IndexEntry e = Entry("12", "1", 1, 1);
    SaveEntryBoxes(e, QStringLiteral("t0\t1 1 2 2"), true);
    EXPECT_EQ(EntryBox(e, QStringLiteral("t0")), QString());
    const QString log = FromAnsi(ReadAll(QString::fromLatin1(kLogFileName)));
    EXPECT_TRUE(log.contains(QStringLiteral("BLAD: SaveEntryBoxes: "))) << log.toStdString();
    EXPECT_EQ(ReadAll(QStringLiteral("Dane/AI")), QByteArray("not a folder"));
}

TEST_F(AiBoxStoreTest, BatchUncertainListsLiveWhileTheProgramRuns) {
    AiBatchUncertainLists().insert(AiBatchKey(Entry("12", "1", 1, 2)), QStringLiteral("|rok|"));
    DropAiBoxCache();
    EXPECT_EQ(AiBatchUncertainLists().value(QStringLiteral("39|1845|1|12|1|1|2")), QStringLiteral("|rok|"));
    AiBatchUncertainLists().clear();
}
