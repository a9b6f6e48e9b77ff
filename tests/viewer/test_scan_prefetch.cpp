// Stepping through a unit while the next scan is decoded ahead on a worker thread: every step,
// forward, back, by jumps and across a change of unit, shows exactly the scan asked for.
#include "viewer/ScanPrefetch.h"

#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "ViewerTestUtil.h"
#include "app/ui/frmMain.h"
#include "viewer/ScanImage.h"
#include "viewer/ScanNavigation.h"
#include "viewer/ScanView.h"
#include "viewer/ui/ScanList.h"
#include "viewer/ui/Viewer.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

constexpr int kW = 600, kH = 800;
constexpr qint64 kScanBytes = qint64(kW) * kH * 4;

// The main window showing a table, with the buttons of the tools panel to step with.
struct Window {
    explicit Window(EntryTable table) : state(win.indexState()) {
        win.Load();
        win.resize(1000, 760);
        win.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&win));
        state.table = std::move(table);
        viewer = win.scanViewer();
    }
    ScanView& View() { return viewer->View(); }
    void Click(const char* button) {
        auto* b = win.findChild<QPushButton*>(QLatin1String(button));
        ASSERT_TRUE(b) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Lets the worker finish what it decodes ahead.
    void SettlePrefetch() { View().Prefetch().WaitIdle(); }

    RecordingNotifier notes;
    frmMain win;
    IndexState& state;
    Viewer* viewer = nullptr;
};

// Unit `unit` with `scans` scans, each drawn with its own number and a mark of its unit.
EntryTable MakeUnit(const QString& unit, int scans) {
    EntryTable t;
    for (int n = 1; n <= scans; ++n) {
        IndexEntry e = MakeScanEntry(QStringLiteral("12"), QStringLiteral("345"), QStringLiteral("1"), unit,
                                     QStringLiteral("99"), QStringLiteral("/a/%1/%2/").arg(unit).arg(n), n,
                                     QStringLiteral("tester"));
        e.changed = false;
        QImage img = MakeScanImage(kW, kH, n);
        img.setPixel(kW / 2, 5, unit.toInt() * 40);
        EXPECT_TRUE(SaveScan(ScanRelPath(e), img));
        t.append(e);
    }
    return t;
}

// The shown pixels are those of the scan's own file, decoded afresh.
::testing::AssertionResult Shows(Window& w, int entry) {
    const QString path = ScanRelPath(w.state.table.at(entry));
    if (!w.View().ScanLoaded()) return ::testing::AssertionFailure() << "no scan shown for " << entry;
    if (w.state.currentEntry != entry)
        return ::testing::AssertionFailure() << "current entry " << w.state.currentEntry << ", not " << entry;
    const int turns = w.View().RotationOf(ScanRotationKey(w.state.table.at(entry)));
    const QImage decoded = LoadScanPicture(path);
    if (w.View().Buffer() != (turns ? RotatePicture(decoded, turns) : decoded))
        return ::testing::AssertionFailure() << "the pixels are not those of " << path.toStdString();
    // What is on screen is what a full draw of the scan gives, whoever drew it.
    const QImage onScreen = w.View().Surface().copy();
    w.View().RedrawView();
    if (w.View().Surface() != onScreen)
        return ::testing::AssertionFailure()
               << "the view of " << path.toStdString() << " differs from a full draw";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ScanPrefetch, SteppingForwardAndBackShowsTheRightScanEveryTime) {
    TempProgramFolder dir;
    Window w(MakeUnit(QStringLiteral("7"), 6));
    w.View().Prefetch().SetBudgetBytes(2 * kScanBytes);
    w.viewer->ListPics(true);
    ASSERT_TRUE(Shows(w, 0));
    struct Step {
        const char* button;
        int entry;
        bool settle; // whether the decode ahead has time to finish before the step
    };
    const Step steps[] = {
        {"Command1", 1, true}, {"Command1", 2, false}, {"Command1", 3, true},  {"cmd1", 2, true},
        {"cmd1", 1, false},    {"cmd1", 0, true},      {"Command1", 1, false}, {"Command3", 5, false},
        {"cmd1", 4, true},     {"Command2", 0, true},  {"Command1", 1, true},  {"Command1", 2, true},
        {"Command1", 3, true}, {"Command1", 4, false}, {"Command1", 5, true},  {"cmd1", 4, false},
    };
    for (const Step& s : steps) {
        w.Click(s.button);
        EXPECT_TRUE(Shows(w, s.entry)) << s.button << " to " << s.entry;
        // Never more than two scans held beside the shown one, within the budget.
        EXPECT_LE(w.View().Prefetch().HeldPaths().size(), 2);
        if (s.settle) w.SettlePrefetch();
    }
    EXPECT_TRUE(w.notes.calls.isEmpty());
}

TEST(ScanPrefetch, AChangedUnitDropsWhatWasDecodedAheadEvenMidway) {
    TempProgramFolder dir;
    const EntryTable first = MakeUnit(QStringLiteral("7"), 4);
    const EntryTable second = MakeUnit(QStringLiteral("8"), 4);
    Window w(first);
    w.viewer->ListPics(true);
    ASSERT_TRUE(Shows(w, 0));
    w.Click("Command1");
    ASSERT_TRUE(Shows(w, 1));
    // The decode of scan 3 of the first unit is under way when the other unit comes.
    w.state.table = second;
    w.state.currentEntry = -1;
    w.viewer->ListPics(true);
    ASSERT_TRUE(Shows(w, 0));
    for (const QString& held : w.View().Prefetch().HeldPaths())
        EXPECT_TRUE(held.startsWith(QStringLiteral("Skany/") + second.at(0).unit_key)) << held.toStdString();
    for (int entry = 1; entry < 4; ++entry) {
        w.Click("Command1");
        EXPECT_TRUE(Shows(w, entry)) << entry;
    }
    // And back to the first unit, scan by scan.
    w.state.table = first;
    w.state.currentEntry = -1;
    w.viewer->ListPics(true);
    ASSERT_TRUE(Shows(w, 0));
    w.Click("Command1");
    EXPECT_TRUE(Shows(w, 1));
    w.Click("cmd1");
    EXPECT_TRUE(Shows(w, 0));
    EXPECT_TRUE(w.notes.calls.isEmpty());
}

// A scan file replaced on the disk after it was decoded ahead (a new download) is shown as it
// is now; a budget below one scan holds nothing and still shows every scan.
TEST(ScanPrefetch, ReplacedFilesAndASmallBudget) {
    TempProgramFolder dir;
    EntryTable t = MakeUnit(QStringLiteral("7"), 3);
    Window w(t);
    w.viewer->ListPics(true);
    w.SettlePrefetch();
    ASSERT_EQ(w.View().Prefetch().HeldPaths(), QStringList({ScanRelPath(t.at(1))}));
    ASSERT_TRUE(QFile::remove(ScanRelPath(t.at(1))));
    ASSERT_TRUE(SaveScan(ScanRelPath(t.at(1)), MakeScanImage(kW, kH, 42), 60));
    w.Click("Command1");
    EXPECT_TRUE(Shows(w, 1));

    w.View().Prefetch().SetBudgetBytes(kScanBytes - 1);
    EXPECT_TRUE(w.View().Prefetch().HeldPaths().isEmpty());
    for (const char* b : {"Command1", "cmd1", "cmd1", "Command3"}) {
        w.Click(b);
        EXPECT_TRUE(w.View().Prefetch().HeldPaths().isEmpty()) << b;
    }
    EXPECT_TRUE(Shows(w, 2));
    EXPECT_TRUE(w.notes.calls.isEmpty());
}

// A scan turned upside down keeps its turn when it comes back decoded (and drawn) ahead.
TEST(ScanPrefetch, ATurnedScanDecodedAheadIsShownTurned) {
    TempProgramFolder dir;
    Window w(MakeUnit(QStringLiteral("7"), 4));
    w.viewer->ListPics(true);
    w.Click("Command1");
    w.Click("Command1");
    ASSERT_TRUE(Shows(w, 2));
    w.win.action(QStringLiteral("mnuPopRotR"))->trigger();
    w.win.action(QStringLiteral("mnuPopRotR"))->trigger();
    ASSERT_EQ(w.viewer->CurrentRotation(), 2);
    EXPECT_TRUE(Shows(w, 2));
    for (const char* b : {"cmd1", "cmd1", "Command1"}) {
        w.Click(b);
        w.SettlePrefetch();
    }
    ASSERT_TRUE(Shows(w, 1));
    // Scan 3 was decoded and drawn ahead unturned.
    ASSERT_EQ(w.View().Prefetch().HeldPaths().last(), ScanRelPath(w.state.table.at(2)));
    w.Click("Command1");
    EXPECT_EQ(w.viewer->CurrentRotation(), 2);
    EXPECT_TRUE(Shows(w, 2));
    EXPECT_TRUE(w.notes.calls.isEmpty());
}
