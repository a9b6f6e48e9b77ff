// Where each value came from, through the real main window against the demo server's Gemini:
// the background reading fills three scans, the user confirms one value with Enter and corrects
// another, closes the program and starts it again, and every state is where it was; the index
// file is what the same steps give without the states' file. A damaged states file opens the
// unit with every value intact.
#include "ValueStatesFixture.h"
#include "ai/AiBoxStore.h"
#include "ai/AiSettings.h"
#include "ai/ui/AiBatchCommand.h"
#include "ai/ui/AiFormFill.h"
#include "ai/ui/ValueStateMarks.h"
#include "app/ui/frmMain.h"
#include "form/ui/DataForm.h"
#include "model/IndexFile.h"
#include "model/ValueStates.h"
#include "platform/CodePage.h"
#include "platform/SettingsStore.h"
#include "viewer/ui/ScanList.h"
#include "viewer/ui/Viewer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

const QString kIndex = QStringLiteral("Dane/1_2_3_4.mero");

class ValueStatesWindow : public ValueStatesFixture {
protected:
    // The steps of the user; with `withoutStates` the states' file is deleted after each of them.
    void Steps(bool withoutStates, QByteArray& index) {
        NewUnit(3);
        auto drop = [&] {
            if (withoutStates) QFile::remove(StateFile());
        };
        {
            frmMain w;
            Open(w);
            ReadAllScans(w, QStringLiteral("akty:1,akty:1,akty:1"), 3);
            drop();
            // Scan 1 is shown, filled by the reading: all its values wait for a check.
            ValueStateMarks* marks = ValueStateMarks::Of(&w);
            QLineEdit* child = Box(w, "txtDataA_4");
            QLineEdit* father = Box(w, "txtDataA_0");
            EXPECT_EQ(child->text(), QStringLiteral("dziecko_imiona 1.1"));
            EXPECT_EQ(marks->StateOfBox(child), ValueState::Ai);
            EXPECT_EQ(BaseOf(child), AiFormFill::FilledColor());
            // The child's name is right: Enter confirms it, green for a moment, then plain.
            QTest::mouseClick(child, Qt::LeftButton);
            QTest::keyClick(child, Qt::Key_Return);
            EXPECT_EQ(marks->StateOfBox(child), ValueState::AiChecked);
            EXPECT_EQ(BaseOf(child), ValueStateMarks::CheckedColor());
            QTRY_COMPARE(BaseOf(child), PlainOf(child));
            drop();
            // The father's name is wrong: typed over, with a Polish letter, and Enter.
            QTest::mouseClick(father, Qt::LeftButton);
            QTest::keyClick(father, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(father, Qt::Key_J, Qt::ShiftModifier);
            QTest::sendKeyEvent(QTest::Click, father, Qt::Key_unknown, QStringLiteral("ó"), Qt::NoModifier);
            QTest::keyClicks(father, QStringLiteral("zef"));
            QTest::keyClick(father, Qt::Key_Return);
            EXPECT_EQ(marks->StateOfBox(father), ValueState::AiChecked);
            // A value the user types into an empty box (a second person) is typed.
            QLineEdit* comment = Box(w, "txtFDataA_1");
            QTest::mouseClick(comment, Qt::LeftButton);
            Type(comment, QStringLiteral("Łucja"));
            QTest::keyClick(comment, Qt::Key_Tab);
            EXPECT_EQ(marks->StateOfBox(comment), ValueState::Typed);
            // On to scan 2 (which stores scan 1), then the program is closed.
            ClickScanRow(w, 1);
            drop();
            ClickMenuItem(w, "mnuPlik", "mnuPlikZamknij");
            EXPECT_FALSE(w.isVisible());
        }
        drop();
        index = ReadAll(kIndex);
    }
};

// The index file with the times of the steps left out: the one thing two runs may differ in.
QList<IndexEntry> WithoutTimes(const QByteArray& bytes) {
    const QString path = QStringLiteral("compare.mero");
    WriteAll(path, bytes);
    QList<IndexEntry> entries = ReadIndexFile(path).entries;
    for (IndexEntry& e : entries)
        e.lastmod.clear();
    QFile::remove(path);
    return entries;
}

QStringList ToolLines(const QString& indexPath) {
    QProcess p;
    p.start(QStringLiteral(MERO_TOOL), {QStringLiteral("unit"), QStringLiteral("states"), indexPath});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST_F(ValueStatesWindow, StatesSurviveARestartAndTheIndexIsWhatItIsWithoutThem) {
    QByteArray without, with;
    ASSERT_NO_FATAL_FAILURE(Steps(true, without));
    EXPECT_FALSE(QFile::exists(StateFile()));
    ASSERT_NO_FATAL_FAILURE(Steps(false, with));
    ASSERT_TRUE(QFile::exists(StateFile()));

    // Same header, same size, same records: only the times of the steps differ between the runs.
    EXPECT_EQ(with.left(IndexBodyStart(with)), without.left(IndexBodyStart(without)));
    EXPECT_EQ(with.size(), without.size());
    EXPECT_EQ(WithoutTimes(with), WithoutTimes(without));

    // Started again: every state is where it was. A new run knows nothing of the batch's
    // uncertain lists, which live only while the program runs.
    AiBatchUncertainLists().clear();
    frmMain w;
    Open(w);
    const IndexState& s = w.indexState();
    const IndexEntry& first = s.table.at(0);
    ASSERT_EQ(first.data[0], QStringLiteral("Józef"));
    ValueStateBook& book = ValueStates();
    EXPECT_EQ(book.StateOf(first, QStringLiteral("prim_fname")), ValueState::AiChecked);
    EXPECT_EQ(book.StateOf(first, QStringLiteral("prim_ffname")), ValueState::AiChecked);
    EXPECT_EQ(book.StateOf(first, QStringLiteral("prim_flname")), ValueState::Ai);
    EXPECT_EQ(book.StateOf(first, QStringLiteral("osoba1.2")), ValueState::Ai);
    EXPECT_EQ(book.StateOf(first, QStringLiteral("osoba2.1")), ValueState::Typed);
    for (int i = 1; i < 3; ++i)
        for (const QString& tag : EntryValueTags(s.table.at(i)))
            EXPECT_EQ(book.StateOf(s.table.at(i), tag), ValueState::Ai) << i << tag.toStdString();

    // The form shows them: unchecked values yellow, the checked and typed ones plain.
    ValueStateMarks* marks = ValueStateMarks::Of(&w);
    QLineEdit* surname = Box(w, "txtDataA_1");
    EXPECT_EQ(marks->StateOfBox(surname), ValueState::Ai);
    EXPECT_EQ(BaseOf(surname), AiFormFill::FilledColor());
    for (const char* name : {"txtDataA_0", "txtDataA_4", "txtFDataA_1"})
        EXPECT_EQ(BaseOf(Box(w, name)), PlainOf(Box(w, name))) << name;
    EXPECT_EQ(marks->StateOfBox(Box(w, "txtFDataA_1")), ValueState::Typed);
    EXPECT_EQ(BaseOf(Box(w, "txtFDataA_0")), AiFormFill::FilledColor());

    // The scan list says how many values of each scan wait, as `mero-tool unit states` counts them.
    const QStringList lines = ToolLines(QDir::current().filePath(kIndex));
    EXPECT_TRUE(lines.contains(QStringLiteral("1\t1\tprim_ffname\tai-sprawdzone\tJózef")));
    EXPECT_TRUE(lines.contains(QStringLiteral("1\t1\tosoba2.1\twpisane\tŁucja")));
    ScanList* list = w.scanViewer()->List();
    for (int row = 0; row < 3; ++row) {
        const QString picnum = QString::number(row + 1) + QLatin1Char('\t');
        const int waiting = int(std::count_if(lines.begin(), lines.end(), [&](const QString& l) {
            return l.startsWith(picnum) && l.section(QLatin1Char('\t'), 3, 3) == QStringLiteral("ai");
        }));
        ASSERT_GT(waiting, 0);
        EXPECT_EQ(list->RowLines(row).fileLine, QStringLiteral("AI: %1 do sprawdzenia").arg(waiting)) << row;
    }
}

// The states' file damaged in every way the disk or another program can: the unit opens with
// every value of its index, the form shows them, and the log tells what was dropped.
TEST_F(ValueStatesWindow, ADamagedStatesFileOpensTheUnitWithEveryValue) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        bool scanOneKeepsStates;
    };
    const Case cases[] = {
        {"truncated",
         [] {
             const QByteArray b = ReadAll(StateFile());
             WriteAll(StateFile(), b.left(b.size() * 2 / 3 - 3));
         },
         true},
        {"garbage", [] { WriteAll(StateFile(), QByteArray(300, '\xfe') + "\r\n\t\t\t\r\n"); }, false},
        {"an entry removed from the index meanwhile",
         [] {
             // Scan 3's record is taken out of the index by another copy of the program.
             EntryTable t;
             for (IndexEntry e : Readfile(kIndex)) {
                 if (e.picnum == 3) {
                     e.data = {};
                     e.other_names.clear();
                     e.year.clear();
                 }
                 e.changed = true;
                 t.append(e);
             }
             ASSERT_TRUE(SaveIndexData(t));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewUnit(3);
        {
            frmMain w;
            Open(w);
            ReadAllScans(w, QStringLiteral("akty:1,akty:1,akty:1"), 3);
            ClickMenuItem(w, "mnuPlik", "mnuPlikZamknij");
        }
        ASSERT_TRUE(QFile::exists(StateFile()));
        c.damage();
        const QByteArray bytes = ReadAll(kIndex);
        const QList<IndexEntry> inFile = Readfile(kIndex);
        frmMain w;
        Open(w);
        const IndexState& s = w.indexState();
        ASSERT_EQ(s.table.size(), inFile.size());
        for (int i = 0; i < s.table.size(); ++i) {
            IndexEntry shown = s.table.at(i);
            shown.changed = inFile.at(i).changed;
            EXPECT_EQ(shown, inFile.at(i)) << i;
        }
        EXPECT_EQ(Box(w, "txtDataA_4")->text(), inFile.at(0).data[4]);
        EXPECT_EQ(ValueStateMarks::Of(&w)->StateOfBox(Box(w, "txtDataA_4")),
                  c.scanOneKeepsStates ? ValueState::Ai : ValueState::None);
        EXPECT_TRUE(
            FromAnsi(ReadAll(QStringLiteral("mero_http.log"))).contains(QStringLiteral("Stany pol: ")));
        ClickMenuItem(w, "mnuPlik", "mnuPlikZamknij");
        // Opening and closing left the index file as it was.
        EXPECT_EQ(ReadAll(kIndex), bytes);
    }
}

// The single reading (Ctrl+G) marks what it filled; the user's typing in the form, before and
// after, decides the rest; the states reach the file when the entry is stored.
TEST_F(ValueStatesWindow, TheSingleReadingMarksWhatItFilled) {
    SaveAiModel(QString::fromLatin1(kDefaultAiModel));
    ASSERT_TRUE(server->ConfigureAt(
        QStringLiteral("/_demo/gemini/canned"),
        {{QStringLiteral("text"), QStringLiteral(R"({"dziecko_imiona":"Józef","ojciec_imiona":"Piotr",)"
                                                 R"("rok":"1890","inne_osoby":[{"imiona":"Anna",)"
                                                 R"("nazwisko":"Sowa","opis":"chrzestna"}]})")}}));
    NewUnit(3);
    frmMain w;
    Open(w);
    ValueStateMarks* marks = ValueStateMarks::Of(&w);
    // The surname typed first stays typed: the reading fills only the empty boxes.
    QLineEdit* surname = Box(w, "txtDataA_1");
    QTest::mouseClick(surname, Qt::LeftButton);
    Type(surname, QStringLiteral("Żak"));
    EXPECT_EQ(marks->StateOfBox(surname), ValueState::Typed);
    notes.answers.enqueue(Notifier::Answer::No);
    QTest::keyClick(surname, Qt::Key_G, Qt::ControlModifier);
    QLineEdit* child = Box(w, "txtDataA_4");
    QLineEdit* father = Box(w, "txtDataA_0");
    ASSERT_EQ(child->text(), QStringLiteral("Józef"));
    EXPECT_EQ(marks->StateOfBox(child), ValueState::Ai);
    EXPECT_EQ(marks->StateOfBox(father), ValueState::Ai);
    EXPECT_EQ(marks->StateOfBox(w.indexForm()->YearBox()), ValueState::Ai);
    EXPECT_EQ(marks->StateOfBox(Box(w, "txtLDataA_0")), ValueState::Ai);
    EXPECT_EQ(marks->StateOfBox(surname), ValueState::Typed);
    // The father's name corrected; the godmother's surname cleared.
    QTest::mouseClick(father, Qt::LeftButton);
    QTest::keyClick(father, Qt::Key_End);
    Type(father, QStringLiteral(" Jan"));
    EXPECT_EQ(marks->StateOfBox(father), ValueState::AiChecked);
    QLineEdit* godmother = Box(w, "txtLDataA_0");
    QTest::mouseClick(godmother, Qt::LeftButton);
    QTest::keyClick(godmother, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(godmother, Qt::Key_Delete);
    EXPECT_EQ(marks->StateOfBox(godmother), ValueState::None);
    ClickScanRow(w, 1);

    const QStringList lines = ToolLines(QDir::current().filePath(kIndex));
    const QStringList expected = {
        QStringLiteral("1\t1\tyear\tai\t1890"),
        QStringLiteral("1\t1\tprim_ffname\tai-sprawdzone\tPiotr Jan"),
        QStringLiteral("1\t1\tprim_flname\twpisane\tŻak"),
        QStringLiteral("1\t1\tprim_fname\tai\tJózef"),
        QStringLiteral("1\t1\tosoba1.1\tai\tAnna"),
        QStringLiteral("1\t1\tosoba1.3\tai\tchrzestna"),
    };
    EXPECT_EQ(lines, expected);
}
