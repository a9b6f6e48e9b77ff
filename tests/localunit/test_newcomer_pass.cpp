// The whole pass of a newcomer on the real main window: a folder of scans becomes a unit
// through "Z katalogu ze skanami (nowa jednostka)...", records are indexed on several scans,
// the program closes, and "Z dysku..." opens the unit again with everything as typed. Also a
// portal unit and a unit from disk opened together, and "Dane jednostki z dysku...".
#include "DialogDriver.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "TypingDriver.h"
#include "UnitFixtures.h"
#include "app/ui/frmMain.h"
#include "form/ui/DataForm.h"
#include "localunit/LocalUnitFile.h"
#include "localunit/UnitsFromDisk.h"
#include "localunit/modLocalUnit.h"
#include "localunit/ui/LocalUnitCommands.h"
#include "model/IndexFile.h"
#include "viewer/ui/ToolsPanel.h"
#include "viewer/ui/Viewer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace mero;
using namespace mero::test;

namespace {

// One run of the program: the main window with the units from disk joined to it.
struct Program {
    // Members are built in declaration order, so the window exists before the units from disk take
    // a reference to its index state.
    frmMain w;
    UnitsFromDisk disk{w.indexState()};
    // The units from disk are joined before Load and show, so the window loads and appears with
    // them already attached.
    Program() {
        AttachUnitsFromDisk(w, disk);
        w.Load();
        w.show();
    }
    // Each run ends with the window closed, as a user would close the program.
    ~Program() { w.close(); }
    IndexState& state() { return w.indexState(); }
    // Triggers the action found by its object name, as a click on that menu item would.
    void Menu(const char* item) { w.action(QString::fromLatin1(item))->trigger(); }
};

class NewcomerPass : public ::testing::Test {
protected:
    // The saved archive list holds one archive, 53, which the unit dialog must offer when no
    // server answers.
    void SetUp() override {
        WriteAll(QStringLiteral("archiwa.json"),
                 R"([{"id": "53", "name": "Archiwum Państwowe w Poznaniu"}])");
        // The scan names are given out of order on purpose: the unit must list them as IMG_1,
        // IMG_2, IMG_3, IMG_10, so plain text sorting would fail.
        scans = MakeScanFolder(folder.file(QStringLiteral("moje skany/Poznań 1850")),
                               {"IMG_10.jpg", "IMG_2.jpg", "IMG_1.jpg", "IMG_3.png"});
    }

    TempProgramFolder folder;
    RecordingNotifier notifier;
    QString scans;
};

} // namespace

TEST_F(NewcomerPass, FolderToUnitToIndexToReopen) {
    // Copies of the first run's entries, kept after that run's state is gone, to compare with what
    // the second run reads back.
    QList<IndexEntry> typed;
    {
        Program run;
        // No server in this test: the unit dialog works from the saved archive list.
        run.disk.fetchArchiveList = [] { return QString(); };
        run.w.loginValues().user = QStringLiteral("Łucja");
        // The handler is registered before the menu item opens the dialog, because the dialog is
        // modal and the test only regains control after it closes.
        WhenModalOpens([this](QWidget* dlg) {
            // The folder is queued for the picker before Browse opens it.
            ChooseFolderInNextPicker(scans);
            QTest::mouseClick(Child<QPushButton>(dlg, "cmdBrowse"), Qt::LeftButton);
            // Each archive in the combo shows its name, two spaces and its id in brackets.
            SelectByKeys(Child<QComboBox>(dlg, "cmbArch"),
                         QStringLiteral("Archiwum Państwowe w Poznaniu  (53)"));
            TypeText(Child<QLineEdit>(dlg, "txtZespol"), QStringLiteral("3478"));
            TypeText(Child<QLineEdit>(dlg, "txtSeria"), QStringLiteral("-"));
            TypeText(Child<QLineEdit>(dlg, "txtJedn"), QStringLiteral("15/2"));
            TypeText(Child<QLineEdit>(dlg, "txtYearFrom"), QStringLiteral("1850"));
            SelectByKeys(Child<QComboBox>(dlg, "cmbOrg"), QStringLiteral("Parafia rzymskokatolicka"));
            SelectByKeys(Child<QComboBox>(dlg, "cmbType"), QStringLiteral("Akt chrztu"));
            TypeText(Child<QLineEdit>(dlg, "txtLocation"), QStringLiteral("Poznań, fara"));
            TypeText(Child<QLineEdit>(dlg, "txtCoords"), QStringLiteral("52.4082, 16.9335"));
            QTest::mouseClick(Child<QPushButton>(dlg, "cmdOK"), Qt::LeftButton);
        });
        run.Menu("mnuSkanyK");
        // Any message from the notifier means the unit was not created cleanly, and its text is
        // shown.
        ASSERT_TRUE(notifier.calls.isEmpty()) << notifier.calls.value(0).text.toStdString();
        // The id joins archive, zespol, seria and jednostka with underscores; the slash typed in
        // "15/2" becomes a hyphen, giving 53_3478_-_15-2.
        const QString id = QStringLiteral("53_3478_-_15-2");
        ASSERT_TRUE(QFile::exists(LocalUnitFilePath(id)));
        IndexState& state = run.state();
        // One entry per scan, in natural order: IMG_1.jpg first and IMG_10.jpg last.
        ASSERT_EQ(state.table.size(), 4);
        EXPECT_EQ(state.table[0].scan_file, QStringLiteral("IMG_1.jpg"));
        EXPECT_EQ(state.table[3].scan_file, QStringLiteral("IMG_10.jpg"));
        EXPECT_TRUE(run.w.isEnabled());
        // Each entry carries the user from the login values set above.
        EXPECT_EQ(state.table[0].user_id, QStringLiteral("Łucja"));

        // The newcomer types: a baptism on scan 1, a death as the second record of the same
        // page, nothing to index on scan 2, a baptism on scan 3.
        run.w.activateWindow();
        // Key clicks only reach the form once the main window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&run.w));
        DataForm* form = run.w.indexForm();
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(state.currentEntry, 0);
        auto box = [form](const char* name) { return form->findChild<QWidget*>(QLatin1String(name)); };
        EXPECT_EQ(form->YearBox()->text(), QStringLiteral("1850"));
        TypeInto(box("txtDataA_0"), QStringLiteral("Jan"));
        TypeInto(box("txtDataA_1"), QStringLiteral("Nowak"));
        TypeInto(box("txtDataA_4"), QStringLiteral("Józef Maria"));
        // The form's next button adds a second record on the same scan: it is appended as entry 4,
        // after the four scan entries, and the note shows its record number 2.
        QTest::mouseClick(form->NextButton(), Qt::LeftButton);
        ASSERT_EQ(state.currentEntry, 4);
        EXPECT_EQ(form->NoteLabel()->text(), QStringLiteral("2"));
        ChooseInList(form->TypeList(), 6);
        TypeInto(box("txtDataC_0"), QStringLiteral("Łucja"));
        TypeInto(box("txtDataC_1"), QStringLiteral("Żak"));
        TypeInto(box("txtDataC_9"), QStringLiteral("zm. w szpitalu"));
        // Return inside this field adds a line break, stored as "\r\n" between the two typed
        // parts.
        QTest::keyClick(box("txtDataC_9"), Qt::Key_Return);
        TypeText(box("txtDataC_9"), QStringLiteral("\"św. Łazarza\""));
        // The viewer's next button moves by scan, so from the extra record of scan 1 it goes to
        // entry 1, scan 2.
        QTest::mouseClick(run.w.scanViewer()->Tools()->cmdNext, Qt::LeftButton);
        ASSERT_EQ(state.currentEntry, 1);
        // Marks scan 2 as having nothing to index, read back as nodata 1.
        QTest::mouseClick(form->NoDataBox(), Qt::LeftButton);
        QTest::mouseClick(run.w.scanViewer()->Tools()->cmdNext, Qt::LeftButton);
        ASSERT_EQ(state.currentEntry, 2);
        TypeInto(box("txtDataA_4"), QStringLiteral("Stanisław"));
        TypeInto(box("txtDataA_5"), QStringLiteral("bliźnięta"));
        // Closing stores what was typed; the table then holds five entries, four scans plus the
        // second record of scan 1.
        run.w.close();
        ASSERT_EQ(state.table.size(), 5);
        EXPECT_EQ(state.table[4].data[9], QStringLiteral("zm. w szpitalu\r\n\"św. Łazarza\""));
        EXPECT_EQ(state.table[1].nodata, 1);
        for (const IndexEntry& e : state.table)
            typed.append(e);
    }

    // The program starts again: nothing is open until the unit is chosen.
    Program run;
    // A fresh start opens no unit by itself.
    EXPECT_TRUE(run.state().table.isEmpty());
    WhenModalOpens([](QWidget* dlg) {
        // The search typed without the Polish letter must still find the unit whose line shows
        // "Poznań, fara".
        TypeText(Child<QLineEdit>(dlg, "txtSearch"), QStringLiteral("poznan"));
        auto* list = Child<QListWidget>(dlg, "lstSkany");
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("53_3478_-_15-2  (dysk) - Poznań, fara"));
        QTest::mouseClick(Child<QPushButton>(dlg, "cmdAdd"), Qt::LeftButton);
    });
    run.Menu("mnuSkanyD");
    EXPECT_TRUE(run.w.isEnabled());
    ASSERT_TRUE(notifier.calls.isEmpty()) << notifier.calls.value(0).text.toStdString();
    const EntryTable& table = run.state().table;
    ASSERT_EQ(table.size(), typed.size());
    for (int i = 0; i < table.size(); ++i) {
        IndexEntry want = typed[i];
        // Read from the file unchanged: showing an entry is no edit of it.
        want.changed = false;
        EXPECT_EQ(table[i], want) << i;
    }
    EXPECT_EQ(table[0].data[4], QStringLiteral("Józef Maria"));
    EXPECT_EQ(table[4].datatype, QStringLiteral("kat_c"));
    EXPECT_EQ(table[4].wpisnum, 2);
    EXPECT_EQ(table[2].data[5], QStringLiteral("bliźnięta"));
    // What the form shows is what was typed.
    ASSERT_EQ(run.state().currentEntry, 0);
    EXPECT_EQ(run.w.indexForm()->findChild<QLineEdit*>(QStringLiteral("txtDataA_1"))->text(),
              QStringLiteral("Nowak"));
}

TEST_F(NewcomerPass, APortalUnitAndAUnitFromDiskOpenTogether) {
    {
        // A portal unit indexed earlier, saved as its index file.
        EntryTable portal;
        // Two scan entries of the portal unit 53_302_1_12, named p1 and p2.
        for (int scan = 1; scan <= 2; ++scan)
            portal.append(MakeScanEntry(QStringLiteral("53"), QStringLiteral("302"), QStringLiteral("1"),
                                        QStringLiteral("12"), QStringLiteral("777"),
                                        QStringLiteral("p%1").arg(scan), scan, QStringLiteral("jan")));
        portal[0].datatype = QStringLiteral("usc_a");
        portal[0].data[4] = QStringLiteral("Wojciech");
        // The index is saved into Dane, so that folder is made first.
        QDir().mkpath(QStringLiteral("Dane"));
        SaveIndexData(portal, QStringLiteral("Dane"));
        // And a unit from disk.
        LocalUnit u = SmallUnit();
        u.location = QStringLiteral("Poznań");
        u.scansFolder =
            MakeScanFolder(folder.file(QStringLiteral("s")), {"skan1.jpg", "skan2.jpg", "Skan10.jpg"});
        EntryTable t = SmallUnitTable();
        // Only entries that name a folder are pointed at the new scan folder; the others keep an
        // empty one.
        for (int i = 0; i < t.size(); ++i)
            if (!t[i].local_dir.isEmpty()) t[i].local_dir = u.scansFolder;
        WriteAll(LocalUnitFilePath(u.id),
                 LocalUnitFileText(u, t, QStringLiteral("2026-01-02 03:04:05")).toUtf8());
    }
    Program run;
    WhenModalOpens([](QWidget* dlg) {
        auto* list = Child<QListWidget>(dlg, "lstSkany");
        // Two lines: the portal unit, shown by its key alone, and the unit from disk.
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("53_302_1_12"));
        // A click and then a Ctrl+click select both lines before they are added.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->item(1)).center());
        QTest::mouseClick(Child<QPushButton>(dlg, "cmdAdd"), Qt::LeftButton);
    });
    run.Menu("mnuSkanyD");
    const EntryTable& table = run.state().table;
    // The two portal entries come first, so the unit from disk's entries start at index 2 and
    // bring the total to six.
    ASSERT_EQ(table.size(), 6);
    EXPECT_EQ(table[0].unit_key, QStringLiteral("53_302_1_12"));
    EXPECT_EQ(table[0].data[4], QStringLiteral("Wojciech"));
    // Only the entries of the unit from disk name a folder of their own.
    EXPECT_TRUE(table[0].local_dir.isEmpty());
    EXPECT_EQ(table[2].unit_key, QStringLiteral("53_1234_-_12"));
    EXPECT_FALSE(table[2].local_dir.isEmpty());
    EXPECT_EQ(table[5].wpisnum, 3);
    // Opening the units leaves a folder in "Skany" for each unit key.
    EXPECT_TRUE(QFileInfo(QStringLiteral("Skany/53_302_1_12")).isDir());
    EXPECT_TRUE(QFileInfo(QStringLiteral("Skany/53_1234_-_12")).isDir());
}

TEST_F(NewcomerPass, UnitDataOnlyForAUnitFromDisk) {
    Program run;
    // No server in this test: the unit dialog works from the saved archive list.
    run.disk.fetchArchiveList = [] { return QString(); };
    // With no unit from disk open, the command only explains where such a unit comes from.
    run.Menu("mnuSkanyDane");
    ASSERT_EQ(notifier.calls.size(), 1);
    EXPECT_EQ(notifier.calls[0].text,
              QStringLiteral("Otwarta jednostka nie pochodzi z katalogu na dysku.\r\n"
                             "Nową jednostkę ze swoich skanów utworzysz poleceniem Skany - "
                             "Z katalogu ze skanami."));
    // Cleared so that the second call can be checked for no message at all.
    notifier.calls.clear();

    LocalUnit u = SmallUnit();
    u.scansFolder = scans;
    // The unit is created from two of the scans; selecting its second entry makes it the open
    // unit.
    run.disk.CreateUnit(u, {"IMG_1.jpg", "IMG_2.jpg"});
    run.state().currentEntry = 1;
    QString title;
    WhenModalOpens([&title](QWidget* dlg) {
        title = dlg->windowTitle();
        // The dialog for an existing unit keeps its scan folder: Browse is off.
        EXPECT_FALSE(Child<QPushButton>(dlg, "cmdBrowse")->isEnabled());
        QTest::mouseClick(Child<QPushButton>(dlg, "cmdCancel"), Qt::LeftButton);
    });
    run.Menu("mnuSkanyDane");
    EXPECT_EQ(title, QStringLiteral("Dane jednostki z dysku"));
    EXPECT_TRUE(notifier.calls.isEmpty());
}
