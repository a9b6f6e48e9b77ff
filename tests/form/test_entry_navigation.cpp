// Entries on a scan: ">" and "<" (and Shift+Right, Shift+Left), creating the next entry,
// the gap message, and "Połącz z kolejnym".
#include "FormFixture.h"

#include "form/EntryNavigation.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace mero;
using namespace mero::test;

namespace {

// Fixture for entry stepping. SetUp keeps mergeChecked in step with the form's setMergeCheck hook.
// Only the values 1 and 0 change the flag; any other merge value, such as 3, leaves the last state
// in place.
class EntryNavigation : public FormFixture {
protected:
    // The check mark of "Połącz z kolejnym" as the viewer's menu would show it.
    void SetUp() override {
        FormFixture::SetUp();
        form->Hooks().setMergeCheck = [this](qint16 merge) {
            if (merge == 1) mergeChecked = true;
            if (merge == 0) mergeChecked = false;
        };
    }
    // Table index of entry n on the same scan as row scanIndex, or -1 when that scan has no such
    // entry.
    int OnScan(int scanIndex, int n) { return FindEntryOnScan(state.table, Entry(scanIndex), n); }
    bool mergeChecked = false;
};

// Five single scans fill rows 0 to 4. AppendNextEntry adds rows at the end, numbered one above
// their source, so row 5 is entry 2 of scan 5 and row 6 is its entry 3. The lookup matches on scan
// and entry number, not on row position.
TEST(FindEntryOnScan, WalksTheTableFromTheStartForTheScanAndNumber) {
    EntryTable t;
    for (int i = 1; i <= 5; ++i)
        t.append(ScanEntry(i));
    const int second = AppendNextEntry(t, 4);
    const int third = AppendNextEntry(t, second);
    EXPECT_EQ(FindEntryOnScan(t, t[4], 1), 4);
    EXPECT_EQ(FindEntryOnScan(t, t[4], 2), second);
    EXPECT_EQ(FindEntryOnScan(t, t[second], 3), third);
    // Scan 4 has only entry 1, so entry 2 is not found.
    EXPECT_EQ(FindEntryOnScan(t, t[3], 2), -1);
    // A copy with the same tuple later in the table is never reached.
    t.append(t[second]);
    EXPECT_EQ(FindEntryOnScan(t, t[4], 2), second);
    // Another unit's scan with the same number is another scan.
    IndexEntry other = ScanEntry(5);
    // Only the unit differs from row 4, and that alone is enough to miss.
    other.jedn = QStringLiteral("9");
    EXPECT_EQ(FindEntryOnScan(t, other, 1), -1);
}

// Each case gives the current row, its entry number, its merge before the toggle, the expected
// merge after it, and whether the next row should end up as no-data. Only switching entry 1 on
// from 0 marks the next scan. Entry 2 and the last row leave their neighbours alone. A merge of 3
// is returned unchanged, and with no current entry the result is -1.
TEST(ToggleMerge, EntryOneMarksTheNextScanAsNoDataAndSwitchingOffKeepsIt) {
    const struct {
        int current;
        qint16 wpisnum;
        qint16 mergeBefore;
        int result;
        bool nextNoData;
    } cases[] = {{0, 1, 0, 1, true},  {0, 1, 1, 0, false}, {0, 2, 0, 1, false},
                 {2, 1, 0, 1, false}, {0, 1, 3, 3, false}, {-1, 1, 0, -1, false}};
    for (const auto& c : cases) {
        IndexState s;
        for (int i = 1; i <= 3; ++i)
            s.table.append(ScanEntry(i));
        s.currentEntry = c.current;
        // With currentEntry -1 there is no row to prepare, and the checks below are skipped for
        // the same reason.
        if (c.current >= 0) {
            s.table[c.current].wpisnum = c.wpisnum;
            s.table[c.current].merge = c.mergeBefore;
        }
        EXPECT_EQ(ToggleMerge(s), c.result);
        if (c.current >= 0) {
            EXPECT_EQ(s.table[c.current].merge, c.result);
            // The last row has no next scan to check.
            if (c.current + 1 < s.table.size()) {
                EXPECT_EQ(s.table[c.current + 1].nodata == 1, c.nextNoData);
            }
            // Toggling the merge must never mark the entry as edited.
            EXPECT_FALSE(s.table[c.current].changed);
        }
    }
}

// Scan 1 has a single entry here, so ">" appends entry 2 as row 3, at the table's end. The new
// entry copies picnum 1, year 1850, merge 1 and type kat_b from the entry shown. It is marked
// changed, the note shows its number, and the focus goes to the first box of set B.
TEST_F(EntryNavigation, NextOnTheLastEntryCreatesItAtTheEndAndLeavingItStoresIt) {
    IndexEntry first = ScanEntry(1, "kat_b", "1850");
    first.merge = 1;
    Open({first, ScanEntry(2), ScanEntry(3)});
    EXPECT_TRUE(form->NextButton()->isEnabled());
    EXPECT_FALSE(form->BackButton()->isEnabled());
    Next();
    ASSERT_EQ(state.table.size(), 4);
    EXPECT_EQ(state.currentEntry, 3);
    const IndexEntry& created = Entry(3);
    EXPECT_EQ(created.wpisnum, 2);
    EXPECT_EQ(created.picnum, 1);
    EXPECT_EQ(created.year, QStringLiteral("1850"));
    EXPECT_EQ(created.merge, 1);
    EXPECT_EQ(created.datatype, QStringLiteral("kat_b"));
    EXPECT_TRUE(created.changed);
    EXPECT_EQ(form->NoteLabel()->text(), QStringLiteral("2"));
    EXPECT_TRUE(form->BackButton()->isEnabled());
    EXPECT_TRUE(mergeChecked);
    EXPECT_TRUE(redrawnScans.isEmpty()); // same merge: the joined view stays
    EXPECT_TRUE(Box("txtDataB_0")->hasFocus());
    // Leaving it without typing stores it.
    Back();
    EXPECT_EQ(state.currentEntry, 0);
    // Leaving the new entry stores it even though it has no data: lastmod gets a 19-character
    // value and the age type is 0.
    EXPECT_EQ(Entry(3).lastmod.size(), 19);
    EXPECT_EQ(Entry(3).age_prim_type, 0);
    EXPECT_FALSE(EntryHasData(Entry(3)));
    EXPECT_FALSE(form->BackButton()->isEnabled());
}

// Entries 2 to 4 of scan 1 are spread across the table, with a scan 9 row between entries 3 and 4.
// ">" from entry 3 still opens entry 4 and adds no row.
TEST_F(EntryNavigation, NextOpensAnExistingEntryWhereverItLies) {
    Open({ScanEntry(1, "usc_a"), ScanEntry(2, "usc_a"), ScanEntry(3, "usc_a")});
    const int e2 = AppendNextEntry(state.table, 1);
    const int e3 = AppendNextEntry(state.table, e2);
    state.table.append(ScanEntry(9));
    const int e4 = AppendNextEntry(state.table, e3);
    Entry(e4).data[0] = QStringLiteral("Czwarty");
    Entry(e4).datatype = QStringLiteral("usc_a");
    const int size = state.table.size();
    state.currentEntry = e3;
    form->UpdateBoxes(Entry(e3));
    Next();
    EXPECT_EQ(state.currentEntry, e4);
    EXPECT_EQ(state.table.size(), size);
    EXPECT_EQ(Box("txtDataA_0")->text(), QStringLiteral("Czwarty"));
    EXPECT_EQ(form->NoteLabel()->text(), QStringLiteral("4"));
}

// Shift+Left on entry 1 does nothing and raises no message, because Back is disabled. Shift+Right
// acts like ">" and creates entry 2 as row 2.
TEST_F(EntryNavigation, ShiftArrowsStepLikeTheButtonsOnlyWhileEnabled) {
    Open({ScanEntry(1, "usc_c"), ScanEntry(2, "usc_c")});
    QTest::keyClick(Box("txtDataC_1"), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(state.currentEntry, 0);
    EXPECT_TRUE(notifier.calls.isEmpty());
    QTest::keyClick(Box("txtDataC_1"), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(state.table.size(), 3);
    EXPECT_EQ(state.currentEntry, 2);
    // Ctrl+Shift is no shortcut of the form.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(state.table.size(), 3);
    // From a button too, once only.
    form->NextButton()->setFocus();
    QTest::keyClick(form->NextButton(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(state.currentEntry, 0);
    EXPECT_FALSE(form->BackButton()->isEnabled());
}

// "<" from entry 3 looks up entry 2 by number, finds none, reports it once and stays put. ">" from
// entry 1 then appends entry 2 as row 3. The next ">" finds entry 3 at row 2, earlier in the
// table, and "<" from there now reaches row 3 with no new message.
TEST_F(EntryNavigation, AGapInTheNumbersIsReportedAndTheSecondEntryIsMadeAgain) {
    // A file kept entries 1 and 3 of scan 1; the empty entry 2 was not written.
    IndexEntry third = ScanEntry(1, "usc_a", "1850");
    third.wpisnum = 3;
    third.data[4] = QStringLiteral("Trzeci");
    Open({ScanEntry(1, "usc_a", "1850"), ScanEntry(2, "usc_a", "1850"), third});
    state.currentEntry = 2;
    form->UpdateBoxes(Entry(2));
    form->BackButton()->setEnabled(true);
    Entry(2).changed = false;
    Back();
    ASSERT_EQ(notifier.calls.size(), 1);
    EXPECT_EQ(notifier.calls[0].text, QStringLiteral("Błąd! Nie można odnaleźć poprzedniego wpisu"));
    EXPECT_EQ(notifier.calls[0].buttons, Notifier::Buttons::Ok);
    EXPECT_EQ(state.currentEntry, 2);
    EXPECT_EQ(Box("txtDataA_4")->text(), QStringLiteral("Trzeci"));
    EXPECT_TRUE(form->BackButton()->isEnabled());
    // From entry 1, ">" makes a new entry 2, and ">" again opens the existing entry 3.
    state.currentEntry = 0;
    form->UpdateBoxes(Entry(0));
    Next();
    EXPECT_EQ(state.currentEntry, 3);
    EXPECT_EQ(Entry(3).wpisnum, 2);
    Next();
    EXPECT_EQ(state.currentEntry, 2);
    EXPECT_EQ(Box("txtDataA_4")->text(), QStringLiteral("Trzeci"));
    Back();
    EXPECT_EQ(state.currentEntry, 3);
    EXPECT_EQ(notifier.calls.size(), 1);
}

// Merge on entry 1 of scan 4 (row 3) sets nodata on scan 5 (row 4) and asks for scan row 3 to be
// redrawn. The entry is not marked changed. Switching merge off leaves scan 5 as no-data.
TEST_F(EntryNavigation, MergeOnEntryOneJoinsTheNextScanAndMarksItNoData) {
    Open({ScanEntry(1, "usc_a"), ScanEntry(2, "usc_a"), ScanEntry(3, "usc_a"), ScanEntry(4, "usc_a"),
          ScanEntry(5, "usc_a")});
    state.currentEntry = 3;
    form->UpdateBoxes(Entry(3));
    Entry(3).changed = false;
    form->mnuPopMerge_Click();
    EXPECT_EQ(Entry(3).merge, 1);
    EXPECT_TRUE(mergeChecked);
    EXPECT_EQ(Entry(4).nodata, 1);
    EXPECT_EQ(redrawnScans, QList<int>{3});
    EXPECT_FALSE(Entry(3).changed);
    form->mnuPopMerge_Click();
    EXPECT_EQ(Entry(3).merge, 0);
    EXPECT_FALSE(mergeChecked);
    EXPECT_EQ(Entry(4).nodata, 1);
    EXPECT_EQ(redrawnScans, (QList<int>{3, 3}));
}

// Merge on the second entry changes only that row. After that, entry 1 (merge 0) and entry 2
// (merge 1) differ, so each step redraws, reporting the row it arrives at. A third entry copies
// merge 1 from entry 2, so stepping to it redraws nothing.
TEST_F(EntryNavigation, MergeOnEntryTwoChangesNoOtherEntryAndSteppingRedrawsTheView) {
    Open({ScanEntry(1, "usc_a"), ScanEntry(2, "usc_a")});
    Next();
    const int second = state.currentEntry;
    const QList<IndexEntry> before(state.table.begin(), state.table.end());
    form->mnuPopMerge_Click();
    EXPECT_EQ(Entry(second).merge, 1);
    for (int i = 0; i < state.table.size(); ++i) {
        if (i == second) continue;
        EXPECT_EQ(Entry(i), before[i]) << i;
    }
    redrawnScans.clear();
    // Entry 1 is single, entry 2 joined: each step draws the scan again.
    Back();
    EXPECT_EQ(redrawnScans, QList<int>{0});
    EXPECT_FALSE(mergeChecked);
    Next();
    EXPECT_EQ(redrawnScans, (QList<int>{0, second}));
    EXPECT_TRUE(mergeChecked);
    // A third entry copies the merge shown.
    Next();
    EXPECT_EQ(Shown().merge, 1);
    EXPECT_EQ(redrawnScans.size(), 2);
}

// No unit is opened, so no entry is shown and the merge command has nothing to act on.
TEST_F(EntryNavigation, MergeWithoutAShownEntryDoesNothing) {
    form->mnuPopMerge_Click();
    EXPECT_TRUE(redrawnScans.isEmpty());
    EXPECT_TRUE(notifier.calls.isEmpty());
}

} // namespace
