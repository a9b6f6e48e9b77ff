// The palette "Znaki specjalne" beside the real main window: letters go into the box last typed
// in, in place of its selection, and the box takes the focus back.
#include "FormFixture.h"

#include "app/ui/frmMain.h"
#include "form/ui/frmLetters.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using namespace mero;
using namespace mero::test;

namespace {

// Tests the special-letters palette beside a real main window: its layout, that it opens only
// once, and where a clicked letter goes. For each test, SetUp clears the stored settings, then
// builds, loads and shows a fresh main window. TearDown destroys that window before clearing the
// settings again. Open fills the table with two scans of the chosen record type and loads them.
// OpenPalette triggers the Tools menu item and finds the palette by object name among the window's
// children. Tests reactivate the main window before typing, because typing needs it to be the
// active window.
class LettersTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        w = std::make_unique<frmMain>();
        form = w->indexForm();
        w->Load();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void TearDown() override {
        // The window is destroyed before the settings are cleared, so anything it writes while
        // closing is cleared as well.
        w.reset();
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
    }

    void Open(const QString& datatype) {
        IndexState& s = w->indexState();
        for (int i = 1; i <= 2; ++i) {
            IndexEntry e = MakeScanEntry("1", "2", "3", "4", "77", QStringLiteral("p%1").arg(i), i, "ala");
            e.datatype = datatype;
            // The entries start out unchanged, so a test can tell whether a letter set the changed
            // flag.
            e.changed = false;
            s.table.append(e);
        }
        w->LoadPics(true);
    }
    // Returns a reference to the entry at currentEntry; it is valid only while currentEntry is
    // within the table.
    IndexEntry& Shown() { return w->indexState().table[w->indexState().currentEntry]; }

    frmLetters* OpenPalette() {
        QAction* item = w->action(QStringLiteral("mnuToolsChars"));
        // Uses EXPECT because the helper returns a pointer. If the item is missing, nothing is
        // triggered and the lookup below returns an existing palette or null.
        EXPECT_TRUE(item && item->isEnabled());
        if (item) item->trigger();
        // Found by object name among the window's children, so a second call returns the window
        // that is already open.
        return w->findChild<frmLetters*>(QStringLiteral("frmLetters"));
    }
    // The user moves to the palette and clicks a letter there.
    void ClickLetter(frmLetters* palette, const QString& button) {
        auto* b = palette->findChild<QPushButton*>(button);
        ASSERT_NE(b, nullptr) << button.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Returns null when the name is not a line edit of the form, for example a combo box.
    QLineEdit* Box(const QString& name) { return form->findChild<QLineEdit*>(name); }

    TempProgramFolder folder;
    RecordingNotifier notes;
    std::unique_ptr<frmMain> w;
    DataForm* form = nullptr;
};

TEST_F(LettersTest, PaletteHoldsBothGroupsInSquaresAndOpensOnce) {
    frmLetters* palette = OpenPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->windowTitle(), "Znaki specjalne");
    EXPECT_FALSE(palette->isModal());
    // Equal minimum and maximum sizes mean the palette cannot be resized.
    EXPECT_EQ(palette->minimumSize(), palette->maximumSize());
    EXPECT_FALSE(palette->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    const QString german = QStringLiteral("ÄÖËÜäöëü");
    const QString polish = QStringLiteral("ĄĆĘŁŃÓŚŹŻąćęłńóśźżé");
    // Holds the size of the German buttons, which every Polish button must match.
    QSize size;
    for (int i = 0; i < german.size(); ++i) {
        auto* b = palette->findChild<QPushButton*>(QStringLiteral("cmdSpec_%1").arg(i));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), german.mid(i, 1));
        EXPECT_EQ(b->width(), b->height());
        size = b->size();
    }
    for (int i = 0; i < polish.size(); ++i) {
        auto* b = palette->findChild<QPushButton*>(QStringLiteral("cmdSpecPL_%1").arg(i));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), polish.mid(i, 1));
        EXPECT_EQ(b->size(), size);
    }
    auto pos = [&](const char* name) { return palette->findChild<QPushButton*>(QLatin1String(name))->pos(); };
    // Capitals above their small letters; "é" alone under "ę", which is under "Ę".
    EXPECT_EQ(pos("cmdSpec_4").x(), pos("cmdSpec_0").x());
    // cmdSpec_0 is Ä and cmdSpec_4 is ä: they share a column, with the small letter lower.
    EXPECT_GT(pos("cmdSpec_4").y(), pos("cmdSpec_0").y());
    EXPECT_EQ(pos("cmdSpecPL_18").x(), pos("cmdSpecPL_2").x());
    EXPECT_GT(pos("cmdSpecPL_18").y(), pos("cmdSpecPL_11").y());
    // The Polish group lies to the right of the German one: Ą is further right than Ü.
    EXPECT_GT(pos("cmdSpecPL_0").x(), pos("cmdSpec_3").x());

    // The menu item shows the same palette again.
    EXPECT_EQ(OpenPalette(), palette);
    // The second trigger must not create another palette.
    EXPECT_EQ(w->findChildren<frmLetters*>().size(), 1);
}

TEST_F(LettersTest, LetterGoesInAtTheCaretAndTheBoxTakesTheFocusBack) {
    Open(QStringLiteral("usc_a"));
    frmLetters* palette = OpenPalette();
    QLineEdit* surname = Box(QStringLiteral("txtDataA_0"));
    ASSERT_NE(surname, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // Home then Right puts the caret at position 1, just after the Z.
    TypeInto(surname, QStringLiteral("Zlc"));
    QTest::keyClick(surname, Qt::Key_Home);
    QTest::keyClick(surname, Qt::Key_Right);
    // Cleared here so the check below shows that the palette letter itself marked the entry as
    // changed.
    Shown().changed = false;

    ClickLetter(palette, QStringLiteral("cmdSpecPL_14")); // "ó"
    EXPECT_EQ(surname->text(), QStringLiteral("Zólc"));
    // The caret ends just after the inserted letter: position 1 plus one.
    EXPECT_EQ(surname->cursorPosition(), 2);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_TRUE(surname->hasFocus());
    EXPECT_TRUE(Shown().changed);
    // Typing goes on at once in the same box.
    TypeText(surname, QStringLiteral("ł"));
    EXPECT_EQ(surname->text(), QStringLiteral("Zółlc"));

    // However the palette is reached (its title bar clicked, the window manager's keys), the
    // keyboard stays with the box: a key typed next lands there.
    for (int i = 0; i < 4; ++i) {
        palette->activateWindow();
        QTest::qWait(50);
        // Each round, activating the palette must hand activation back to the main window within
        // two seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w.get(); }, 2000)) << i;
        ClickLetter(palette, QStringLiteral("cmdSpecPL_9")); // "ą"
        ASSERT_NE(QGuiApplication::focusWindow(), nullptr);
        // The key goes to whichever window has focus, so it reaches the box only if the main
        // window took focus back.
        QTest::keyClick(QGuiApplication::focusWindow(), 'x');
    }
    // Each of the four rounds adds ą and then x at the caret, which stays in front of lc.
    EXPECT_EQ(surname->text(), QStringLiteral("Zółąxąxąxąxlc"));
}

TEST_F(LettersTest, LetterReplacesTheSelectedCompletionTail) {
    Open(QStringLiteral("usc_a"));
    frmLetters* palette = OpenPalette();
    QLineEdit* child = Box(QStringLiteral("txtDataA_4"));
    ASSERT_NE(child, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // Completion turns the typed jani into Janina and selects the added na.
    TypeInto(child, QStringLiteral("jani"));
    ASSERT_EQ(child->text(), "Janina");
    ASSERT_EQ(child->selectedText(), "na");

    ClickLetter(palette, QStringLiteral("cmdSpec_5")); // "ö"
    // The letter replaces the selected tail: Jani plus ö, with the caret at 5.
    EXPECT_EQ(child->text(), QStringLiteral("Janiö"));
    EXPECT_EQ(child->cursorPosition(), 5);
    EXPECT_FALSE(child->hasSelectedText());
}

TEST_F(LettersTest, NothingHappensForAListOrADisabledBox) {
    Open(QStringLiteral("usc_c"));
    frmLetters* palette = OpenPalette();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QLineEdit* first = Box(QStringLiteral("txtDataC_0"));
    ASSERT_NE(first, nullptr);
    TypeInto(first, QStringLiteral("Nowak"));
    // The age-unit list of the set becomes the last data box.
    auto* units = form->findChild<QComboBox*>(QStringLiteral("cmbDataC_0"));
    ASSERT_NE(units, nullptr);
    // Giving the combo tab focus makes it the last data box, so the palette's target is not a line
    // edit.
    units->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(form->LastDataBox(), units);
    const QString unit = units->currentText();
    ClickLetter(palette, QStringLiteral("cmdSpecPL_3")); // "Ł"
    // The letter went into neither the list nor the line edit typed in before it.
    EXPECT_EQ(first->text(), "Nowak");
    EXPECT_EQ(units->currentText(), unit);

    // "Brak danych" ticked: the boxes are disabled and stay as they are.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    TypeInto(first, QStringLiteral("a"));
    ASSERT_EQ(form->LastDataBox(), first);
    // Ticking Brak danych disables the boxes while the last data box is still the first line edit.
    QTest::mouseClick(form->NoDataBox(), Qt::LeftButton);
    ASSERT_TRUE(form->NoDataBox()->isChecked());
    ASSERT_FALSE(first->isEnabled());
    const QString before = first->text();
    ClickLetter(palette, QStringLiteral("cmdSpecPL_3"));
    EXPECT_EQ(first->text(), before);
}

} // namespace
