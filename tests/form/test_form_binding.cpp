// The data form bound to entries: typing, storing, showing back, the rules of what marks an
// entry changed, "Brak danych", the year box and the carry-over to a new entry.
#include "FormFixture.h"

#include "form/EntryNavigation.h"
#include "form/ui/FieldSet.h"
#include "form/ui/PersonGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace mero;
using namespace mero::test;

namespace {

// Uses FormFixture unchanged.
class FormBinding : public FormFixture {};

// Before Open, every header control is disabled and no field set is visible, yet the type list
// already holds one row per DocTypes entry.
TEST_F(FormBinding, NothingCanBeTypedBeforeAUnitIsOpen) {
    EXPECT_FALSE(form->TypeList()->isEnabled());
    EXPECT_FALSE(form->YearBox()->isEnabled());
    EXPECT_FALSE(form->NoDataBox()->isEnabled());
    EXPECT_FALSE(form->NextButton()->isEnabled());
    EXPECT_FALSE(form->BackButton()->isEnabled());
    EXPECT_EQ(form->VisibleSet(), nullptr);
    EXPECT_EQ(form->TypeList()->count(), DocTypes().size());
    EXPECT_EQ(form->LanguageList()->toolTip(),
              QStringLiteral("Język podpowiadanych imion i słów w słowniku"));
}

// The age "1,5" in the years row (row 0) is stored as 47336400 seconds, which is 1.5 × 31557600, a
// year of 365.25 days of 86400 s. Entry 2's "3" in row 3 is stored as 259200 = 3 × 86400, with
// age_prim_type set to the row chosen.
TEST_F(FormBinding, AgeInYearsIsStoredAsSecondsAndShownBackWithTheDecimalComma) {
    Open({ScanEntry(1, "usc_b", "1850"), ScanEntry(2, "usc_b", "1850")});
    TypeInto(Box("txtDataB_2"), QStringLiteral("1,5"));
    EXPECT_TRUE(Entry(0).changed);
    EXPECT_EQ(Find<QComboBox>("cmbDataB_0")->currentText(), QStringLiteral("lat"));
    QTest::keyClick(Box("txtDataB_2"), Qt::Key_Right, Qt::ShiftModifier); // to entry 2, stores entry 1
    EXPECT_EQ(Entry(0).data[2], QStringLiteral("47336400"));
    EXPECT_EQ(Entry(0).age_prim_type, 0);
    // Another age is shown meanwhile; entry 1 comes back as typed.
    TypeInto(Box("txtDataB_2"), QStringLiteral("3"));
    ChooseInList(Find<QComboBox>("cmbDataB_0"), 3);
    QTest::keyClick(Box("txtDataB_0"), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(state.currentEntry, 0);
    EXPECT_EQ(Box("txtDataB_2")->text(), QStringLiteral("1,5"));
    EXPECT_EQ(Find<QComboBox>("cmbDataB_0")->currentIndex(), 0);
    const int second = FindEntryOnScan(state.table, Entry(0), 2);
    EXPECT_EQ(Entry(second).data[2], QStringLiteral("259200"));
    EXPECT_EQ(Entry(second).age_prim_type, 3);
}

// A year of birth of 1820 in a record dated 1850 is stored as an age of 30 years: 30 × 31557600 =
// 946728000, with type 6, the list row. When shown back, it is turned into 1820 again.
TEST_F(FormBinding, YearOfBirthIsStoredAsTheAgeInTheRecordsYear) {
    Open({ScanEntry(1, "usc_c", "1850")});
    TypeInto(Box("txtDataC_2"), QStringLiteral("1820"));
    ChooseInList(Find<QComboBox>("cmbDataC_0"), 6);
    EXPECT_EQ(Find<QComboBox>("cmbDataC_0")->currentText(), QStringLiteral("rok. ur."));
    form->StoreBoxes(0);
    EXPECT_EQ(Entry(0).data[2], QStringLiteral("946728000"));
    EXPECT_EQ(Entry(0).age_prim_type, 6);
    form->ResetAgeUnits();
    form->UpdateBoxes(Entry(0));
    EXPECT_EQ(Box("txtDataC_2")->text(), QStringLiteral("1820"));
    EXPECT_EQ(Find<QComboBox>("cmbDataC_0")->currentIndex(), 6);
    EXPECT_TRUE(notifier.calls.isEmpty());
}

// Runs once with an empty year and once with "ok.". Choosing the year-of-birth row warns at once,
// and only once. Storing leaves data[2] empty and counts one unconverted age. Once 1850 is given,
// the next store converts the age to 946728000 and the count drops back to 0.
TEST_F(FormBinding, YearOfBirthWithoutAYearIsToldAtOnceAndKeptUntilTheYearIsGiven) {
    const QString warning = QStringLiteral(
        "Podano nieprawidłowy rok!\r\nRok urodzenia zostaje w polu wieku, dopóki nie wpiszesz roku wpisu "
        "w polu \"rok\".");
    for (const QString& year : QStringList{QString(), QStringLiteral("ok.")}) {
        SCOPED_TRACE(year.toStdString());
        notifier.calls.clear();
        Open({ScanEntry(1, "usc_c"), ScanEntry(2, "usc_c")});
        form->YearBox()->clear();
        if (!year.isEmpty()) TypeInto(form->YearBox(), year);
        TypeInto(Box("txtDataC_2"), QStringLiteral("1820"));
        ChooseInList(Find<QComboBox>("cmbDataC_0"), 6);
        // Told while still at the entry, once.
        ASSERT_EQ(notifier.calls.size(), 1);
        EXPECT_EQ(notifier.calls[0].text, warning);
        EXPECT_EQ(notifier.calls[0].title, QStringLiteral("Błąd"));
        Next();
        EXPECT_EQ(Entry(0).data[2], QString());
        EXPECT_EQ(form->UnconvertedAges(), 1);
        Back();
        // The typed year of birth is still there, and converted once the year is given.
        EXPECT_EQ(Box("txtDataC_2")->text(), QStringLiteral("1820"));
        EXPECT_EQ(Find<QComboBox>("cmbDataC_0")->currentIndex(), 6);
        form->YearBox()->clear();
        TypeInto(form->YearBox(), QStringLiteral("1850"));
        Next();
        EXPECT_EQ(Entry(0).data[2], QStringLiteral("946728000"));
        EXPECT_EQ(Entry(0).age_prim_type, 6);
        EXPECT_EQ(form->UnconvertedAges(), 0);
        EXPECT_EQ(notifier.calls.size(), 1);
    }
}

// In each case the stored age cannot be shown: type 6 with no year or with year "1", negative
// seconds, or a unit of 9 or -3. The box stays empty, a status text explains why, and edits to
// other fields leave the stored age as it was. A new "2" in row 3 replaces it with 172800 = 2 ×
// 86400.
TEST_F(FormBinding, AnAgeThatCannotBeShownIsNeverShownAsSecondsAndKeptUntilANewOneIsTyped) {
    const struct {
        const char* secs;
        int type;
        const char* year;
    } cases[] = {
        {"946728000", 6, ""}, {"946728000", 6, "1"}, {"-5", -1, "1850"},
        {"100", 9, "1850"},   {"100", -3, "1850"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secs);
        IndexEntry e = ScanEntry(1, "usc_c", QString::fromLatin1(c.year));
        e.data[2] = QString::fromLatin1(c.secs);
        e.age_prim_type = qint16(c.type);
        statusTexts.clear();
        Open({e, ScanEntry(2, "usc_c", "1850")});
        form->YearBox()->setText(QString::fromLatin1(c.year));
        Entry(0).changed = false;
        EXPECT_EQ(Box("txtDataC_2")->text(), QString());
        EXPECT_TRUE(statusTexts.contains(QStringLiteral("Zapisanego wieku nie da się tu pokazać; zostaje we "
                                                        "wpisie bez zmian, dopóki nie wpiszesz nowego.")));
        // Another field typed: the age stays as it was.
        TypeInto(Box("txtDataC_0"), QStringLiteral("Jan"));
        Next();
        EXPECT_EQ(Entry(0).data[0], QStringLiteral("Jan"));
        EXPECT_EQ(Entry(0).data[2], QString::fromLatin1(c.secs));
        EXPECT_EQ(Entry(0).age_prim_type, c.type);
        Back();
        EXPECT_EQ(Box("txtDataC_2")->text(), QString());
        // A new age replaces it.
        TypeInto(Box("txtDataC_2"), QStringLiteral("2"));
        ChooseInList(Find<QComboBox>("cmbDataC_0"), 3);
        Next();
        EXPECT_EQ(Entry(0).data[2], QStringLiteral("172800"));
        EXPECT_EQ(Entry(0).age_prim_type, 3);
    }
}

// Stored seconds, stored unit type, the expected box text, and the expected row of the unit list.
struct ShownAgeCase {
    const char* secs;
    int unit;
    const char* shown;
    int list;
};

class ShownAge : public FormFixture, public ::testing::WithParamInterface<ShownAgeCase> {};

TEST_P(ShownAge, StoredSecondsAreShownInTheUnitThatFits) {
    const ShownAgeCase& c = GetParam();
    IndexEntry e = ScanEntry(1, "usc_c", "1850");
    e.data[2] = QString::fromLatin1(c.secs);
    e.age_prim_type = qint16(c.unit);
    Open({e});
    EXPECT_EQ(Box("txtDataC_2")->text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(Find<QComboBox>("cmbDataC_0")->currentIndex(), c.list);
}

// With unit -1 the row is picked from the size. For example, 90 s shows as "1,5" in row 5, and
// 7776000 s (90 days) shows as "3" in row 1. Empty seconds show an empty box in row 0 even when
// the unit is 4.
INSTANTIATE_TEST_SUITE_P(Ages, ShownAge,
                         ::testing::Values(ShownAgeCase{"5000000000000", 0, "1,83", 3},
                                           ShownAgeCase{"45", -1, "0", 5}, ShownAgeCase{"90", -1, "1,5", 5},
                                           ShownAgeCase{"7776000", -1, "3", 1}, ShownAgeCase{"", 4, "", 0}));

// The type reg_d shows set GroupREG, named frmData_4. Every lower set stays hidden, and the focus
// starts in its first box.
TEST_F(FormBinding, RegistrationBookShowsItsOwnSet) {
    Open({ScanEntry(1, "reg_d", "1900")});
    EXPECT_EQ(form->VisibleSet(), form->Set(GroupREG));
    EXPECT_EQ(form->VisibleSet()->objectName(), QStringLiteral("frmData_4"));
    EXPECT_EQ(form->TypeList()->currentText(), QStringLiteral("Inne - księga meldunkowa"));
    for (int g = 0; g < GroupREG; ++g)
        EXPECT_FALSE(form->Set(g)->isVisible());
    EXPECT_TRUE(Box("txtDataREG_0")->hasFocus());
}

// An entry with no type takes the type shown, usc_a in row 0, without being marked. A row picked
// by the user is written at once and marks the entry. Entry 2 then takes usc_c, the type still
// shown, and stays unmarked.
TEST_F(FormBinding, AnEmptyEntryTakesTheTypeShownAndTheUsersChoiceAtOnce) {
    Open({ScanEntry(1), ScanEntry(2)});
    EXPECT_EQ(Entry(0).datatype, QStringLiteral("usc_a"));
    EXPECT_FALSE(Entry(0).changed);
    ChooseInList(form->TypeList(), 2);
    EXPECT_EQ(Entry(0).datatype, QStringLiteral("usc_c"));
    EXPECT_TRUE(Entry(0).changed);
    EXPECT_EQ(form->VisibleSet(), form->Set(GroupC));
    // The program's own choice of a row marks nothing.
    state.currentEntry = 1;
    form->UpdateBoxes(Entry(1));
    EXPECT_EQ(Entry(1).datatype, QStringLiteral("usc_c"));
    EXPECT_FALSE(Entry(1).changed);
    form->StoreBoxes(1);
    EXPECT_EQ(Entry(1).datatype, QStringLiteral("usc_c"));
}

// For the unknown code "xyz", no set is shown and no row is selected, and the placeholder names
// the code. Storing, even when forced, leaves the entry equal to what was read. A new entry takes
// usc_b, the last known type. Choosing row 1 moves data[0] into set B's box and keeps other_names.
TEST_F(FormBinding, AnUnknownTypeKeepsItsCodeAndFieldsUntilTheUserChoosesAType) {
    IndexEntry odd = ScanEntry(2, "xyz", "1850");
    odd.data[0] = QStringLiteral("Jan");
    odd.data[2] = QStringLiteral("788940000");
    odd.other_names = QStringLiteral("<person>Anna<col>Nowak<col>matka");
    Open({ScanEntry(1, "usc_b", "1850"), odd});
    state.currentEntry = 1;
    form->UpdateBoxes(Entry(1));
    // No set to type into, and the code is named in the list.
    EXPECT_EQ(form->VisibleSet(), nullptr);
    EXPECT_EQ(form->TypeList()->currentIndex(), -1);
    EXPECT_EQ(form->TypeList()->placeholderText(), QStringLiteral("nieznany rodzaj: xyz"));
    // Passing through stores nothing over it, also when a store is forced.
    form->StoreBoxes(1);
    EXPECT_EQ(Entry(1), odd);
    Next();
    // A new entry takes the last known type.
    EXPECT_EQ(Shown().datatype, QStringLiteral("usc_b"));
    Back();
    ASSERT_EQ(state.currentEntry, 1);
    EXPECT_EQ(Entry(1), odd);
    // A type chosen by the user brings the fields into its set.
    ChooseInList(form->TypeList(), 1);
    EXPECT_EQ(Box("txtDataB_0")->text(), QStringLiteral("Jan"));
    form->StoreBoxes(1);
    EXPECT_EQ(Entry(1).datatype, QStringLiteral("usc_b"));
    EXPECT_EQ(Entry(1).data[0], QStringLiteral("Jan"));
    EXPECT_EQ(Entry(1).other_names, odd.other_names);
}

// TypeInto adds to the box's text, so three rounds give "JanJanJan". Slot 6, hidden in set A, and
// slot 10, beyond the set, come through every store unchanged.
TEST_F(FormBinding, HiddenSlotOfSetASurvivesEveryStore) {
    IndexEntry e = ScanEntry(1, "kat_a", "1850");
    e.data[6] = QStringLiteral("z pliku");
    e.data[10] = QStringLiteral("poza zestawem");
    Open({e});
    EXPECT_FALSE(Box("txtDataA_6")->isVisible());
    for (int i = 0; i < 3; ++i) {
        TypeInto(Box("txtDataA_0"), QStringLiteral("Jan"));
        Next();
        Back();
    }
    EXPECT_EQ(Entry(0).data[0], QStringLiteral("JanJanJan"));
    EXPECT_EQ(Entry(0).data[6], QStringLiteral("z pliku"));
    EXPECT_EQ(Entry(0).data[10], QStringLiteral("poza zestawem"));
}

// Checking "Brak danych" marks the entry and disables the set's boxes, person grid and scroll bar.
// The type list, year box, ">" and the check box itself stay usable. The texts typed are kept and
// stored, including the person description "świadek".
TEST_F(FormBinding, NoDataGreysTheSetButNotTheHeaderAndKeepsTheTexts) {
    Open({ScanEntry(1, "usc_a", "1850"), ScanEntry(2, "usc_a", "1850")});
    TypeInto(Box("txtDataA_0"), QStringLiteral("Piotr"));
    TypeInto(Box("txtNDataA_0"), QStringLiteral("świadek"));
    Entry(0).changed = false;
    QTest::mouseClick(form->NoDataBox(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(6, form->NoDataBox()->height() / 2));
    ASSERT_TRUE(form->NoDataBox()->isChecked());
    EXPECT_TRUE(Entry(0).changed);
    FieldSet* set = form->Set(GroupA);
    for (const char* name : {"txtDataA_0", "txtDataA_4", "txtDataA_5", "txtFDataA_0", "txtNDataA_1",
                             "vsbODataA", "picCODataA", "lblODataA_0"})
        EXPECT_FALSE(set->findChild<QWidget*>(QLatin1String(name))->isEnabled()) << name;
    for (QWidget* w : {static_cast<QWidget*>(form->TypeList()), static_cast<QWidget*>(form->YearBox()),
                       static_cast<QWidget*>(form->NextButton()), static_cast<QWidget*>(form->NoDataBox())})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    Next();
    EXPECT_EQ(Entry(0).nodata, 1);
    EXPECT_EQ(Entry(0).data[0], QStringLiteral("Piotr"));
    EXPECT_EQ(Entry(0).other_names, QStringLiteral("<person><col><col>świadek"));
    // The new entry has data again.
    EXPECT_FALSE(form->NoDataBox()->isChecked());
    EXPECT_TRUE(Box("txtDataA_0")->isEnabled());
}

// The hint appears on leaving the year box only when the year is not four digits and the entry is
// not marked no-data. The typed text is never altered.
TEST_F(FormBinding, YearHintAppearsForAYearThatIsNotFourDigits) {
    const struct {
        const char* typed;
        bool noData;
        bool hint;
    } cases[] = {{"185", false, true}, {"1850", false, false}, {"18a5", false, true}, {"185", true, false}};
    for (const auto& c : cases) {
        Open({ScanEntry(1, "usc_a")});
        statusTexts.clear();
        if (c.noData) form->NoDataBox()->setChecked(true);
        form->YearBox()->clear();
        TypeInto(form->YearBox(), QString::fromLatin1(c.typed));
        QTest::keyClick(form->YearBox(), Qt::Key_Tab);
        EXPECT_FALSE(form->YearBox()->hasFocus());
        EXPECT_EQ(form->YearBox()->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(statusTexts, c.hint ? QStringList{QStringLiteral("Podaj rok w formacie RRRR (np. 1850)")}
                                      : QStringList())
            << c.typed;
    }
    // The hint goes once the year is mended, and does not stay for later scans.
    Open({ScanEntry(1, "usc_a"), ScanEntry(2, "usc_a")});
    form->YearBox()->clear();
    TypeInto(form->YearBox(), QStringLiteral("185"));
    QTest::keyClick(form->YearBox(), Qt::Key_Tab);
    ASSERT_EQ(statusTexts.value(statusTexts.size() - 1),
              QStringLiteral("Podaj rok w formacie RRRR (np. 1850)"));
    // Adding "0" to "185" gives 1850, which clears the hint.
    TypeInto(form->YearBox(), QStringLiteral("0"));
    EXPECT_EQ(statusTexts.value(statusTexts.size() - 1), QString());
    TypeInto(form->YearBox(), QString());
    form->YearBox()->setText(QStringLiteral("18"));
    QTest::keyClick(form->YearBox(), Qt::Key_Tab);
    ASSERT_EQ(statusTexts.value(statusTexts.size() - 1),
              QStringLiteral("Podaj rok w formacie RRRR (np. 1850)"));
    // Moving to another entry clears a hint left from this one.
    Next();
    EXPECT_EQ(statusTexts.value(statusTexts.size() - 1), QString());
}

// Entry 2 has no year and no type. Shown after entry 1, it takes year 1850, type usc_b and the
// second unit row 2 without being marked. The store then writes them, along with lastmod.
TEST_F(FormBinding, YearAndUnitsCarryOverToAnEntryThatLeavesThemEmpty) {
    Open({ScanEntry(1, "usc_b", "1850"), ScanEntry(2)});
    ChooseInList(Find<QComboBox>("cmbDataB_1"), 2);
    Entry(0).changed = false;
    state.currentEntry = 1;
    form->UpdateBoxes(Entry(1));
    EXPECT_EQ(form->YearBox()->text(), QStringLiteral("1850"));
    EXPECT_EQ(Find<QComboBox>("cmbDataB_1")->currentIndex(), 2);
    // Showing it marks nothing: the year box was not changed.
    EXPECT_FALSE(Entry(1).changed);
    form->StoreBoxes(1);
    EXPECT_EQ(Entry(1).year, QStringLiteral("1850"));
    EXPECT_EQ(Entry(1).datatype, QStringLiteral("usc_b"));
    EXPECT_EQ(Entry(1).age_prim_type, 0);
    EXPECT_EQ(Entry(1).age_sec_type, 2);
    EXPECT_EQ(Entry(1).lastmod.size(), 19);
}

// Only the user's edits mark an entry. Writes made by the program into unfocused boxes do not, and
// neither do writes made while the form loads. The year box is the exception: any change to it
// marks the entry.
TEST_F(FormBinding, WhatMarksTheShownEntryChanged) {
    Open({ScanEntry(1, "usc_a", "1850"), ScanEntry(2, "usc_a", "1851")});
    // Showing an entry is no edit of it, whatever its year.
    state.currentEntry = 1;
    form->UpdateBoxes(Entry(1));
    EXPECT_FALSE(Entry(1).changed);
    // The program writing into a box without the focus marks nothing.
    form->Set(GroupA)->SetBoxText(3, QStringLiteral("Nowak"));
    form->Set(GroupA)->Persons()->Box(1, PersonGrid::Surname)->setText(QStringLiteral("Kot"));
    EXPECT_FALSE(Entry(1).changed);
    // Typing into a person box does.
    TypeInto(Box("txtLDataA_1"), QStringLiteral("a"));
    EXPECT_TRUE(Entry(1).changed);
    Entry(1).changed = false;
    // The program's writes into a focused person box while it loads do not.
    form->SetFormLoading(true);
    Box("txtLDataA_1")->setText(QStringLiteral("Lis"));
    form->SetFormLoading(false);
    EXPECT_FALSE(Entry(1).changed);
    // The year box marks the entry wherever the focus is.
    form->YearBox()->setText(QStringLiteral("1852"));
    EXPECT_TRUE(Entry(1).changed);
    Entry(1).changed = false;
    // The comment box.
    TypeInto(Find("txtDataA_5"), QStringLiteral("x"));
    EXPECT_TRUE(Entry(1).changed);
}

// A tab pasted into a line edit becomes a space. Return in the comment is stored as "\r\n" and
// shown back as "\n". The pasted given name fills the first person of other_names.
TEST_F(FormBinding, TabsTypedOrPastedBecomeSpacesAndLineBreaksSurvive) {
    Open({ScanEntry(1, "usc_d")});
    QApplication::clipboard()->setText(QStringLiteral("a\tb"));
    TypeInto(Box("txtFDataD_0"), QString());
    QTest::keyClick(Box("txtFDataD_0"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Box("txtFDataD_0")->text(), QStringLiteral("a b"));
    auto* comment = Find<QPlainTextEdit>("txtDataD_0");
    TypeInto(comment, QStringLiteral("pierwszy"));
    QTest::keyClick(comment, Qt::Key_Return);
    TypeText(comment, QStringLiteral("drugi "));
    QTest::keyClick(comment, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(comment->hasFocus());
    form->StoreBoxes(0);
    EXPECT_EQ(Entry(0).data[0], QStringLiteral("pierwszy\r\ndrugi a b"));
    EXPECT_EQ(Entry(0).other_names, QStringLiteral("<person>a b<col><col>"));
    // Tab in the comment moves on instead of typing a tab.
    comment->setFocus();
    QTest::keyClick(comment, Qt::Key_Tab);
    EXPECT_FALSE(comment->hasFocus());
    form->UpdateBoxes(Entry(0));
    EXPECT_EQ(comment->toPlainText(), QStringLiteral("pierwszy\ndrugi a b"));
}

// The text "<col>" typed into a box is turned into "< col >" both in the box and in the store, so
// it cannot split a stored person. Two filled persons leave the grid with 3 rows.
TEST_F(FormBinding, OtherPersonsSurviveAStoreAndAReload) {
    Open({ScanEntry(1, "ewa_b", "1850"), ScanEntry(2, "ewa_b", "1850")});
    TypeInto(Box("txtFDataB_0"), QStringLiteral("Anna"));
    TypeInto(Box("txtLDataB_0"), QStringLiteral("Kowalska"));
    TypeInto(Box("txtNDataB_1"), QStringLiteral("a<col>b"));
    form->StoreBoxes(0);
    EXPECT_EQ(Entry(0).other_names,
              QStringLiteral("<person>Anna<col>Kowalska<col><person><col><col>a< col >b"));
    EXPECT_EQ(Box("txtNDataB_1")->text(), QStringLiteral("a< col >b"));
    Next();
    EXPECT_EQ(Box("txtFDataB_0")->text(), QString());
    Back();
    EXPECT_EQ(Box("txtFDataB_0")->text(), QStringLiteral("Anna"));
    EXPECT_EQ(Box("txtNDataB_1")->text(), QStringLiteral("a< col >b"));
    PersonGrid* grid = form->Set(GroupB)->Persons();
    EXPECT_EQ(grid->RowCount(), 3);
}

// Three stored persons give four rows: the last row is empty. The grid is scrolled down by one row
// height.
TEST_F(FormBinding, ThreePersonsFillFourRowsAndAllAreStoredAgain) {
    IndexEntry e = ScanEntry(1, "usc_c", "1850");
    e.other_names = QStringLiteral("<person>A<col>B<col>C<person>D<col>E<col>F<person>G<col>H<col>I");
    Open({e});
    PersonGrid* grid = form->Set(GroupC)->Persons();
    ASSERT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->Box(2, PersonGrid::Given)->text(), QStringLiteral("G"));
    EXPECT_EQ(grid->Box(3, PersonGrid::Given)->text(), QString());
    // Rows 1 and 2 show.
    EXPECT_EQ(grid->ScrollBar()->value(), grid->RowHeight());
    EXPECT_EQ(grid->Inner()->y(), -grid->RowHeight());
    // Row 3's boxes come before the comment in the tab order.
    grid->Box(3, PersonGrid::Description)->setFocus();
    QTest::keyClick(grid->Box(3, PersonGrid::Description), Qt::Key_Tab);
    // The Tab from row 3's description lands in txtDataC_9.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("txtDataC_9"));
    form->StoreBoxes(0);
    EXPECT_EQ(Entry(0).other_names, e.other_names);
    // Showing an entry back resets the grid to its two rows.
    form->ClearFieldSet(GroupC);
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->ScrollBar()->value(), 0);
}

// With an empty table, storing at 0 or at -1 adds nothing.
TEST_F(FormBinding, StoreDoesNothingOnAnEmptyTableOrNoEntry) {
    Open({});
    form->StoreBoxes(0);
    form->StoreBoxes(-1);
    EXPECT_TRUE(state.table.isEmpty());
    EXPECT_FALSE(state.table.at(0).changed);
}

} // namespace

namespace {

// With the popup open, its view must be wider than the text of every type label. The tooltip gives
// the full label of the chosen type.
TEST_F(FormBinding, TheTypeListOpensWideEnoughForItsLabelsAndNamesTheChoiceInFull) {
    Open({ScanEntry(1, "kat_b", "1850")});
    QComboBox* list = form->TypeList();
    const QFontMetrics fm(list->font());
    list->showPopup();
    for (const DocType& t : DocTypes())
        EXPECT_GT(list->view()->width(), fm.horizontalAdvance(t.label)) << t.code.toStdString();
    list->hidePopup();
    EXPECT_EQ(list->toolTip(), QStringLiteral("Parafia rzymskokatolicka - akt małżeństwa"));
}

} // namespace
