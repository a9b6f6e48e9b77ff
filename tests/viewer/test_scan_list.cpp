// The scan list control driven through its own events.
#include "viewer/ui/ScanList.h"

#include "TestEnv.h"
#include "ViewerTestUtil.h"
#include "model/modLog.h"

#include <QFileInfo>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// A list 190 wide with `visible` whole rows and `items` captions.
std::unique_ptr<ScanList> MakeList(int items, int visible = 10) {
    // The 20 extra pixels are less than a row, so the list has exactly `visible` whole rows. The
    // tests below take rows as 72 pixels apart. Item i carries data 100 + i.
    auto list = std::make_unique<ScanList>();
    list->resize(190, visible * ScanList::kRowHeight + 20);
    // The list is shown so that layout and the scroll bar's visibility take effect before the
    // tests read them.
    list->show();
    for (int i = 0; i < items; ++i) {
        list->AddItem(QStringLiteral("Skan %1  (j. 7)").arg(i + 1));
        list->SetItemData(list->NewIndex(), 100 + i);
    }
    return list;
}

} // namespace

// An empty list reports -1 for both indexes. NewIndex is the row of the last added item, and data
// not set reads as 0. Clear resets count, selection, NewIndex and scroll together.
TEST(ScanList, MembersAfterCreationAndAdding) {
    ScanList list;
    EXPECT_EQ(list.objectName(), QStringLiteral("lstPics"));
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.NewIndex(), -1);
    list.AddItem(QStringLiteral("Skan 1  (j. 7)"));
    list.AddItem(QStringLiteral("Skan 2  (j. 7)"));
    EXPECT_EQ(list.NewIndex(), 1);
    EXPECT_EQ(list.ListCount(), 2);
    list.SetItemData(1, 42);
    EXPECT_EQ(list.ItemData(1), 42);
    EXPECT_EQ(list.ItemData(0), 0);
    list.SetListIndex(1);
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.NewIndex(), -1);
    EXPECT_EQ(list.ScrollPosition(), 0);
}

// Click is raised only when the index actually changes, and going back to -1 counts as a change.
// Any value outside -1 to count - 1 throws MeroError 380 and leaves both the selection and the
// click count as they were.
TEST(ScanList, ListIndexRaisesClickOnlyOnChangeAndRejectsBadValues) {
    auto list = MakeList(5);
    QSignalSpy clicks(list.get(), &ScanList::Click);
    list->SetListIndex(2);
    EXPECT_EQ(clicks.count(), 1);
    list->SetListIndex(2);
    EXPECT_EQ(clicks.count(), 1);
    list->SetListIndex(-1);
    EXPECT_EQ(clicks.count(), 2);
    for (int bad : {5, 6, -2, 1000}) {
        try {
            list->SetListIndex(bad);
            ADD_FAILURE() << bad << " accepted";
        } catch (const MeroError& e) {
            EXPECT_EQ(e.number, 380) << bad;
        }
    }
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(clicks.count(), 2);
}

// With 12 items and 10 rows the bar runs from 0 to 12 - 10 = 2 and pages by 10. The list's usable
// width loses the bar's width.
TEST(ScanList, ScrollBarAndPageKeys) {
    auto list = MakeList(12, 10);
    ASSERT_EQ(list->VisibleRows(), 10);
    QScrollBar* bar = list->findChild<QScrollBar*>(QStringLiteral("vsbScroll"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 2);
    EXPECT_EQ(bar->pageStep(), 10);
    EXPECT_EQ(list->UsableWidth(), 190 - bar->width());
    list->SetListIndex(0);
    list->setFocus();
    // A trace from index 0: PageDown goes to 10, scrolling 1 so row 10 is the last shown; PageDown
    // again stops at the last item, 11, with scroll 2. PageUp from 11 goes to 1 and makes it the
    // top row. Keys pressed with Shift or Ctrl are ignored.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int index, scroll;
    } steps[] = {{Qt::Key_PageDown, Qt::NoModifier, 10, 1}, {Qt::Key_PageDown, Qt::NoModifier, 11, 2},
                 {Qt::Key_Up, Qt::NoModifier, 10, 2},       {Qt::Key_Home, Qt::NoModifier, 0, 0},
                 {Qt::Key_Up, Qt::NoModifier, 0, 0},        {Qt::Key_End, Qt::NoModifier, 11, 2},
                 {Qt::Key_Down, Qt::NoModifier, 11, 2},     {Qt::Key_PageUp, Qt::NoModifier, 1, 1},
                 {Qt::Key_PageUp, Qt::NoModifier, 0, 0},    {Qt::Key_Down, Qt::ShiftModifier, 0, 0},
                 {Qt::Key_End, Qt::ControlModifier, 0, 0},  {Qt::Key_Down, Qt::NoModifier, 1, 0}};
    for (const auto& s : steps) {
        QTest::keyClick(list.get(), s.key, s.mods);
        EXPECT_EQ(list->ListIndex(), s.index) << s.key;
        EXPECT_EQ(list->ScrollPosition(), s.scroll) << s.key;
        EXPECT_EQ(bar->value(), s.scroll);
    }
    // Moving the bar scrolls the list without selecting.
    bar->setValue(2);
    EXPECT_EQ(list->ScrollPosition(), 2);
    EXPECT_EQ(list->ListIndex(), 1);
    // With everything visible the bar goes away.
    auto few = MakeList(10, 10);
    EXPECT_FALSE(few->ScrollBar()->isVisible());
    EXPECT_EQ(few->UsableWidth(), 190);
}

// Each notch moves three rows, and a negative count scrolls down. -10 notches ask for 3 + 30 = 33
// but stop at 30 - 10 = 20; +2 then gives 20 - 6 = 14, and +100 stops at 0. Scrolling never
// selects.
TEST(ScanList, WheelNotchesScrollThreeRows) {
    auto list = MakeList(30, 10);
    list->WheelScroll(-1); // one notch towards the user
    EXPECT_EQ(list->ScrollPosition(), 3);
    list->WheelScroll(-10);
    EXPECT_EQ(list->ScrollPosition(), 20);
    list->WheelScroll(2);
    EXPECT_EQ(list->ScrollPosition(), 14);
    list->WheelScroll(100);
    EXPECT_EQ(list->ScrollPosition(), 0);
    EXPECT_EQ(list->ListIndex(), -1);
}

// After two notches the top row is 6. y = 2 * 72 + 30 lies in the third visible row, so 6 + 2 = 8
// is selected.
TEST(ScanList, ClickSelectsTheRowUnderThePointer) {
    auto list = MakeList(30, 10);
    list->WheelScroll(-2);
    QTest::mouseClick(list.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 2 * 72 + 30));
    EXPECT_EQ(list->ListIndex(), 8);
    // Not on the scroll bar, nor with the right button.
    QTest::mouseClick(list.get(), Qt::RightButton, Qt::NoModifier, QPoint(100, 30));
    EXPECT_EQ(list->ListIndex(), 8);
    // y = 5 * 72 lies in row 5 of a two-item list, so the click hits no item and nothing is
    // selected.
    auto two = MakeList(2, 10);
    QTest::mouseClick(two.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 5 * 72));
    EXPECT_EQ(two->ListIndex(), -1);
}

// A selected row out of view is brought to the nearest edge. Selecting 15 from top 0 makes it the
// last of ten rows, 15 - 9 = 6. Row 12 is already in rows 6 to 15, so nothing moves. Row 3 lies
// above, so it becomes the top. Row 39 stops at the last top, 30.
TEST(ScanList, MakeVisibleOnSelection) {
    auto list = MakeList(40, 10);
    const struct { int index, scroll; } cases[] = {{15, 6}, {12, 6}, {3, 3}, {39, 30}, {30, 30}, {29, 29}};
    for (const auto& c : cases) {
        list->SetListIndex(c.index);
        EXPECT_EQ(list->ScrollPosition(), c.scroll) << c.index;
    }
}

// Stripe and text rules in the cases: a downloaded scan with entries is green. "brak danych"
// replaces the count and turns the stripe orange. Zero entries give "bez wpisów" in grey. A scan
// that is local but not downloaded is red with "brak pliku". The count takes the Polish plural
// forms, 22 wpisy against 12 and 112 wpisów.
TEST(ScanList, RowLooksAndPluralWords) {
    auto list = MakeList(9);
    const struct {
        bool downloaded, noData, local;
        int entries;
        QColor stripe;
        const char* fileLine;
        const char* entriesLine;
    } cases[] = {
        {true, false, false, 1, QColor(67, 160, 71), "pobrany", "1 wpis"},
        {true, false, false, 2, QColor(67, 160, 71), "pobrany", "2 wpisy"},
        {true, false, false, 5, QColor(67, 160, 71), "pobrany", "5 wpisów"},
        {true, false, true, 12, QColor(67, 160, 71), "plik na dysku", "12 wpisów"},
        {true, false, false, 22, QColor(67, 160, 71), "pobrany", "22 wpisy"},
        {true, false, false, 112, QColor(67, 160, 71), "pobrany", "112 wpisów"},
        {true, true, false, 3, QColor(251, 140, 0), "pobrany", "brak danych"},
        {true, false, false, 0, QColor(189, 189, 189), "pobrany", "bez wpisów"},
        {false, false, true, 0, QColor(229, 57, 53), "brak pliku", "bez wpisów"},
    };
    for (int i = 0; i < 9; ++i) {
        const auto& c = cases[i];
        list->SetItemInfo(i, QStringLiteral("/nowhere/%1.jpg").arg(i), c.downloaded, c.entries, c.noData,
                          QString(), c.local);
        const ScanList::RowLook look = list->RowLines(i);
        EXPECT_EQ(look.status, c.stripe) << i;
        EXPECT_EQ(look.fileLine, QString::fromUtf8(c.fileLine)) << i;
        EXPECT_EQ(look.entriesLine, QString::fromUtf8(c.entriesLine)) << i;
    }
    // The stripe is painted in the row's status colour.
    const QImage shot = list->grab().toImage();
    // x = 2 lies in the stripe, and i * 72 + 30 lies in the middle of row i.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(QColor(shot.pixel(2, i * 72 + 30)), cases[i].stripe) << i;
}

// A scan neither downloaded nor local gets "nie pobrany" in dark red and no thumbnail work at all.
// The 60 ms wait would let a started timer fire, and it must not have started.
TEST(ScanList, MissingFileShowsAQuestionMarkAndGetsNoThumbnailUntilPresent) {
    TempProgramFolder dir;
    auto list = MakeList(1);
    const QString path = dir.file("Skany/u/scan0001.jpg");
    const QString thumbs = dir.file("Skany/u/miniatury");
    list->SetItemInfo(0, path, false, 0, false, thumbs, false);
    list->SetListIndex(0);
    list->Redraw();
    QTest::qWait(60);
    EXPECT_FALSE(list->HasThumbnail(0));
    EXPECT_FALSE(list->ThumbTimerActive());
    const ScanList::RowLook look = list->RowLines(0);
    EXPECT_EQ(look.fileLine, QStringLiteral("nie pobrany"));
    EXPECT_EQ(look.fileColour, QColor(198, 40, 40));
    EXPECT_EQ(look.status, QColor(229, 57, 53));
    QImage shot = list->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(2, 10)), QColor(229, 57, 53));
    // The cell is light grey with a grey "?" in its middle.
    EXPECT_EQ(QColor(shot.pixel(12, 8)), QColor(245, 245, 245));
    // The loops take the cell as starting at (10, 4) and look for any pixel unlike the cell grey
    // in its middle 20 x 20, where the "?" is drawn.
    bool mark = false;
    for (int y = 4 + 20; y < 4 + 44; ++y)
        for (int x = 10 + 14; x < 10 + 34; ++x)
            if (QColor(shot.pixel(x, y)) != QColor(245, 245, 245)) mark = true;
    EXPECT_TRUE(mark);
    EXPECT_EQ(QColor(shot.pixel(9, 40)), QColor(224, 224, 224));
    // The file arrives: the same path, now present, gets its thumbnail.
    ASSERT_TRUE(SaveScan(path, MakeScanImage(300, 400)));
    list->SetItemInfo(0, path, true, 0, false, thumbs, false);
    list->Redraw();
    QTRY_VERIFY(list->HasThumbnail(0));
    EXPECT_TRUE(QFileInfo::exists(thumbs + QStringLiteral("/scan0001.jpg.jpg")));
    shot = list->grab().toImage();
    // The thumbnail (48 x 64, red corner first) fills the cell.
    EXPECT_TRUE(CloseTo(shot.pixel(11, 5), Qt::red, 90));
}

// With 5 rows shown, only the rows up to 5 + 20 = 25 are thumbnailed, and the timer stops once
// they are done.
TEST(ScanList, ThumbnailsForVisibleRowsAndTheNextTwentyOnly) {
    TempProgramFolder dir;
    auto list = MakeList(40, 5);
    for (int i = 0; i < 40; ++i) {
        const QString path =
            dir.file(QStringLiteral("Skany/u/scan%1.jpg").arg(i + 1, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(SaveScan(path, MakeScanImage(120, 160, i + 1)));
        list->SetItemInfo(i, path, true, 0, false, dir.file("Skany/u/miniatury"), false);
    }
    list->Redraw();
    QTRY_VERIFY(!list->ThumbTimerActive());
    // Rows 0 to 5 + 20 have thumbnails; the rest wait until they come near.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(list->HasThumbnail(i), i <= 25) << i;
    // Selecting row 39 scrolls to it, which brings it into the thumbnailed range.
    list->SetListIndex(39);
    QTRY_VERIFY(list->HasThumbnail(39));
    QTRY_VERIFY(!list->ThumbTimerActive());
}

// A failed thumbnail is remembered per item. A new entry count on the same path does not clear
// that mark, even though the file is now good.
TEST(ScanList, FailedThumbnailIsNotRetriedUntilTheItemChanges) {
    TempProgramFolder dir;
    auto list = MakeList(2);
    const QString bad = dir.file("Skany/u/scan0001.jpg");
    WriteAll(bad, QByteArray("not an image"));
    list->SetItemInfo(0, bad, true, 0, false, dir.file("Skany/u/miniatury"), false);
    list->Redraw();
    QTRY_VERIFY(list->ThumbnailFailed(0));
    QTRY_VERIFY(!list->ThumbTimerActive());
    // The file is repaired, but the item is unchanged: no new attempt.
    ASSERT_TRUE(SaveScan(bad, MakeScanImage(120, 160)));
    list->SetItemInfo(0, bad, true, 3, false, dir.file("Skany/u/miniatury"), false);
    list->Redraw();
    QTest::qWait(50);
    EXPECT_FALSE(list->HasThumbnail(0));
    EXPECT_TRUE(list->ThumbnailFailed(0));
    // A new path counts as a change.
    const QString good = dir.file("Skany/u/scan0002.jpg");
    ASSERT_TRUE(SaveScan(good, MakeScanImage(120, 160)));
    list->SetItemInfo(0, good, true, 3, false, dir.file("Skany/u/miniatury"), false);
    // The failure mark is cleared at once when the path changes, before any redraw.
    EXPECT_FALSE(list->ThumbnailFailed(0));
    list->Redraw();
    QTRY_VERIFY(list->HasThumbnail(0));
}
