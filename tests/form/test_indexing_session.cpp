// A whole session in the main window: records typed into three scans, the program closed,
// the index file read back.
#include "FormFixture.h"

#include "app/ui/frmMain.h"
#include "model/IndexFile.h"
#include "viewer/ui/ToolsPanel.h"
#include "viewer/ui/Viewer.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using namespace mero;
using namespace mero::test;

namespace {

// Drives the real main window through a whole indexing session and checks the index file written
// on closing against the entries held in memory. SetUp clears the stored settings and makes Polish
// the default locale. TearDown clears the settings again and restores the locale saved in
// previous. The first test types into three scans, one of which gets a second record, closes the
// window inside its own scope, and compares each entry read from the file with a copy taken before
// the window is destroyed. The second test switches the viewer's merge action on and off across
// the entries of one scan.
class IndexingSession : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        QLocale::setDefault(QLocale(QLocale::Polish));
    }
    void TearDown() override {
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        QLocale::setDefault(previous);
    }
    TempProgramFolder folder;
    RecordingNotifier notes;
    // Default-constructed with the fixture, before SetUp runs, so it holds the default locale from
    // before the test; TearDown puts it back.
    QLocale previous;
};

TEST_F(IndexingSession, WhatIsTypedIntoThreeScansIsInTheIndexFileAfterClosing) {
    // Declared outside the inner scope so the entries outlive the window; the file is read only
    // after the window has been destroyed.
    QList<IndexEntry> typed;
    {
        frmMain w;
        Viewer& viewer = *w.scanViewer();
        DataForm* form = w.indexForm();
        ASSERT_NE(form, nullptr);
        w.Load();
        w.show();
        w.activateWindow();
        // The typing and key clicks below go through focus, so the test stops here if the window
        // never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        IndexState& s = w.indexState();
        // Three scans of one unit with picture numbers 1 to 3; the first four arguments match the
        // file 1_2_3_4 read back at the end.
        for (int i = 1; i <= 3; ++i)
            s.table.append(MakeScanEntry("1", "2", "3", "4", "77", QStringLiteral("p%1").arg(i), i, "ala"));
        // Loading the table selects its first entry, so currentEntry must be 0 before any typing
        // starts.
        w.LoadPics(true);
        ASSERT_EQ(s.currentEntry, 0);
        // Finds a form box by object name and returns null if there is no such name.
        auto box = [form](const char* name) { return form->findChild<QWidget*>(QLatin1String(name)); };

        // Scan 1: a baptism.
        TypeInto(form->YearBox(), QStringLiteral("1850"));
        TypeInto(box("txtDataA_0"), QStringLiteral("Jan"));
        TypeInto(box("txtDataA_1"), QStringLiteral("Kowalski"));
        TypeInto(box("txtDataA_4"), QStringLiteral("Józef Maria"));
        TypeInto(box("txtFDataA_0"), QStringLiteral("Anna"));
        TypeInto(box("txtLDataA_0"), QStringLiteral("Nowak"));
        TypeInto(box("txtNDataA_0"), QStringLiteral("chrzestna"));
        TypeInto(box("txtDataA_5"), QStringLiteral("pierwszy"));
        // Return inside this box starts a new line instead of leaving it: read[0].data[5] expects
        // the two words joined by CR LF.
        QTest::keyClick(box("txtDataA_5"), Qt::Key_Return);
        TypeText(box("txtDataA_5"), QStringLiteral("wiersz"));
        // Next in the viewer's tools moves to scan 2, and the entry typed for scan 1 stays in the
        // table.
        QTest::mouseClick(viewer.Tools()->cmdNext, Qt::LeftButton);
        ASSERT_EQ(s.currentEntry, 1);

        // Scan 2: a marriage with both ages.
        ChooseInList(form->TypeList(), 1);
        TypeInto(box("txtDataB_0"), QStringLiteral("Piotr"));
        TypeInto(box("txtDataB_1"), QStringLiteral("Wiśniewski"));
        // The age is not stored as typed: read[1].data[2] expects a different string, so the form
        // converts it before storing.
        TypeInto(box("txtDataB_2"), QStringLiteral("25"));
        TypeInto(box("txtDataB_6"), QStringLiteral("Zofia"));
        TypeInto(box("txtDataB_8"), QStringLiteral("1830"));
        // Item 6 of the second age-unit list becomes age_sec_type, while the first age keeps unit
        // 0.
        ChooseInList(form->findChild<QComboBox*>(QStringLiteral("cmbDataB_1")), 6);
        TypeInto(box("txtDataB_14"), QStringLiteral("Zając"));
        QTest::mouseClick(viewer.Tools()->cmdNext, Qt::LeftButton);
        ASSERT_EQ(s.currentEntry, 2);

        // Scan 3: a death, then a second record on the same page, then "Brak danych" on it.
        ChooseInList(form->TypeList(), 2);
        TypeInto(box("txtDataC_0"), QStringLiteral("Wojciech"));
        // An age with a decimal comma, typed under the Polish default locale set in SetUp;
        // read[2].data[2] checks what was stored.
        TypeInto(box("txtDataC_2"), QStringLiteral("1,5"));
        // Shift+Right adds a second record for the same scan: the table grows to four entries,
        // currentEntry moves to 3 and the note label shows record 2.
        QTest::keyClick(box("txtDataC_2"), Qt::Key_Right, Qt::ShiftModifier);
        ASSERT_EQ(s.currentEntry, 3);
        EXPECT_EQ(form->NoteLabel()->text(), QStringLiteral("2"));
        TypeInto(box("txtDataC_0"), QStringLiteral("Ewa"));
        // The trailing tab leaves the box; the file must hold the name without it.
        TypeInto(box("txtDataC_5"), QStringLiteral("Adam\t"));
        const QString shots = qEnvironmentVariable("MERO_SCREENSHOT_DIR");
        // A screenshot is written only when MERO_SCREENSHOT_DIR is set and the folder can be
        // created.
        if (!shots.isEmpty() && QDir().mkpath(shots)) w.grab().save(shots + QStringLiteral("/frmMain.png"));
        // Closing the window writes the index file that is read below.
        w.close();
        // Copied here, before the window and its state are destroyed at the end of the scope.
        typed = QList<IndexEntry>(s.table.begin(), s.table.end());
    }
    ASSERT_EQ(typed.size(), 4);
    const QList<IndexEntry> read = Readfile(QStringLiteral("Dane/1_2_3_4.mero"));
    ASSERT_EQ(read.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        IndexEntry expected = typed[i];
        // What the file does not carry.
        expected.changed = false;
        EXPECT_EQ(read[i], expected);
    }
    EXPECT_EQ(read[0].datatype, QStringLiteral("usc_a"));
    EXPECT_EQ(read[0].year, QStringLiteral("1850"));
    EXPECT_EQ(read[0].data[0], QStringLiteral("Jan"));
    EXPECT_EQ(read[0].data[4], QStringLiteral("Józef Maria"));
    EXPECT_EQ(read[0].data[5], QStringLiteral("pierwszy\r\nwiersz"));
    EXPECT_EQ(read[0].other_names, QStringLiteral("<person>Anna<col>Nowak<col>chrzestna"));
    EXPECT_EQ(read[1].datatype, QStringLiteral("usc_b"));
    EXPECT_EQ(read[1].year, QStringLiteral("1850"));
    EXPECT_EQ(read[1].data[2], QStringLiteral("788940000"));
    EXPECT_EQ(read[1].age_prim_type, 0);
    EXPECT_EQ(read[1].data[8], QStringLiteral("631152000"));
    EXPECT_EQ(read[1].age_sec_type, 6);
    EXPECT_EQ(read[1].data[14], QStringLiteral("Zając"));
    EXPECT_EQ(read[2].data[2], QStringLiteral("47336400"));
    EXPECT_EQ(read[3].wpisnum, 2);
    EXPECT_EQ(read[3].picnum, 3);
    EXPECT_EQ(read[3].datatype, QStringLiteral("usc_c"));
    EXPECT_EQ(read[3].data[5], QStringLiteral("Adam"));
    // No message may have been raised during the session; if one was, the first message is printed
    // with the failure.
    EXPECT_TRUE(notes.calls.isEmpty()) << notes.calls.value(0).text.toStdString();
}

} // namespace

namespace {

TEST_F(IndexingSession, MergeFromTheViewersMenuJoinsTheNextScanAndFollowsTheEntries) {
    frmMain w;
    w.Load();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    IndexState& s = w.indexState();
    for (int i = 1; i <= 3; ++i)
        s.table.append(MakeScanEntry("1", "2", "3", "4", "77", QStringLiteral("p%1").arg(i), i, "ala"));
    QAction* merge = w.action(QStringLiteral("mnuPopMerge"));
    ASSERT_NE(merge, nullptr);
    // With no unit open, merging is not offered.
    EXPECT_FALSE(merge->isEnabled());
    w.LoadPics(true);
    ASSERT_TRUE(merge->isEnabled());
    // Merging scan 1 joins it to the next scan: entry 0 gets merge 1 and entry 1 is marked as
    // having no data.
    merge->trigger();
    EXPECT_EQ(s.table[0].merge, 1);
    EXPECT_EQ(s.table[1].nodata, 1);
    EXPECT_TRUE(merge->isChecked());
    // A new entry on the scan copies the merge; switching it off there leaves entry 1 joined.
    QTest::mouseClick(w.indexForm()->NextButton(), Qt::LeftButton);
    // The new record was appended as entry 3 and took over entry 0's merge flag.
    EXPECT_EQ(s.table[3].merge, 1);
    EXPECT_TRUE(merge->isChecked());
    merge->trigger();
    EXPECT_EQ(s.table[3].merge, 0);
    EXPECT_FALSE(merge->isChecked());
    // Back returns to entry 0, whose merge is still set, so the action shows as checked again.
    QTest::mouseClick(w.indexForm()->BackButton(), Qt::LeftButton);
    EXPECT_EQ(s.currentEntry, 0);
    EXPECT_TRUE(merge->isChecked());
    EXPECT_TRUE(notes.calls.isEmpty()) << notes.calls.value(0).text.toStdString();
}

} // namespace
