// A unit of 30 generated scans in the main window: thumbnails, captions, status stripes, a scan in
// the viewer and the status bar. With MERO_SCREENSHOT_DIR set, the window is also saved there
// as viewer.png for a person to look at.
#include "app/ui/frmMain.h"
#include "viewer/ScanView.h"
#include "viewer/ui/MainStatusBar.h"
#include "viewer/ui/ScanList.h"
#include "viewer/ui/Viewer.h"

#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "ViewerTestUtil.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

TEST(ViewerScreenshot, UnitOfThirtyScans) {
    TempProgramFolder dir;
    RecordingNotifier notes;
    frmMain win;
    win.Load();
    win.resize(1100, 780);
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    IndexState& state = win.indexState();
    // Scans 4 and 9 not downloaded yet; some typed entries and one "Brak danych".
    state.table = MakeUnitTable(30, 1200, 1600, {4, 9});
    for (int n : {0, 1, 2, 5}) {
        IndexEntry e = MakeNextEntry(state.table.at(n));
        e.data[0] = QStringLiteral("Jan");
        state.table.append(e);
        state.table[n].data[1] = QStringLiteral("Kowalski");
    }
    state.table[6].nodata = 1;
    Viewer* v = win.scanViewer();
    state.currentEntry = 1;
    v->ListPics(true);
    v->StatusBar()->SetLastSave(QDateTime(QDate(2026, 12, 12), QTime(22, 15)));
    QTRY_VERIFY_WITH_TIMEOUT(!v->List()->ThumbTimerActive(), 20000);
    ASSERT_TRUE(v->ScanLoaded());
    // The visible rows have their thumbnails, the missing scans none.
    for (int r = 0; r < v->List()->VisibleRows(); ++r)
        EXPECT_EQ(v->List()->HasThumbnail(r), r != 3) << r;
    EXPECT_EQ(v->StatusBar()->DrawnPosition(), QStringLiteral("Skan 2 z 30   ·   zapisano 22:15"));
    QTest::qWait(100);
    const QImage shot = win.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    const QString out = qEnvironmentVariable("MERO_SCREENSHOT_DIR");
    if (!out.isEmpty()) {
        QDir().mkpath(out);
        EXPECT_TRUE(shot.save(out + QStringLiteral("/viewer.png")));
    }
    EXPECT_TRUE(notes.calls.isEmpty());
}
