// The typing aids joined to the real main window: dictionaries at start-up, the language list,
// the first unit's language when units open, completion and the shortcuts in the window.
#include "FormFixture.h"

#include "app/ui/frmMain.h"
#include "dict/DictSettings.h"
#include "form/ui/TypingAidsCommands.h"

#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QTest>

using namespace mero;
using namespace mero::test;

namespace {

class MainTyping : public ::testing::Test {
protected:
    void SetUp() override { QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear(); }
    void TearDown() override { QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear(); }
    TempProgramFolder folder;
    RecordingNotifier notes;
};

TEST_F(MainTyping, DictionariesLanguageCompletionAndKeysInTheMainWindow) {
    WriteDictSetting("Settings", "DictLang", "la");
    WriteDictSetting("JednostkiJezyk", MakeUnitKey("1", "2", "3", "4"), "*");
    frmMain w;
    DataForm* form = w.indexForm();
    ASSERT_NE(form, nullptr);
    w.Load();
    // Start-up: the built-in tables (no dictionary file) and the stored language shown.
    EXPECT_EQ(MainDictionaries(w).WordCount(), 205);
    EXPECT_GE(MainDictionaries(w).NameCount(), 1500);
    EXPECT_EQ(form->LanguageList()->currentIndex(), 2);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // Opening the unit takes the language remembered for it ("any").
    IndexState& s = w.indexState();
    for (int i = 1; i <= 2; ++i)
        s.table.append(MakeScanEntry("1", "2", "3", "4", "77", QStringLiteral("p%1").arg(i), i, "ala"));
    w.LoadPics(true);
    EXPECT_EQ(MainDictionaries(w).CurrentDictLang, "");
    EXPECT_EQ(form->LanguageList()->currentIndex(), 0);
    EXPECT_EQ(ReadDictSetting("Settings", "DictLang", "?"), "");

    // The built-in names complete in the child's box.
    auto* child = form->findChild<QLineEdit*>(QStringLiteral("txtDataA_4"));
    ASSERT_NE(child, nullptr);
    child->setFocus(Qt::MouseFocusReason);
    TypeText(child, QStringLiteral("jani"));
    EXPECT_EQ(child->text(), "Janina");
    EXPECT_EQ(child->selectedText(), "na");

    // Shift+Right makes entry 2 of the scan.
    QTest::keyClick(child, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(s.table.size(), 3);
    EXPECT_EQ(form->NoteLabel()->text(), "2");
    // Ctrl+Right with no scan shown does nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(form->NoteLabel()->text(), "2");
}

} // namespace
