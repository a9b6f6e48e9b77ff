// The viewer's arithmetic: rounding, zoom about a point, limits, panning, fitting, thumbnails,
// plural words, progress and status texts, scan switching targets.
#include "viewer/ScanNavigation.h"
#include "viewer/ViewMath.h"

#include "ViewerTestUtil.h"

#include <gtest/gtest.h>

#include <cfenv>

using namespace mero;

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and 1e6 + 0.5 gives 1e6. The -0.5 case
// yields -0, which compares equal to 0.
TEST(ViewMath, NearestRoundsHalvesToEven) {
    const struct {
        double in, out;
    } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},   {-0.5, -0},      {-1.5, -2},
                 {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-7.2, -7}, {1e6 + 0.5, 1e6}};
    for (const auto& c : cases)
        EXPECT_EQ(Nearest(c.in), c.out) << c.in;
    // Whatever rounding mode someone else left behind.
    std::fesetround(FE_UPWARD);
    EXPECT_EQ(Nearest(2.5), 2);
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    std::fesetround(FE_TONEAREST);
}

// The image point under a viewport point, in buffer pixels.
static QPointF ImagePointAt(const ViewGeometry& g, double px, double py) {
    // Worked example: image width 3000, cx 0.5, viewport width 800, zoom 0.2 and px 100 give 1500
    // + (100 - 400) / 0.2 = 0, the image's left edge.
    return {g.cx * g.wi + (px - g.wv / 2.0) / g.zoom, g.cy * g.hi + (py - g.hv / 2.0) / g.zoom};
}

// Each step adds 0.1 to the zoom, so 0.2 with 3 steps becomes 0.5. The image point under the
// pointer must stay put to within one pixel. That includes pointers outside the viewport, such as
// (-30, 600) in a 640 x 480 view.
TEST(ViewMath, ZoomAboutThePointerKeepsTheImagePointUnderIt) {
    const struct {
        int wi, hi, wv, hv;
        double zoom, cx, cy, px, py;
        int steps;
    } cases[] = {
        {3000, 4000, 800, 600, 0.2, 0.5, 0.5, 100, 100, 1},
        {3000, 4000, 800, 600, 0.2, 0.5, 0.5, 700, 550, 3},
        {3000, 4000, 800, 600, 1.0, 0.3, 0.7, 400, 300, -2},
        {6000, 8000, 1920, 1080, 0.5, 0.1, 0.9, 5, 1070, 1},
        {1000, 1000, 500, 500, 2.0, 0.5, 0.5, 250.5, 120, 5},
        {2000, 3000, 640, 480, 0.8, 0.5, 0.25, -30, 600, 2},
    };
    for (const auto& c : cases) {
        ViewGeometry g{c.wi, c.hi, c.wv, c.hv, c.zoom, c.cx, c.cy};
        const QPointF before = ImagePointAt(g, c.px, c.py);
        const SourceRect r = PaintPicStep(g, c.px, c.py, c.steps);
        EXPECT_NEAR(g.zoom, c.zoom + c.steps / 10.0, 1e-9);
        const QPointF after = ImagePointAt(g, c.px, c.py);
        // Rounding to whole image pixels moves the point by at most one pixel each way.
        EXPECT_NEAR(after.x(), before.x(), 1.01) << c.px << "," << c.py;
        EXPECT_NEAR(after.y(), before.y(), 1.01) << c.px << "," << c.py;
        // The drawn rectangle is the view's rectangle.
        EXPECT_EQ(r.width, Nearest(c.wv / g.zoom));
        EXPECT_EQ(r.height, Nearest(c.hv / g.zoom));
        EXPECT_NEAR(r.left + r.width / 2.0, g.cx * c.wi, 0.51);
    }
}

TEST(ViewMath, PaintPicFollowsTheRoundingStepByStep) {
    // 800 x 600 viewport, 1000 x 2000 image, zoom 0.5, centre (0.5, 0.5), anchor (401, 299), +1.
    ViewGeometry g{1000, 2000, 800, 600, 0.5, 0.5, 0.5};
    const SourceRect r = PaintPicStep(g, 401, 299, 1);
    // dx = 1, dy = -1; ax = nearest(500 + 2) = 502, ay = nearest(1000 - 2) = 998; zoom 0.6
    // left = nearest(502 - 668.33) = -166, top = nearest(998 - 498.33) = 500
    EXPECT_DOUBLE_EQ(g.zoom, 0.6);
    EXPECT_EQ(r.left, -166);
    EXPECT_EQ(r.top, 500);
    EXPECT_EQ(r.width, 1333);
    EXPECT_EQ(r.height, 1000);
    // The centre is recomputed from the rounded left edge, (-166 + 666.67) / 1000 = 0.50067,
    // rather than kept at 0.5.
    EXPECT_DOUBLE_EQ(g.cx, (-166 + 400 / 0.6) / 1000);
    EXPECT_DOUBLE_EQ(g.cy, (500 + 300 / 0.6) / 2000);
}

// The cases end within 0.1 and 5.0. A start of 0.05 with one step goes to 0.15, since the step is
// added before clamping. Zero steps still lift it to 0.1. From 7.0, one step down lands on 5.0.
TEST(ViewMath, ZoomLimits) {
    const struct {
        double start;
        int steps, times;
        double end;
    } cases[] = {{4.5, 1, 10, 5.0}, {0.3, -1, 5, 0.1}, {0.05, 1, 1, 0.15}, {0.05, 0, 1, 0.1},
                 {7.0, -1, 1, 5.0}, {4.9, 2, 1, 5.0},  {0.1, -2, 3, 0.1},  {1.0, 0, 1, 1.0}};
    for (const auto& c : cases) {
        ViewGeometry g{3000, 4000, 800, 600, c.start, 0.5, 0.5};
        for (int i = 0; i < c.times; ++i)
            PaintPicStep(g, 400, 300, c.steps);
        EXPECT_NEAR(g.zoom, c.end, 1e-9) << c.start << " " << c.steps << "x" << c.times;
        EXPECT_GE(g.zoom, kMinZoom - 1e-12);
        EXPECT_LE(g.zoom, kMaxZoom);
    }
}

// Dragging shifts the drawn rectangle by dx / zoom image pixels, 100 / 0.5 = 200. Only a committed
// move changes the stored centre; an uncommitted one leaves the geometry exactly as it was.
TEST(ViewMath, MovePicShiftsAndCommits) {
    const struct {
        double dx, dy;
        bool commit;
    } cases[] = {{0, 0, true},    {100, 0, true}, {0, -75, true},
                 {33, 47, false}, {-50, 0, true}, {0, 50, true}};
    for (const auto& c : cases) {
        ViewGeometry g{3000, 4000, 800, 600, 0.5, 0.5, 0.5};
        const QPointF centreBefore = ImagePointAt(g, 400, 300);
        const SourceRect r = MovePicStep(g, c.dx, c.dy, c.commit);
        // Dragging right by dx shows image content dx/zoom further left.
        EXPECT_NEAR(r.left + r.width / 2.0, centreBefore.x() - c.dx / 0.5, 1.01);
        EXPECT_NEAR(r.top + r.height / 2.0, centreBefore.y() - c.dy / 0.5, 1.01);
        const QPointF centreAfter = ImagePointAt(g, 400, 300);
        if (c.commit) {
            EXPECT_NEAR(centreAfter.x(), centreBefore.x() - c.dx / 0.5, 1.01);
            EXPECT_NEAR(centreAfter.y(), centreBefore.y() - c.dy / 0.5, 1.01);
        } else {
            EXPECT_EQ(centreAfter, centreBefore);
        }
    }
}

// The smaller ratio wins: for 3000 x 4000 in 800 x 600 the ratios are 0.267 and 0.15, so 0.15. A
// small image fits at 6.0, beyond the zoom limit, and a zero side gives 0.
TEST(ViewMath, FitZoomTakesTheTighterSide) {
    const struct {
        int wi, hi, wv, hv;
        double zoom;
    } cases[] = {{3000, 4000, 800, 600, 0.15},
                 {4000, 1000, 800, 600, 0.2},
                 {6000, 8000, 500, 400, 0.05},
                 {100, 100, 800, 600, 6.0},
                 {0, 100, 800, 600, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FitZoom(c.wi, c.hi, c.wv, c.hv), c.zoom) << c.wi << "x" << c.hi;
}

// Every result lies within 48 x 64 with the proportion kept. A small image is enlarged, so 10 x 10
// becomes 48 x 48. A side never falls below 1, so 30000 x 10 gives 48 x 1. 4961 x 7016 gives 4961
// * 64 / 7016 = 45.25, shown as 45. An empty size gives 0 x 0.
TEST(ViewMath, ThumbnailFitsInto48By64) {
    const struct {
        int w, h;
        ThumbSize t;
    } cases[] = {{6000, 8000, {48, 64}}, {8000, 6000, {48, 36}}, {3000, 4000, {48, 64}},
                 {1000, 3000, {21, 64}}, {48, 64, {48, 64}},     {10, 10, {48, 48}},
                 {30000, 10, {48, 1}},   {10, 30000, {1, 64}},   {0, 100, {0, 0}},
                 {4961, 7016, {45, 64}}};
    for (const auto& c : cases)
        EXPECT_EQ(FitThumbnail(c.w, c.h), c.t) << c.w << "x" << c.h;
}

// The Polish forms: 1 takes "wpis"; numbers ending in 2 to 4 take "wpisy", except 12 to 14; all
// other numbers, 0 included, take "wpisów". So 104 takes "wpisy" but 112 takes "wpisów".
TEST(ViewMath, PluralWordsForEntries) {
    const struct {
        int n;
        const char* word;
    } cases[] = {{1, "wpis"},     {2, "wpisy"},   {3, "wpisy"},    {4, "wpisy"},
                 {5, "wpisów"},   {11, "wpisów"}, {12, "wpisów"},  {13, "wpisów"},
                 {14, "wpisów"},  {22, "wpisy"},  {24, "wpisy"},   {25, "wpisów"},
                 {101, "wpisów"}, {104, "wpisy"}, {112, "wpisów"}, {0, "wpisów"}};
    for (const auto& c : cases)
        EXPECT_EQ(EntriesWord(c.n), QString::fromUtf8(c.word)) << c.n;
}

// The percentage is truncated, so 2 of 3 shows 66%, not 67%. A total of 0 gives empty text.
TEST(ViewMath, ProgressLabel) {
    const struct {
        int done, total;
        const char* text;
    } cases[] = {{0, 1, "Opracowane: 0 z 1 (0%)"},
                 {0, 0, ""},
                 {1, 3, "Opracowane: 1 z 3 (33%)"},
                 {2, 3, "Opracowane: 2 z 3 (66%)"},
                 {30, 30, "Opracowane: 30 z 30 (100%)"}};
    for (const auto& c : cases)
        EXPECT_EQ(ProgressLabelText(c.done, c.total), QString::fromUtf8(c.text));
}

// The position is 1-based, "Skan sel + 1 z rows". It is left out when nothing is selected. The
// save time is joined with a middle dot, or stands alone when there is no position.
TEST(ViewMath, StatusPositionText) {
    const struct {
        int rows, sel;
        const char* saved;
        const char* text;
    } cases[] = {{0, -1, "", ""},
                 {3, 0, "", "Skan 1 z 3"},
                 {3, -1, "", ""},
                 {30, 29, "14:05", "Skan 30 z 30   ·   zapisano 14:05"},
                 {0, -1, "09:01", "zapisano 09:01"}};
    for (const auto& c : cases)
        EXPECT_EQ(StatusPositionText(c.rows, c.sel, QString::fromUtf8(c.saved)), QString::fromUtf8(c.text));
}

// Text that fits is returned unchanged. Otherwise characters are dropped until the text plus "…"
// fits, so 10 units give 9 letters and the ellipsis. At least one letter is always kept, even for
// widths 1 and 0.
TEST(ViewMath, ShorteningWithEllipsis) {
    // One unit per character.
    auto width = [](const QString& s) { return double(s.size()); };
    const struct {
        const char* text;
        double max;
        const char* out;
    } cases[] = {
        {"Gotowe", 6, "Gotowe"},    {"Gotowe", 10, "Gotowe"}, {"Pobieranie obrazów.. ", 10, "Pobierani…"},
        {"Pobieranie", 5, "Pobi…"}, {"Pobieranie", 1, "P…"},  {"Pobieranie", 0, "P…"}};
    for (const auto& c : cases)
        EXPECT_EQ(ShortenToWidth(QString::fromUtf8(c.text), c.max, width), QString::fromUtf8(c.out))
            << c.text;
}

// Turns add modulo 4 into 0 to 3: 3 + 1 gives 0, and 0 - 1 gives 3.
TEST(ViewMath, QuarterTurns) {
    const struct {
        int stored, turn, result;
    } cases[] = {{0, 1, 1}, {1, 1, 2}, {3, 1, 0}, {0, -1, 3}, {1, -1, 0}, {2, -1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(AddQuarterTurns(c.stored, c.turn), c.result);
}

namespace {

// Scans 4 and 5 of a unit; scan 4 has entries 1, 2 and 3.
EntryTable BackwardTable(bool typed) {
    // Row layout: 0 is scan 4's first entry, which always carries a surname; 1 is scan 5; 2 is
    // scan 4's entry 3; 3 is its entry 2.
    EntryTable t;
    IndexEntry s4 = test::UnitScanEntry(4);
    t.append(s4);                     // 0
    t.append(test::UnitScanEntry(5)); // 1
    IndexEntry e2 = MakeNextEntry(s4);
    IndexEntry e3 = MakeNextEntry(e2);
    if (typed) {
        e2.data[0] = QStringLiteral("Jan");
        e3.other_names = QStringLiteral("x");
        t.at(0); // entry 1 holds data too
    }
    s4.data[1] = QStringLiteral("Kowalski");
    t[0] = s4;
    t.append(e3); // 2: entry 3 stands before entry 2 in the table
    t.append(e2); // 3
    return t;
}

} // namespace

// Stepping back from row 1 to scan 4 lands on row 3 when the later entries are typed, and on row 0
// when they are blank. Forward steps and no current entry land on the scan's own row.
TEST(ScanNavigation, BackwardsOpensTheLaterTypedEntry) {
    EXPECT_EQ(ScanSwitchTarget(BackwardTable(true), 1, 0), 3);
    EXPECT_EQ(ScanSwitchTarget(BackwardTable(false), 1, 0), 0);
    // Forwards, and with no current entry, the scan's entry 1 opens.
    EXPECT_EQ(ScanSwitchTarget(BackwardTable(true), 0, 1), 1);
    EXPECT_EQ(ScanSwitchTarget(BackwardTable(true), -1, 0), 0);
    // "Brak danych" counts as holding something; blanks do not.
    EntryTable t = BackwardTable(false);
    t[2].nodata = 1;
    EXPECT_EQ(ScanSwitchTarget(t, 1, 0), 2);
    t[2].nodata = 0;
    t[3].data[4] = QStringLiteral("   ");
    EXPECT_EQ(ScanSwitchTarget(t, 1, 0), 0);
}

// Each case sets one row's merge value and resets it to 0 afterwards, so cases do not leak into
// each other. The last row gives false, false at merge 0 but true, true at 1. Row -1 gives false,
// false.
TEST(ScanNavigation, MergeItemState) {
    EntryTable t;
    for (int n = 1; n <= 3; ++n)
        t.append(test::UnitScanEntry(n));
    const struct {
        int entry, merge;
        MergeItemState state;
    } cases[] = {{0, 0, {true, false}}, {0, 1, {true, true}},  {2, 0, {false, false}},
                 {2, 1, {true, true}},  {2, 2, {true, false}}, {-1, 0, {false, false}}};
    for (const auto& c : cases) {
        if (c.entry >= 0) t[c.entry].merge = qint16(c.merge);
        EXPECT_EQ(MergeItemFor(t, c.entry), c.state) << c.entry << " merge " << c.merge;
        if (c.entry >= 0) t[c.entry].merge = 0;
    }
}

// The signature joins the entry's four signature parts with " / ". The forum text wraps the image
// link and the portal link in BBCode url tags.
TEST(ScanNavigation, TextsOfAScan) {
    const IndexEntry e = test::UnitScanEntry(5);
    EXPECT_EQ(SignatureText(e), QStringLiteral("Sygnatura: 12 / 345 / 1 / 7"));
    EXPECT_EQ(
        ForumLinkText(e, QStringLiteral("https://img.example/a/b5/max"), QStringLiteral("portal.example")),
        QStringLiteral("[url=https://img.example/a/b5/max]Skan 5 (sygn. 12/345/1/7)[/url] - "
                       "[url=https://portal.example/jednostka/-/jednostka/99]jednostka w "
                       "Szukajwarchiwach[/url]"));
}
