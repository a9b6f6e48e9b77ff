// The journal of typing: its records read back exactly, a damaged or cut-short record never
// hides the whole one before it, and the real form writes what is typed into it and removes the
// journal once the entry is stored.
#include "FormFixture.h"
#include "form/TypingJournal.h"
#include "form/ui/FieldSet.h"
#include "form/ui/FormJournal.h"
#include "model/IndexFile.h"
#include "model/Md5.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <clocale>

using namespace mero;
using namespace mero::test;

namespace {

// Every field gets a fixed value and only the first box and the comment box vary, so two samples
// with the same texts compare equal; boxes has four slots and otherNames one encoded person of
// three columns.
JournalRecord Sample(const QString& first, const QString& comment = QString()) {
    JournalRecord r;
    r.written = QStringLiteral("2026-12-13 06:01:02");
    r.unitKey = QStringLiteral("1_2_3_4");
    r.arch = QStringLiteral("1");
    r.zespol = QStringLiteral("2");
    r.seria = QStringLiteral("3");
    r.jedn = QStringLiteral("4");
    r.picid = QStringLiteral("p1");
    r.picnum = 1;
    r.scanFile = QStringLiteral("skan 1.jpg");
    r.wpisnum = 2;
    r.datatype = QStringLiteral("usc_a");
    r.year = QStringLiteral("1850");
    r.boxes = {first, QStringLiteral("Żółć"), QString(), comment};
    r.unitLists = {0, 6};
    r.otherNames =
        EncodeOtherNames({{QStringLiteral("Józef"), QStringLiteral("Wąs"), QStringLiteral("świadek")}});
    return r;
}

TEST(JournalRecordLine, EveryCharacterReadsBack) {
    const struct {
        const char* what;
        QString first;
        QString comment;
    } cases[] = {
        {"Polish letters", QStringLiteral("Zażółć gęślą jaźń ŻÓŁĆ"), QStringLiteral("ąęśćńółźż")},
        {"line breaks of every kind", QStringLiteral("a"), QStringLiteral("jeden\r\ndwa\nthree\rcztery")},
        {"JSON's own characters", QStringLiteral("\"cudzysłów\" \\ukośnik\\ {[,]}"),
         QStringLiteral("\\u0041")},
        {"control characters and tabs", QString::fromUtf16(u"\u0001\u001f\t\u007f"), QStringLiteral("\t\t")},
        {"letters beyond the basic plane", QString::fromUtf16(u"\U0001F600 \U00010348"), QString()},
        {"empty", QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const JournalRecord r = Sample(c.first, c.comment);
        // Each record must become exactly one line ending in '\n', even when its values hold CR or
        // LF, and the line without that end must parse back to an equal record.
        const QByteArray line = JournalLine(r);
        ASSERT_TRUE(line.endsWith('\n'));
        EXPECT_EQ(line.count('\n'), 1);
        const auto back = ParseJournalLine(line.chopped(1));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, r);
    }
}

// The second run under the Polish locale must really have its decimal comma in the C library.
TEST(JournalRecordLine, ThePolishRunHasTheDecimalComma) {
    // Skipped unless the environment names the Polish run; there the C library's decimal point
    // must be ",", and picnum 1234 must still be written as plain "1234," with no separator, and
    // the record must read back whole.
    if (qEnvironmentVariable("MERO_EXPECT_LOCALE") != QStringLiteral("pl_PL")) GTEST_SKIP();
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    JournalRecord r = Sample(QStringLiteral("ą"));
    r.picnum = 1234;
    r.unitLists = {6, 1000};
    EXPECT_TRUE(JournalLine(r).contains("\"picnum\":1234,"));
    EXPECT_EQ(ParseJournalLine(JournalLine(r).chopped(1)), r);
}

TEST(JournalFileContents, TheNewestWholeRecordWins) {
    // Each case feeds ReadJournalBytes raw bytes and checks how many records were whole, how many
    // damaged, and which whole record came last.
    const QByteArray a = JournalLine(Sample(QStringLiteral("pierwszy")));
    const QByteArray b = JournalLine(Sample(QStringLiteral("drugi")));
    QByteArray flipped = b;
    // XOR with 0x20 changes one byte at offset 50 without changing the line's length; the line
    // must then count as damaged, whichever part of it that byte falls in.
    flipped[50] = char(flipped[50] ^ 0x20);
    // The MD5 hex of the text, a space, then the text itself: a line whose sum matches but whose
    // content is a JSON array, not an object.
    const QByteArray notAnObject = Md5Hex(QByteArray("[1]")).toLatin1() + " [1]\n";
    const QByteArray noEntry = [] {
        JournalRecord r = Sample(QStringLiteral("x"));
        // An entry number of 0 makes this line count as damaged in its case below.
        r.wpisnum = 0;
        return JournalLine(r);
    }();
    const struct {
        const char* what;
        QByteArray bytes;
        const char* last; // nullptr: none
        int records;
        int damaged;
    } cases[] = {
        {"two whole records", a + b, "drugi", 2, 0},
        {"the second cut short by a power cut", a + b.left(b.size() / 2), "pierwszy", 1, 1},
        {"the second without its line end", a + b.chopped(1), "pierwszy", 1, 1},
        {"a changed byte", a + flipped, "pierwszy", 1, 1},
        {"a record that is no object", a + notAnObject, "pierwszy", 1, 1},
        {"a record without an entry", a + noEntry, "pierwszy", 1, 1},
        {"blank lines", "\n" + a + "\n\n", "pierwszy", 1, 0},
        {"nothing whole", QByteArray("śmieci\nbez sumy\n"), nullptr, 0, 2},
        {"empty", QByteArray(), nullptr, 0, 0},
        {"a damaged record between whole ones", a + flipped + b, "drugi", 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const JournalContents got = ReadJournalBytes(c.bytes);
        EXPECT_EQ(got.records, c.records);
        EXPECT_EQ(got.damaged, c.damaged);
        ASSERT_EQ(got.last.has_value(), c.last != nullptr);
        // Records are told apart by their first box.
        if (c.last) EXPECT_EQ(got.last->boxes.value(0), QString::fromUtf8(c.last));
    }
}

// Each test gets a fresh TempProgramFolder; the tests below use relative paths such as
// kJournalFileName, "Kopia/" and "mero_http.log".
class JournalFile : public ::testing::Test {
protected:
    TempProgramFolder folder;
};

TEST_F(JournalFile, RecordsAreAppendedCompactedAndCleared) {
    TypingJournal journal;
    ASSERT_TRUE(journal.Append(Sample(QStringLiteral("raz"))));
    ASSERT_TRUE(journal.Append(Sample(QStringLiteral("dwa"))));
    JournalContents c = ReadJournalFile(journal.path());
    EXPECT_EQ(c.records, 2);
    EXPECT_EQ(c.last->boxes[0], QStringLiteral("dwa"));

    // However long the typing, the file stays small and its newest record whole.
    const QString big(2000, QLatin1Char('x'));
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(journal.Append(Sample(big + QString::number(i))));
    EXPECT_LE(QFileInfo(journal.path()).size(), kJournalCompactBytes + 4096);
    c = ReadJournalFile(journal.path());
    EXPECT_EQ(c.damaged, 0);
    EXPECT_EQ(c.last->boxes[0], big + QStringLiteral("39"));
    EXPECT_FALSE(QFile::exists(journal.path() + QStringLiteral(".tmp")));

    // After Clear the file is gone, and the next Append starts a new file holding just one record.
    journal.Clear();
    EXPECT_FALSE(QFile::exists(journal.path()));
    ASSERT_TRUE(journal.Append(Sample(QStringLiteral("po wyczyszczeniu"))));
    EXPECT_EQ(ReadJournalFile(journal.path()).records, 1);
}

// Entries stored while saves fail stay in the file through every compaction, and through the
// next run's journal, until it is cleared.
TEST_F(JournalFile, EveryEntryStaysThroughCompactionsUntilCleared) {
    // Entries are told apart by wpisnum: after the 41 appends the file must still hold entry 1
    // "pierwszy" next to the newest version of entry 2.
    const auto entry = [](int wpisnum, const QString& first) {
        JournalRecord r = Sample(first);
        r.wpisnum = wpisnum;
        return r;
    };
    TypingJournal journal;
    ASSERT_TRUE(journal.Append(entry(1, QStringLiteral("pierwszy"))));
    const QString big(2000, QLatin1Char('x'));
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(journal.Append(entry(2, big + QString::number(i))));
    EXPECT_LE(QFileInfo(journal.path()).size(), kJournalCompactBytes + 8192);
    JournalContents c = ReadJournalFile(journal.path());
    EXPECT_EQ(c.damaged, 0);
    ASSERT_EQ(c.entries.size(), 2);
    EXPECT_EQ(c.entries[0].boxes[0], QStringLiteral("pierwszy"));
    EXPECT_EQ(c.entries[1].boxes[0], big + QStringLiteral("39"));
    EXPECT_EQ(c.last->boxes[0], big + QStringLiteral("39"));

    // The entry typed again is the newest; a journal of the next run keeps what it finds.
    ASSERT_TRUE(journal.Append(entry(1, QStringLiteral("poprawiony"))));
    TypingJournal later;
    ASSERT_TRUE(later.Append(entry(3, QStringLiteral("trzeci"))));
    c = ReadJournalFile(later.path());
    ASSERT_EQ(c.entries.size(), 3);
    EXPECT_EQ(c.entries[0].wpisnum, 2);
    EXPECT_EQ(c.entries[1].boxes[0], QStringLiteral("poprawiony"));
    EXPECT_EQ(c.entries[2].boxes[0], QStringLiteral("trzeci"));
    EXPECT_EQ(later.Kept().size(), 3);
    later.Clear();
    EXPECT_FALSE(QFile::exists(later.path()));
    EXPECT_TRUE(later.Kept().isEmpty());
}

// A write that fails (a full disk) leaves the record with the journal: the next write that
// succeeds puts every kept entry on the disk.
TEST_F(JournalFile, AfterFailedWritesTheNextOneWritesEveryEntry) {
    // A directory with the journal's name makes every write fail until it is removed; "dwa" keeps
    // Sample's wpisnum 2, so three entries are kept and all reach the file at the first write that
    // succeeds.
    ASSERT_TRUE(QDir().mkpath(QString::fromLatin1(kJournalFileName)));
    TypingJournal journal;
    JournalRecord one = Sample(QStringLiteral("jeden"));
    one.wpisnum = 1;
    EXPECT_FALSE(journal.Append(one));
    EXPECT_TRUE(journal.Failing());
    EXPECT_FALSE(journal.Append(Sample(QStringLiteral("dwa"))));
    ASSERT_TRUE(QDir().rmdir(journal.path()));
    JournalRecord three = Sample(QStringLiteral("trzy"));
    three.wpisnum = 3;
    ASSERT_TRUE(journal.Append(three));
    EXPECT_FALSE(journal.Failing());
    const JournalContents c = ReadJournalFile(journal.path());
    ASSERT_EQ(c.entries.size(), 3);
    EXPECT_EQ(c.entries[0].boxes[0], QStringLiteral("jeden"));
    EXPECT_EQ(c.entries[1].boxes[0], QStringLiteral("dwa"));
    EXPECT_EQ(c.entries[2].boxes[0], QStringLiteral("trzy"));
}

TEST_F(JournalFile, ARecordCutShortByAnEarlierCrashDoesNotSwallowTheNextOne) {
    // The first 40 bytes of a record with no line end, as a crash would leave them; after a new
    // record is appended the file must read as one whole record with nothing damaged.
    const QByteArray cut = JournalLine(Sample(QStringLiteral("stary"))).left(40);
    ASSERT_TRUE(WriteAll(QString::fromLatin1(kJournalFileName), cut));
    TypingJournal journal;
    ASSERT_TRUE(journal.Append(Sample(QStringLiteral("nowy"))));
    const JournalContents c = ReadJournalFile(journal.path());
    EXPECT_EQ(c.damaged, 0);
    EXPECT_EQ(c.records, 1);
    EXPECT_EQ(c.last->boxes[0], QStringLiteral("nowy"));
}

TEST_F(JournalFile, AJournalThatCannotBeWrittenIsLoggedOnce) {
    ASSERT_TRUE(QDir().mkpath(QString::fromLatin1(kJournalFileName)));
    TypingJournal journal;
    EXPECT_FALSE(journal.Append(Sample(QStringLiteral("a"))));
    EXPECT_FALSE(journal.Append(Sample(QStringLiteral("b"))));
    // Two failed writes must produce the log message only once.
    EXPECT_EQ(ReadAll(QStringLiteral("mero_http.log")).count("BLAD zapisu dziennika formularza"), 1);
}

TEST_F(JournalFile, AJournalKeptAsideLandsInTheBackupFolderWhole) {
    const QByteArray bytes = JournalLine(Sample(QStringLiteral("odłożony")));
    ASSERT_TRUE(WriteAll(QString::fromLatin1(kJournalFileName), bytes));
    // The file moves into Kopia under a dziennik_formularza_ name, byte for byte, and the original
    // path is left empty.
    const QString first = KeepJournalAside(QString::fromLatin1(kJournalFileName));
    ASSERT_TRUE(first.startsWith(QStringLiteral("Kopia/dziennik_formularza_")));
    EXPECT_EQ(ReadAll(first), bytes);
    EXPECT_FALSE(QFile::exists(QString::fromLatin1(kJournalFileName)));
    // A second one within the same second gets a name of its own.
    ASSERT_TRUE(WriteAll(QString::fromLatin1(kJournalFileName), bytes));
    const QString second = KeepJournalAside(QString::fromLatin1(kJournalFileName));
    EXPECT_NE(second, first);
    EXPECT_EQ(ReadAll(second), bytes);
}

// The real form with its journal, the journal removed when the form is stored.
class FormWithJournal : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        // The journal watches the real form; the stored hook calls Stored, so storing an entry is
        // what removes the journal file.
        journal = std::make_unique<FormJournal>(*form, state);
        form->Hooks().stored = [this](int) { journal->Stored(); };
        Open({ScanEntry(1, QStringLiteral("usc_a"), QStringLiteral("1850")), ScanEntry(2)});
    }
    void TearDown() override {
        journal.reset();
        FormFixture::TearDown();
    }
    // The journal's newest record, once it holds `text` in box `slot`.
    std::optional<JournalRecord> WaitForRecord(int slot, const QString& text) {
        // The file is read again and again until its newest record holds the text in that slot or
        // 20 seconds pass; the last record read is returned either way, so the caller checks it.
        std::optional<JournalRecord> last;
        QTest::qWaitFor(
            [&] {
                last = ReadJournalFile(journal->path()).last;
                return last && last->boxes.value(slot) == text;
            },
            20000);
        return last;
    }
    std::unique_ptr<FormJournal> journal;
};

TEST_F(FormWithJournal, WhatIsTypedReachesTheJournalAndGoesWhenStored) {
    const QString name = QStringLiteral("Józef Łukasz");
    const QString comment = QStringLiteral("ochrzczony w Żółkwi, źle zapisany");
    TypeInto(Box(QStringLiteral("txtDataA_0")), name);
    TypeInto(Find<QWidget>(QStringLiteral("txtDataA_5")), comment);
    const auto r = WaitForRecord(5, comment);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->boxes[0], name);
    EXPECT_EQ(r->unitKey, Entry(0).unit_key);
    EXPECT_EQ(r->picid, QStringLiteral("p1"));
    EXPECT_EQ(r->picnum, 1);
    EXPECT_EQ(r->wpisnum, 1);
    EXPECT_EQ(r->year, QStringLiteral("1850"));
    EXPECT_EQ(r->datatype, QStringLiteral("usc_a"));
    // Nothing was stored yet.
    EXPECT_FALSE(QFile::exists(QStringLiteral("Dane/1_2_3_4.mero")));

    // Next stores the entry: the journal file goes and the data file holds the typed name.
    Next();
    EXPECT_FALSE(QFile::exists(journal->path()));
    const QList<IndexEntry> read = Readfile(QStringLiteral("Dane/1_2_3_4.mero"));
    ASSERT_FALSE(read.isEmpty());
    EXPECT_EQ(read[0].data[0], name);
}

TEST_F(FormWithJournal, ShowingEntriesWritesNoJournal) {
    Next();
    Back();
    // Two clicks leave the box as it was, yet being user input they must still leave a journal
    // file behind after Flush.
    QTest::mouseClick(form->NoDataBox(), Qt::LeftButton); // a click is the user's
    QTest::mouseClick(form->NoDataBox(), Qt::LeftButton);
    journal->Flush();
    ASSERT_TRUE(QFile::exists(journal->path()));
    Next(); // stores: gone again
    EXPECT_FALSE(QFile::exists(journal->path()));
    // Showing the entries again is no typing.
    Back();
    Next();
    Back();
    journal->Flush();
    EXPECT_FALSE(QFile::exists(journal->path()));
}

TEST_F(FormWithJournal, AFailedSaveKeepsTheJournal) {
    // A directory in place of the unit's data file makes the save fail, which must notify the user
    // and keep the typed record in the journal.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("Dane/1_2_3_4.mero")));
    TypeInto(Box(QStringLiteral("txtDataA_0")), QStringLiteral("Świętosław"));
    Next();
    ASSERT_FALSE(notifier.calls.isEmpty());
    const auto r = ReadJournalFile(journal->path()).last;
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->boxes[0], QStringLiteral("Świętosław"));
    // Once a store reaches the disk, it goes.
    ASSERT_TRUE(QDir().rmdir(QStringLiteral("Dane/1_2_3_4.mero")));
    // With the directory gone, Back stores the entry, and the successful save removes the journal.
    Back();
    EXPECT_FALSE(QFile::exists(journal->path()));
}

TEST_F(FormWithJournal, ARecordPutBackIsShownAndStoredAsTyped) {
    // The record is captured from the form, changed, and put back; the form must mark the entry
    // changed, capture the same content again and store every changed value, the year and other
    // names included.
    JournalRecord r = *journal->Capture();
    r.year = QStringLiteral("1851");
    r.boxes[0] = QStringLiteral("Wojciech");
    r.boxes[2] = QStringLiteral("Ćwik");
    r.otherNames = EncodeOtherNames(
        {{QStringLiteral("Ewa"), QStringLiteral("Źrebiec"), QStringLiteral("matka chrzestna")}});
    FormJournal::PutBack(*form, r);
    EXPECT_TRUE(Shown().changed);
    EXPECT_EQ(Box(QStringLiteral("txtDataA_0"))->text(), QStringLiteral("Wojciech"));
    const auto again = journal->Capture();
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->SameContent(r));
    Next();
    EXPECT_EQ(Entry(0).data[0], QStringLiteral("Wojciech"));
    EXPECT_EQ(Entry(0).data[2], QStringLiteral("Ćwik"));
    EXPECT_EQ(Entry(0).year, QStringLiteral("1851"));
    EXPECT_EQ(Entry(0).other_names, r.otherNames);
}

} // namespace
