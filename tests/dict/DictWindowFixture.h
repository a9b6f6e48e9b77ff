#pragma once

#include "DialogDriver.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "dict/modDict.h"
#include "dict/ui/frmDict.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace mero::test {

// The names and words of the small dictionary most window tests start from.
DictEntry WordEntry(const QString& text, const QString& lang);
DictEntry NameEntry(const QString& text, const QString& sex, const QString& lang);
QStringList EntryTexts(const QList<DictEntry>& table);

// The dictionary editor shown over a store of its own in a fresh program folder, driven as a
// user drives it: mouse clicks on the controls, keys typed into them.
class DictWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "slownik.txt" from these tables and loads the store from it, as at start-up.
    void UseFile(const QList<DictEntry>& words, const QList<DictEntry>& names);
    void Open();

    template <typename T> T* C(const char* name) const { return Child<T>(dialog.get(), name); }
    QListWidget* List() const { return C<QListWidget>("lstItems"); }
    void Click(const char* button);
    // A mouse click on a line of the list.
    void ClickLine(int row);
    void ClickMode(bool names);
    // Replaces a box's text by typing: the filter, the edit area's word.
    void Retype(const char* box, const QString& text);
    void TypeFilter(const QString& text) { Retype("txtFilter", text); }
    void TypeWord(const QString& text) { Retype("txtWord", text); }
    // The lines of the list as shown.
    QStringList Shown() const;
    QString Selected() const;
    // Enabled states of "Wyżej", "Niżej", "Usuń", "Zmień".
    QList<bool> ListButtons() const;

    TempProgramFolder folder;
    RecordingNotifier notifier;
    DictStore dicts;
    std::unique_ptr<frmDict> dialog;
};

} // namespace mero::test
