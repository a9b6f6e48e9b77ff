// Typing aids of the real form, driven with key events: completion in every kind of box, the
// surname capital, the other-persons rows growing and scrolling, the last key, the shortcuts,
// and the completion language list.
#include "FormFixture.h"

#include "dict/DictSettings.h"
#include "form/ui/FieldSet.h"
#include "form/ui/FormKeyboard.h"
#include "form/ui/FormTyping.h"
#include "form/ui/PersonGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace mero;
using namespace mero::test;

namespace {

class FormTypingTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        WriteDictSetting("Settings", "AutoFill", "1");
        WriteDictSetting("Settings", "DictLang", "");
        AddNameEntry(dicts, "Jan", "m", "");
        AddNameEntry(dicts, "Janina", "k", "");
        AddNameEntry(dicts, "Anna", "k", "");
        AddNameEntry(dicts, "Maria", "k", "");
        AddNameEntry(dicts, "Joannes", "m", "la");
        AddNameEntry(dicts, "Joachim", "m", "pl");
        LoadDefaultWords(dicts);
        keyboard = new FormKeyboard(window.get(), *form);
        keyboard->Hooks().scanLoaded = [this] { return scanLoaded; };
        keyboard->Hooks().movePic = [this](int dx, int dy) { pans.append(QPoint(dx, dy)); };
        typing = new FormTyping(*form, state, dicts, keyboard->LastKeyCode());
    }
    void TearDown() override {
        WriteDictSetting("Settings", "AutoFill", "1");
        FormFixture::TearDown();
    }
    PersonGrid* Grid(FieldGroup g) const { return form->Set(g)->Persons(); }
    QLineEdit* Person(FieldGroup g, int row, PersonGrid::Column c) const { return Grid(g)->Box(row, c); }

    DictStore dicts;
    FormKeyboard* keyboard = nullptr;
    FormTyping* typing = nullptr;
    bool scanLoaded = false;
    QList<QPoint> pans;
};

TEST_F(FormTypingTest, GivenNamesCompleteWithTheRestSelected) {
    Open({ScanEntry(1, "usc_a", "1850")});
    QLineEdit* child = Box("txtDataA_4");
    // 'j' offers "Jan"; the 'n' then equals a known name, so "Janina" is not offered.
    TypeInto(child, "jan");
    EXPECT_EQ(child->text(), "Jan");
    EXPECT_FALSE(child->hasSelectedText());
    TypeText(child, "i");
    EXPECT_EQ(child->text(), "Janina");
    EXPECT_EQ(child->selectedText(), "na");
    EXPECT_EQ(child->cursorPosition(), 4);
    EXPECT_TRUE(Shown().changed);

    QLineEdit* other = Box("txtDataA_2"); // the mother: female names only
    TypeInto(other, "Anna ma");
    EXPECT_EQ(other->text(), "Anna Maria");
    EXPECT_EQ(other->selectedText(), "ria");

    QLineEdit* father = Box("txtDataA_0"); // the father: male names only
    TypeInto(father, "ja");
    EXPECT_EQ(father->text(), "Jan");
    EXPECT_EQ(father->selectedText(), "n");
}

TEST_F(FormTypingTest, LanguageListFiltersCompletionAndIsRemembered) {
    Open({ScanEntry(1, "usc_c", "1850")});
    EXPECT_EQ(form->LanguageList()->count(), 5);
    EXPECT_EQ(form->LanguageList()->itemText(2), "łacina");
    ChooseInList(form->LanguageList(), 2);
    EXPECT_EQ(dicts.CurrentDictLang, "la");
    EXPECT_EQ(ReadDictSetting("Settings", "DictLang", "?"), "la");
    EXPECT_EQ(ReadDictSetting("JednostkiJezyk", Entry(0).unit_key, "?"), "la");
    QLineEdit* deceased = Box("txtDataC_0");
    TypeInto(deceased, "jo");
    EXPECT_EQ(deceased->text(), "Joannes");

    // Opening the unit again takes its language, and the list follows.
    ChooseInList(form->LanguageList(), 1);
    WriteDictSetting("JednostkiJezyk", Entry(0).unit_key, "de");
    typing->LoadUnitLanguage();
    EXPECT_EQ(dicts.CurrentDictLang, "de");
    EXPECT_EQ(form->LanguageList()->currentIndex(), 3);
    EXPECT_EQ(ReadDictSetting("Settings", "DictLang", "?"), "de");
}

TEST_F(FormTypingTest, DescriptionsCompleteWordsAndPhrases) {
    Open({ScanEntry(1, "usc_d", "1850")});
    TypeInto(Person(GroupD, 0, PersonGrid::Description), "Zg");
    EXPECT_EQ(Person(GroupD, 0, PersonGrid::Description)->text(), "Zgłaszający");
    EXPECT_EQ(Person(GroupD, 0, PersonGrid::Description)->selectedText(), "łaszający");

    QLineEdit* second = Person(GroupD, 1, PersonGrid::Description);
    TypeInto(second, "Matka ch");
    EXPECT_EQ(second->text(), "Matka chrzestny");
    EXPECT_EQ(second->selectedText(), "rzestny");

    ClearWords(dicts);
    AddWordEntry(dicts, "ojciec chrzestny", "pl");
    QLineEdit* third = Person(GroupD, 2, PersonGrid::Description);
    TypeInto(third, "Ojciec ch");
    EXPECT_EQ(third->text(), "Ojciec chrzestny");
    EXPECT_EQ(third->selectedText(), "rzestny");

    // Given names of a person row complete without a sex filter.
    TypeInto(Person(GroupD, 0, PersonGrid::Given), "ja");
    EXPECT_EQ(Person(GroupD, 0, PersonGrid::Given)->text(), "Jan");
}

TEST_F(FormTypingTest, NoCompletionInsideAfterDeletingOrWithAutoFillOff) {
    Open({ScanEntry(1, "usc_a", "1850")});
    QLineEdit* child = Box("txtDataA_4");
    TypeInto(child, "jani");
    ASSERT_EQ(child->text(), "Janina");
    QTest::keyClick(child, Qt::Key_Backspace);
    EXPECT_EQ(child->text(), "Jani");
    EXPECT_EQ(keyboard->LastKeyCode(), 8);
    QTest::keyClick(child, Qt::Key_Backspace);
    EXPECT_EQ(child->text(), "Jan");

    // The caret inside the text: no completion.
    QTest::keyClick(child, Qt::Key_Left);
    TypeText(child, "i");
    EXPECT_EQ(child->text(), "Jain");

    // Delete as the last key.
    QLineEdit* mother = Box("txtDataA_2");
    TypeInto(mother, "maria");
    QTest::keyClick(mother, Qt::Key_Home);
    QTest::keyClick(mother, Qt::Key_Delete);
    EXPECT_EQ(mother->text(), "aria");
    EXPECT_EQ(keyboard->LastKeyCode(), 46);

    WriteDictSetting("Settings", "AutoFill", "0");
    QLineEdit* father = Box("txtDataA_0");
    TypeInto(father, "ja");
    EXPECT_EQ(father->text(), "ja");
}

TEST_F(FormTypingTest, SurnameCapitals) {
    Open({ScanEntry(1, "usc_b", "1850")});
    QLineEdit* spouse = Box("txtDataB_1");
    TypeInto(spouse, "k");
    EXPECT_EQ(spouse->text(), "K");
    EXPECT_EQ(spouse->cursorPosition(), 1);
    TypeText(spouse, "owal");
    EXPECT_EQ(spouse->text(), "Kowal");

    // Pasting a whole surname changes nothing.
    QLineEdit* second = Box("txtDataB_7");
    QApplication::clipboard()->setText("kowal");
    TypeInto(second, "");
    QTest::keyClick(second, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(second->text(), "kowal");

    // Comments and ages are left alone.
    TypeInto(Box("txtDataB_2"), "3");
    EXPECT_EQ(Box("txtDataB_2")->text(), "3");

    WriteDictSetting("Settings", "AutoFill", "0");
    QLineEdit* mother = Box("txtDataB_5");
    TypeInto(mother, "k");
    EXPECT_EQ(mother->text(), "k");
    // Other persons' surnames get their capital whatever AutoFill says.
    QLineEdit* person = Person(GroupB, 0, PersonGrid::Surname);
    TypeInto(person, "n");
    EXPECT_EQ(person->text(), "N");
}

TEST_F(FormTypingTest, PersonRowsGrowAndScroll) {
    Open({ScanEntry(1, "usc_a", "1850")});
    PersonGrid* grid = Grid(GroupA);
    const int h = grid->RowHeight();
    TypeInto(Person(GroupA, 0, PersonGrid::Given), "x");
    EXPECT_EQ(grid->RowCount(), 2); // row 1 still follows
    TypeInto(Person(GroupA, 1, PersonGrid::Surname), "w");
    ASSERT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->ScrollBar()->maximum(), h);
    EXPECT_EQ(grid->ScrollBar()->value(), 0); // rows 0 and 1 stay in view
    EXPECT_EQ(Person(GroupA, 2, PersonGrid::Given)->y(), 2 * h);

    // Tab from row 1's description into row 2's given names scrolls by one row.
    Person(GroupA, 1, PersonGrid::Description)->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(Person(GroupA, 1, PersonGrid::Description), Qt::Key_Tab);
    ASSERT_TRUE(Person(GroupA, 2, PersonGrid::Given)->hasFocus());
    EXPECT_EQ(grid->ScrollBar()->value(), h);
    EXPECT_EQ(grid->Inner()->y(), -h);
    EXPECT_EQ(form->LastDataBox(), Person(GroupA, 2, PersonGrid::Given));

    // Shift+Tab back to a description above the window brings its row to the top.
    grid->ScrollBar()->setValue(h);
    Person(GroupA, 0, PersonGrid::Description)->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(grid->ScrollBar()->value(), 0);
    EXPECT_EQ(form->LastDataBox(), Person(GroupA, 0, PersonGrid::Description));

    // Clearing the set destroys row 2; the last data box does not outlive it.
    Person(GroupA, 2, PersonGrid::Given)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(form->LastDataBox(), Person(GroupA, 2, PersonGrid::Given));
    form->ClearFieldSet(GroupA);
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(form->LastDataBox(), nullptr);
    TypeInto(Person(GroupA, 1, PersonGrid::Surname), "w");
    ASSERT_EQ(grid->RowCount(), 3);

    // Writing by the program makes no row.
    form->SetFormLoading(true);
    Person(GroupA, 2, PersonGrid::Given)->setText("y");
    form->SetFormLoading(false);
    EXPECT_EQ(grid->RowCount(), 3);
}

TEST_F(FormTypingTest, LastBoxRulesOfPersonRowsPerSet) {
    Open({ScanEntry(1, "reg_d", "1850")});
    form->SetLastDataBox(nullptr);
    Person(GroupREG, 0, PersonGrid::Surname)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form->LastDataBox(), nullptr); // REG surnames do not react to the focus
    Person(GroupREG, 0, PersonGrid::Description)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form->LastDataBox(), Person(GroupREG, 0, PersonGrid::Description));

    Open({ScanEntry(1, "usc_c", "1850")});
    form->SetLastDataBox(nullptr);
    QLineEdit* description = Person(GroupC, 0, PersonGrid::Description);
    description->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form->LastDataBox(), nullptr); // in C only a change does it
    TypeText(description, "s");
    EXPECT_EQ(form->LastDataBox(), description);
    Find<QComboBox>("cmbDataC_0")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form->LastDataBox(), Find<QComboBox>("cmbDataC_0"));
}

TEST_F(FormTypingTest, OtherPersonsAreStoredWithEscapesAndWithoutEmptyRows) {
    Open({ScanEntry(1, "usc_a", "1850"), ScanEntry(2, "usc_a", "1850")});
    TypeInto(Person(GroupA, 0, PersonGrid::Given), "Ewa");
    TypeInto(Person(GroupA, 0, PersonGrid::Description), "a<col>b");
    TypeInto(Person(GroupA, 1, PersonGrid::Given), "x");
    ASSERT_EQ(Grid(GroupA)->RowCount(), 3);
    TypeInto(Person(GroupA, 2, PersonGrid::Surname), "nowak");
    // Row 1 emptied again: it stays, but is not stored.
    Person(GroupA, 1, PersonGrid::Given)->setFocus();
    QTest::keyClick(Person(GroupA, 1, PersonGrid::Given), Qt::Key_Backspace);
    EXPECT_EQ(Grid(GroupA)->RowCount(), 4);
    form->StoreBoxes(state.currentEntry);
    EXPECT_EQ(Entry(0).other_names, "<person>Ewa<col><col>a< col >b<person><col>Nowak<col>");
    EXPECT_EQ(Person(GroupA, 0, PersonGrid::Description)->text(), "a< col >b");

    // Shown again, the two persons fill rows 0 and 1 and an empty row 2 follows.
    form->UpdateBoxes(Entry(0));
    EXPECT_EQ(Grid(GroupA)->RowCount(), 3);
    EXPECT_EQ(Person(GroupA, 1, PersonGrid::Surname)->text(), "Nowak");
    EXPECT_EQ(Person(GroupA, 2, PersonGrid::Surname)->text(), "");
}

TEST_F(FormTypingTest, DataBoxFocusSelectsWholeTextOnlyWhenComingFromAnotherBox) {
    Open({ScanEntry(1, "usc_a", "1850")});
    TypeInto(Box("txtDataA_0"), "Wojciech");
    TypeInto(Box("txtDataA_1"), "Nowak");
    QLineEdit* surname = Box("txtDataA_1");
    surname->setCursorPosition(2);
    // To another box and back with the keyboard: the whole text is offered.
    Box("txtDataA_0")->setFocus(Qt::BacktabFocusReason);
    QTest::keyClick(Box("txtDataA_0"), Qt::Key_Tab);
    ASSERT_TRUE(surname->hasFocus());
    EXPECT_EQ(surname->selectedText(), "Nowak");
    EXPECT_EQ(surname->cursorPosition(), 0);
    EXPECT_EQ(form->LastDataBox(), surname);

    // Away to a control outside the form and back: the caret stays where it was.
    surname->setCursorPosition(3);
    form->LanguageList()->setFocus(Qt::MouseFocusReason);
    surname->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(surname->hasSelectedText());
    EXPECT_EQ(surname->cursorPosition(), 3);
}

TEST_F(FormTypingTest, ShortcutsOfTheWindow) {
    Open({ScanEntry(1, "usc_a", "1850")});
    QLineEdit* first = Box("txtDataA_0");
    TypeInto(first, "Piotr");

    // Shift+Left on entry 1 does nothing; Shift+Right creates entry 2 and shows it.
    QTest::keyClick(first, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(form->NoteLabel()->text(), "1");
    EXPECT_EQ(state.table.size(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(state.table.size(), 2);
    EXPECT_EQ(state.currentEntry, 1);
    EXPECT_EQ(form->NoteLabel()->text(), "2");
    EXPECT_EQ(Entry(0).data[0], "Piotr");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(state.currentEntry, 0);

    // Ctrl+Right pans only with a scan loaded; Ctrl+Shift+Right matches nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_TRUE(pans.isEmpty());
    scanLoaded = true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pans, QList<QPoint>({QPoint(-50, 0), QPoint(0, 50)}));

    // Ctrl+PageUp and Ctrl+PageDown zoom by two steps; Shift+Up and Shift+Down switch scans
    // while the tools panel's buttons are enabled.
    QList<int> zooms;
    QStringList scans;
    bool prevEnabled = false;
    keyboard->Hooks().zoomAboutCentre = [&](int steps) { zooms.append(steps); };
    keyboard->Hooks().previousScanEnabled = [&] { return prevEnabled; };
    keyboard->Hooks().nextScanEnabled = [] { return true; };
    keyboard->Hooks().previousScan = [&] { scans.append("prev"); };
    keyboard->Hooks().nextScan = [&] { scans.append("next"); };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::ShiftModifier);
    prevEnabled = true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(zooms, QList<int>({2, -2}));
    EXPECT_EQ(scans, QStringList({"next", "prev"}));

    // Ctrl+A selects the whole text of the focused box.
    QLineEdit* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    focused->setCursorPosition(1);
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(focused->selectedText(), focused->text());
    EXPECT_EQ(keyboard->LastKeyCode(), 65);
}

} // namespace
