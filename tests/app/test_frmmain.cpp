/*
 * Tests the main window frmMain inside the test process: its start (Load), its menus, its layout,
 * its wheel handling, its saving lamp, its closing and its about box. Each test builds its own
 * frmMain and often replaces steps through its hooks, either to make a step throw a MeroError or
 * to record what the window asks for. Most tests then call Load before checking. A thrown
 * MeroError is expected to reach the RecordingNotifier as one message naming the error number, its
 * text, the handler and the line, while the window's other steps still run.
 */
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "ai/ui/SettingsCommands.h"
#include "app/ui/frmMain.h"
#include "check/ui/ChecksCommands.h"
#include "localunit/ui/DiskUsageCommands.h"
#include "model/IndexFile.h"
#include "model/modLog.h"
#include "shell/ui/frmAbout.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace mero;

namespace {

class MainWindow : public ::testing::Test {
protected:
    // Clearing the MERO settings both before and after each test stops stored keys from leaking
    // into the next test. For example, the Widok keys written by
    // FirstActivationAppliesTheStoredPlacement would otherwise spoil MenusCarryEveryItem, which
    // expects mnuViewDock_0 and mnuViewSize_0 ticked by default.
    void SetUp() override { QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear(); }
    void TearDown() override { QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear(); }

    // Shows the window with a client area (below the menu bar) of exactly w x h.
    static void SetClientSize(frmMain& win, int w, int h) {
        // The menu bar sits inside the window's height, so adding its height makes the client area
        // exactly h. processEvents lets the resize reach the layout before the size is asserted.
        win.resize(w, h + win.menuBar()->height());
        QCoreApplication::processEvents();
        ASSERT_EQ(win.clientArea()->size(), QSize(w, h));
    }
    // Gives the widget's geometry in its parent's coordinates. A missing name gives (-1,-1,-1,-1),
    // so a widget that cannot be found fails the comparison instead of dereferencing null.
    static QRect Geo(frmMain& win, const char* name) {
        // The form is placed through what holds it (it scrolls in it when its place is smaller).
        QWidget* c = QLatin1String(name) == QLatin1String("frmIndeks")
                         ? win.dataForm()
                         : win.findChild<QWidget*>(QString::fromLatin1(name));
        return c ? c->geometry() : QRect(-1, -1, -1, -1);
    }

    // Both members are made fresh for each test. Tests count notes.calls to prove that exactly one
    // error was reported, or none at all.
    test::TempProgramFolder folder;
    test::RecordingNotifier notes;
};

} // namespace

TEST_F(MainWindow, StartWritesTheLogLineAndMakesTheFolders) {
    frmMain win;
    // Load is the start itself: it writes the log line, makes the folders and prepares the index
    // state checked below.
    win.Load();
    EXPECT_EQ(win.windowTitle(), "MERO 2.0 - Talwendor");
    const QByteArray log = test::ReadAll("mero_http.log");
    // The number 2000019 in the start line is the same one the about box shows as "Wersja 2.0.19
    // (2000019)".
    EXPECT_TRUE(log.endsWith("  === Start MERO 2000019 ===\r\n")) << log.toStdString();
    for (const char* name : {"Dane", "Skany", "Kopia"})
        EXPECT_TRUE(QFileInfo(name).isDir()) << name;
    // Right after the start the table already holds one row, yet currentEntry is -1, so no entry
    // is shown.
    EXPECT_EQ(win.indexState().currentEntry, -1);
    EXPECT_EQ(win.indexState().table.size(), 1);
    EXPECT_TRUE(notes.calls.isEmpty());
}

TEST_F(MainWindow, AFailingStartStepIsReportedAndTheRestStillRuns) {
    frmMain win;
    win.hooks.loadDictionaries = [] { throw MeroError(53, "Nie znaleziono pliku", 2); };
    // Leftovers of an update are removed at start and once more three seconds later.
    win.hooks.deleteUpdateLeftovers = [] { QFile::remove("mero.old"); };
    test::WriteAll("mero.old", "x");
    win.Load();
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_TRUE(
        notes.calls[0].text.startsWith("Błąd 53 (Nie znaleziono pliku) w frmMain.Form_Load, linia 2"));
    EXPECT_TRUE(test::ReadAll("mero_http.log").contains("=== Start MERO "));
    EXPECT_TRUE(QFileInfo("Kopia").isDir());
    EXPECT_FALSE(QFileInfo::exists("mero.old"));
    test::WriteAll("mero.old", "x");
    // The second removal is awaited for up to 6000 ms, twice the three seconds named above, so a
    // slow run still passes.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QFileInfo::exists("mero.old"); }, 6000));
}

TEST_F(MainWindow, FirstActivationAppliesTheStoredPlacement) {
    // Formularz 4 is the form's own window and OstatnieMiejsce 2 is its last docked place (left).
    // Wielkosc 150 must tick mnuViewSize_2.
    QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).setValue("Widok/Formularz", "4");
    QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).setValue("Widok/OstatnieMiejsce", "2");
    QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).setValue("Widok/Wielkosc", "150");
    frmMain win;
    QList<int> docked;
    // The hook records every placement the window applies. After two activations it must hold 4
    // exactly once, which proves that only the first activation applies it.
    win.hooks.setDataDock = [&](int n) { docked.append(n); };
    win.Load();
    EXPECT_EQ(win.dataFormPlacement(), 2); // docked at its last place until its own window opens
    EXPECT_TRUE(win.action("mnuViewDock_4")->isChecked());
    EXPECT_FALSE(win.action("mnuViewDock_2")->isChecked());
    EXPECT_TRUE(win.action("mnuViewSize_2")->isChecked());
    win.show();
    win.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
    EXPECT_EQ(docked, QList<int>({4}));
    // Later activations leave the placement alone.
    win.hide();
    win.show();
    win.activateWindow();
    QTest::qWait(50);
    EXPECT_EQ(docked, QList<int>({4}));
}

// The window is checked after Load but with no parts attached, which is why most items are
// expected disabled.
TEST_F(MainWindow, MenusCarryEveryItemWithItsStateAndShortcut) {
    frmMain win;
    win.Load();
    QStringList bar;
    for (QAction* a : win.menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, QStringList({"Plik", "Skany", "Narzędzia", "Widok", "Pomoc"}));

    struct Item {
        const char* name;
        const char* caption;
        bool enabled;
        bool visible;
        const char* shortcut;
    };
    // Only the window's own items (and the form's placement) work before the other parts of the
    // program are joined.
    const Item items[] = {
        {"mnuPlikImport", "Import...", false, true, ""},
        {"mnuPlikOpcje", "Opcje", false, true, ""},
        {"mnuPlikZamknij", "Zamknij", true, true, ""},
        {"mnuSkanyI", "Z serwera...", false, true, ""},
        {"mnuSkanyD", "Z dysku...", false, true, ""},
        {"mnuSkanyK", "Z katalogu ze skanami (nowa jednostka)...", false, true, ""},
        {"mnuSkanyDane", "Dane jednostki z dysku...", false, true, ""},
        {"mnuSkanyUsun", "Usuń skany...", false, true, ""},
        {"mnuSkanyMiejsce", "Miejsce na dysku i usuwanie skanów...", false, true, ""},
        {"mnuPobWznow", "Wznów pobierane", false, true, ""},
        {"mnuPobWstrz", "Wstrzymaj pobieranie", false, true, ""},
        {"mnuToolsSearch", "Szukaj...", true, true, ""},
        {"mnuToolsChecks", "Sprawdź indeks...", false, true, ""},
        {"mnuToolsChars", "Znaki specjalne...", true, true, ""},
        {"mnuToolsDict", "Słownik autouzupełniania...", false, true, ""},
        {"mnuToolsImage", "Obraz (jasność, kontrast)...", true, true, ""},
        {"mnuToolsRotL", "Obróć skan w lewo", true, true, "Ctrl+L"},
        {"mnuToolsRotR", "Obróć skan w prawo", true, true, "Ctrl+R"},
        {"mnuToolsAi", "Odczytaj dane ze skanu (AI)", false, false, "Ctrl+G"},
        {"mnuToolsAiAll", "Odczytaj wszystkie skany (AI)...", false, false, ""},
        {"mnuToolsAnaliza", "Analiza i eksport...", false, false, ""},
        {"mnuToolsExport", "Eksport indeksów...", false, true, ""},
        {"mnuToolsImport", "Import danych do jednostki...", false, false, ""},
        {"mnuViewDock_0", "Formularz danych na dole", true, true, ""},
        {"mnuViewDock_1", "Formularz danych na górze", true, true, ""},
        {"mnuViewDock_2", "Formularz danych z lewej", true, true, ""},
        {"mnuViewDock_3", "Formularz danych z prawej", true, true, ""},
        {"mnuViewDock_4", "Formularz danych w osobnym oknie", true, true, ""},
        {"mnuViewVert", "Pionowy formularz w osobnym oknie", true, true, ""},
        {"mnuViewSize_0", "100%", true, true, ""},
        {"mnuViewSize_4", "200%", true, true, ""},
        {"mnuPomocAkt", "Sprawdź aktualizacje...", false, true, ""},
        {"mnuPomocO", "O programie", true, true, ""},
        {"mnuPoPCenter", "Centruj", true, true, ""},
        {"mnuPopRotL", "Obróć w lewo", true, true, ""},
        {"mnuPopRotR", "Obróć w prawo", true, true, ""},
        {"mnuPopLink", "Kopiuj link do schowka", true, true, ""},
        {"mnuPopForumLink", "Kopiuj link do schowka (forum)", true, true, ""},
        {"mnuPopMerge", "Połącz z kolejnym", false, true, ""},
        {"mnuPopDelete", "Usuń plik z dysku..", false, true, ""},
        {"mnuPopSave", "Zapisz plik", false, true, ""},
    };
    // Each item is found by its object name. The ASSERT stops this test at the first missing name,
    // so the checks after it never use a null action.
    for (const Item& it : items) {
        QAction* a = win.action(it.name);
        ASSERT_NE(a, nullptr) << it.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(it.caption)) << it.name;
        EXPECT_EQ(a->isEnabled(), it.enabled) << it.name;
        EXPECT_EQ(a->isVisible(), it.visible) << it.name;
        EXPECT_EQ(a->shortcut().toString(), it.shortcut) << it.name;
    }
    QMenu* size = win.findChild<QMenu*>("mnuViewSizeMenu");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->title(), "Wielkość formularza");
    EXPECT_EQ(win.popupMenu()->objectName(), "mnuPop");
    // The stored placement and size are ticked.
    EXPECT_TRUE(win.action("mnuViewDock_0")->isChecked());
    EXPECT_TRUE(win.action("mnuViewSize_0")->isChecked());
}

// The parts joined to the window through their own seams (as the program's run joins them)
// make their items work.
TEST_F(MainWindow, JoinedPartsEnableTheirItems) {
    // Each part names the items its attach function must enable.
    const struct {
        const char* part;
        std::function<void(frmMain&)> attach;
        QStringList items;
    } parts[] = {
        {"disk usage",
         [](frmMain& w) { AttachDiskUsage(w); },
         {"mnuSkanyUsun", "mnuSkanyMiejsce", "mnuPopDelete"}},
        {"settings", [](frmMain& w) { AttachSettings(w); }, {"mnuPlikOpcje"}},
        {"checks", [](frmMain& w) { AttachChecks(w); }, {"mnuToolsChecks"}},
    };
    for (const auto& p : parts) {
        // Each part gets a fresh window, so an item enabled by one part cannot pass the check for
        // another.
        frmMain win;
        for (const QString& item : p.items)
            EXPECT_FALSE(win.action(item)->isEnabled()) << p.part << " " << item.toStdString();
        // The part is attached before Load. Its items must be disabled before the attach and
        // enabled once Load has run.
        p.attach(win);
        win.Load();
        for (const QString& item : p.items)
            EXPECT_TRUE(win.action(item)->isEnabled()) << p.part << " " << item.toStdString();
    }
}

TEST_F(MainWindow, RoutedItemRunsItsHandlerAndReportsItsErrors) {
    frmMain win;
    win.Load();
    QString seen;
    // Route replaces the handler an item runs when triggered.
    win.Route("mnuToolsSearch", [&] { seen = "search"; });
    win.Route("mnuViewDock_2", [] { throw MeroError(9, "Indeks poza zakresem", 3); });
    ASSERT_TRUE(win.action("mnuToolsSearch")->isEnabled());
    win.action("mnuToolsSearch")->trigger();
    EXPECT_EQ(seen, "search");
    win.action("mnuViewDock_2")->trigger();
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_TRUE(
        notes.calls[0].text.startsWith("Błąd 9 (Indeks poza zakresem) w frmMain.mnuViewDock_Click, linia 3"));
}

TEST_F(MainWindow, LayoutFollowsTheWindowSizeAndTheFormPlacement) {
    frmMain win;
    // The window's own layout with the form's size not set by the form's placement.
    win.hooks.setDataDock = nullptr;
    win.Load();
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    const int fw = win.dataFormWidth(); // 4800/1440 inch + 6 on this screen
    struct Case {
        int w, h, placement;
        bool floating;
        QRect form, list, tools, viewer, status;
    };
    // Worked example for 1000x700 with placement 0. The status bar is 22 high at the bottom
    // (700-22=678). The form is 140 high above it (678-140=538). The list is 190 wide with the
    // 65-high tools panel below it (473+65=538). The viewer fills the rest, 810x538 at x=190.
    const Case cases[] = {
        {1000,
         700,
         0,
         false,
         {0, 538, 1000, 140},
         {0, 0, 190, 473},
         {0, 473, 190, 65},
         {190, 0, 810, 538},
         {0, 678, 1000, 22}},
        {750,
         500,
         0,
         false,
         {0, 338, 750, 140},
         {0, 0, 190, 273},
         {0, 273, 190, 65},
         {190, 0, 560, 338},
         {0, 478, 750, 22}},
        {1280,
         900,
         1,
         false,
         {0, 0, 1280, 140},
         {0, 140, 190, 673},
         {0, 813, 190, 65},
         {190, 140, 1090, 738},
         {0, 878, 1280, 22}},
        {1000,
         700,
         2,
         false,
         {0, 0, fw, 678},
         {fw, 0, 190, 613},
         {fw, 613, 190, 65},
         {fw + 190, 0, 810 - fw, 678},
         {0, 678, 1000, 22}},
        {1000,
         700,
         3,
         false,
         {1000 - fw, 0, fw, 678},
         {0, 0, 190, 613},
         {0, 613, 190, 65},
         {190, 0, 810 - fw, 678},
         {0, 678, 1000, 22}},
    };
    // The table is written for a tools panel 65 high; the panel's own layout sets its height.
    const int th = win.toolsPanel()->height();
    for (const Case& c : cases) {
        win.SetDataFormPlacement(c.placement, c.floating);
        SetClientSize(win, c.w, c.h);
        win.Form_Resize();
        // The real panel height th replaces 65. The list's height changes by 65-th and the panel
        // moves down by the same amount, so its bottom stays where the table puts it. For example,
        // with th=70 the list is 5 shorter and the panel starts 5 lower and is 70 high.
        const QRect list = c.list.adjusted(0, 0, 0, 65 - th);
        const QRect tools(c.tools.x(), c.tools.y() + 65 - th, c.tools.width(), th);
        EXPECT_EQ(Geo(win, "frmIndeks"), c.form) << c.w << "x" << c.h << " " << c.placement;
        EXPECT_EQ(Geo(win, "lstPics"), list) << c.w << "x" << c.h << " " << c.placement;
        EXPECT_EQ(Geo(win, "picTools"), tools) << c.w << "x" << c.h << " " << c.placement;
        EXPECT_EQ(Geo(win, "Picture2"), c.viewer) << c.w << "x" << c.h << " " << c.placement;
        EXPECT_EQ(Geo(win, "picMainStatus"), c.status) << c.w << "x" << c.h << " " << c.placement;
    }

    // The form's own layout sets its size; floating takes it out of the window.
    win.SetDataFormPlacement(0, false);
    // With a form height of 210, the docked form starts at 678-210=468, and the viewer above it
    // shrinks to 468.
    win.SetDataFormGeometry(400, 210);
    SetClientSize(win, 1000, 700);
    win.Form_Resize();
    EXPECT_EQ(Geo(win, "frmIndeks"), QRect(0, 468, 1000, 210));
    EXPECT_EQ(Geo(win, "Picture2"), QRect(190, 0, 810, 468));
    // Floating puts the form in its own window. The viewer then takes the whole 678 above the
    // status bar, and the list 678-th.
    win.SetDataFormPlacement(4, true);
    win.Form_Resize();
    EXPECT_EQ(Geo(win, "Picture2"), QRect(190, 0, 810, 678));
    EXPECT_EQ(Geo(win, "lstPics"), QRect(0, 0, 190, 678 - th));

    // The window goes no smaller than 750 x 500 of client area, below which nothing would be
    // laid out: the form stays in sight.
    win.SetDataFormPlacement(0, false);
    // Each size is below the 750x500 minimum in width, in height, or in both.
    for (QSize small : {QSize(749, 600), QSize(900, 499), QSize(400, 300)}) {
        win.resize(small.width(), small.height() + win.menuBar()->height());
        QCoreApplication::processEvents();
        EXPECT_EQ(win.clientArea()->width(), std::max(small.width(), 750))
            << small.width() << "x" << small.height();
        EXPECT_EQ(win.clientArea()->height(), std::max(small.height(), 500));
        // QRect::bottom() is y+height-1, so the form's last row lies just above the 22-high status
        // bar.
        EXPECT_EQ(Geo(win, "frmIndeks").bottom(), win.clientArea()->height() - 22 - 1);
    }
    EXPECT_TRUE(notes.calls.isEmpty());
}

TEST_F(MainWindow, LayoutErrorIsShownAndWrittenToLogTxt) {
    frmMain win;
    win.Load();
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    // The throw happens while the window lays itself out after the resize, so the error is
    // reported under Form_Resize.
    win.hooks.repaintViewer = [] { throw MeroError(6, "Przepełnienie", 0); };
    SetClientSize(win, 1001, 701);
    ASSERT_FALSE(notes.calls.isEmpty());
    EXPECT_EQ(notes.calls.last().text, "Form_Resize: 6 (Przepełnienie); linia: 0 ");
    // log.txt holds three CRLF-ended lines: the handler's name, the number with its text, and the
    // line.
    EXPECT_EQ(test::ReadAll("log.txt"), QByteArray("Form_Resize\r\n6 - Przepe\xb3nienie\r\nLinia: 0\r\n"));
    // Clearing the hook means later resizes of this window no longer throw.
    win.hooks.repaintViewer = nullptr;
}

TEST_F(MainWindow, HalfNotchesOfTheWheelMakeOneStep) {
    frmMain win;
    win.Load();
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    QList<int> steps;
    QPoint where;
    // The hook gets the number of whole steps and the point reported for the turn.
    win.hooks.onMouseWheel = [&](int n, QPoint p) {
        steps.append(n);
        where = p;
    };
    QWidget* viewer = win.viewer();
    const QPoint local(100, 80);
    const QPoint global = viewer->mapToGlobal(local);
    auto turn = [&](int delta) {
        // The QWheelEvent is made with angleDelta (0, delta). A full notch is 120, so 60 is half a
        // notch.
        QWheelEvent ev(local, global, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        // As from the window system (sendEvent would mark it synthetic), so that it travels
        // up from the viewer to the window like a real turn.
        QSpontaneKeyEvent::setSpontaneous(&ev);
        // notify delivers the event straight to the viewer, so it propagates from there as a
        // spontaneous event would.
        qApp->notify(viewer, &ev);
    };
    // Trace of the turns: 60 gives nothing yet; a second 60 makes 120, one step up; -240 gives two
    // steps down; a last -60 is only half a notch, so it gives no step. That leaves {1, -2}.
    turn(60);
    EXPECT_TRUE(steps.isEmpty());
    turn(60);
    turn(-240);
    turn(-60);
    EXPECT_EQ(steps, QList<int>({1, -2}));
    // The reported point is the global one, not the viewer-local (100, 80).
    EXPECT_EQ(where, global);
}

TEST_F(MainWindow, SavingLampGoesOutAfterHalfASecond) {
    frmMain win;
    win.Load();
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    QLabel* lamp = win.findChild<QLabel*>("shpLED");
    QLabel* label = win.findChild<QLabel*>("lblSaving");
    ASSERT_TRUE(lamp && label);
    EXPECT_FALSE(label->isVisible());
    // An index save lights it.
    EntryTable table;
    // Keys 1/2/3/4 give the file name 1_2_3_4.mero checked below.
    table.append(MakeScanEntry("1", "2", "3", "4", "", "p1", 1, "demo"));
    QDir().mkpath(folder.file("Dane"));
    // The save is made directly, not through the window, yet the test expects the window's lamp
    // and label to show it.
    SaveIndexData(table, folder.file("Dane"));
    EXPECT_TRUE(QFile::exists(folder.file("Dane/1_2_3_4.mero")));
    EXPECT_TRUE(lamp->isVisible());
    EXPECT_EQ(label->text(), "Zapisywanie...");
    EXPECT_TRUE(label->isVisible());
    // The 2000 ms wait leaves room for the half-second timer to put both out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !label->isVisible() && !lamp->isVisible(); }, 2000));
}

TEST_F(MainWindow, ClosingStoresTheFormAndStartsThePendingRestart) {
    const QString out = folder.file("restart-args.txt");
    const QString script = folder.file("new-mero.sh");
    // The script writes its arguments into out, so the test can read what the window passed to the
    // restart.
    ASSERT_TRUE(test::WriteAll(script, ("#!/bin/sh\necho \"$@\" > '" + out + "'\n").toUtf8()));
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    auto* win = new frmMain;
    win->Load();
    // A step before the store fails: the typed entry is still saved.
    win->hooks.stopDownload = [] { throw MeroError(91, "Zmienna obiektowa nie ustawiona", 0); };
    win->hooks.storeBoxes = [&] { test::WriteAll("Dane/1_2_3_4.mero", "zapisany wpis"); };
    // The pending restart is the script. Closing must log it and start it.
    win->SetPendingRestart(script);
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
    win->close();
    EXPECT_TRUE(win->isClosing());
    EXPECT_EQ(test::ReadAll("Dane/1_2_3_4.mero"), "zapisany wpis");
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_TRUE(
        notes.calls[0].text.startsWith("Błąd 91 (Zmienna obiektowa nie ustawiona) w frmMain.Form_Unload"));
    const QByteArray log = test::ReadAll("mero_http.log");
    EXPECT_TRUE(log.contains(("  Ponowne uruchomienie: " + script + "\r\n").toUtf8()));
    // The file may exist before the shell has written into it, so the wait is first for the file
    // and then for its content.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(out); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return test::ReadAll(out).trimmed().size() > 0; }, 2000));
    // The only argument is "/po-aktualizacji:" followed by this test process's id.
    EXPECT_EQ(test::ReadAll(out).trimmed(),
              "/po-aktualizacji:" + QByteArray::number(QCoreApplication::applicationPid()));
    // After the restart has run, the pending restart is empty.
    EXPECT_TRUE(win->pendingRestart().isEmpty());
    delete win;
}

TEST_F(MainWindow, ZamknijClosesTheWindowAndAboutShowsTheVersion) {
    frmMain win;
    win.Load();
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    QString title, version;
    // The about box is modal, so trigger blocks inside its event loop. This zero timer runs inside
    // that loop, reads the title and version, then clicks OK so that trigger returns.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        title = about->windowTitle();
        if (auto* v = about->findChild<QLabel*>("lblVersion")) version = v->text();
        QTest::mouseClick(about->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    });
    win.action("mnuPomocO")->trigger();
    EXPECT_EQ(title, "O programie");
    EXPECT_EQ(version, "Wersja 2.0.19 (2000019)");
    // SystemInformation is static and checked without the dialog. It must name the Qt version this
    // test runs on and the data folder.
    EXPECT_TRUE(frmAbout::SystemInformation().contains("Qt: " + QString::fromLatin1(qVersion())));
    EXPECT_TRUE(frmAbout::SystemInformation().contains("Folder danych: "));

    // Zamknij both hides the window and marks it closing.
    win.action("mnuPlikZamknij")->trigger();
    EXPECT_FALSE(win.isVisible());
    EXPECT_TRUE(win.isClosing());
}

// The window goes out of scope without close or show, so the form must be stored by its
// destruction alone.
TEST_F(MainWindow, EndingWithoutClosingTheWindowStillStoresTheForm) {
    {
        frmMain win;
        win.Load();
        // The hook is set after Load, so only the ending can run it.
        win.hooks.storeBoxes = [] { test::WriteAll("Dane/5_6_7_8.mero", "wpis"); };
    }
    EXPECT_EQ(test::ReadAll("Dane/5_6_7_8.mero"), "wpis");
}
