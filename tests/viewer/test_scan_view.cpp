// The viewer core on its own: the first picture of a large scan and what the full one replaces.
#include "viewer/ScanView.h"

#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "ViewerTestUtil.h"

#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

TEST(ScanView, LargeScanShowsAReducedPictureFirst) {
    TempProgramFolder dir;
    RecordingNotifier notes;
    const EntryTable t = MakeUnitTable(1, 2400, 3200);
    for (bool early : {true, false}) {
        ScanView view;
        view.SetViewportSize(QSize(400, 300));
        view.SetEarlyPreview(early);
        QList<QImage> flushed;
        QObject::connect(&view, &ScanView::surfaceChanged, &view, [&](bool now) {
            if (now) flushed.append(view.Surface().copy());
        });
        ASSERT_TRUE(view.ShowScan(t, 0));
        EXPECT_EQ(view.Buffer().size(), QSize(2400, 3200));
        if (!early) {
            EXPECT_TRUE(flushed.isEmpty());
            continue;
        }
        ASSERT_EQ(flushed.size(), 1);
        // The rough picture stands where the full one then stands: the page fills the height,
        // the red corner at its top left, black beside the page.
        const QImage& first = flushed.first();
        const QImage& final = view.Surface();
        const int pageLeft = int((400 - 2400 * (300.0 / 3200)) / 2);
        for (const QPoint p : {QPoint(pageLeft + 5, 5), QPoint(pageLeft + 100, 150), QPoint(5, 150)})
            EXPECT_TRUE(CloseTo(first.pixel(p), QColor(final.pixel(p)), 60)) << p.x() << "," << p.y();
        EXPECT_TRUE(CloseTo(first.pixel(pageLeft + 5, 5), Qt::red, 60));
    }
    EXPECT_TRUE(notes.calls.isEmpty());
}
