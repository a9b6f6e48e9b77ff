// The waiting indicator of a single read in the real main window.
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "ai/AiSettings.h"
#include "ai/ui/AiBusy.h"
#include "app/ui/frmMain.h"
#include "net/modBusy.h"
#include "viewer/ui/MainStatusBar.h"
#include "viewer/ui/ScanViewport.h"
#include "viewer/ui/Viewer.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

// The real main window is shown and exposed first, so the label's visibility and its centre within
// the viewport are measured on laid-out widgets. ShowAiBusy must create the label, mark the
// program busy, disable the scan list, set the wait cursor and write the model's name into the
// status bar. HideAiBusy must undo each of these.
TEST(AiBusy, PictureBoxTurnsInTheViewerCentreWhileTheWindowWaits) {
    TempProgramFolder folder;
    RecordingNotifier notes;
    SaveAiModel(QStringLiteral("gemini-2.5-pro"));
    frmMain win;
    win.Load();
    win.resize(1000, 760);
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    Viewer& viewer = *win.scanViewer();
    QWidget* viewport = viewer.Viewport();
    QWidget* list = win.findChild<QWidget*>(QStringLiteral("lstPics"));
    ASSERT_TRUE(list);
    // No label exists until the first ShowAiBusy creates it.
    EXPECT_FALSE(viewport->findChild<QLabel*>(QStringLiteral("picAiAnim"))); // made when first needed

    ShowAiBusy(viewer);
    auto* box = viewport->findChild<QLabel*>(QStringLiteral("picAiAnim"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->size(), QSize(35, 35));
    EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(box->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(box->geometry().center(), viewport->rect().center());
    EXPECT_TRUE(IsBusy());
    EXPECT_FALSE(list->isEnabled());
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(viewer.StatusBar()->DrawnMessage(),
              QStringLiteral("Odczytywanie skanu przez AI (gemini-2.5-pro)..."));
    // The animation turns while the read waits.
    WaitMs(250);
    // WaitMs lets the event loop run, so the animation timer has advanced past frame 0 by now.
    EXPECT_GE(BusyCurrentFrame(), 1);
    EXPECT_FALSE(box->pixmap().isNull());
    // Only a picture for looking at; no check reads it.
    win.grab().save(QStringLiteral("/tmp/i17-aibusy.png"));

    HideAiBusy();
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(IsBusy());
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(QApplication::overrideCursor());

    // The next read uses the same box, centred again after the window changed its size.
    win.resize(1200, 800);
    // The resize must reach the viewport before the second ShowAiBusy, or the centre would be
    // compared against the old size.
    QApplication::processEvents();
    ShowAiBusy(viewer);
    // A second show finds and reuses the same label instead of adding one.
    EXPECT_EQ(viewport->findChildren<QLabel*>(QStringLiteral("picAiAnim")).size(), 1);
    EXPECT_EQ(box->geometry().center(), viewport->rect().center());
    HideAiBusy();
    EXPECT_FALSE(QApplication::overrideCursor());
    // Neither showing nor hiding may raise a message through the notifier.
    EXPECT_TRUE(notes.calls.isEmpty());
}
