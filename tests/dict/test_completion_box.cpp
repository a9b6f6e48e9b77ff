// Completion in a real text box, typed with real key events.
#include "dict/DictSettings.h"
#include "dict/ui/DictCompletion.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace mero;

namespace {

// A box wired as the form wires its name and description boxes: the last key is noted before
// the box sees it, and every change completes under the form's conditions.
class CompletingBox : public QObject {
public:
    // Name boxes complete through CompleteNameOnChange with the box's sex, and Word boxes through
    // CompleteWordOnChange.
    enum Kind { Name, Word };
    // The filter sees each key press before the box does, so lastKeyCode already holds that key
    // when the textChanged it causes runs the completion.
    CompletingBox(DictStore& d, Kind kind) : dict(d) {
        box.installEventFilter(this);
        // The completion reads formLoading and lastKeyCode at the moment of each change, so a test
        // can set either one just before editing the box.
        QObject::connect(&box, &QLineEdit::textChanged, &box, [this, kind] {
            if (kind == Name)
                CompleteNameOnChange(dict, &box, sex, formLoading, lastKeyCode);
            else
                CompleteWordOnChange(dict, &box, formLoading, lastKeyCode);
        });
        // Showing and focusing the box gives it the state of a box on an open form before keys are
        // sent.
        box.show();
        box.setFocus();
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            // Only Backspace and Delete map to the constants. Any other key, arrows included,
            // records 0, so a printable key typed after a Backspace allows completion again.
            lastKeyCode = k == Qt::Key_Backspace ? kKeyBackspace : k == Qt::Key_Delete ? kKeyDelete : 0;
        }
        // Returning false lets the box still handle every key.
        return false;
    }
    void Type(const QString& text) { QTest::keyClicks(&box, text); }

    DictStore& dict;
    QLineEdit box;
    QString sex;
    bool formLoading = false;
    int lastKeyCode = 0;
};

// SetUp switches AutoFill on and fills the store with six names of known sex and language plus the
// built-in words. TearDown writes "1" again, so a test that switched it off does not leave it off.
class CompletionBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteDictSetting("Settings", "AutoFill", "1");
        AddNameEntry(dict, "Jan", "m", "");
        AddNameEntry(dict, "Janina", "k", "");
        AddNameEntry(dict, "Anna", "k", "");
        AddNameEntry(dict, "Maria", "k", "");
        AddNameEntry(dict, "Joannes", "m", "la");
        AddNameEntry(dict, "Joachim", "m", "pl");
        LoadDefaultWords(dict);
    }
    void TearDown() override { WriteDictSetting("Settings", "AutoFill", "1"); }
    DictStore dict;
};

} // namespace

TEST_F(CompletionBoxTest, TypingNamesCompletesWithTheTailSelected) {
    CompletingBox b(dict, CompletingBox::Name);
    // 'j' offers "Jan"; the typed 'n' then equals a known name, so "Janina" is not offered.
    b.Type("jan");
    EXPECT_EQ(b.box.text(), "Jan");
    EXPECT_FALSE(b.box.hasSelectedText());
    b.Type("i");
    EXPECT_EQ(b.box.text(), "Janina");
    EXPECT_EQ(b.box.selectedText(), "na");
    EXPECT_EQ(b.box.cursorPosition(), 4);
    // Typing on replaces the selection and completes again.
    b.Type("n");
    EXPECT_EQ(b.box.text(), "Janina");
    EXPECT_EQ(b.box.selectedText(), "a");
    // Typing on past the name keeps what is typed.
    b.Type("ka");
    EXPECT_EQ(b.box.text(), "Janinka");
}

TEST_F(CompletionBoxTest, OnlyTheLastWordIsCompleted) {
    CompletingBox b(dict, CompletingBox::Name);
    // The space is a separator, so only "ma" is completed to "Maria".
    b.Type("Anna ma");
    EXPECT_EQ(b.box.text(), "Anna Maria");
    EXPECT_EQ(b.box.selectedText(), "ria");
}

TEST_F(CompletionBoxTest, SexAndLanguageFilters) {
    CompletingBox father(dict, CompletingBox::Name);
    father.sex = "m";
    father.Type("ja");
    EXPECT_EQ(father.box.text(), "Jan");

    // Boxes built after the language changes complete under it. Under "la" the first "jo" entry to
    // pass is "Joannes", and under "pl" the Latin "Joannes" is skipped, which leaves "Joachim".
    dict.CurrentDictLang = "la";
    CompletingBox b(dict, CompletingBox::Name);
    b.Type("jo");
    EXPECT_EQ(b.box.text(), "Joannes");
    dict.CurrentDictLang = "pl";
    CompletingBox c(dict, CompletingBox::Name);
    c.Type("jo");
    EXPECT_EQ(c.box.text(), "Joachim");
}

TEST_F(CompletionBoxTest, WordsAndPhrases) {
    CompletingBox b(dict, CompletingBox::Word);
    b.Type("Zg");
    EXPECT_EQ(b.box.text(), "Zgłaszający");
    EXPECT_EQ(b.box.selectedText(), "łaszający");

    CompletingBox m(dict, CompletingBox::Word);
    m.Type("Matka ch");
    EXPECT_EQ(m.box.text(), "Matka chrzestny");
    EXPECT_EQ(m.box.selectedText(), "rzestny");

    // A store holding only the phrase shows the phrase path completing across the last two typed
    // words.
    DictStore only;
    AddWordEntry(only, "ojciec chrzestny", "pl");
    CompletingBox p(only, CompletingBox::Word);
    p.Type("Ojciec ch");
    EXPECT_EQ(p.box.text(), "Ojciec chrzestny");
    EXPECT_EQ(p.box.selectedText(), "rzestny");
}

TEST_F(CompletionBoxTest, NoCompletionWhenDeletingOrEditingInside) {
    CompletingBox b(dict, CompletingBox::Name);
    b.Type("jani");
    ASSERT_EQ(b.box.text(), "Janina");
    // The selected "na" is removed as one piece, and the recorded Backspace stops "Jani" from
    // being completed again.
    QTest::keyClick(&b.box, Qt::Key_Backspace);
    EXPECT_EQ(b.box.text(), "Jani");
    QTest::keyClick(&b.box, Qt::Key_Backspace);
    EXPECT_EQ(b.box.text(), "Jan");

    // With the caret inside nothing is completed.
    CompletingBox c(dict, CompletingBox::Name);
    // 'j' becomes "Jan" with "an" selected, and 'n' replaces that to give "Jn". After Left the
    // caret sits at 1, so 'a' gives "Jan" with the caret at 2, not at the end, and nothing is
    // completed.
    c.Type("jn");
    QTest::keyClick(&c.box, Qt::Key_Left);
    c.Type("a");
    EXPECT_EQ(c.box.text(), "Jan");
    EXPECT_EQ(c.box.cursorPosition(), 2);
    QTest::keyClick(&c.box, Qt::Key_End);
    c.Type("i");
    EXPECT_EQ(c.box.text(), "Janina");

    // Delete as the last key: no completion of what remains.
    CompletingBox d(dict, CompletingBox::Name);
    d.Type("maria");
    QTest::keyClick(&d.box, Qt::Key_Home);
    // The Delete removes "M" and is recorded as the last key, so "aria" stays as it is.
    QTest::keyClick(&d.box, Qt::Key_Delete);
    EXPECT_EQ(d.box.text(), "aria");
}

TEST_F(CompletionBoxTest, AutoFillOffOrFormLoadingCompletesNothing) {
    // With AutoFill at "0", the typed "jani" stays exactly as typed.
    WriteDictSetting("Settings", "AutoFill", "0");
    CompletingBox b(dict, CompletingBox::Name);
    b.Type("jani");
    EXPECT_EQ(b.box.text(), "jani");

    WriteDictSetting("Settings", "AutoFill", "1");
    CompletingBox c(dict, CompletingBox::Name);
    // With formLoading set, setText stands for the form filling the box. Nothing is completed, and
    // the flag is left unchanged.
    c.formLoading = true;
    c.box.setText("jani");
    EXPECT_EQ(c.box.text(), "jani");
    EXPECT_TRUE(c.formLoading);
}
