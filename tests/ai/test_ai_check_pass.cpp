// "Sprawdź pola AI" through the real main window against the demo server's Gemini: the pass
// walks only the values the AI read and nobody checked, scan by scan and entry by entry, with
// Enter (confirm, or keep a correction), Tab (later) and Esc (end), and says what was done.
#include "ValueStatesFixture.h"
#include "ai/ui/AiCheckPass.h"
#include "ai/ui/ValueStateMarks.h"
#include "app/ui/frmMain.h"
#include "form/FormBinding.h"
#include "form/ui/DataForm.h"
#include "form/ui/FieldSet.h"
#include "model/IndexFile.h"
#include "model/ValueStates.h"
#include "viewer/ui/MainStatusBar.h"
#include "viewer/ui/Viewer.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

using namespace mero;
using namespace mero::test;

namespace {

class CheckPass : public ValueStatesFixture {
protected:
    static AiCheckPass* PassOf(frmMain& w) {
        return w.findChild<AiCheckPass*>(QStringLiteral("aiCheckPass"));
    }
    static QString Status(frmMain& w) { return w.scanViewer()->StatusBar()->StatusText(); }
    // The shortcut, typed where the focus is.
    static void StartByKey(frmMain& w) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : static_cast<QWidget*>(&w), Qt::Key_G,
                        Qt::ControlModifier | Qt::ShiftModifier);
    }
    static const IndexEntry& Shown(frmMain& w) {
        return w.indexState().table.at(w.indexState().currentEntry);
    }
    static QWidget* Focused() { return QApplication::focusWidget(); }
};

} // namespace

TEST(CheckPassSummary, SaysHowManyInPolish) {
    const struct {
        int confirmed, corrected;
        const char* text;
    } cases[] = {
        {35, 6, "Sprawdzono 41 pól: 35 potwierdzonych, 6 poprawionych"},
        {1, 0, "Sprawdzono 1 pole: 1 potwierdzone, 0 poprawionych"},
        {2, 1, "Sprawdzono 3 pola: 2 potwierdzone, 1 poprawione"},
        {20, 2, "Sprawdzono 22 pola: 20 potwierdzonych, 2 poprawione"},
        {10, 2, "Sprawdzono 12 pól: 10 potwierdzonych, 2 poprawione"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AiCheckPass::SummaryText(c.confirmed, c.corrected), QString::fromUtf8(c.text));
}

TEST_F(CheckPass, WalksOnlyTheUncheckedValuesInScanAndEntryOrder) {
    NewUnit(3);
    frmMain w;
    Open(w);
    ReadAllScans(w, QStringLiteral("akty:1,akty:2,akty:1"), 3);
    IndexState& s = w.indexState();
    // One value of scan 1 was confirmed before the pass: the pass leaves it out.
    QLineEdit* child = Box(w, "txtDataA_4");
    QTest::mouseClick(child, Qt::LeftButton);
    QTest::keyClick(child, Qt::Key_Return);
    const int total = ValueStates().UncheckedTotal(s.table);
    ASSERT_GT(total, 10);

    StartByKey(w);
    AiCheckPass* pass = PassOf(w);
    ASSERT_TRUE(pass->Running());
    EXPECT_EQ(pass->Total(), total);
    EXPECT_EQ(Status(w), QStringLiteral("Sprawdzanie AI: 1 z %1").arg(total));
    EXPECT_EQ(Shown(w).picnum, 1);
    EXPECT_EQ(Focused(), pass->Box());
    EXPECT_NE(Focused(), child);

    // Enter confirms the first value.
    QWidget* first = Focused();
    const QString firstText = static_cast<QLineEdit*>(first)->text();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(ValueStates().StateOf(s.table.at(0), EntryValueTags(s.table.at(0)).first()),
              ValueState::AiChecked);
    EXPECT_EQ(Status(w), QStringLiteral("Sprawdzanie AI: 2 z %1").arg(total));
    // The second is typed over (the whole value is selected) and kept with Enter.
    auto* second = qobject_cast<QLineEdit*>(Focused());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->selectedText(), second->text());
    Type(second, QStringLiteral("Żółkiewski"));
    QTest::keyClick(second, Qt::Key_Return);
    // The third is left for later with Tab.
    QWidget* third = Focused();
    QTest::keyClick(third, Qt::Key_Tab);
    EXPECT_EQ(Status(w), QStringLiteral("Sprawdzanie AI: 4 z %1").arg(total));

    // Enter on and on: scan 1, then scan 2's entries 1 and 2, then scan 3; Esc there.
    QList<QPair<int, int>> visited{{Shown(w).picnum, Shown(w).wpisnum}};
    int enters = 1;
    while (pass->Running() && Shown(w).picnum < 3) {
        QTest::keyClick(Focused(), Qt::Key_Return);
        ++enters;
        if (visited.last() != qMakePair(int(Shown(w).picnum), int(Shown(w).wpisnum)))
            visited.append({Shown(w).picnum, Shown(w).wpisnum});
    }
    ASSERT_TRUE(pass->Running());
    const QList<QPair<int, int>> order{{1, 1}, {2, 1}, {2, 2}, {3, 1}};
    EXPECT_EQ(visited, order);
    notes.calls.clear();
    QTest::keyClick(Focused(), Qt::Key_Escape);
    EXPECT_FALSE(pass->Running());
    ASSERT_EQ(notes.calls.size(), 1);
    const QString summary = AiCheckPass::SummaryText(enters, 1);
    EXPECT_EQ(notes.calls[0].text, summary);
    EXPECT_EQ(Status(w), summary);
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Sprawdzono %1 ").arg(enters + 1)));

    // The correction is in the index and checked; the skipped value still waits.
    const QList<IndexEntry> saved = Readfile(IndexPath());
    const IndexEntry& scanOne = saved.at(0);
    bool corrected = false;
    for (const QString& tag : EntryValueTags(scanOne))
        if (EntryValueText(scanOne, tag) == QStringLiteral("Żółkiewski")) {
            corrected = true;
            EXPECT_EQ(ValueStates().StateOf(scanOne, tag), ValueState::AiChecked);
        }
    EXPECT_TRUE(corrected);
    EXPECT_EQ(ValueStates().StateOf(s.table.at(0), QStringLiteral("prim_fname")), ValueState::AiChecked);
    EXPECT_EQ(ValueStateMarks::Of(&w)->StateOfBox(third), ValueState::Ai);
    // Once more: the pass starts at the value left for later.
    StartByKey(w);
    ASSERT_TRUE(pass->Running());
    EXPECT_EQ(pass->Total(), total - enters - 1);
    EXPECT_EQ(Shown(w).picnum, 1);
    EXPECT_EQ(Focused(), third);
    QTest::keyClick(Focused(), Qt::Key_Escape);
    (void)firstText;
}

// The measure: keystrokes per confirmed value over a generated unit of 20 scans and 60 records,
// against walking the same records with Tab. Printed for the notes; the pass goes from value to
// value with no mouse.
TEST_F(CheckPass, KeystrokesPerConfirmedValueOnSixtyRecords) {
    NewUnit(20);
    frmMain w;
    Open(w);
    QString steps;
    for (int i = 0; i < 20; ++i)
        steps += (i ? QStringLiteral(",") : QString()) + QStringLiteral("akty:3");
    ReadAllScans(w, steps, 20);
    IndexState& s = w.indexState();
    const int total = ValueStates().UncheckedTotal(s.table);
    // Walking with Tab: from the first box of each record to its last AI value, then to the next.
    int tabWalk = 0;
    for (const IndexEntry& e : s.table) {
        const auto group = ShownFieldGroup(e.datatype);
        if (!group || !EntryHasData(e)) continue;
        const QList<QWidget*> chain = w.indexForm()->Set(*group)->TabChain();
        const int slots = w.indexForm()->Set(*group)->SlotCount();
        int last = 0;
        for (int slot = 0; slot < slots; ++slot)
            if (!e.data[slot].isEmpty())
                last = std::max(last, int(chain.indexOf(w.indexForm()->Set(*group)->Box(slot))));
        tabWalk += last + 1;
    }

    int keys = 1;
    StartByKey(w);
    AiCheckPass* pass = PassOf(w);
    ASSERT_TRUE(pass->Running());
    while (pass->Running()) {
        ASSERT_NE(Focused(), nullptr);
        QTest::keyClick(Focused(), Qt::Key_Return);
        ++keys;
        ASSERT_LE(keys, total + 1);
    }
    EXPECT_EQ(ValueStates().UncheckedTotal(s.table), 0);
    const double perValue = double(keys) / total;
    std::cout << "pass: " << keys << " keys for " << total << " confirmed values (" << perValue
              << " per value); Tab walk over the same records: " << tabWalk << " keys ("
              << double(tabWalk) / total << " per value)\n";
    EXPECT_LE(perValue, 1.2);
}
