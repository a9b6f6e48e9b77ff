/*
 * Builds the dictionary-editor test fixture: small helpers that make entries, and a fixture that
 * clears the "MERO" settings around each test, writes a dictionary file and loads the store from
 * it, then opens frmDict and drives it with mouse clicks and key presses. Open passes dicts to the
 * frmDict constructor, so UseFile fills the store beforehand. The query helpers read the list
 * widget and the buttons back from the open dialog.
 */
#include "DictWindowFixture.h"

#include <QSettings>
#include <QTest>

namespace mero::test {

// The key is the lower-cased text and sex is left empty, so WordEntry("Syn", "pl") gives {"Syn",
// "syn", "", "pl"}.
DictEntry WordEntry(const QString& text, const QString& lang) {
    return DictEntry{text, text.toLower(), QString(), lang};
}

DictEntry NameEntry(const QString& text, const QString& sex, const QString& lang) {
    return DictEntry{text, text.toLower(), sex, lang};
}

QStringList EntryTexts(const QList<DictEntry>& table) {
    QStringList out;
    for (const DictEntry& e : table)
        out << e.text;
    return out;
}

void DictWindowFixture::SetUp() {
    // Clearing before each test stops settings stored by an earlier test from changing this one.
    QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
}

void DictWindowFixture::TearDown() {
    // The dialog is destroyed before the clear, so the clear is the last thing that touches the
    // settings in the test.
    dialog.reset();
    QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
}

void DictWindowFixture::UseFile(const QList<DictEntry>& words, const QList<DictEntry>& names) {
    DictStore file;
    file.WordDict = words;
    file.NameDict = names;
    // ASSERT in a void helper returns only from this helper, so the calling test goes on unless it
    // checks for a fatal failure.
    ASSERT_TRUE(WriteAll(DictFilePath(), DictionaryFileBytes(file)));
    LoadDictionaries(dicts);
    // The round trip must give back exactly the written tables, so a test never starts from a
    // store that differs from its file.
    ASSERT_EQ(dicts.WordDict, words);
    ASSERT_EQ(dicts.NameDict, names);
}

void DictWindowFixture::Open() {
    dialog = std::make_unique<frmDict>(dicts, nullptr);
    dialog->show();
    dialog->activateWindow();
    // Waiting for activation lets the mouse and key events that follow reach the window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
}

void DictWindowFixture::Click(const char* button) {
    auto* b = C<QPushButton>(button);
    ASSERT_NE(b, nullptr);
    // A disabled button would ignore the click without an error, so this assert reports the
    // button's name instead.
    ASSERT_TRUE(b->isEnabled()) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

void DictWindowFixture::ClickLine(int row) {
    QListWidget* list = List();
    ASSERT_LT(row, list->count());
    // Scrolling first puts the row's rectangle inside the viewport, so the click lands on that
    // row.
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(row)).center());
    ASSERT_EQ(list->currentRow(), row);
}

void DictWindowFixture::ClickMode(bool names) {
    auto* option = C<QRadioButton>(names ? "optMode_1" : "optMode_0");
    ASSERT_NE(option, nullptr);
    // The click goes near the left edge at mid-height, and the checked state afterwards shows that
    // it hit the button.
    QTest::mouseClick(option, Qt::LeftButton, Qt::NoModifier, QPoint(8, option->height() / 2));
    ASSERT_TRUE(option->isChecked());
}

void DictWindowFixture::Retype(const char* name, const QString& text) {
    auto* box = C<QLineEdit>(name);
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);
    // Ctrl+A selects everything and Delete empties the box, so the new text reaches the box as
    // typed keys rather than through setText.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    TypeText(box, text);
}

QStringList DictWindowFixture::Shown() const {
    QStringList out;
    QListWidget* list = List();
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QString DictWindowFixture::Selected() const {
    QListWidget* list = List();
    // With no current row this returns an empty string and never reads currentItem.
    return list->currentRow() < 0 ? QString() : list->currentItem()->text();
}

QList<bool> DictWindowFixture::ListButtons() const {
    return {C<QPushButton>("cmdUp")->isEnabled(), C<QPushButton>("cmdDown")->isEnabled(),
            C<QPushButton>("cmdDelete")->isEnabled(), C<QPushButton>("cmdUpdate")->isEnabled()};
}

} // namespace mero::test
