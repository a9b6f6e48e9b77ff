// The window "Słownik autouzupełniania" driven with the mouse and the keyboard: both modes, the
// filters and the count, moving, deleting, adding, changing; run under the C and the Polish
// locale, with Polish letters typed as a Polish keyboard sends them.
#include "DictWindowFixture.h"

#include "dict/DictEditing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace mero;
using namespace mero::test;

namespace mero {
// Google Test finds this overload by argument-dependent lookup, which is why it sits in namespace
// mero, and uses it to print entries in failure messages as text|sex|lang. The second field of the
// DictEntry{...} braces used below is not printed, so two entries that differ only there print
// alike.
void PrintTo(const DictEntry& e, std::ostream* os) {
    *os << e.text.toStdString() << '|' << e.sex.toStdString() << '|' << e.lang.toStdString();
}
} // namespace mero

namespace {

// Six words that cover each language choice, including "" (shown as "dowolny"). Both "żona" and
// "Żołnierz" hold ż or Ż, so the filter cases can test case-insensitive matching of Polish
// letters.
const QList<DictEntry> kWords = {
    WordEntry("żona", "pl"),  WordEntry("świadek", ""),    WordEntry("uxor", "la"),
    WordEntry("Zeuge", "de"), WordEntry("Żołnierz", "pl"), WordEntry("swidietiel", "ru"),
};
// Each sex value ("m", "k", "") and each of "pl", "la" and "" appears at least once. "Jan" and
// "Janina" share their first letters, so the filter "jan" matches both. Every name contains an
// "a".
const QList<DictEntry> kNames = {
    NameEntry("Jan", "m", "pl"),     NameEntry("Łucja", "k", "pl"), NameEntry("Żaneta", "k", ""),
    NameEntry("Joannes", "m", "la"), NameEntry("Maria", "", ""),    NameEntry("Janina", "k", "pl"),
};

// An empty subclass that only names the test suite; all setup and helpers come from
// DictWindowFixture.
class DictWindow : public DictWindowFixture {};

TEST_F(DictWindow, OpensInWordsModeWithEveryControlAndTheDefaultWords) {
    // Unlike the tests that call UseFile, this one loads the program's own lists, which is where
    // the 205 words counted below come from.
    LoadDictionaries(dicts);
    Open();
    EXPECT_EQ(dialog->windowTitle(), "Słownik autouzupełniania");
    EXPECT_TRUE(dialog->isModal());
    // A "" tooltip means the control must have none, so both text and tip are checked for every
    // row.
    const struct {
        const char* name;
        const char* text;
        const char* tip;
    } controls[] = {
        {"optMode_0", "Słowa i opisy (kolumna „Opis”)", ""},
        {"optMode_1", "Imiona (pola „Imię” i „Imiona”)", ""},
        {"cmdUp", "Wyżej", "Przesuń wybraną pozycję wyżej (wyższy priorytet podpowiedzi)"},
        {"cmdDown", "Niżej", "Przesuń wybraną pozycję niżej"},
        {"cmdDelete", "Usuń", "Usuń zaznaczoną pozycję z listy"},
        {"cmdDefaults", "Domyślne...", "Przywróć domyślną listę słów lub imion"},
        {"cmdAdd", "Dodaj", "Dodaj jako nową pozycję do słownika"},
        {"cmdUpdate", "Zmień", "Zapisz zmiany w zaznaczonej pozycji na liście"},
        {"cmdOK", "Zapisz", ""},
        {"cmdCancel", "Anuluj", ""},
        {"lblFilter", "Szukaj:", ""},
        {"lblFilterLang", "Język:", ""},
        {"lblFilterSex", "Płeć:", ""},
        {"lblEditLang", "Język:", ""},
        {"lblEditSex", "Płeć:", ""},
        {"lblWord", "Słowo lub zwrot:", ""},
        {"lblCount", "205 poz.", ""},
        {"lblHeader", "Słowo / zwrot\tJęzyk", ""},
        {"lblHint",
         "Kolejność na liście decyduje o pierwszeństwie podpowiedzi. Zmiany są zapisywane w pliku "
         "slownik.txt.",
         ""},
    };
    // The "text" property is read through Qt's property system, so labels, buttons and radio
    // buttons are checked alike without a cast to each class.
    for (const auto& c : controls) {
        QWidget* w = C<QWidget>(c.name);
        // ASSERT stops the test at the first missing control, before the null pointer is used.
        ASSERT_NE(w, nullptr);
        const QString text = w->property("text").toString();
        // The object name is streamed into the failure message so the failing row of the table can
        // be told apart.
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.tip)) << c.name;
    }
    EXPECT_EQ(C<QWidget>("fraFilter")->property("title").toString(), "Filtrowanie listy");
    EXPECT_EQ(C<QWidget>("fraEdit")->property("title").toString(), "Edycja / dodawanie pozycji");
    // Collects every item in order, so each whole combo list, order included, is compared in one
    // check.
    const auto items = [](QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    EXPECT_EQ(items(C<QComboBox>("cmbFilterLang")),
              QStringList({"Wszystkie", "dowolny", "polski", "łacina", "niemiecki", "rosyjski"}));
    EXPECT_EQ(items(C<QComboBox>("cmbFilterSex")),
              QStringList({"Wszystkie", "męskie", "żeńskie", "dowolna"}));
    // The edit lists have no "Wszystkie" entry because an entry takes one concrete value.
    // "dowolny" stands for the empty language code.
    EXPECT_EQ(items(C<QComboBox>("cmbEditLang")),
              QStringList({"dowolny", "polski", "łacina", "niemiecki", "rosyjski"}));
    EXPECT_EQ(items(C<QComboBox>("cmbEditSex")), QStringList({"męskie", "żeńskie", "dowolna"}));
    // As the default button, "Zapisz" is what Enter triggers in the dialog.
    EXPECT_TRUE(C<QPushButton>("cmdOK")->isDefault());

    // Words mode: no sex filter, no sex to edit, the first line chosen and shown for editing.
    EXPECT_TRUE(C<QRadioButton>("optMode_0")->isChecked());
    // The sex filter stays visible but greyed out, while the edit sex box and its label are
    // hidden. Hence isEnabled is checked here and isVisible below.
    EXPECT_FALSE(C<QComboBox>("cmbFilterSex")->isEnabled());
    EXPECT_FALSE(C<QLabel>("lblFilterSex")->isEnabled());
    EXPECT_FALSE(C<QComboBox>("cmbEditSex")->isVisible());
    EXPECT_FALSE(C<QLabel>("lblEditSex")->isVisible());
    EXPECT_EQ(List()->count(), 205);
    // Selected() gives the chosen line as its columns joined by tabs.
    EXPECT_EQ(Selected(), "zgłaszający\tpolski");
    // Qt::UserRole holds the entry's index in the whole table, 0 for the first word.
    EXPECT_EQ(List()->currentItem()->data(Qt::UserRole).toInt(), 0);
    EXPECT_EQ(C<QLineEdit>("txtWord")->text(), "zgłaszający");
    EXPECT_EQ(C<QComboBox>("cmbEditLang")->currentText(), "polski");
    // The first two flags are the Up and Down buttons. The first line is chosen, so only Up is
    // off.
    EXPECT_EQ(ListButtons(), QList<bool>({false, true, true, true}));

    // The filter 'ojciec' shows the phrase and the word.
    TypeFilter("ojciec");
    // Shown lines keep table order, so the phrase, stored earlier, comes before the word.
    EXPECT_EQ(Shown(), QStringList({"ojciec chrzestny\tpolski", "ojciec\tpolski"}));
    // While a filter hides entries, the count reads "shown z total" instead of "N poz.".
    EXPECT_EQ(C<QLabel>("lblCount")->text(), "2 z 205");
    // The second shown line is entry 35 of the table, not entry 1. Row and table index differ once
    // a filter is on.
    EXPECT_EQ(List()->item(1)->data(Qt::UserRole).toInt(), 35);
    EXPECT_EQ(ListButtons(), QList<bool>({false, true, true, true}));
    ClickLine(1);
    // Down is off on the last shown line even though the table has entries after it, because moves
    // work only among shown lines.
    EXPECT_EQ(ListButtons(), QList<bool>({true, false, true, true}));
    EXPECT_EQ(C<QLineEdit>("txtWord")->text(), "ojciec");
    // Every default word has a language: "dowolny" shows none of them.
    SelectByKeys(C<QComboBox>("cmbFilterLang"), "dowolny");
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(C<QLabel>("lblCount")->text(), "0 z 205");
    // With nothing shown, nothing can be chosen, so all four buttons are off.
    EXPECT_EQ(ListButtons(), QList<bool>({false, false, false, false}));
}

TEST_F(DictWindow, EmptyTablesOpenWithTheCompletionLanguageAndNothingChosen) {
    // The dictionaries stay empty here. Only the completion language is set, and it picks the edit
    // language shown below.
    dicts.CurrentDictLang = "la";
    Open();
    EXPECT_EQ(C<QLabel>("lblCount")->text(), "0 poz.");
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(C<QComboBox>("cmbEditLang")->currentText(), "łacina");
    // With no entry chosen, the sex box falls back to its first item.
    EXPECT_EQ(C<QComboBox>("cmbEditSex")->currentText(), "męskie");
    EXPECT_EQ(ListButtons(), QList<bool>({false, false, false, false}));
}

TEST_F(DictWindow, FiltersTypedAndChosenInBothModes) {
    UseFile(kWords, kNames);
    Open();
    // In the rows below, "ŻO" matches ż and Ż alike, yet "zo" matches nothing, so Polish letters
    // are folded by case but never stripped to plain letters. "  świ " shows that spaces around
    // the filter are ignored. "e" together with "niemiecki" shows that text and language filters
    // combine.
    const struct {
        bool names;
        const char* filter;
        const char* lang;
        const char* sex;
        QStringList shown;
        const char* count;
    } cases[] = {
        {false,
         "",
         "Wszystkie",
         "Wszystkie",
         {"żona\tpolski", "świadek\tdowolny", "uxor\tłacina", "Zeuge\tniemiecki", "Żołnierz\tpolski",
          "swidietiel\trosyjski"},
         "6 poz."},
        {false, "ŻO", "Wszystkie", "Wszystkie", {"żona\tpolski", "Żołnierz\tpolski"}, "2 z 6"},
        {false, "zo", "Wszystkie", "Wszystkie", {}, "0 z 6"},
        {false, "  świ ", "Wszystkie", "Wszystkie", {"świadek\tdowolny"}, "1 z 6"},
        {false, "", "dowolny", "Wszystkie", {"świadek\tdowolny"}, "1 z 6"},
        {false, "", "łacina", "Wszystkie", {"uxor\tłacina"}, "1 z 6"},
        {false, "e", "niemiecki", "Wszystkie", {"Zeuge\tniemiecki"}, "1 z 6"},
        {false, "", "rosyjski", "Wszystkie", {"swidietiel\trosyjski"}, "1 z 6"},
        {true,
         "",
         "Wszystkie",
         "Wszystkie",
         {"Jan\tpolski\tmęskie", "Łucja\tpolski\tżeńskie", "Żaneta\tdowolny\tżeńskie",
          "Joannes\tłacina\tmęskie", "Maria\tdowolny\tdowolna", "Janina\tpolski\tżeńskie"},
         "6 poz."},
        {true, "jan", "Wszystkie", "Wszystkie", {"Jan\tpolski\tmęskie", "Janina\tpolski\tżeńskie"}, "2 z 6"},
        {true,
         "",
         "Wszystkie",
         "żeńskie",
         {"Łucja\tpolski\tżeńskie", "Żaneta\tdowolny\tżeńskie", "Janina\tpolski\tżeńskie"},
         "3 z 6"},
        {true, "", "Wszystkie", "dowolna", {"Maria\tdowolny\tdowolna"}, "1 z 6"},
        {true, "", "polski", "męskie", {"Jan\tpolski\tmęskie"}, "1 z 6"},
        {true, "ŁU", "polski", "żeńskie", {"Łucja\tpolski\tżeńskie"}, "1 z 6"},
        {true, "", "dowolny", "Wszystkie", {"Żaneta\tdowolny\tżeńskie", "Maria\tdowolny\tdowolna"}, "2 z 6"},
    };
    for (const auto& c : cases) {
        // Labels each failure with the case's filter, language and sex.
        const QString what = QString::fromUtf8(c.filter) + " " + c.lang + " " + c.sex;
        ClickMode(c.names);
        TypeFilter(QString::fromUtf8(c.filter));
        SelectByKeys(C<QComboBox>("cmbFilterLang"), QString::fromUtf8(c.lang));
        // The sex filter is disabled in words mode, so it is chosen only in names mode.
        if (c.names) SelectByKeys(C<QComboBox>("cmbFilterSex"), QString::fromUtf8(c.sex));
        EXPECT_EQ(Shown(), c.shown) << what.toStdString();
        EXPECT_EQ(C<QLabel>("lblCount")->text(), QString::fromUtf8(c.count)) << what.toStdString();
        // The first line shown is chosen and fills the edit area.
        if (!c.shown.isEmpty()) EXPECT_EQ(Selected(), c.shown.first()) << what.toStdString();
        // section('\t', 0, 0) keeps the text before the first tab, e.g. "Jan\tpolski\tmęskie"
        // gives "Jan".
        if (!c.shown.isEmpty())
            EXPECT_EQ(C<QLineEdit>("txtWord")->text(), c.shown.first().section('\t', 0, 0))
                << what.toStdString();
        // Back to no filter for the next case.
        SelectByKeys(C<QComboBox>("cmbFilterLang"), "Wszystkie");
        if (c.names) SelectByKeys(C<QComboBox>("cmbFilterSex"), "Wszystkie");
    }
}

TEST_F(DictWindow, NamesModeShowsTheSexColumnAndItsLists) {
    UseFile(kWords, kNames);
    Open();
    ClickMode(true);
    EXPECT_EQ(C<QLabel>("lblWord")->text(), "Imię:");
    EXPECT_EQ(C<QLabel>("lblHeader")->text(), "Imię\tJęzyk\tPłeć");
    EXPECT_TRUE(C<QComboBox>("cmbFilterSex")->isEnabled());
    EXPECT_TRUE(C<QLabel>("lblFilterSex")->isEnabled());
    EXPECT_TRUE(C<QComboBox>("cmbEditSex")->isVisible());
    EXPECT_TRUE(C<QLabel>("lblEditSex")->isVisible());
    EXPECT_EQ(C<QLabel>("lblCount")->text(), "6 poz.");
    // A click on a line fills the edit area with its text, language and sex.
    const struct {
        int row;
        const char* text;
        const char* lang;
        const char* sex;
    } lines[] = {{1, "Łucja", "polski", "żeńskie"},
                 {4, "Maria", "dowolny", "dowolna"},
                 {3, "Joannes", "łacina", "męskie"},
                 {2, "Żaneta", "dowolny", "żeńskie"}};
    // The rows are clicked out of order, so each click must replace all three edit fields rather
    // than leave any from the line before.
    for (const auto& l : lines) {
        ClickLine(l.row);
        EXPECT_EQ(C<QLineEdit>("txtWord")->text(), QString::fromUtf8(l.text));
        EXPECT_EQ(C<QComboBox>("cmbEditLang")->currentText(), QString::fromUtf8(l.lang));
        EXPECT_EQ(C<QComboBox>("cmbEditSex")->currentText(), QString::fromUtf8(l.sex));
    }
    // Keys move through the list as clicks do.
    QTest::keyClick(List(), Qt::Key_Down);
    EXPECT_EQ(C<QLineEdit>("txtWord")->text(), "Joannes");
    // Back in words mode the word copy is shown again, untouched.
    ClickMode(false);
    EXPECT_EQ(C<QLabel>("lblWord")->text(), "Słowo lub zwrot:");
    EXPECT_EQ(C<QLabel>("lblHeader")->text(), "Słowo / zwrot\tJęzyk");
    EXPECT_FALSE(C<QComboBox>("cmbEditSex")->isVisible());
    // In words mode the first word is chosen again, not the row clicked in names mode.
    EXPECT_EQ(Selected(), "żona\tpolski");
}

TEST_F(DictWindow, MovingUpAndDownSwapsTheShownEntriesEvenWithAFilter) {
    QList<DictEntry> words;
    for (int i = 0; i < 20; ++i)
        words << WordEntry(i == 3 || i == 17 ? QStringLiteral("świadek %1").arg(i)
                                             : QStringLiteral("słowo %1").arg(i),
                           "pl");
    UseFile(words, kNames);
    Open();
    // The filter is typed in capitals, so "ŚWIAD" matching "świadek" also tests case folding of Ś.
    TypeFilter("ŚWIAD");
    ASSERT_EQ(Shown(), QStringList({"świadek 3\tpolski", "świadek 17\tpolski"}));
    ClickLine(1);
    // Up on entry 17 swaps it with the previous shown entry, 3, not with its table neighbour 16.
    Click("cmdUp");
    // Entries 3 and 17 swapped places in the table; the moved entry stays chosen.
    EXPECT_EQ(dialog->wordCopy()[3].text, "świadek 17");
    EXPECT_EQ(dialog->wordCopy()[17].text, "świadek 3");
    EXPECT_EQ(Shown(), QStringList({"świadek 17\tpolski", "świadek 3\tpolski"}));
    EXPECT_EQ(Selected(), "świadek 17\tpolski");
    EXPECT_EQ(ListButtons(), QList<bool>({false, true, true, true}));
    // Until "Zapisz" the program's table is as it was.
    EXPECT_EQ(dicts.WordDict, words);

    Click("cmdDown");
    // Down swaps the two entries back, restoring the original order. EntryTexts compares only the
    // texts.
    EXPECT_EQ(EntryTexts(dialog->wordCopy()), EntryTexts(words));
    EXPECT_EQ(Selected(), "świadek 17\tpolski");
    // The moved entry is again the last shown line, so Down is off.
    EXPECT_EQ(ListButtons(), QList<bool>({true, false, true, true}));

    // Without a filter, neighbours.
    TypeFilter("");
    // Two Ups from row 5 trace as follows: the first swaps entries 5 and 4, giving [3] świadek 3,
    // [4] słowo 5, [5] słowo 4. The second swaps 4 and 3, giving the order checked below.
    ClickLine(5);
    Click("cmdUp");
    Click("cmdUp");
    EXPECT_EQ(dialog->wordCopy()[3].text, "słowo 5");
    EXPECT_EQ(dialog->wordCopy()[4].text, "świadek 3");
    EXPECT_EQ(dialog->wordCopy()[5].text, "słowo 4");
    EXPECT_EQ(List()->currentRow(), 3);
    ClickLine(0);
    // Row 0 has nothing above it, so Up is off.
    EXPECT_EQ(ListButtons(), QList<bool>({false, true, true, true}));
}

TEST_F(DictWindow, DeletingChoosesTheNextLineThenThePreviousThenNone) {
    UseFile(kWords, kNames);
    Open();
    ClickMode(true);
    // Every name contains "a", so a filter is on yet all six are shown.
    TypeFilter("a");
    ASSERT_EQ(Shown(),
              QStringList({"Jan\tpolski\tmęskie", "Łucja\tpolski\tżeńskie", "Żaneta\tdowolny\tżeńskie",
                           "Joannes\tłacina\tmęskie", "Maria\tdowolny\tdowolna", "Janina\tpolski\tżeńskie"}));
    // Traced: deleting row 1 (Łucja) chooses the line that moves into its row, Żaneta. Deleting
    // the last row (Janina) chooses the one before it, Maria. The last deletion leaves nothing to
    // choose.
    const struct {
        int row;
        const char* selected; // afterwards, "" for none
    } steps[] = {
        {1, "Żaneta\tdowolny\tżeńskie"}, {4, "Maria\tdowolny\tdowolna"},  {0, "Żaneta\tdowolny\tżeńskie"},
        {2, "Joannes\tłacina\tmęskie"},  {1, "Żaneta\tdowolny\tżeńskie"}, {0, ""},
    };
    for (const auto& s : steps) {
        ClickLine(s.row);
        Click("cmdDelete");
        EXPECT_EQ(Selected(), QString::fromUtf8(s.selected)) << s.row;
    }
    // The counts say "poz." when everything is shown.
    EXPECT_EQ(C<QLabel>("lblCount")->text(), "0 poz.");
    EXPECT_TRUE(dialog->nameCopy().isEmpty());
    EXPECT_EQ(ListButtons(), QList<bool>({false, false, false, false}));
    // The program's table keeps every name until "Zapisz".
    EXPECT_EQ(dicts.NameDict, kNames);
    // Deleting names leaves the word copy as it was.
    EXPECT_EQ(dialog->wordCopy(), kWords);
}

TEST_F(DictWindow, AddingChangesAnEntryOfTheSameKeyAndLanguageInsteadOfDoublingIt) {
    // The stored "jan" has the same key and language as the "Jan" typed first, so it is replaced
    // and not added a second time.
    UseFile(kWords, {NameEntry("Anna", "k", "pl"), NameEntry("jan", "", "pl")});
    Open();
    ClickMode(true);
    const struct {
        const char* typed;
        const char* lang;
        const char* sex;
        QList<DictEntry> after;
        const char* selected;
    } cases[] = {
        {"Jan",
         "polski",
         "męskie",
         {NameEntry("Anna", "k", "pl"), DictEntry{"Jan", "jan", "m", "pl"}},
         "Jan\tpolski\tmęskie"},
        {"Jan",
         "łacina",
         "męskie",
         {NameEntry("Anna", "k", "pl"), NameEntry("Jan", "m", "pl"), NameEntry("Jan", "m", "la")},
         "Jan\tłacina\tmęskie"},
        {"  Łucja  ",
         "dowolny",
         "żeńskie",
         {NameEntry("Anna", "k", "pl"), NameEntry("Jan", "m", "pl"), NameEntry("Jan", "m", "la"),
          NameEntry("Łucja", "k", "")},
         "Łucja\tdowolny\tżeńskie"},
        {"ANNA",
         "polski",
         "dowolna",
         {DictEntry{"ANNA", "anna", "", "pl"}, NameEntry("Jan", "m", "pl"), NameEntry("Jan", "m", "la"),
          NameEntry("Łucja", "k", "")},
         "ANNA\tpolski\tdowolna"},
    };
    for (const auto& c : cases) {
        TypeWord(QString::fromUtf8(c.typed));
        SelectByKeys(C<QComboBox>("cmbEditLang"), QString::fromUtf8(c.lang));
        SelectByKeys(C<QComboBox>("cmbEditSex"), QString::fromUtf8(c.sex));
        Click("cmdAdd");
        EXPECT_EQ(dialog->nameCopy(), c.after) << c.typed << " " << c.lang;
        EXPECT_EQ(Selected(), QString::fromUtf8(c.selected)) << c.typed << " " << c.lang;
        // No filter is typed, so the count is the table size in the "poz." form.
        EXPECT_EQ(C<QLabel>("lblCount")->text(), QString::number(c.after.size()) + " poz.");
    }
    // Replacing an entry of the same key and language brings up no message.
    EXPECT_TRUE(notifier.calls.isEmpty());
    // A word in words mode keeps no sex.
    ClickMode(false);
    TypeWord("Świadkowa");
    SelectByKeys(C<QComboBox>("cmbEditLang"), "polski");
    Click("cmdAdd");
    // The new word is appended at the end, and its sex field stays empty.
    EXPECT_EQ(dialog->wordCopy().last(), DictEntry({"Świadkowa", "świadkowa", "", "pl"}));
    EXPECT_EQ(Selected(), "Świadkowa\tpolski");
}

TEST_F(DictWindow, AnEmptyWordIsAskedForAndNothingChanges) {
    UseFile(kWords, kNames);
    Open();
    for (const char* button : {"cmdAdd", "cmdUpdate"}) {
        // Three spaces count as empty, so spaces alone are treated the same as no text.
        TypeWord("   ");
        // Focus elsewhere first, so that giving it back to the box is seen.
        C<QPushButton>("cmdCancel")->setFocus();
        // The list is cleared so that only messages raised by this click are counted.
        notifier.calls.clear();
        Click(button);
        ASSERT_EQ(notifier.calls.size(), 1) << button;
        EXPECT_EQ(notifier.calls[0].text, "Wpisz słowo lub imię.");
        EXPECT_EQ(notifier.calls[0].title, "Słownik autouzupełniania");
        EXPECT_EQ(notifier.calls[0].icon, Notifier::Icon::Information);
        // After the message, focus goes back to the word box so the user can type at once.
        EXPECT_TRUE(C<QLineEdit>("txtWord")->hasFocus()) << button;
        EXPECT_EQ(dialog->wordCopy(), kWords) << button;
        EXPECT_TRUE(dialog->isVisible());
    }
}

TEST_F(DictWindow, ChangingOverwritesTheChosenEntryAndAllowsDuplicates) {
    UseFile(kWords, kNames);
    Open();
    ClickMode(true);
    // Row 4 is "Maria". It is rewritten to the same values as entry 0, and both copies are kept.
    ClickLine(4);
    TypeWord("Jan");
    SelectByKeys(C<QComboBox>("cmbEditLang"), "polski");
    SelectByKeys(C<QComboBox>("cmbEditSex"), "męskie");
    Click("cmdUpdate");
    EXPECT_EQ(dialog->nameCopy()[4], NameEntry("Jan", "m", "pl"));
    EXPECT_EQ(dialog->nameCopy()[0], NameEntry("Jan", "m", "pl"));
    EXPECT_EQ(dialog->nameCopy().size(), 6);
    EXPECT_EQ(Selected(), "Jan\tpolski\tmęskie");
    // The changed entry stays in its row and stays chosen.
    EXPECT_EQ(List()->currentRow(), 4);

    // The key follows the new text: the filter finds it by its new letters.
    ClickMode(false);
    ClickLine(0);
    TypeWord("Żonka");
    SelectByKeys(C<QComboBox>("cmbEditLang"), "dowolny");
    Click("cmdUpdate");
    // The key is recomputed from the new text as "żonka", so a filter on the new letters finds it.
    EXPECT_EQ(dialog->wordCopy()[0], DictEntry({"Żonka", "żonka", "", ""}));
    TypeFilter("ŻONK");
    EXPECT_EQ(Shown(), QStringList({"Żonka\tdowolny"}));
}

TEST_F(DictWindow, APastedTabOrLineBreakNeverSplitsTheFileLine) {
    UseFile(kWords, kNames);
    Open();
    ClickMode(true);
    auto* box = C<QLineEdit>("txtWord");
    QTest::mouseClick(box, Qt::LeftButton);
    // Ctrl+A selects the box's old text, so the paste replaces it instead of adding to it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    // A text with a TAB, as copied from a spreadsheet, pasted.
    QGuiApplication::clipboard()->setText(QStringLiteral("Józef\tm"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    SelectByKeys(C<QComboBox>("cmbEditLang"), "polski");
    SelectByKeys(C<QComboBox>("cmbEditSex"), "męskie");
    Click("cmdAdd");
    // The pasted tab ends up as a space inside the name, so the text cannot add a column in the
    // file line.
    EXPECT_EQ(dialog->nameCopy().last(), NameEntry("Józef m", "m", "pl"));
    // Saving writes the file that is read back below through LoadDictionariesFromFile.
    Click("cmdOK");
    DictStore reread;
    ASSERT_TRUE(LoadDictionariesFromFile(reread, DictFilePath()));
    EXPECT_EQ(reread.NameDict.last(), NameEntry("Józef m", "m", "pl"));
    // Exactly one more name after reading back shows that the pasted text made one file line, not
    // more.
    EXPECT_EQ(reread.NameDict.size(), kNames.size() + 1);
}

} // namespace
