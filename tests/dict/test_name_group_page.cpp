// The page of name groups in "Słownik autouzupełniania", driven with the mouse and the keyboard:
// the list and its filter, a form added to a built-in group, a new group, removing, and saving
// with the dictionary. Run under the C and the Polish locale.
#include "DictWindowFixture.h"

#include "dict/NameGroupEditing.h"

#include "TypingDriver.h"

#include <QFile>
#include <QTest>

using namespace mero;
using namespace mero::test;

namespace {

class NameGroupPageTest : public DictWindowFixture {
protected:
    void OpenGroups() {
        LoadDictionaries(dicts);
        Open();
        auto* option = C<QRadioButton>("optMode_2");
        ASSERT_NE(option, nullptr);
        QTest::mouseClick(option, Qt::LeftButton, Qt::NoModifier, QPoint(8, option->height() / 2));
        ASSERT_TRUE(option->isChecked());
        ASSERT_TRUE(C<QWidget>("fraGroups")->isVisible());
        ASSERT_FALSE(List()->isVisible());
    }
    QListWidget* Groups() const { return C<QListWidget>("lstGroups"); }
    QListWidget* Forms() const { return C<QListWidget>("lstGroupForms"); }
    QStringList Lines(QListWidget* list) const {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    void ClickIn(QListWidget* list, int row) {
        ASSERT_GE(row, 0);
        ASSERT_LT(row, list->count());
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
        ASSERT_EQ(list->currentRow(), row);
    }
    int GroupRow(const QString& start) const {
        const QStringList lines = Lines(Groups());
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(start)) return i;
        return -1;
    }
};

TEST_F(NameGroupPageTest, FilterAddFormNewGroupRemoveAndSave) {
    OpenGroups();
    const int all = Groups()->count();
    EXPECT_GE(all, 400);
    EXPECT_EQ(C<QLabel>("lblGroupCount")->text(), QString::number(all) + " grup");

    // The filter finds a group by any of its forms, Cyrillic included.
    Retype("txtGroupFilter", QStringLiteral("Войцех"));
    ASSERT_EQ(Groups()->count(), 1);
    EXPECT_TRUE(Lines(Groups())[0].startsWith(QStringLiteral("Wojciech (męskie): Adalbertus, Albertus")));
    EXPECT_EQ(C<QLabel>("lblGroupCount")->text(), "1 z " + QString::number(all));
    EXPECT_TRUE(Lines(Forms()).contains(QStringLiteral("Adalberti — łacina, dopełniacz")));

    // A form of the user's added to a built-in group.
    Retype("txtGroupForm", QStringLiteral("Woytek"));
    ChooseInList(C<QComboBox>("cmbGroupFormLang"), 2);
    Click("cmdGroupAddForm");
    EXPECT_TRUE(Lines(Forms()).contains(QStringLiteral("Woytek — niemiecki (dodana)")));
    EXPECT_TRUE(C<QLineEdit>("txtGroupForm")->text().isEmpty());

    // Built-in forms stay.
    ClickIn(Forms(), int(Lines(Forms()).indexOf(QStringLiteral("Adalberti — łacina, dopełniacz"))));
    Click("cmdGroupRemove");
    EXPECT_EQ(notifier.calls.value(notifier.calls.size() - 1).text,
              "Form wbudowanych w program nie można usunąć; można usuwać tylko formy i grupy dodane.");
    EXPECT_TRUE(Lines(Forms()).contains(QStringLiteral("Adalberti — łacina, dopełniacz")));

    // A new group of the user's, with a Cyrillic form; a second one of the same name is refused.
    Retype("txtGroupFilter", QString());
    Retype("txtGroupForm", QStringLiteral("Bożena"));
    ChooseInList(C<QComboBox>("cmbGroupSex"), 1);
    Click("cmdGroupNew");
    EXPECT_EQ(Groups()->currentItem()->text(), "Bożena (żeńskie)");
    Retype("txtGroupForm", QStringLiteral("Божена"));
    ChooseInList(C<QComboBox>("cmbGroupFormLang"), 3);
    Click("cmdGroupAddForm");
    EXPECT_EQ(Groups()->currentItem()->text(), "Bożena (żeńskie): Божена");
    // Enter in the form's box adds the form to the chosen group; it does not save and close.
    Retype("txtGroupForm", QStringLiteral("Boźena"));
    ChooseInList(C<QComboBox>("cmbGroupFormLang"), 1);
    QTest::keyClick(C<QLineEdit>("txtGroupForm"), Qt::Key_Return);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(Lines(Forms()).contains(QStringLiteral("Boźena — łacina (dodana)")));
    Retype("txtGroupForm", QStringLiteral("Bożena"));
    Click("cmdGroupNew");
    EXPECT_EQ(notifier.calls.value(notifier.calls.size() - 1).text,
              "„Bożena” już jest w tej grupie lub na liście grup.");

    // Removing the user's form, then a user's group whole.
    ClickIn(Forms(), int(Lines(Forms()).indexOf(QStringLiteral("Boźena — łacina (dodana)"))));
    Click("cmdGroupRemove");
    EXPECT_EQ(Groups()->currentItem()->text(), "Bożena (żeńskie): Божена");
    Retype("txtGroupForm", QStringLiteral("Zdzisława"));
    Click("cmdGroupNew");
    EXPECT_EQ(notifier.calls.value(notifier.calls.size() - 1).text,
              "„Zdzisława” już jest w tej grupie lub na liście grup.");
    Retype("txtGroupForm", QStringLiteral("Mieszko"));
    ChooseInList(C<QComboBox>("cmbGroupSex"), 0);
    Click("cmdGroupNew");
    Forms()->setCurrentRow(-1);
    Click("cmdGroupRemove");
    EXPECT_EQ(GroupRow(QStringLiteral("Mieszko")), -1);

    // Nothing is in force before "Zapisz"; then the groups are, and the file holds them.
    EXPECT_TRUE(dicts.UserNameGroups.isEmpty());
    Click("cmdOK");
    ASSERT_FALSE(dialog->isVisible());
    const QList<NameGroup> expected = {
        NameGroup{"m", {{"Wojciech", "pl", ""}, {"Woytek", "de", ""}}},
        NameGroup{"k", {{"Bożena", "pl", ""}, {"Божена", "ru", "cyrylica"}}},
    };
    EXPECT_EQ(dicts.UserNameGroups, expected);
    DictStore file;
    ASSERT_TRUE(LoadDictionariesFromFile(file, DictFilePath()));
    EXPECT_EQ(file.UserNameGroups, expected);
    EXPECT_EQ(NameGroupsOf(file)->PolishFormsOf("Woytek"), "Wojciech");
}

TEST_F(NameGroupPageTest, CancelKeepsTheGroupsAsTheyWere) {
    OpenGroups();
    Retype("txtGroupForm", QStringLiteral("Bożena"));
    ChooseInList(C<QComboBox>("cmbGroupSex"), 1);
    Click("cmdGroupNew");
    Click("cmdCancel");
    EXPECT_TRUE(dicts.UserNameGroups.isEmpty());
    EXPECT_FALSE(QFile::exists(DictFilePath()));
}

} // namespace
