// The placement arithmetic of the data form: the re-flow of a set frame into the narrow
// vertical form, scaling, sizes, and keeping the separate window on screen.
#include "form/modDataWin.h"

#include <gtest/gtest.h>

using namespace mero;

namespace {

FlowCtl Lbl(int x, int y, int w, int h = 210) {
    return {CtlKind::Label, QRect(x, y, w, h)};
}
FlowCtl Txt(int x, int y, int w, int h = 285) {
    return {CtlKind::TextBox, QRect(x, y, w, h)};
}
FlowCtl Cmb(int x, int y, int w, int h = 300) {
    return {CtlKind::ComboBox, QRect(x, y, w, h)};
}

TEST(DataWinSettings, OutOfRangeValuesAndFactors) {
    for (int n : {-1, 5, 7, 100})
        EXPECT_EQ(ValidPlacement(n), PlaceBottom) << n;
    for (int n = 0; n <= 4; ++n)
        EXPECT_EQ(ValidPlacement(n), n);
    EXPECT_EQ(ValidDockedPlacement(4), PlaceBottom);
    EXPECT_EQ(ValidDockedPlacement(3), PlaceRight);
    EXPECT_EQ(ValidFactor(0), 1.0);
    EXPECT_EQ(ValidFactor(-2), 1.0);
    EXPECT_EQ(ValidFactor(1.75), 1.75);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(SizeItemOfFactor(SizeFactorOfItem(i)), i);
        EXPECT_EQ(SizePercent(SizeFactorOfItem(i)), 100 + 25 * i);
    }
    EXPECT_EQ(SizeItemOfFactor(1.005), 0);
    EXPECT_EQ(SizeItemOfFactor(1.1), -1);
    EXPECT_EQ(SizePercent(1.3333), 133);
}

TEST(DataWinSettings, LeftAndRightAreAlwaysVerticalTheFlagOnlyCountsForTheWindow) {
    struct Case {
        int placement;
        bool flag;
        bool vertical;
    } cases[] = {{0, false, false}, {0, true, false}, {1, true, false},  {2, false, true}, {2, true, true},
                 {3, false, true},  {3, true, true},  {4, false, false}, {4, true, true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsVerticalLayout(c.placement, c.flag), c.vertical) << c.placement << " " << c.flag;
}

TEST(DataWinScale, FontsSizesAndPlacedRectangles) {
    EXPECT_EQ(ScaledFontName("MS Sans Serif", 1.5), "Microsoft Sans Serif");
    EXPECT_EQ(ScaledFontName("ms sans serif", 2.0), "Microsoft Sans Serif");
    EXPECT_EQ(ScaledFontName("MS Sans Serif", 1.0), "MS Sans Serif");
    EXPECT_EQ(ScaledFontName("Segoe UI", 1.5), "Segoe UI");

    // Horizontal: 140 pixels high at 100 %, 210 at 150 %; 12200 units wide.
    EXPECT_EQ(DataFormPixelSize(false, 0, 1.0), QSize(813, 140));
    EXPECT_EQ(DataFormPixelSize(false, 0, 1.5), QSize(1220, 210));
    EXPECT_EQ(DataFormPixelSize(false, 0, 2.0), QSize(1627, 280));
    // Vertical: 4800 units + 6 wide, H + 8 high.
    EXPECT_EQ(DataFormPixelSize(true, 6000, 1.0), QSize(326, 408));
    EXPECT_EQ(DataFormPixelSize(true, 6000, 1.5), QSize(486, 608));

    // Widths below 60 units become 60, then everything is scaled.
    EXPECT_EQ(PlaceCtlRect(150, 300, 30, 285, 1.0), QRect(10, 20, 4, 19));
    EXPECT_EQ(PlaceCtlRect(150, 300, 1500, 285, 2.0), QRect(20, 40, 200, 38));
}

TEST(DataWinWindow, KeptInsideTheWorkArea) {
    const QRect area(0, 0, 1920, 1040); // the task bar takes the bottom 40
    struct Case {
        QRect outer;
        QPoint at;
    } cases[] = {
        {{100, 100, 500, 300}, {100, 100}},   // inside: stays
        {{2500, 200, 500, 300}, {1420, 200}}, // a second screen taken away
        {{1800, 900, 500, 300}, {1420, 740}}, // over the right and bottom edges
        {{-700, -50, 500, 300}, {0, 0}},      // left of and above the area
        {{-10, 900, 2500, 300}, {0, 740}},    // wider than the area: its left edge shows
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepInsideWorkArea(c.outer, area), c.at) << c.outer.x() << "," << c.outer.y();
    // On a second screen to the right, that screen's area counts.
    EXPECT_EQ(KeepInsideWorkArea(QRect(3800, 100, 400, 200), QRect(1920, 0, 1920, 1080)), QPoint(3440, 100));

    const QRect main(50, 60, 1100, 760);
    EXPECT_EQ(SeparateWindowPosition(300, 400, main, 140), QPoint(300, 400));
    EXPECT_EQ(SeparateWindowPosition(-1, 400, main, 140), QPoint(90, 600));
    EXPECT_EQ(SeparateWindowPosition(300, -1, main, 210), QPoint(90, 530));
}

TEST(DataWinReflow, ReadingOrderTakesTopsWithin150AsOneRow) {
    const QList<QRect> rects = {QRect(3000, 100, 10, 10), QRect(60, 240, 10, 10), QRect(60, 400, 10, 10),
                                QRect(900, 0, 10, 10)};
    // 240 and 100 are one row (by left); 400 is 160 below 240: a row of its own.
    EXPECT_EQ(ReadingOrder(rects), QList<int>({3, 1, 0, 2}));
}

TEST(DataWinReflow, EmptyFrameIs300High) {
    const FlowResult r = ReflowSetFrame({});
    EXPECT_EQ(r.height, 300);
}

TEST(DataWinReflow, CaptionsAboveBoxesAndACaptionColumn) {
    // Row 1: two captions above boxes (a row of captions only). Row 2: a row label and two
    // boxes (a line with a caption column). Row 3: a caption, a narrow box and a unit list.
    const QList<FlowCtl> ctls = {
        Lbl(870, 0, 1425, 180), Lbl(2325, 0, 1575, 180),                           // 0, 1
        Lbl(60, 225, 780),      Txt(870, 180, 1425),     Txt(2325, 180, 1575),     // 2, 3, 4
        Lbl(60, 705, 780),      Txt(870, 660, 555),      Cmb(1455, 660, 930, 300), // 5, 6, 7
    };
    const FlowResult r = ReflowSetFrame(ctls);
    // The column captions stay above their boxes, as wide as they are.
    EXPECT_EQ(r.placed[0], QRect(1560, 60, 1425, 180));
    EXPECT_EQ(r.placed[1], QRect(3045, 60, 1575, 180));
    // y = 60 + 255: the caption column, then 4680 - 60 - 1560 - 60 = 3000 shared by the two boxes.
    EXPECT_EQ(r.placed[2], QRect(60, 345, 1440, 210));
    EXPECT_EQ(r.placed[3], QRect(1560, 315, 1425, 285));
    EXPECT_EQ(r.placed[4], QRect(3045, 315, 1575, 285));
    // y = 315 + 285 + 75 = 675: no stretchable box, both fit: recorded widths.
    EXPECT_EQ(r.placed[5], QRect(60, 705, 1440, 210));
    EXPECT_EQ(r.placed[6], QRect(1560, 675, 555, 285));
    EXPECT_EQ(r.placed[7], QRect(2175, 675, 930, 300));
    EXPECT_EQ(r.height, 675 + 300 + 75 + 60);
}

TEST(DataWinReflow, ControlsNeverGoBelowTheirMinimumAndWrapUnderTheFirst) {
    // A spouse's row: given name and surname (at least 1200 each), age (555), a unit list whose
    // longest item needs 1230.
    QList<FlowCtl> ctls = {Lbl(60, 45, 780), Txt(870, 0, 1200), Txt(2100, 0, 1380), Txt(3510, 0, 555),
                           Cmb(4095, 0, 930)};
    ctls[1].minWidth = ctls[2].minWidth = 1200;
    ctls[3].minWidth = 555;
    ctls[4].minWidth = 1230;
    const FlowResult r = ReflowSetFrame(ctls);
    // 1200 + 60 + 1200 + 60 + 555 + 60 + 1230 > 4680 - 60 - 1560: the list goes on a second line
    // under the first box, and the age with it. The names share 3000 as 1200 : 1380.
    EXPECT_EQ(r.placed[0], QRect(60, 90, 1440, 210));
    EXPECT_EQ(r.placed[1], QRect(1560, 60, 1395, 285));
    EXPECT_EQ(r.placed[2], QRect(3015, 60, 1605, 285));
    EXPECT_EQ(r.placed[3], QRect(1560, 420, 555, 285));
    EXPECT_EQ(r.placed[4], QRect(2175, 420, 1230, 300));
    EXPECT_EQ(r.height, 420 + 300 + 75 + 60);
    // With names that leave room for the age, the age still goes with its list.
    ctls[1].minWidth = ctls[2].minWidth = 900;
    const FlowResult p = ReflowSetFrame(ctls);
    EXPECT_EQ(p.placed[3].top(), p.placed[4].top());
    EXPECT_GT(p.placed[3].top(), p.placed[1].top());
    // A stretchable box whose share is below its minimum takes its minimum; the other gets the rest.
    QList<FlowCtl> uneven = {Lbl(60, 45, 780), Txt(870, 0, 2400), Txt(3300, 0, 800)};
    uneven[2].minWidth = 1400;
    const FlowResult u = ReflowSetFrame(uneven);
    EXPECT_EQ(u.placed[2].width(), 1400);
    EXPECT_EQ(u.placed[1].width(), 3000 - 1400);
    // One control wider than the space beside the caption column takes the whole width.
    QList<FlowCtl> wide = {Lbl(60, 45, 780), Txt(870, 0, 1500)};
    wide[1].minWidth = 3500;
    const FlowResult w = ReflowSetFrame(wide);
    EXPECT_EQ(w.placed[0], QRect(60, 60, 4560, 210));
    EXPECT_EQ(w.placed[1], QRect(60, 315, 4560, 285));
}

TEST(DataWinReflow, WideningMovesWhatLiesRightAndKeepsAGridsScrollBarBesideIt) {
    // Row 1: a unit list 930 wide that needs 1230, ending between a grid's viewport and its scroll
    // bar in row 2, then a box.
    QList<FlowCtl> ctls = {Cmb(680, 0, 930),
                           Txt(1700, 0, 1000),
                           {CtlKind::Picture, QRect(100, 400, 1500, 540)},
                           {CtlKind::ScrollBar, QRect(1615, 400, 225, 540)}};
    ctls[0].minWidth = 1230;
    const WidenResult r = WidenToMinimum(ctls, 3000);
    EXPECT_EQ(r.placed[0], QRect(680, 0, 1230, 300));
    // What lies right of the list's end moves by what it lacked.
    EXPECT_EQ(r.placed[1], QRect(2000, 0, 1000, 285));
    EXPECT_EQ(r.width, 3300);
    // The viewport ends before that place and keeps its width; its bar stays 15 beside it.
    EXPECT_EQ(r.placed[2], QRect(100, 400, 1500, 540));
    EXPECT_EQ(r.placed[3], QRect(1615, 400, 225, 540));
}

TEST(DataWinReflow, TallBoxPutsItsLabelOnALineOfItsOwn) {
    const QList<FlowCtl> ctls = {Lbl(8040, 240, 1500, 180), Txt(9600, 180, 2000, 1500)};
    const FlowResult r = ReflowSetFrame(ctls);
    EXPECT_EQ(r.placed[0], QRect(60, 60, 4560, 180));
    // The box takes the whole width from the margin.
    EXPECT_EQ(r.placed[1], QRect(60, 315, 4560, 1500));
    EXPECT_EQ(r.height, 315 + 1500 + 75 + 60);
}

TEST(DataWinReflow, StretchableBoxesShareTheSpaceFixedOnesKeepTheirs) {
    // Label + age (fixed, 555) + unit list (fixed, 930) + two wide boxes 1500 and 1000.
    const QList<FlowCtl> ctls = {Lbl(60, 45, 780), Txt(870, 0, 1500), Txt(2400, 0, 1000), Txt(3430, 0, 555),
                                 Cmb(4015, 0, 930)};
    const FlowResult r = ReflowSetFrame(ctls);
    // space = 4680 - 60 - 1560 - 3 * 60 = 2880; (2880 - 1485) shared 3:2 = 837 and 558.
    EXPECT_EQ(r.placed[1], QRect(1560, 60, 837, 285));
    EXPECT_EQ(r.placed[2], QRect(2457, 60, 558, 285));
    EXPECT_EQ(r.placed[3], QRect(3075, 60, 555, 285));
    EXPECT_EQ(r.placed[4], QRect(3690, 60, 930, 300));
    // A stretchable box is never narrower than 400.
    const QList<FlowCtl> crowded = {Lbl(60, 45, 780), Txt(870, 0, 800), Txt(1700, 0, 800), Txt(2600, 0, 800),
                                    Cmb(3500, 0, 2500)};
    const FlowResult c = ReflowSetFrame(crowded);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(c.placed[i].width(), 400) << i;
    // Without a stretchable box, fixed boxes too wide for the space shrink in proportion.
    const QList<FlowCtl> fixed = {Lbl(60, 45, 780), Cmb(870, 0, 2000), Cmb(2900, 0, 2000)};
    const FlowResult f = ReflowSetFrame(fixed);
    // space = 4680 - 60 - 1560 - 60 = 3000 shared 1:1.
    EXPECT_EQ(f.placed[1], QRect(1560, 60, 1500, 300));
    EXPECT_EQ(f.placed[2], QRect(3120, 60, 1500, 300));
}

TEST(DataWinReflow, PersonGridKeepsItsCaptionsAndScrollBar) {
    const QList<FlowCtl> ctls = {
        Lbl(60, 1170, 975), // 0 "Inne osoby:" (not attached)
        Lbl(1050, 960, 1320, 180),
        Lbl(2400, 960, 1320, 180),                         // 1, 2 column captions
        {CtlKind::Picture, QRect(1050, 1140, 4320, 540)},  // 3 viewport
        {CtlKind::ScrollBar, QRect(5385, 1140, 225, 540)}, // 4
        Lbl(8040, 900, 1500, 180),                         // 5 right of the grid
    };
    const FlowResult r = ReflowSetFrame(ctls);
    // Row of the captions (960) has the comment caption (900): alone on a line.
    EXPECT_EQ(r.placed[5], QRect(60, 60, 4560, 180));
    // Row 1140: "Inne osoby:" followed by the viewport: alone; then the grid.
    EXPECT_EQ(r.placed[0], QRect(60, 330, 4560, 210));
    EXPECT_EQ(r.placed[1], QRect(60, 600, 1320, 180));
    EXPECT_EQ(r.placed[2], QRect(1410, 600, 1320, 180));
    EXPECT_EQ(r.placed[3], QRect(60, 855, 4320, 540));
    EXPECT_EQ(r.placed[4], QRect(4395, 855, 225, 540));
    EXPECT_EQ(r.height, 855 + 540 + 75 + 60);
}

TEST(DataWinReflow, VerticalHeader) {
    const VerticalHeader h = ComputeVerticalHeader(315);
    EXPECT_EQ(h.typeList, QRect(90, 345, 4620, -1));
    EXPECT_EQ(h.yearBox.topLeft(), QPoint(480, 750));
    EXPECT_EQ(h.yearLabel.topLeft(), QPoint(90, 780));
    EXPECT_EQ(h.langList, QRect(3120, 750, 1590, -1));
    EXPECT_EQ(h.noteNext.topLeft(), QPoint(2650, 1125));
    EXPECT_EQ(h.setsTop, 1500);
    EXPECT_EQ(VerticalFormHeight(h.setsTop, 4000), 5590);
}

} // namespace
