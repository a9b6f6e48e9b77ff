// The scan viewer, its tools panel, context menu and status bar, driven through the widgets.
#include "viewer/ui/Viewer.h"

#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "ViewerTestUtil.h"
#include "app/ui/frmMain.h"
#include "viewer/ScanNavigation.h"
#include "viewer/ScanView.h"
#include "viewer/ui/MainStatusBar.h"
#include "viewer/ui/ScanList.h"
#include "viewer/ui/ScanViewport.h"
#include "viewer/ui/ToolsPanel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// The main window with the viewer's widgets in place, showing the given table.
struct ViewerWindow {
    explicit ViewerWindow(EntryTable table) : state(win.indexState()) {
        win.Load();
        win.resize(1000, 760);
        win.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&win));
        state.table = std::move(table);
        viewer = win.scanViewer();
    }
    template <typename T> T* Find(const char* name) { return win.findChild<T*>(QLatin1String(name)); }
    ScanView& View() { return viewer->View(); }
    int Wv() { return View().ViewportSize().width(); }
    int Hv() { return View().ViewportSize().height(); }
    QAction* Act(const char* name) { return win.action(QLatin1String(name)); }
    void Click(const char* button) {
        QPushButton* b = Find<QPushButton>(button);
        EXPECT_TRUE(b) << button;
        if (b) QTest::mouseClick(b, Qt::LeftButton);
    }

    RecordingNotifier notes;
    frmMain win;
    IndexState& state;
    Viewer* viewer = nullptr;
};

QPointF ImagePointAt(const ScanView& v, QPointF p) {
    return {v.CenterX() * v.Buffer().width() + (p.x() - v.ViewportSize().width() / 2.0) / v.Zoom(),
            v.CenterY() * v.Buffer().height() + (p.y() - v.ViewportSize().height() / 2.0) / v.Zoom()};
}

} // namespace

TEST(Viewer, WidgetsCarryTheirNames) {
    TempProgramFolder dir;
    ViewerWindow w(EntryTable{});
    for (const char* name : {"lstPics", "picTools", "Picture2", "lblinfo", "lblMInfo", "lblProgress",
                             "Command1", "Command2", "Command3", "cmd1", "Command4", "cmdlupa1", "cmdFit"})
        EXPECT_TRUE(w.win.findChild<QWidget*>(QLatin1String(name))) << name;
    EXPECT_EQ(w.Find<QPushButton>("Command4")->text(), QStringLiteral("+"));
    EXPECT_EQ(w.Find<QPushButton>("Command4")->toolTip(), QStringLiteral("Powiększ"));
    EXPECT_EQ(w.Find<QPushButton>("cmdlupa1")->text(), QStringLiteral("–"));
    EXPECT_EQ(w.Find<QPushButton>("cmdlupa1")->toolTip(), QStringLiteral("Pomniejsz"));
    EXPECT_EQ(w.Find<QPushButton>("cmdFit")->text(), QStringLiteral("Dopasuj"));
    EXPECT_EQ(w.Find<QPushButton>("cmdFit")->toolTip(), QStringLiteral("Cały skan w oknie"));
    QStringList items;
    for (QAction* a : w.win.popupMenu()->actions())
        if (!a->isSeparator()) items << a->text();
    EXPECT_EQ(items, (QStringList{"Centruj", "Obróć w lewo", "Obróć w prawo", "Kopiuj link do schowka",
                                  "Kopiuj link do schowka (forum)", "Połącz z kolejnym",
                                  "Usuń plik z dysku..", "Zapisz plik"}));
    // The viewer's items are live.
    for (const char* name : {"mnuPoPCenter", "mnuPopRotL", "mnuPopRotR", "mnuPopLink", "mnuPopForumLink",
                             "mnuToolsRotL", "mnuToolsRotR"})
        EXPECT_TRUE(w.Act(name)->isEnabled()) << name;
    EXPECT_EQ(w.win.mainStatus()->objectName(), QStringLiteral("picMainStatus"));
}

// Started with nothing open, the shown window's viewer has the cross, not a plain black area.
TEST(Viewer, FirstShownWindowWithoutScanShowsThePlaceholder) {
    TempProgramFolder dir;
    frmMain win;
    win.Load();
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    ScanView& v = win.scanViewer()->View();
    const QSize size = v.ViewportSize();
    ASSERT_GT(size.width(), 100);
    EXPECT_FALSE(v.ScanLoaded());
    EXPECT_EQ(QColor(v.Surface().pixel(0, 0)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(v.Surface().pixel(size.width() - 1, size.height() - 1)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(v.Surface().pixel(size.width() - 1, 0)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(v.Surface().pixel(size.width() / 2, 10)), QColor(0, 0, 0));
}

TEST(Viewer, ListPicsFillsTheListAndShowsTheCurrentScan) {
    TempProgramFolder dir;
    EntryTable t = MakeUnitTable(3, 300, 400, {3});
    t.append(MakeNextEntry(t.at(0))); // entry 2 of scan 1, not typed yet
    ViewerWindow w(t);
    QLabel* progress = w.Find<QLabel>("lblProgress");
    w.viewer->ListPics(true);
    EXPECT_EQ(progress->text(), QStringLiteral("Opracowane: 0 z 3 (0%)"));
    ASSERT_EQ(w.viewer->List()->ListCount(), 3);
    EXPECT_EQ(w.viewer->List()->ItemCaption(1), QStringLiteral("Skan 2  (j. 7)"));
    EXPECT_EQ(w.viewer->List()->ItemData(2), 2);
    // No current entry: the first row is selected, which shows its scan.
    EXPECT_EQ(w.viewer->List()->ListIndex(), 0);
    EXPECT_EQ(w.state.currentEntry, 0);
    EXPECT_TRUE(w.viewer->ScanLoaded());
    EXPECT_EQ(w.Find<QLabel>("lblinfo")->text(), QStringLiteral("1"));
    EXPECT_EQ(w.Find<QLabel>("lblMInfo")->text(), QStringLiteral("Sygnatura: 12 / 345 / 1 / 7"));
    // Typed data in an entry of scan 1 counts that scan as done.
    w.state.table[3].data[0] = QStringLiteral("Jan");
    w.viewer->RefreshScanList();
    EXPECT_EQ(progress->text(), QStringLiteral("Opracowane: 1 z 3 (33%)"));
    EXPECT_EQ(w.viewer->List()->RowLines(0).entriesLine, QStringLiteral("1 wpis"));
    EXPECT_EQ(w.viewer->List()->RowLines(2).fileLine, QStringLiteral("nie pobrany"));
    // The current entry's row is selected when there is one.
    w.state.currentEntry = 1;
    w.viewer->ListPics(true);
    EXPECT_EQ(w.viewer->List()->ListIndex(), 1);
    // A single untouched scan, then none.
    ViewerWindow one(MakeUnitTable(1, 30, 40));
    one.viewer->ListPics(false);
    EXPECT_EQ(one.Find<QLabel>("lblProgress")->text(), QStringLiteral("Opracowane: 0 z 1 (0%)"));
    EXPECT_EQ(one.viewer->List()->ListIndex(), -1);
    one.state.table.reset();
    one.viewer->ListPics(false);
    EXPECT_EQ(one.Find<QLabel>("lblProgress")->text(), QString());
}

// A turn of the wheel as the window system delivers it: to the widget under the pointer, from
// which it travels up to the main window.
static void Turn(QWidget* over, QPoint local, int delta) {
    QWheelEvent ev(local, over->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&ev);
    qApp->notify(over, &ev);
}

TEST(Viewer, WheelOverTheViewportZoomsAboutThePointer) {
    TempProgramFolder dir;
    ViewerWindow w(MakeUnitTable(40, 300, 400));
    w.state.table[0].scan_file = QStringLiteral("big.jpg");
    ASSERT_TRUE(SaveScan(ScanRelPath(w.state.table.at(0)), MakeScanImage(3000, 4000)));
    w.viewer->ListPics(true);
    ASSERT_TRUE(w.viewer->ScanLoaded());
    ScanView& v = w.View();
    v.SetView(0.3, 0.5, 0.5);
    QWidget* vp = w.viewer->Viewport();
    const struct {
        QPoint at;
        int delta;
        double zoom;
    } cases[] = {{{120, 80}, 120, 0.4},  {{500, 420}, 240, 0.6}, {{300, 250}, -120, 0.5},
                 {{10, 490}, 360, 0.8},  {{200, 200}, 60, 0.8},  {{200, 200}, 60, 0.9},
                 {{700, 30}, -240, 0.7}, {{100, -30}, 120, 0.8}};
    for (const auto& c : cases) {
        const QPointF before = ImagePointAt(v, c.at);
        // Whole image pixels and a viewport of odd size: the point may move by the roundings.
        const double tolerance = 1.0 + 0.5 / v.Zoom() + 1e-9;
        if (vp->rect().contains(c.at))
            Turn(vp, c.at, c.delta);
        else
            w.viewer->OnMouseWheel(c.delta / 120, vp->mapToGlobal(c.at)); // beside the viewport
        EXPECT_NEAR(v.Zoom(), c.zoom, 1e-9) << c.at.x() << "," << c.at.y();
        const QPointF after = ImagePointAt(v, c.at);
        EXPECT_NEAR(after.x(), before.x(), tolerance);
        EXPECT_NEAR(after.y(), before.y(), tolerance);
    }
    // At the limit the point under the pointer may move.
    v.SetView(4.9, 0.5, 0.5);
    Turn(vp, QPoint(100, 100), 240);
    EXPECT_DOUBLE_EQ(v.Zoom(), 5.0);
    // Over the list the wheel scrolls the list instead: a notch towards the user, 3 rows down.
    const double zoom = v.Zoom();
    Turn(w.viewer->List(), QPoint(60, 60), -120);
    EXPECT_EQ(v.Zoom(), zoom);
    EXPECT_EQ(w.viewer->List()->ScrollPosition(), 3);
    Turn(w.viewer->List(), QPoint(60, 60), 120);
    EXPECT_EQ(w.viewer->List()->ScrollPosition(), 0);
}

TEST(Viewer, ZoomButtonsAndTheirLimits) {
    TempProgramFolder dir;
    ViewerWindow w(MakeUnitTable(1, 6000, 8000));
    w.viewer->ListPics(true);
    ASSERT_TRUE(w.viewer->ScanLoaded());
    ScanView& v = w.View();
    // The first scan fits its height, within the limits.
    EXPECT_DOUBLE_EQ(v.Zoom(), 0.1);
    v.SetView(4.5, 0.5, 0.5);
    for (int i = 0; i < 10; ++i)
        w.Click("Command4");
    EXPECT_DOUBLE_EQ(v.Zoom(), 5.0);
    w.Click("cmdlupa1");
    EXPECT_NEAR(v.Zoom(), 4.9, 1e-9);
    // "Dopasuj" may go below 0.1; the next "+" adds to that and the limit holds again.
    w.Click("cmdFit");
    const double fit = FitZoom(6000, 8000, w.Wv(), w.Hv());
    ASSERT_LT(fit, 0.1);
    EXPECT_DOUBLE_EQ(v.Zoom(), fit);
    EXPECT_DOUBLE_EQ(v.CenterX(), 0.5);
    const SourceRect r = v.CurrentSourceRect();
    EXPECT_EQ(r.height, 8000);
    w.Click("Command4");
    EXPECT_NEAR(v.Zoom(), fit + 0.1, 1e-9);
    w.Click("cmdlupa1");
    w.Click("cmdlupa1");
    EXPECT_DOUBLE_EQ(v.Zoom(), 0.1);
    // Ctrl+PageUp/PageDown go by two tenths.
    w.viewer->ZoomByKeys(2);
    EXPECT_NEAR(v.Zoom(), 0.3, 1e-9);
    // Ctrl+arrows pan for good by 50 viewport pixels.
    const double cx = v.CenterX(), cy = v.CenterY();
    w.viewer->PanByKeys(50, 0);
    EXPECT_NEAR((cx - v.CenterX()) * 6000, 50 / 0.3, 1.01);
    w.viewer->PanByKeys(0, -50);
    EXPECT_NEAR((v.CenterY() - cy) * 8000, 50 / 0.3, 1.01);
    // "Centruj" from the context menu: the centre of the scan, its height filling the viewport
    // (then held to the limits).
    w.Act("mnuPoPCenter")->trigger();
    EXPECT_DOUBLE_EQ(v.Zoom(), 0.1);
    EXPECT_NEAR(v.CenterX(), 0.5, 1.0 / 6000);
    EXPECT_NEAR(v.CenterY(), 0.5, 1.0 / 8000);
}

TEST(Viewer, DraggingPansForGood) {
    TempProgramFolder dir;
    ViewerWindow w(MakeUnitTable(1, 2000, 3000));
    w.viewer->ListPics(true);
    ScanView& v = w.View();
    v.SetView(0.5, 0.5, 0.5);
    ScanViewport* vp = w.viewer->Viewport();
    const struct {
        QPoint from, to;
    } drags[] = {{{300, 250}, {300, 150}}, {{100, 100}, {250, 180}}, {{400, 400}, {380, 400}}};
    for (const auto& d : drags) {
        const double cx = v.CenterX(), cy = v.CenterY();
        QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, d.from);
        EXPECT_TRUE(vp->Dragging());
        QMouseEvent move(QEvent::MouseMove, QPointF(d.to), vp->mapToGlobal(QPointF(d.to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        // While the button is down the view is shifted but the centre stays.
        EXPECT_EQ(v.CenterX(), cx);
        EXPECT_EQ(v.CenterY(), cy);
        QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, d.to);
        EXPECT_FALSE(vp->Dragging());
        const QPoint delta = d.to - d.from;
        EXPECT_NEAR((cx - v.CenterX()) * 2000, delta.x() / 0.5, 1.01);
        EXPECT_NEAR((cy - v.CenterY()) * 3000, delta.y() / 0.5, 1.01);
    }
    // A click without a move changes nothing.
    const double cx = v.CenterX();
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(v.CenterX(), cx);
}

TEST(Viewer, SmoothRedrawWaitsForTheLeftButton) {
    TempProgramFolder dir;
    ViewerWindow w(MakeUnitTable(1, 800, 1000));
    w.viewer->ListPics(true);
    ScanView& v = w.View();
    ScanViewport* vp = w.viewer->Viewport();
    EXPECT_FALSE(v.FullRedrawPending());
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
    w.Click("Command4"); // a quick draw
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
    v.ZoomStep(1);
    EXPECT_TRUE(v.FullRedrawPending());
    QTest::qWait(120);
    EXPECT_TRUE(v.FullRedrawPending());
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
    QTRY_VERIFY(!v.FullRedrawPending());
}

TEST(Viewer, RotationStaysWithTheScanForTheRun) {
    TempProgramFolder dir;
    ViewerWindow w(MakeUnitTable(2, 300, 400));
    w.viewer->ListPics(true);
    ScanView& v = w.View();
    ASSERT_TRUE(CloseTo(v.Buffer().pixel(3, 3), Qt::red));
    QTest::keyClick(&w.win, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(v.Buffer().size(), QSize(400, 300));
    EXPECT_EQ(w.viewer->CurrentRotation(), 1);
    w.Act("mnuPopRotR")->trigger();
    EXPECT_EQ(w.viewer->CurrentRotation(), 2);
    EXPECT_EQ(v.Buffer().size(), QSize(300, 400));
    EXPECT_TRUE(CloseTo(v.Buffer().pixel(3, 3), Qt::yellow));
    EXPECT_DOUBLE_EQ(v.Zoom(), w.Hv() / 400.0);
    // Away and back: still upside down.
    w.Click("Command1");
    EXPECT_EQ(w.viewer->List()->ListIndex(), 1);
    EXPECT_EQ(w.viewer->CurrentRotation(), 0);
    EXPECT_TRUE(CloseTo(v.Buffer().pixel(3, 3), Qt::red));
    w.Click("cmd1");
    EXPECT_EQ(w.viewer->CurrentRotation(), 2);
    EXPECT_TRUE(CloseTo(v.Buffer().pixel(3, 3), Qt::yellow));
    // Left turns undo it; at 0 nothing is kept for the scan.
    w.Act("mnuPopRotL")->trigger();
    QTest::keyClick(&w.win, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w.viewer->CurrentRotation(), 0);
    EXPECT_TRUE(v.ScanRotations().isEmpty());
    QTest::keyClick(&w.win, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w.viewer->CurrentRotation(), 3);
    EXPECT_TRUE(CloseTo(v.Buffer().pixel(3, 3), Qt::green));
    // A new run (a new viewer) starts upright.
    ViewerWindow again(MakeUnitTable(2, 300, 400));
    again.viewer->ListPics(true);
    EXPECT_EQ(again.viewer->CurrentRotation(), 0);
    EXPECT_TRUE(CloseTo(again.View().Buffer().pixel(3, 3), Qt::red));
}

TEST(Viewer, MergedPairFillsOneBuffer) {
    TempProgramFolder dir;
    EntryTable t = MakeUnitTable(3, 300, 400);
    ASSERT_TRUE(SaveScan(ScanRelPath(t.at(1)), MakeScanImage(200, 500, 2)));
    t[0].merge = 1;
    ViewerWindow w(t);
    w.viewer->ListPics(true);
    ASSERT_TRUE(w.viewer->ScanLoaded());
    const QImage& b = w.View().Buffer();
    EXPECT_EQ(b.size(), QSize(500, 500));
    EXPECT_TRUE(CloseTo(b.pixel(302, 2), Qt::red));
    EXPECT_TRUE(CloseTo(b.pixel(150, 480), Qt::black, 0));
    EXPECT_TRUE(w.Act("mnuPopMerge")->isEnabled());
    EXPECT_TRUE(w.Act("mnuPopMerge")->isChecked());
    // The last scan, not joined: nothing to join it with.
    w.Click("Command3");
    EXPECT_FALSE(w.Act("mnuPopMerge")->isEnabled());
    EXPECT_FALSE(w.Act("mnuPopMerge")->isChecked());
    EXPECT_TRUE(w.notes.calls.isEmpty());
}

TEST(Viewer, MissingAndBrokenScans) {
    TempProgramFolder dir;
    EntryTable t = MakeUnitTable(4, 300, 400, {2});
    WriteAll(ScanRelPath(t.at(2)), QByteArray("garbage"));
    IndexEntry lost = UnitScanEntry(9);
    lost.wpisnum = 2;
    lost.merge = 1;
    t.append(lost); // 4: joined entry of a scan that has no entry 1
    t[3].merge = 1; // the last scan joined with whatever follows it: entry 4
    ViewerWindow w(t);
    w.viewer->ListPics(true);
    ScanView& v = w.View();
    // A missing file: the placeholder with the file's name, no message.
    w.Click("Command1");
    EXPECT_FALSE(v.ScanLoaded());
    EXPECT_TRUE(w.notes.calls.isEmpty());
    EXPECT_EQ(QColor(v.Surface().pixel(0, 0)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(v.Surface().pixel(w.Wv() - 1, w.Hv() - 1)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(v.Surface().pixel(w.Wv() - 1, 0)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(v.Surface().pixel(w.Wv() / 2, 10)), QColor(0, 0, 0));
    // Zoom commands do nothing then.
    const double zoom = v.Zoom();
    w.Click("Command4");
    w.Click("cmdFit");
    EXPECT_EQ(v.Zoom(), zoom);
    // An unreadable file: the message with the step and the entry.
    w.Click("Command1");
    EXPECT_FALSE(v.ScanLoaded());
    ASSERT_EQ(w.notes.calls.size(), 1);
    EXPECT_EQ(w.notes.calls[0].text, QStringLiteral("Błąd odczytu pliku\r\n4 2"));
    // A joined entry whose scan has no entry 1; the viewer keeps what it showed.
    ASSERT_TRUE(w.viewer->ShowScan(0));
    EXPECT_FALSE(w.viewer->ShowScan(4));
    ASSERT_EQ(w.notes.calls.size(), 2);
    EXPECT_EQ(w.notes.calls[1].text, QStringLiteral("Błąd! 5\r\nNie znaleziono podstawowego skanu. 4"));
    EXPECT_TRUE(v.ScanLoaded());
    // The last scan joined with the entry after it, which names a missing file.
    EXPECT_FALSE(w.viewer->ShowScan(3));
    EXPECT_FALSE(v.ScanLoaded());
    // A negative index clears the viewer.
    EXPECT_FALSE(w.viewer->ShowScan(-1));
    EXPECT_FALSE(v.ScanLoaded());
}

TEST(Viewer, SwitchingScansStoresAndBindsTheForm) {
    TempProgramFolder dir;
    EntryTable t = MakeUnitTable(5, 100, 120);
    IndexEntry e2 = MakeNextEntry(t.at(3));
    e2.data[0] = QStringLiteral("Anna");
    t.append(e2); // 5: entry 2 of scan 4
    ViewerWindow w(t);
    QStringList log;
    bool prevEnabled = false;
    w.viewer->hooks.storeBoxes = [&](int i) { log << QStringLiteral("store %1").arg(i); };
    w.viewer->hooks.updateBoxes = [&](int i) { log << QStringLiteral("update %1").arg(i); };
    w.viewer->hooks.forgetLastDataBox = [&] { log << QStringLiteral("forget"); };
    w.viewer->hooks.setPrevEntryEnabled = [&](bool on) { prevEnabled = on; };
    w.viewer->ListPics(true);
    EXPECT_EQ(log, (QStringList{"forget", "update 0"}));
    log.clear();
    w.Click("Command3"); // to scan 5
    EXPECT_EQ(w.state.currentEntry, 4);
    // Back to scan 4: its typed entry 2 opens; the changed entry is stored first.
    w.state.table[4].changed = true;
    w.Click("cmd1");
    EXPECT_EQ(w.state.currentEntry, 5);
    EXPECT_TRUE(prevEnabled);
    EXPECT_EQ(log, (QStringList{"forget", "update 4", "store 4", "forget", "update 5"}));
    EXPECT_EQ(w.Find<QLabel>("lblinfo")->text(), QStringLiteral("4"));
    w.Click("Command2");
    EXPECT_EQ(w.state.currentEntry, 0);
    EXPECT_FALSE(prevEnabled);
    // "<" on the first row and ">" on the last do nothing.
    w.Click("cmd1");
    EXPECT_EQ(w.viewer->List()->ListIndex(), 0);
    w.Click("Command3");
    w.Click("Command1");
    EXPECT_EQ(w.viewer->List()->ListIndex(), 4);
    // Shift+Down acts as ">" (and takes the focus to it) only when the button is enabled.
    w.Click("Command2");
    w.viewer->NextScanByKey();
    EXPECT_EQ(w.viewer->List()->ListIndex(), 1);
    w.Find<QPushButton>("Command1")->setEnabled(false);
    w.viewer->NextScanByKey();
    EXPECT_EQ(w.viewer->List()->ListIndex(), 1);
}

TEST(Viewer, LinksGoToTheClipboard) {
    TempProgramFolder dir;
    EntryTable t = MakeUnitTable(1, 100, 120);
    ViewerWindow w(t);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // No current entry: nothing happens.
    w.Act("mnuPopLink")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    w.viewer->ListPics(true);
    QString address = QStringLiteral("https://img.example/a/b1/max");
    w.viewer->hooks.scanWebAddress = [&](const IndexEntry&) { return address; };
    w.viewer->hooks.portalHost = [] { return QStringLiteral("portal.example"); };
    w.Act("mnuPopLink")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), address);
    w.Act("mnuPopForumLink")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(),
              ForumLinkText(w.state.table.at(0), address, QStringLiteral("portal.example")));
    // A scan without an address copies nothing.
    address.clear();
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    w.Act("mnuPopForumLink")->trigger();
    w.Act("mnuPopLink")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST(Viewer, StatusBarTexts) {
    TempProgramFolder dir;
    ViewerWindow w(MakeUnitTable(3, 60, 80));
    MainStatusBar* bar = w.viewer->StatusBar();
    bar->RefreshStatusBar();
    EXPECT_EQ(bar->DrawnMessage(), QStringLiteral("Gotowe"));
    EXPECT_EQ(bar->DrawnPosition(), QString());
    w.viewer->ListPics(true);
    bar->RefreshStatusBar();
    EXPECT_EQ(bar->DrawnPosition(), QStringLiteral("Skan 1 z 3"));
    bar->SetLastSave(QDateTime(QDate(2026, 5, 4), QTime(9, 7, 30)));
    EXPECT_EQ(bar->DrawnPosition(), QStringLiteral("Skan 1 z 3   ·   zapisano 09:07"));
    w.Click("Command3");
    EXPECT_EQ(bar->DrawnPosition(), QStringLiteral("Skan 3 z 3   ·   zapisano 09:07"));
    w.viewer->SetStatusText(QStringLiteral("Pobieranie obrazów.. "));
    EXPECT_EQ(bar->DrawnMessage(), QStringLiteral("Pobieranie obrazów.. "));
    w.viewer->NoteSaved();
    EXPECT_EQ(bar->DrawnPosition(), QStringLiteral("Skan 3 z 3   ·   zapisano ") +
                                        QTime::currentTime().toString(QStringLiteral("HH:mm")));
    // Without rows: the save time alone.
    w.state.table.reset();
    w.viewer->ListPics(false);
    bar->SetLastSave(QDateTime(QDate(2026, 5, 4), QTime(23, 59)));
    EXPECT_EQ(bar->DrawnPosition(), QStringLiteral("zapisano 23:59"));
    // A long message in a narrow bar with the progress shown is cut with "…".
    bar->setFixedWidth(420);
    bar->SetProgress(0.5, true);
    const QString long_ = QStringLiteral("Pobrano skany: 120 - nie pobrano: 3 (szczegóły w mero_http.log)");
    w.viewer->SetStatusText(long_);
    const QString shown = bar->DrawnMessage();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
    EXPECT_TRUE(long_.startsWith(shown.chopped(1)));
    EXPECT_LT(shown.size(), long_.size());
    // The bar's fill reaches half way.
    const QImage shot = bar->grab().toImage();
    const int x1 = 420 - 8 - 140;
    EXPECT_EQ(QColor(shot.pixel(x1 + 30, 11)), QColor(0, 120, 215));
    EXPECT_EQ(QColor(shot.pixel(x1 + 100, 11)), QColor(255, 255, 255));
}
