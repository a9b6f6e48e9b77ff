// Opening a filled entry table in the main window.
#include "FormFixture.h"

#include "form/ui/FieldSet.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace mero;
using namespace mero::test;

namespace {

// Tests LoadPics, which opens a filled entry table in the data form, with its steps supplied as
// callbacks. OpeningTable extends FormFixture with steps that act on the real form, plus a
// download loop that records each scan's file name and throws a MeroError on the picture number
// held in failOn. Fill replaces the table's contents. LoadPics receives the state, a flag for
// units from disk, and the downloading flag, which it sets or clears. Two standalone tests check
// the error text built from a failure and what happens when a step throws.
class OpeningTable : public FormFixture {
protected:
    // The main window's steps around the real form; the download loop lists the scan files it
    // would fetch, and can fail on one of them.
    LoadPicsSteps Steps() {
        LoadPicsSteps steps;
        // Each field is a callback that LoadPics calls; these forward to the form so the tests can
        // see its real boxes.
        steps.resetAgeUnits = [this] { form->ResetAgeUnits(); };
        steps.loadDictLanguage = [this](const QString& key) { form->LanguageList()->addItem(key); };
        // Shows the entry at currentEntry, so LoadPics must set currentEntry before it calls this
        // step.
        steps.listPicsSelectCurrent = [this] { form->UpdateBoxes(state.table[state.currentEntry]); };
        steps.enableUnitControls = [this] { form->EnableUnitControls(); };
        // Receives a copy of the table; progress records which scan was being handled if a throw
        // leaves the loop.
        steps.runDownloadLoop = [this](const EntryTable& copy, LoadPicsProgress& progress) {
            for (const IndexEntry& e : copy) {
                progress.inScan = true;
                progress.scan = e;
                // Thrown while inScan is still true, so the error text names this scan.
                if (e.picnum == failOn) throw MeroError(53, QStringLiteral("Nie znaleziono pliku"), 4);
                fetched.append(e.scan_file);
                progress.inScan = false;
                // Set once the first scan has finished.
                progress.anyHandled = true;
            }
        };
        return steps;
    }
    void Fill(const QList<IndexEntry>& entries) {
        // Cleared first so a second Fill in the same test starts from an empty table.
        state.table.reset();
        for (const IndexEntry& e : entries)
            state.table.append(e);
    }
    QStringList fetched;
    // -1 matches no picture number, so by default no scan fails.
    int failOn = -1;
};

TEST_F(OpeningTable, AnEmptyTableChangesNothing) {
    downloading = false;
    LoadPics(state, false, downloading, Steps());
    EXPECT_FALSE(downloading);
    // With no entries, no entry is selected and the form's controls stay disabled.
    EXPECT_EQ(state.currentEntry, -1);
    EXPECT_FALSE(form->TypeList()->isEnabled());
    EXPECT_FALSE(form->NextButton()->isEnabled());
    EXPECT_EQ(form->LanguageList()->count(), 0);
    EXPECT_TRUE(fetched.isEmpty());
}

TEST_F(OpeningTable, UnitsFromDiskNeverDownload) {
    Fill({ScanEntry(1, "usc_a"), ScanEntry(2, "usc_a")});
    // Starts as true to show that LoadPics clears it when units come from disk.
    downloading = true;
    LoadPics(state, true, downloading, Steps());
    EXPECT_FALSE(downloading);
    EXPECT_TRUE(fetched.isEmpty());
    EXPECT_TRUE(form->TypeList()->isEnabled());
    EXPECT_TRUE(form->YearBox()->isEnabled());
    EXPECT_TRUE(form->NoDataBox()->isEnabled());
    EXPECT_TRUE(form->NextButton()->isEnabled());
    // The language list shows the unit key, which loadDictLanguage added.
    EXPECT_EQ(form->LanguageList()->currentText(), QStringLiteral("1_2_3_4"));
}

TEST_F(OpeningTable, PortalUnitsDownloadTheirScansAfterTheFormShowsTheFirstEntry) {
    Fill({ScanEntry(1, "usc_c"), ScanEntry(2, "usc_c")});
    LoadPics(state, false, downloading, Steps());
    // With the flag false, the usc_c entries download every scan in table order.
    EXPECT_TRUE(downloading);
    EXPECT_EQ(fetched, (QStringList{QStringLiteral("scan0001.jpg"), QStringLiteral("scan0002.jpg")}));
    EXPECT_EQ(form->VisibleSet(), form->Set(GroupC));
}

TEST_F(OpeningTable, TheFormShowsTheFirstEntryWithAgeUnitsBackToYears) {
    Fill({ScanEntry(1, "usc_b", "1850"), ScanEntry(2, "usc_b", "1850")});
    LoadPics(state, true, downloading, Steps());
    // The first load is then changed (moved to the next entry, units picked, a name typed); the
    // second LoadPics must reset all of it.
    Next();
    ChooseInList(Find<QComboBox>("cmbDataB_1"), 4);
    ChooseInList(Find<QComboBox>("cmbDataREG_0"), 2);
    TypeInto(Box("txtDataB_0"), QStringLiteral("Jan"));
    IndexEntry first = ScanEntry(1, "usc_a", "1901");
    first.data[4] = QStringLiteral("Maria");
    first.unit_key = QStringLiteral("5_6_7_8");
    Fill({first, ScanEntry(2, "usc_b", "1901")});
    LoadPics(state, true, downloading, Steps());
    EXPECT_EQ(state.currentEntry, 0);
    EXPECT_EQ(form->NoteLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(form->VisibleSet(), form->Set(GroupA));
    EXPECT_EQ(Box("txtDataA_4")->text(), QStringLiteral("Maria"));
    EXPECT_EQ(form->YearBox()->text(), QStringLiteral("1901"));
    EXPECT_EQ(Find<QComboBox>("cmbDataB_1")->currentIndex(), 0);
    EXPECT_EQ(Find<QComboBox>("cmbDataREG_0")->currentIndex(), 0);
    EXPECT_EQ(form->LanguageList()->currentText(), QStringLiteral("1_2_3_4"));
    EXPECT_EQ(form->LanguageList()->itemText(1), QStringLiteral("5_6_7_8"));
}

TEST_F(OpeningTable, AFailureNamesTheScanBeingHandledAndUndoesNothing) {
    const struct {
        int failOn;
        const char* where;
    } cases[] = {{2, "Skany\\1_2_3_4\\scan0002.jpg"}, {1, "Skany\\1_2_3_4\\scan0001.jpg"}};
    for (const auto& c : cases) {
        notifier.calls.clear();
        fetched.clear();
        failOn = c.failOn;
        Fill({ScanEntry(1, "usc_a"), ScanEntry(2, "usc_a"), ScanEntry(3, "usc_a")});
        LoadPics(state, false, downloading, Steps());
        ASSERT_EQ(notifier.calls.size(), 1);
        EXPECT_EQ(notifier.calls[0].text,
                  QStringLiteral("LoadPics: 53\r\nNie znaleziono pliku\r\nLinia: 4\r\n") +
                      QString::fromLatin1(c.where));
        EXPECT_EQ(notifier.calls[0].buttons, Notifier::Buttons::Ok);
        // The failure undoes nothing: the downloading flag set before the loop stays true.
        EXPECT_TRUE(downloading);
        EXPECT_TRUE(form->NextButton()->isEnabled());
    }
}

TEST(LoadPicsErrorText, NamesTheLastScanHandledOrNone) {
    const MeroError err(5, QStringLiteral("Błąd"), 0);
    LoadPicsProgress progress;
    // Before any scan has been handled, the path ends in three dashes instead of a unit key.
    EXPECT_EQ(LoadPicsErrorText(err, progress),
              QStringLiteral("LoadPics: 5\r\nBłąd\r\nLinia: 0\r\nSkany\\---"));
    progress.anyHandled = true;
    progress.scan = ScanEntry(7);
    EXPECT_EQ(LoadPicsErrorText(err, progress),
              QStringLiteral("LoadPics: 5\r\nBłąd\r\nLinia: 0\r\nSkany\\1_2_3_4---"));
}

TEST(LoadPicsSteps, AFailingStepIsNumberedAndTheRestIsSkipped) {
    RecordingNotifier notifier;
    IndexState state;
    state.table.append(ScanEntry(1));
    bool downloading = false;
    bool enabled = false;
    LoadPicsSteps steps;
    // A std::runtime_error from this step is reported with code 5, and the step is numbered 6 on
    // the Linia line.
    steps.listPicsSelectCurrent = [] { throw std::runtime_error("lista"); };
    steps.enableUnitControls = [&] { enabled = true; };
    LoadPics(state, true, downloading, steps);
    ASSERT_EQ(notifier.calls.size(), 1);
    EXPECT_EQ(notifier.calls[0].text, QStringLiteral("LoadPics: 5\r\nlista\r\nLinia: 6\r\nSkany\\---"));
    // The step after the failing one is skipped, but currentEntry had already been set to 0.
    EXPECT_FALSE(enabled);
    EXPECT_EQ(state.currentEntry, 0);
}

} // namespace
