// Where each value came from, kept beside the index: the file read back as written, a damaged or
// outdated file costing only states (never a value), and `mero-tool unit states`.
#include "TestEnv.h"
#include "model/IndexFile.h"
#include "model/ValueStates.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// Every entry shares the same first five fields and differs only in scan number and record number,
// so all four land in one unit file, which is later read from Dane/1_2_3_4.mero. The tool lines
// below show data[0] under the tag prim_ffname, data[4] under prim_fname, the one other person's
// first value under osoba1.1 and the year under year.
IndexEntry Entry(int picnum, int wpisnum, const QString& child, const QString& father) {
    IndexEntry e = MakeScanEntry("1", "2", "3", "4", "77", QStringLiteral("p%1").arg(picnum), picnum, "ala");
    e.wpisnum = qint16(wpisnum);
    e.datatype = QStringLiteral("usc_a");
    e.year = QStringLiteral("1887");
    e.data[0] = father;
    e.data[4] = child;
    e.other_names =
        EncodeOtherNames({{QStringLiteral("Łucja"), QStringLiteral("Żak"), QStringLiteral("chrzestna")}});
    e.changed = true;
    return e;
}

// Three scans; scan 2 holds two records. Values with Polish letters, a tab-free backslash.
EntryTable Unit() {
    EntryTable t;
    t.append(Entry(1, 1, QStringLiteral("Józef"), QStringLiteral("Wojciech")));
    t.append(Entry(2, 1, QStringLiteral("Zofia"), QStringLiteral("Jan\\Paweł")));
    t.append(Entry(2, 2, QStringLiteral("Ścibor"), QStringLiteral("Michał")));
    t.append(Entry(3, 1, QStringLiteral("Anna"), QStringLiteral("Tomasz")));
    return t;
}

// Every value of every entry read by the AI; on scan 1 the child is checked and the father typed.
void GiveStates(ValueStateBook& book, const EntryTable& t) {
    // Each entry first gets Ai for every tag it carries. The two later calls then override single
    // tags on scan 1 only, so scan 1 ends with one AiChecked, one Typed and four Ai.
    for (const IndexEntry& e : t)
        book.SetEntryStates(e, EntryValueTags(e), ValueState::Ai);
    book.SetState(t.at(0), QStringLiteral("prim_fname"), ValueState::AiChecked);
    book.SetState(t.at(0), QStringLiteral("prim_ffname"), ValueState::Typed);
}

// All entries belong to one unit, so the first entry is enough to name the state file.
QString StateFile(const EntryTable& t) {
    return ValueStateFilePath(t.at(0));
}

struct ToolRun {
    int code = -1;
    QString out;
};

// Runs the built command-line tool, allowing 10 s to start and 30 s to finish. A crash or abnormal
// exit reports code -1 so that it can never pass as 0. Only standard output is kept.
ToolRun Tool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(MERO_TOOL), args);
    EXPECT_TRUE(p.waitForStarted(10000));
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput())};
}

class ValueStatesFile : public ::testing::Test {
protected:
    // The index is saved before the states are given and saved, so the state file is written
    // beside an existing index. The last check makes every test start with that file on disk.
    void SetUp() override {
        QDir().mkpath(QStringLiteral("Dane"));
        table = Unit();
        ASSERT_TRUE(SaveIndexData(table));
        GiveStates(book, table);
        book.SaveChanged(table);
        ASSERT_TRUE(QFile::exists(StateFile(table)));
    }
    // The log is read raw and decoded with FromAnsi, so the Polish messages compare as written.
    QString Log() const { return FromAnsi(ReadAll(QStringLiteral("mero_http.log"))); }

    TempProgramFolder folder;
    EntryTable table;
    ValueStateBook book;
};

} // namespace

TEST_F(ValueStatesFile, ReadBackEveryStateAsWritten) {
    // A fresh book that knows nothing in memory, so everything it reports comes from the file.
    ValueStateBook again;
    again.Open(table);
    for (const IndexEntry& e : table)
        EXPECT_EQ(again.MarksOf(e), book.MarksOf(e)) << e.picnum << "/" << e.wpisnum;
    EXPECT_EQ(again.StateOf(table.at(0), QStringLiteral("prim_fname")), ValueState::AiChecked);
    EXPECT_EQ(again.StateOf(table.at(0), QStringLiteral("prim_ffname")), ValueState::Typed);
    EXPECT_EQ(again.StateOf(table.at(1), QStringLiteral("prim_ffname")), ValueState::Ai);
    EXPECT_EQ(again.StateOf(table.at(2), QStringLiteral("osoba1.1")), ValueState::Ai);
    // Scan 2 has two records of five unchecked values each (year, father, child, person's three).
    const QHash<QString, int> unchecked = again.UncheckedPerScan(table);
    // Each record carries six tagged values (year, father, child and the person's three), so two
    // Ai records give 2 × 6 = 12.
    EXPECT_EQ(unchecked.value(ScanIdentity(table.at(1))), 2 * 6);
    // Scan 1 has six values; the checked child and the typed father leave 4 unchecked.
    EXPECT_EQ(unchecked.value(ScanIdentity(table.at(0))), 4);
    // Only reading the file must not count as a change, or the next save would rewrite it for
    // nothing.
    EXPECT_FALSE(again.HasChanges());
    EXPECT_FALSE(Log().contains(QStringLiteral("Stany pol")));
}

TEST_F(ValueStatesFile, AValueChangedElsewhereLosesItsStateOnly) {
    IndexEntry& e = table[1];
    // Only the in-memory entry is changed; the book itself is not told.
    e.data[0] = QStringLiteral("Jan");
    // A state belongs to the value it was given for: once data[0] differs, prim_ffname reads None,
    // while the untouched child keeps Ai.
    EXPECT_EQ(book.StateOf(e, QStringLiteral("prim_ffname")), ValueState::None);
    EXPECT_EQ(book.StateOf(e, QStringLiteral("prim_fname")), ValueState::Ai);
    // A blank value keeps no state either.
    book.SetState(e, QStringLiteral("comment"), ValueState::Typed);
    EXPECT_EQ(book.StateOf(e, QStringLiteral("comment")), ValueState::None);
}

// Damage of every kind: the entries stay exactly as the index holds them, only states go, and
// the log says which.
TEST_F(ValueStatesFile, ADamagedOrOutdatedFileCostsOnlyStates) {
    const QByteArray written = ReadAll(StateFile(table));
    struct Case {
        const char* name;
        std::function<void(EntryTable&)> damage;
        int keptOnScan1; // states of scan 1 that survive
        int keptOnScan3; // and of scan 3
        const char* logged;
    };
    const Case cases[] = {
        {"truncated in a line",
         [&](EntryTable&) { WriteAll(StateFile(table), written.left(written.size() / 2)); }, 6, 0,
         "Stany pol"},
        {"garbage",
         [&](EntryTable&) {
             QByteArray junk(600, '\0');
             // A fixed seed makes the junk the same on every run.
             QRandomGenerator gen(35);
             for (char& c : junk)
                 c = char(gen.bounded(256));
             WriteAll(StateFile(table), junk);
         },
         0, 0, "plik bez naglowka"},
        {"empty", [&](EntryTable&) { WriteAll(StateFile(table), QByteArray()); }, 0, 0, "plik bez naglowka"},
        {"entry removed and a value changed in the index meanwhile",
         [&](EntryTable& t) {
             EntryTable shorter;
             for (int i = 0; i < t.size(); ++i)
                 if (i != 2) shorter.append(t.at(i));
             // After dropping index 2 (scan 2, record 2), position 2 holds scan 3. Its child
             // changes, so one of its six states goes stale and 5 remain.
             shorter[2].data[4] = QStringLiteral("Anna Maria");
             for (int i = 0; i < shorter.size(); ++i)
                 shorter[i].changed = true;
             ASSERT_TRUE(SaveIndexData(shorter));
         },
         6, 5, "brak wpisu"},
        {"another program's file",
         [&](EntryTable&) { WriteAll(StateFile(table), "# MERO stany pol 9\r\nx\r\n"); }, 0, 0,
         "plik bez naglowka"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the intact state file and index, because the previous case damaged
        // them and then saved again.
        ASSERT_TRUE(WriteAll(StateFile(table), written));
        table = Unit();
        ASSERT_TRUE(SaveIndexData(table));
        // Removing the log first means only this case's messages can satisfy the check below.
        QFile::remove(QStringLiteral("mero_http.log"));
        c.damage(table);
        // The entries are taken from the index file on disk, not from `table`, so the test sees
        // what a fresh program start would see.
        const QList<IndexEntry> fromFile = Readfile(QStringLiteral("Dane/1_2_3_4.mero"));
        EntryTable opened;
        for (const IndexEntry& e : fromFile)
            opened.append(e);
        ValueStateBook again;
        again.Open(opened);
        // Nothing of the entries changed.
        ASSERT_EQ(opened.size(), fromFile.size());
        for (int i = 0; i < opened.size(); ++i)
            EXPECT_EQ(opened.at(i), fromFile.at(i));
        EXPECT_EQ(again.MarksOf(opened.at(0)).size(), c.keptOnScan1);
        // The last entry is scan 3 both in the four-entry table and in the three-entry one.
        EXPECT_EQ(again.MarksOf(opened.at(opened.size() - 1)).size(), c.keptOnScan3);
        EXPECT_TRUE(Log().contains(QString::fromLatin1(c.logged))) << Log().toStdString();
        // The next save writes the file again without what was dropped: it reads back clean.
        again.SaveChanged(opened);
        QFile::remove(QStringLiteral("mero_http.log"));
        ValueStateBook third;
        third.Open(opened);
        for (const IndexEntry& e : opened)
            EXPECT_EQ(third.MarksOf(e), again.MarksOf(e));
        EXPECT_FALSE(Log().contains(QStringLiteral("Stany pol"))) << Log().toStdString();
    }
}

TEST_F(ValueStatesFile, UnitStatesToolPrintsOneLinePerStateAsTheProgramReadsThem) {
    const ToolRun r =
        Tool({QStringLiteral("unit"), QStringLiteral("states"), folder.file("Dane/1_2_3_4.mero")});
    ASSERT_EQ(r.code, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int count = 0;
    for (const IndexEntry& e : table)
        count += int(book.MarksOf(e).size());
    EXPECT_EQ(lines.size(), count);
    EXPECT_TRUE(lines.contains(QStringLiteral("1\t1\tprim_fname\tai-sprawdzone\tJózef")));
    EXPECT_TRUE(lines.contains(QStringLiteral("1\t1\tprim_ffname\twpisane\tWojciech")));
    // The value is Jan\Paweł; the tool prints its backslash doubled.
    EXPECT_TRUE(lines.contains(QStringLiteral("2\t1\tprim_ffname\tai\tJan\\\\Paweł")));
    EXPECT_TRUE(lines.contains(QStringLiteral("2\t2\tosoba1.1\tai\tŁucja")));
    EXPECT_TRUE(lines.contains(QStringLiteral("3\t1\tyear\tai\t1887")));

    // A state whose value changed in the index is not printed.
    table[3].data[0] = QStringLiteral("Tomasz Jan");
    ASSERT_TRUE(SaveIndexData(table));
    const ToolRun after =
        Tool({QStringLiteral("unit"), QStringLiteral("states"), folder.file("Dane/1_2_3_4.mero")});
    EXPECT_FALSE(after.out.contains(QStringLiteral("3\t1\tprim_ffname")));
    EXPECT_EQ(after.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), count - 1);

    const ToolRun missing =
        Tool({QStringLiteral("unit"), QStringLiteral("states"), folder.file("Dane/brak.mero")});
    // A missing unit file gives exit code 1, and the message goes to standard output.
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.out.startsWith(QStringLiteral("Nie można odczytać pliku ")))
        << missing.out.toStdString();
}
