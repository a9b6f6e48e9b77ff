// What the dictionary editor leaves behind: "Zapisz" puts the copies in force and writes
// "slownik.txt"; a failed write warns and keeps the window with everything in it; a close
// without saving never touches the file and undoes "Domyślne...". Also through the real main
// window's menu and over a window of the main window. Run under the C and the Polish locale.
#include "DictWindowFixture.h"

#include "app/ui/frmMain.h"
#include "form/ui/DataForm.h"
#include "form/ui/DictEditorCommands.h"
#include "form/ui/TypingAidsCommands.h"

#include <QAction>
#include <QDir>
#include <QTest>

using namespace mero;
using namespace mero::test;

namespace mero {
void PrintTo(const DictEntry& e, std::ostream* os) {
    *os << e.text.toStdString() << '|' << e.sex.toStdString() << '|' << e.lang.toStdString();
}
} // namespace mero

namespace {

const QList<DictEntry> kWords = {WordEntry("żona", "pl"), WordEntry("ojciec chrzestny", "pl"),
                                 WordEntry("uxor", "la")};
const QList<DictEntry> kNames = {NameEntry("Jan", "m", "pl"), NameEntry("Łucja", "k", "pl"),
                                 NameEntry("Żaneta", "k", "")};

DictStore DefaultTables() {
    DictStore d;
    LoadDefaultWords(d);
    LoadDefaultNames(d);
    return d;
}

class DictSaving : public DictWindowFixture {
protected:
    // Something that stops the safe save from writing its temporary file.
    void BlockSaving() { ASSERT_TRUE(QDir().mkdir(DictFilePath() + ".tmp")); }
    void UnblockSaving() { ASSERT_TRUE(QDir().rmdir(DictFilePath() + ".tmp")); }
    // Adds a word typed into the edit area, in the language chosen by keys.
    void AddWord(const QString& word, const QString& lang) {
        TypeWord(word);
        SelectByKeys(C<QComboBox>("cmbEditLang"), lang);
        Click("cmdAdd");
    }
};

TEST_F(DictSaving, SaveWritesBothCopiesAndPutsThemInForce) {
    UseFile(kWords, kNames);
    Open();
    AddWord("Świadek", "polski");
    ClickLine(0);
    Click("cmdDown");
    ClickMode(true);
    ClickLine(2);
    Click("cmdDelete");
    Click("cmdOK");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(notifier.calls.isEmpty());

    const QList<DictEntry> words = {WordEntry("ojciec chrzestny", "pl"), WordEntry("żona", "pl"),
                                    WordEntry("uxor", "la"), DictEntry{"Świadek", "świadek", "", "pl"}};
    const QList<DictEntry> names = {NameEntry("Jan", "m", "pl"), NameEntry("Łucja", "k", "pl")};
    EXPECT_EQ(dicts.WordDict, words);
    EXPECT_EQ(dicts.NameDict, names);
    DictStore expected;
    expected.WordDict = words;
    expected.NameDict = names;
    EXPECT_EQ(ReadAll(DictFilePath()), DictionaryFileBytes(expected));
    // Completion works from the new tables at once.
    EXPECT_EQ(CompleteWordText(dicts, "Świ", 3), Completion({"Świadek", 3, 4}));
}

TEST_F(DictSaving, EnterAfterTypingAWordAddsItAndEnterAgainSaves) {
    UseFile(kWords, kNames);
    Open();
    ClickMode(true);
    TypeWord("Żywia");
    SelectByKeys(C<QComboBox>("cmbEditSex"), "żeńskie");
    auto* word = C<QLineEdit>("txtWord");
    word->setFocus();
    QTest::keyClick(word, Qt::Key_Return);
    // The word typed is in the list, not lost to a save that closed the window.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->nameCopy().size(), kNames.size() + 1);
    EXPECT_EQ(Selected(), "Żywia\tpolski\tżeńskie");
    EXPECT_EQ(dicts.NameDict, kNames);
    // Nothing typed since: Enter is the window's "Zapisz".
    QTest::keyClick(word, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dicts.NameDict.last(), NameEntry("Żywia", "k", "pl"));
    DictStore reread;
    ASSERT_TRUE(LoadDictionariesFromFile(reread, DictFilePath()));
    EXPECT_EQ(reread.NameDict, dicts.NameDict);
}

TEST_F(DictSaving, SavingWithAWordTypedButNotAddedAsksWhatToDoWithIt) {
    struct Case {
        Notifier::Answer answer;
        bool saved;
        bool added;
    };
    for (const Case& c : {Case{Notifier::Answer::Yes, true, true}, Case{Notifier::Answer::No, true, false},
                          Case{Notifier::Answer::Cancel, false, false}}) {
        SCOPED_TRACE(int(c.answer));
        UseFile(kWords, kNames);
        Open();
        TypeWord("chrzestna");
        notifier.answers.enqueue(c.answer);
        Click("cmdOK");
        ASSERT_EQ(notifier.calls.size(), 1);
        EXPECT_EQ(notifier.calls[0].text,
                  "Słowo „chrzestna” nie zostało dodane do listy. Dodać je przed zapisaniem?");
        EXPECT_EQ(dialog->isVisible(), !c.saved);
        const bool inFile = ReadAll(DictFilePath()).contains("chrzestna");
        EXPECT_EQ(inFile, c.added);
        if (!c.saved) {
            // Still there to be added or changed; saving later asks again.
            EXPECT_EQ(C<QLineEdit>("txtWord")->text(), "chrzestna");
            EXPECT_EQ(dicts.WordDict, kWords);
            dialog->reject();
        }
        notifier.calls.clear();
    }
    // A word already in the list, or one chosen from it, asks nothing.
    UseFile(kWords, kNames);
    Open();
    TypeWord("ŻONA");
    Click("cmdOK");
    EXPECT_TRUE(notifier.calls.isEmpty());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(DictSaving, EmptiedCopiesAreSavedAsEmptyTables) {
    UseFile(kWords, {NameEntry("Jan", "m", "pl")});
    Open();
    ClickMode(true);
    Click("cmdDelete");
    Click("cmdOK");
    EXPECT_TRUE(dicts.NameDict.isEmpty());
    EXPECT_EQ(dicts.WordDict, kWords);
    const QByteArray file = ReadAll(DictFilePath());
    EXPECT_TRUE(file.endsWith("uxor\tla\r\n\r\n[IMIONA]\r\n")) << file.toStdString();
}

TEST_F(DictSaving, AFailedSaveWarnsKeepsTheWindowAndEverythingInIt) {
    UseFile(kWords, kNames);
    const QByteArray before = ReadAll(DictFilePath());
    BlockSaving();
    Open();
    AddWord("Świadkowa", "polski");
    ClickMode(true);
    TypeWord("Żywia");
    SelectByKeys(C<QComboBox>("cmbEditLang"), "polski");
    SelectByKeys(C<QComboBox>("cmbEditSex"), "żeńskie");
    Click("cmdAdd");
    const QStringList shown = Shown();
    Click("cmdOK");

    ASSERT_EQ(notifier.calls.size(), 1);
    EXPECT_EQ(notifier.calls[0].text, "Nie udało się zapisać słownika do pliku " +
                                          QDir::toNativeSeparators(folder.file("slownik.txt")) + ".");
    EXPECT_EQ(notifier.calls[0].title, "Słownik autouzupełniania");
    EXPECT_EQ(notifier.calls[0].icon, Notifier::Icon::Warning);
    // The window stays with what the user did; the file is as it was.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(dialog->nameCopy().last(), NameEntry("Żywia", "k", "pl"));
    EXPECT_EQ(dialog->wordCopy().last(), NameEntry("Świadkowa", "", "pl"));
    EXPECT_EQ(ReadAll(DictFilePath()), before);
    // The tables are in force already: completion offers the new entries.
    EXPECT_EQ(CompleteNameText(dicts, "Ży", 2, "k"), Completion({"Żywia", 2, 3}));
    EXPECT_EQ(CompleteWordText(dicts, "świadk", 6), Completion({"Świadkowa", 6, 3}));

    // Once the file can be written, "Zapisz" again writes everything.
    UnblockSaving();
    Click("cmdOK");
    EXPECT_FALSE(dialog->isVisible());
    DictStore reread;
    ASSERT_TRUE(LoadDictionariesFromFile(reread, DictFilePath()));
    EXPECT_EQ(reread.NameDict, dicts.NameDict);
    EXPECT_EQ(reread.WordDict, dicts.WordDict);
    EXPECT_EQ(reread.NameDict.last(), NameEntry("Żywia", "k", "pl"));
}

// Every entry the editor takes comes back from the file after a restart. The file's reader
// skips comment lines ("#", ";") and takes "[...]" for a section header, so words of that shape
// are refused with the reason; the same letters inside a word are kept.
TEST_F(DictSaving, EveryWordTheEditorTakesComesBackFromTheFile) {
    struct Case {
        bool names;
        QString word;
        bool refused;
    };
    const Case cases[] = {
        {false, "#nieczytelne", true},
        {false, ";syn", true},
        {false, "[nieczytelne]", true},
        {true, "#Jan", true},
        {true, ";Anna", true},
        {true, "[Maria]", true},
        {false, "syn#2", false},
        {false, "[nieczytelne", false},
        {false, "nieczytelne]", false},
        {true, "Anna;Maria", false},
        {false, "[", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        UseFile(kWords, kNames);
        Open();
        ClickMode(c.names);
        const int before = int(c.names ? dialog->nameCopy().size() : dialog->wordCopy().size());
        TypeWord(c.word);
        Click("cmdAdd");
        const int after = int(c.names ? dialog->nameCopy().size() : dialog->wordCopy().size());
        EXPECT_EQ(after, before + (c.refused ? 0 : 1));
        if (c.refused) {
            ASSERT_EQ(notifier.calls.size(), 1);
            EXPECT_EQ(notifier.calls[0].icon, Notifier::Icon::Warning);
            EXPECT_EQ(notifier.calls[0].title, "Słownik autouzupełniania");
            EXPECT_TRUE(notifier.calls[0].text.contains("slownik.txt"))
                << notifier.calls[0].text.toStdString();
            // Asked at "Zapisz" to add it after all, the word is refused again and the window stays.
            notifier.answers.enqueue(Notifier::Answer::Yes);
            Click("cmdOK");
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(notifier.calls.size(), 3);
            // "Zmień" on a chosen line refuses the same way.
            ClickLine(0);
            TypeWord(c.word);
            Click("cmdUpdate");
            EXPECT_EQ(notifier.calls.size(), 4);
            notifier.answers.enqueue(Notifier::Answer::No);
        } else {
            EXPECT_TRUE(notifier.calls.isEmpty());
        }
        Click("cmdOK");
        ASSERT_FALSE(dialog->isVisible());
        DictStore reread;
        ASSERT_TRUE(LoadDictionariesFromFile(reread, DictFilePath()));
        EXPECT_EQ(reread.WordDict, dicts.WordDict);
        EXPECT_EQ(reread.NameDict, dicts.NameDict);
        notifier.calls.clear();
    }
}

// The ways of closing without saving.
enum class Close { Cancel, Escape, WindowClose };

void CloseWithout(frmDict* dialog, Close how) {
    switch (how) {
    case Close::Cancel:
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
        break;
    case Close::Escape:
        QTest::keyClick(dialog->findChild<QListWidget*>("lstItems"), Qt::Key_Escape);
        break;
    case Close::WindowClose:
        dialog->close();
        break;
    }
}

class DictClosing : public DictSaving, public ::testing::WithParamInterface<std::tuple<Close, bool>> {};

TEST_P(DictClosing, CloseWithoutSavingLeavesTheFileAndUndoesTheDefaults) {
    const auto [how, fileThere] = GetParam();
    if (fileThere) {
        UseFile(kWords, kNames);
    } else {
        dicts.WordDict = kWords;
        dicts.NameDict = kNames;
    }
    const QByteArray before = fileThere ? ReadAll(DictFilePath()) : QByteArray();
    dicts.CurrentDictLang = "la";
    Open();
    // Changes in both copies, then the names back to their defaults.
    AddWord("Świadkowa", "polski");
    ClickMode(true);
    ClickLine(0);
    Click("cmdDelete");
    notifier.answers.enqueue(Notifier::Answer::No);
    Click("cmdDefaults");
    ASSERT_EQ(notifier.calls.size(), 1);
    EXPECT_EQ(notifier.calls[0].text, "Przywrócić domyślną listę imion?");
    EXPECT_EQ(notifier.calls[0].title, "Słownik autouzupełniania");
    EXPECT_EQ(notifier.calls[0].icon, Notifier::Icon::Question);
    EXPECT_EQ(notifier.calls[0].buttons, Notifier::Buttons::YesNo);
    // "No" changes nothing.
    EXPECT_EQ(dicts.NameDict, kNames);
    EXPECT_EQ(dialog->nameCopy().size(), kNames.size() - 1);

    notifier.answers.enqueue(Notifier::Answer::Yes);
    Click("cmdDefaults");
    const DictStore defaults = DefaultTables();
    // The program's name table is the default one at once, and so is the copy; the words are
    // untouched in both.
    EXPECT_EQ(dicts.NameDict, defaults.NameDict);
    EXPECT_EQ(dialog->nameCopy(), defaults.NameDict);
    EXPECT_EQ(dicts.WordDict, kWords);
    EXPECT_EQ(dialog->wordCopy().last(), NameEntry("Świadkowa", "", "pl"));
    EXPECT_EQ(C<QLabel>("lblCount")->text(), QString::number(defaults.NameDict.size()) + " poz.");

    CloseWithout(dialog.get(), how);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    if (fileThere) {
        // Back to what the file holds, which never changed.
        EXPECT_EQ(ReadAll(DictFilePath()), before);
        EXPECT_EQ(dicts.WordDict, kWords);
        EXPECT_EQ(dicts.NameDict, kNames);
    } else {
        // No file: the built-in tables, and still no file.
        EXPECT_FALSE(QFile::exists(DictFilePath()));
        EXPECT_EQ(dicts.WordDict, defaults.WordDict);
        EXPECT_EQ(dicts.NameDict, defaults.NameDict);
    }
    // The completion language stays the one in use.
    EXPECT_EQ(dicts.CurrentDictLang, "la");
}

INSTANTIATE_TEST_SUITE_P(EveryWay, DictClosing,
                         ::testing::Combine(::testing::Values(Close::Cancel, Close::Escape,
                                                              Close::WindowClose),
                                            ::testing::Bool()));

TEST_F(DictSaving, CloseWithoutSavingAfterEditsChangesNothing) {
    UseFile(kWords, kNames);
    const QByteArray before = ReadAll(DictFilePath());
    Open();
    AddWord("Świadkowa", "polski");
    ClickLine(0);
    Click("cmdDelete");
    ClickMode(true);
    ClickLine(1);
    Click("cmdUp");
    Click("cmdCancel");
    EXPECT_EQ(dicts.WordDict, kWords);
    EXPECT_EQ(dicts.NameDict, kNames);
    EXPECT_EQ(ReadAll(DictFilePath()), before);
    EXPECT_TRUE(notifier.calls.isEmpty());
}

TEST_F(DictSaving, DefaultsThenSaveKeepsTheDefaults) {
    UseFile(kWords, kNames);
    Open();
    notifier.answers.enqueue(Notifier::Answer::Yes);
    Click("cmdDefaults");
    EXPECT_EQ(notifier.calls[0].text, "Przywrócić domyślną listę słów i opisów?");
    EXPECT_EQ(C<QLabel>("lblCount")->text(), "205 poz.");
    EXPECT_EQ(dialog->nameCopy(), kNames);
    Click("cmdOK");
    const DictStore defaults = DefaultTables();
    EXPECT_EQ(dicts.WordDict, defaults.WordDict);
    EXPECT_EQ(dicts.NameDict, kNames);
    DictStore reread;
    ASSERT_TRUE(LoadDictionariesFromFile(reread, DictFilePath()));
    EXPECT_EQ(reread.WordDict, defaults.WordDict);
    EXPECT_EQ(reread.NameDict, kNames);
}

class DictFromMainWindow : public DictSaving {};

TEST_F(DictFromMainWindow, TheMenuItemOpensTheEditorOnTheWindowsDictionaries) {
    frmMain w;
    EXPECT_FALSE(w.action("mnuToolsDict")->isEnabled());
    AttachDictEditor(w);
    w.Load();
    ASSERT_TRUE(w.action("mnuToolsDict")->isEnabled());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    IndexState& s = w.indexState();
    s.table.append(MakeScanEntry("1", "2", "3", "4", "77", "p1", 1, "ala"));
    w.LoadPics(true);
    BlockSaving();
    // No built-in name begins as the one added below.
    for (const DictEntry& e : MainDictionaries(w).NameDict)
        ASSERT_FALSE(e.key.startsWith(QStringLiteral("żywis"))) << e.text.toStdString();

    bool seen = false;
    WhenModalOpens([&](QWidget* modal) {
        auto* editor = qobject_cast<frmDict*>(modal);
        ASSERT_NE(editor, nullptr);
        seen = true;
        EXPECT_EQ(editor->parentWidget(), &w);
        EXPECT_EQ(editor->wordCopy().size(), 205);
        auto* names = editor->findChild<QRadioButton*>("optMode_1");
        QTest::mouseClick(names, Qt::LeftButton, Qt::NoModifier, QPoint(8, names->height() / 2));
        auto* word = editor->findChild<QLineEdit*>("txtWord");
        QTest::mouseClick(word, Qt::LeftButton);
        QTest::keyClick(word, Qt::Key_A, Qt::ControlModifier);
        TypeText(word, "Żywisława");
        SelectByKeys(editor->findChild<QComboBox*>("cmbEditLang"), "polski");
        SelectByKeys(editor->findChild<QComboBox*>("cmbEditSex"), "żeńskie");
        QTest::mouseClick(editor->findChild<QPushButton*>("cmdAdd"), Qt::LeftButton);
        // The save fails: the warning, and the window stays.
        QTest::mouseClick(editor->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        EXPECT_EQ(notifier.calls.size(), 1);
        EXPECT_TRUE(editor->isVisible());
        QTest::keyClick(editor->findChild<QListWidget*>("lstItems"), Qt::Key_Escape);
    });
    w.action("mnuToolsDict")->trigger();
    ASSERT_TRUE(seen);
    EXPECT_FALSE(QFile::exists(DictFilePath()));

    // The main window completes from the table put in force by the failed save.
    auto* child = w.indexForm()->findChild<QLineEdit*>("txtDataA_4");
    ASSERT_NE(child, nullptr);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::mouseClick(child, Qt::LeftButton);
    TypeText(child, "żywis");
    EXPECT_EQ(child->text(), "Żywisława");
    EXPECT_EQ(child->selectedText(), "ława");
    EXPECT_EQ(MainDictionaries(w).NameDict.last(), NameEntry("Żywisława", "k", "pl"));
}

TEST_F(DictFromMainWindow, OpensOverAWindowOfTheMainWindow) {
    frmMain w;
    w.Load();
    w.show();
    // Another dialog of the program (as the settings dialog) asks for the editor.
    QDialog settings(&w);
    settings.setObjectName("someDialog");
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    MainDictionaries(w).WordDict = kWords;

    bool seen = false;
    WhenModalOpens([&](QWidget* modal) {
        auto* editor = qobject_cast<frmDict*>(modal);
        ASSERT_NE(editor, nullptr);
        seen = true;
        EXPECT_EQ(editor->parentWidget(), &settings);
        EXPECT_EQ(editor->wordCopy(), kWords);
        auto* list = editor->findChild<QListWidget*>("lstItems");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(2)).center());
        QTest::mouseClick(editor->findChild<QPushButton*>("cmdDelete"), Qt::LeftButton);
        QTest::mouseClick(editor->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    });
    ShowDictEditor(&settings);
    ASSERT_TRUE(seen);
    EXPECT_EQ(MainDictionaries(w).WordDict, kWords.mid(0, 2));
    DictStore reread;
    ASSERT_TRUE(LoadDictionariesFromFile(reread, DictFilePath()));
    EXPECT_EQ(reread.WordDict, kWords.mid(0, 2));
}

} // namespace
