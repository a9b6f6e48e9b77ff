#pragma once

#include "DialogDriver.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "TypingDriver.h"
#include "form/ui/DataForm.h"
#include "model/LoadPics.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace mero::test {

// A scan entry of unit 1/2/3/4 for scan `picnum`.
IndexEntry ScanEntry(int picnum, const QString& datatype = QString(), const QString& year = QString());

// The real data form in a shown, active window, bound to a table opened with LoadPics. The
// viewer's redraws and the status bar are recorded as the user would see them change.
class FormFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Resets the table to these entries and opens it as the main window does.
    void Open(const QList<IndexEntry>& entries);
    IndexEntry& Entry(int i) { return state.table[i]; }
    IndexEntry& Shown() { return state.table[state.currentEntry]; }

    template <typename T = QWidget> T* Find(const QString& name) const {
        T* w = form->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QLineEdit* Box(const QString& name) const { return Find<QLineEdit>(name); }
    void Next();
    void Back();

    TempProgramFolder folder;
    RecordingNotifier notifier;
    IndexState state;
    std::unique_ptr<QWidget> window;
    DataForm* form = nullptr;
    bool downloading = false;
    QStringList statusTexts;
    // The entries whose scan the viewer was asked to draw again, in order.
    QList<int> redrawnScans;
    QLocale previousLocale;
};

} // namespace mero::test
