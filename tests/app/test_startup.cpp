/*
 * Unit tests for small start-up and main-window helpers, each written as a table of inputs and
 * expected results. They cover the version number text, reading the update-restart switch from the
 * arguments, creating the data folders, turning wheel deltas into whole notches, and the main
 * window layout for each form placement, including the clamping of sizes that come out too small.
 */
#include "TestEnv.h"
#include "app/Startup.h"
#include "model/AppVersion.h"
#include "shell/MainLayout.h"
#include "shell/MainStart.h"
#include "shell/WheelAccumulator.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace mero;

TEST(AppVer, MajorThenMinorAndRevisionWithThreeDigits) {
    struct Case {
        int major, minor, rev;
        const char* text;
    };
    // Minor and revision are each padded to three digits and the major is written as is: (3, 12,
    // 345) gives "3" + "012" + "345", and (10, 0, 1) gives "10000001".
    const Case cases[] = {
        {2, 0, 15, "2000015"}, {2, 0, 19, "2000019"},   {2, 0, 7, "2000007"},
        {2, 1, 0, "2001000"},  {3, 12, 345, "3012345"}, {10, 0, 1, "10000001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeAppVer(c.major, c.minor, c.rev), c.text);
    EXPECT_EQ(AppVer(), MakeAppVer(MERO_VERSION_MAJOR, MERO_VERSION_MINOR, MERO_VERSION_PATCH));
    EXPECT_EQ(StartLogLine(), "=== Start MERO " + AppVer() + " ===");
}

TEST(Startup, RestartSwitchGivesTheOldProcessId) {
    struct Case {
        QStringList args;
        qint64 pid;
    };
    // The switch is found anywhere in the arguments, in any letter case, and a trailing space is
    // tolerated ("9 " gives 9). An empty or non-numeric pid gives 0, while a missing switch, or
    // one without a colon, gives -1.
    const QList<Case> cases = {
        {{"mero"}, -1},
        {{"mero", "/po-aktualizacji:4242"}, 4242},
        {{"mero", "/PO-AKTUALIZACJI:17"}, 17},
        {{"mero", "--data-dir", "x", "/Po-Aktualizacji:9 "}, 9},
        {{"mero", "/po-aktualizacji:"}, 0},
        {{"mero", "/po-aktualizacji:abc"}, 0},
        {{"mero", "/po-aktualizacji"}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateRestartPid(c.args), c.pid) << c.args.join(' ').toStdString();
}

TEST(Startup, DataFoldersAreMadeWhenMissing) {
    test::TempProgramFolder folder;
    // A folder that already exists, with a file in it, must survive MakeDataFolders untouched.
    QDir().mkdir("Skany");
    test::WriteAll("Skany/keep.jpg", "x");
    MakeDataFolders();
    for (const char* name : {"Dane", "Skany", "Kopia"})
        EXPECT_TRUE(QFileInfo(name).isDir()) << name;
    EXPECT_EQ(test::ReadAll("Skany/keep.jpg"), "x");
}

TEST(Wheel, WholeNotchesTruncatedTowardZeroRestKeptWithSign) {
    struct Case {
        QList<int> deltas;
        QList<int> notches;
        int rest;
    };
    // The deltas add up and the whole multiples of 120 are sent out, truncated toward zero. For
    // 100, 100, 100: 100 gives 0; 200 gives 1, keeping 80; 180 gives 1, keeping 60. For 60, -120,
    // the sum of -60 stays below a notch, so the rest is -60.
    const QList<Case> cases = {
        {{60, 60}, {0, 1}, 0},     {{-60, -60}, {0, -1}, 0},         {{120}, {1}, 0},
        {{240, -120}, {2, -1}, 0}, {{100, 100, 100}, {0, 1, 1}, 60}, {{-100, -100}, {0, -1}, -80},
        {{60, -120}, {0, 0}, -60}, {{-60, 180}, {0, 1}, 0},          {{30, 30, 30, 30}, {0, 0, 0, 1}, 0},
        {{359}, {2}, 119},
    };
    for (const Case& c : cases) {
        WheelAccumulator acc;
        QList<int> got;
        for (int d : c.deltas)
            got.append(acc.add(d));
        EXPECT_EQ(got, c.notches) << c.deltas.size() << " deltas from " << c.deltas[0];
        EXPECT_EQ(acc.pending(), c.rest);
    }
}

TEST(MainLayout, FormDockedOnEachSideAndFloating) {
    struct Case {
        int placement;
        bool floating;
        QRect form, list, tools, viewer, status;
    };
    // Client 1000 x 700, status bar 22, tools panel 65, form 140 high and 326 wide.
    const Case cases[] = {
        {0,
         false,
         {0, 538, 1000, 140},
         {0, 0, 190, 473},
         {0, 473, 190, 65},
         {190, 0, 810, 538},
         {0, 678, 1000, 22}},
        {1,
         false,
         {0, 0, 1000, 140},
         {0, 140, 190, 473},
         {0, 613, 190, 65},
         {190, 140, 810, 538},
         {0, 678, 1000, 22}},
        {2,
         false,
         {0, 0, 326, 678},
         {326, 0, 190, 613},
         {326, 613, 190, 65},
         {516, 0, 484, 678},
         {0, 678, 1000, 22}},
        {3,
         false,
         {674, 0, 326, 678},
         {0, 0, 190, 613},
         {0, 613, 190, 65},
         {190, 0, 484, 678},
         {0, 678, 1000, 22}},
        {4, true, {}, {0, 0, 190, 613}, {0, 613, 190, 65}, {190, 0, 810, 678}, {0, 678, 1000, 22}},
        {0, true, {}, {0, 0, 190, 613}, {0, 613, 190, 65}, {190, 0, 810, 678}, {0, 678, 1000, 22}},
    };
    for (const Case& c : cases) {
        MainLayoutInput in;
        in.clientWidth = 1000;
        in.clientHeight = 700;
        in.placement = c.placement;
        in.floating = c.floating;
        in.formWidth = 326;
        const MainLayoutResult r = ComputeMainLayout(in);
        EXPECT_EQ(r.dataForm, c.form) << c.placement;
        EXPECT_EQ(r.scanList, c.list) << c.placement;
        EXPECT_EQ(r.toolsPanel, c.tools) << c.placement;
        EXPECT_EQ(r.viewer, c.viewer) << c.placement;
        EXPECT_EQ(r.statusBar, c.status) << c.placement;
    }
}

TEST(MainLayout, SizesBelowOneBecomeOneAndTheFloorHolds) {
    MainLayoutInput in;
    in.clientWidth = 750;
    in.clientHeight = 500;
    in.placement = 2;
    in.formWidth = 700; // leaves 50 for a viewing area that needs 190
    in.toolsPanelHeight = 600;
    // A form 700 wide leaves 750 - 700 - 190 = -140 for the viewer, so its width becomes 1. A
    // tools panel of 600 leaves 478 - 600 for the list, so its height becomes 1, and the tools
    // panel starts below it at y = 1.
    const MainLayoutResult r = ComputeMainLayout(in);
    EXPECT_EQ(r.viewer, QRect(890, 0, 1, 478));
    EXPECT_EQ(r.scanList, QRect(700, 0, 190, 1));
    EXPECT_EQ(r.toolsPanel, QRect(700, 1, 190, 600));

    // 750 x 500 is the smallest client that fits; one pixel less in either direction fails.
    EXPECT_TRUE(LayoutFits(750, 500));
    EXPECT_FALSE(LayoutFits(749, 900));
    EXPECT_FALSE(LayoutFits(1200, 499));
    // 4800/1440 inch plus 6.
    EXPECT_EQ(DefaultFormWidth(96), 326);
    EXPECT_EQ(DefaultFormWidth(144), 486);
    EXPECT_EQ(DefaultFormWidth(120), 406);
}
