// The enhancement in the main window: full and quick drawing with the preview, the icon bar on
// the scan and the dialog "Obraz", driven through their widgets. With MERO_SCREENSHOT_DIR set,
// a dark scan before and after the enhancement and the dialog are saved there for a person to
// look at.
#include "viewer/ui/ImageFxUi.h"

#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "ViewerTestUtil.h"
#include "app/ui/frmMain.h"
#include "platform/SettingsStore.h"
#include "viewer/ImageFx.h"
#include "viewer/ScanView.h"
#include "viewer/ui/FxBar.h"
#include "viewer/ui/ScanViewport.h"
#include "viewer/ui/Viewer.h"
#include "viewer/ui/frmImage.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// A faded, dark page: the generated scan squeezed into 30..110.
QImage DarkScan(int w, int h) {
    // The scan is changed in place: each channel value v of the generated page goes through f
    // below.
    QImage img = MakeScanImage(w, h, 3);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            // Integer arithmetic maps 0 to 30, 128 to 30 + 10240/255 = 70, and 255 to 30 + 80 =
            // 110.
            auto f = [](int v) { return 30 + v * 80 / 255; };
            line[x] = qRgb(f(qRed(p)), f(qGreen(p)), f(qBlue(p)));
        }
    }
    return img;
}

// A shown main window holding one index entry whose saved scan is already in the viewer, with the
// enhancement settings back at their defaults, plus helpers to reach the view, the enhancement and
// the icon bar.
struct FxWindow {
    explicit FxWindow(bool dark = true) {
        // Deleting the five stored enhancement keys before Load keeps values saved by an earlier
        // test from being read into this window.
        for (const char* k : {"Jasnosc", "Kontrast", "Wyostrzanie", "Auto", "Wlaczone"})
            DeleteSetting(QStringLiteral("Obraz"), QLatin1String(k));
        EntryTable t;
        IndexEntry e = UnitScanEntry(1);
        e.changed = false;
        t.append(e);
        // The scan is 1200 by 1600, so a quarter turn makes the buffer 1600 by 1200.
        SaveScan(ScanRelPath(e), dark ? DarkScan(1200, 1600) : MakeScanImage(1200, 1600, 1), 95);
        win.Load();
        win.resize(1000, 760);
        win.show();
        // EXPECT rather than ASSERT, since GoogleTest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&win));
        // The one-entry table goes in after Load and show, and ListPics then brings entry 0's scan
        // into the view, which the tests check with ScanLoaded right after construction.
        win.indexState().table = t;
        win.indexState().currentEntry = 0;
        win.scanViewer()->ListPics(true);
        // Either pointer can come back null, so the tests that need them assert on them first.
        ui = ImageFxUi::Of(&win);
        bar = win.findChild<FxBar*>(QStringLiteral("picFxBar"));
    }
    ScanView& View() { return win.scanViewer()->View(); }
    ImageFx& Fx() { return View().Fx(); }
    ScanViewport* Viewport() { return win.scanViewer()->Viewport(); }
    // Centre of an icon in the bar's fixed layout: icon 1 spans 32..69, so its centre is 32 + 38/2
    // = 51, and y 15 is the middle of the 30-pixel-high bar. The sixth span, 170..201, counts only
    // when the bar has room for the AI icon.
    QPoint IconCentre(int icon) {
        static const int left[] = {2, 32, 76, 106, 136, 170}, width[] = {30, 38, 30, 30, 30, 32};
        return {left[icon] + width[icon] / 2, 15};
    }
    void ClickIcon(int icon, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseClick(bar, b, Qt::NoModifier, IconCentre(icon));
    }

    // Members are built in declaration order before the constructor body runs, so the temporary
    // program folder and the notifier exist before the window and outlive it when the fixture is
    // destroyed.
    TempProgramFolder dir;
    RecordingNotifier notes;
    frmMain win;
    ImageFxUi* ui = nullptr;
    FxBar* bar = nullptr;
};

// Writes only when MERO_SCREENSHOT_DIR is set; the folder is made if needed, and a failed save
// fails the test.
void SaveShot(const QImage& img, const char* name) {
    const QString out = qEnvironmentVariable("MERO_SCREENSHOT_DIR");
    if (out.isEmpty()) return;
    QDir().mkpath(out);
    EXPECT_TRUE(img.save(out + QLatin1Char('/') + QLatin1String(name)));
}

} // namespace

TEST(FxBar, SitsAtTheViewportsBottomLeftAndWidensForTheAiIcon) {
    FxWindow w;
    ASSERT_TRUE(w.bar);
    ASSERT_TRUE(w.ui);
    EXPECT_EQ(w.bar->parentWidget(), w.Viewport());
    // The bar sits 8 pixels in from the left, and its bottom, hv - 38 + 30, is 8 pixels above the
    // viewport's content bottom.
    const int hv = w.Viewport()->contentsRect().height();
    EXPECT_EQ(w.bar->geometry(), QRect(8, hv - 38, 168, 30));
    EXPECT_TRUE(w.bar->isVisible());
    EXPECT_EQ(w.bar->focusPolicy(), Qt::NoFocus);
    // The AI part says it can read: the next layout makes room for its icon.
    bool ai = true;
    int reads = 0;
    // The hooks stand in for the AI part and Form_Resize lays the bar out again: 204 is the sixth
    // icon's right edge, 170 + 32, plus 2, as 168 is 166 + 2 without it.
    w.ui->aiEnabled = [&] { return ai; };
    w.ui->aiRead = [&] { ++reads; };
    w.win.Form_Resize();
    EXPECT_EQ(w.bar->width(), 204);
    w.ClickIcon(FxBar::Ai);
    EXPECT_EQ(reads, 1);
    ai = false;
    w.win.Form_Resize();
    EXPECT_EQ(w.bar->width(), 168);
    // x 180 lies in the AI span 170..201, so it hits an icon only when that span is counted.
    EXPECT_EQ(FxBar::HitTest(180, false), -1);
    EXPECT_EQ(FxBar::HitTest(180, true), FxBar::Ai);
    // A viewport lower than 50 pixels leaves the bar where it was.
    const QRect before = w.bar->geometry();
    // At height 50 the bar's top is 50 - 38 = 12; at 45 it would be 7, and the bar stays where it
    // was.
    w.Viewport()->resize(w.Viewport()->width(), 45);
    w.ui->PlaceFxBar();
    EXPECT_EQ(w.bar->geometry(), before);
    w.Viewport()->resize(w.Viewport()->width(), 50);
    w.ui->PlaceFxBar();
    EXPECT_EQ(w.bar->geometry().top(), 12);
}

TEST(FxBar, HitTestTakesTheFirstIconWhoseSpanHoldsThePoint) {
    struct Case {
        int x, icon;
    } cases[] = {{0, -1},  {1, -1}, {2, 0},   {31, 0},  {32, 1},  {69, 1},  {70, -1},
                 {75, -1}, {76, 2}, {105, 2}, {106, 3}, {136, 4}, {165, 4}, {166, -1}};
    // Each span is tried at both edges: 70..75 is the gap between the second and third icons, and
    // 166 is past the fifth when there is no AI icon.
    for (const Case& c : cases)
        EXPECT_EQ(FxBar::HitTest(c.x, false), c.icon) << c.x;
}

TEST(FxBar, SunSwitchesTheEnhancementAndAutomaticLevelsComeOn) {
    FxWindow w;
    FxSettings& s = w.Fx().Settings();
    s.enabled = false;
    // FxWindow deleted the stored settings, so automatic levels start off.
    ASSERT_FALSE(s.autoLevels);
    // Switching on with no adjustment set turns automatic levels on and computes the levels at
    // once.
    w.ClickIcon(FxBar::Sun);
    EXPECT_TRUE(s.enabled);
    EXPECT_TRUE(s.autoLevels);
    EXPECT_TRUE(w.Fx().Levels().computed);
    // Saved at once.
    EXPECT_EQ(GetSetting(QStringLiteral("Obraz"), QStringLiteral("Auto")), QStringLiteral("1"));
    EXPECT_EQ(GetSetting(QStringLiteral("Obraz"), QStringLiteral("Wlaczone")), QStringLiteral("1"));
    EXPECT_EQ(w.bar->toolTip(), QStringLiteral("Poprawa zdjęcia włączona - kliknij, aby wyłączyć"));
    w.ClickIcon(FxBar::Sun);
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(w.bar->toolTip(), QStringLiteral("Poprawa zdjęcia wyłączona - kliknij, aby włączyć"));
    // Switched on again with an adjustment set: automatic levels stay as they are.
    s.autoLevels = false;
    s.brightness = 10;
    w.ClickIcon(FxBar::Sun);
    EXPECT_TRUE(s.enabled);
    EXPECT_FALSE(s.autoLevels);
}

TEST(FxBar, SharpeningLevelsCycleBothWays) {
    FxWindow w;
    FxSettings& s = w.Fx().Settings();
    s.enabled = false;
    // A right click on sharpening 0 wraps to the top level, 3, and also switches the enhancement
    // on; a left click on 3 wraps back to 0.
    w.ClickIcon(FxBar::Sharpen, Qt::RightButton);
    EXPECT_EQ(s.sharpen, 3);
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(GetSetting(QStringLiteral("Obraz"), QStringLiteral("Wyostrzanie")), QStringLiteral("3"));
    EXPECT_EQ(w.bar->toolTip(), QStringLiteral("Wyostrzanie: 3 (klik - mocniej, prawy przycisk - słabiej)"));
    w.ClickIcon(FxBar::Sharpen);
    EXPECT_EQ(s.sharpen, 0);
    w.ClickIcon(FxBar::Sharpen);
    w.ClickIcon(FxBar::Sharpen);
    EXPECT_EQ(s.sharpen, 2);
    w.ClickIcon(FxBar::Sharpen, Qt::RightButton);
    EXPECT_EQ(s.sharpen, 1);
}

TEST(FxBar, HighlightFollowsThePointerAndTheViewportClearsIt) {
    FxWindow w;
    QTest::mouseMove(w.bar, w.IconCentre(FxBar::RotateRight));
    // Hover reaches the bar through events, so QTRY_COMPARE waits for the highlight to change.
    QTRY_COMPARE(w.bar->Highlighted(), int(FxBar::RotateRight));
    EXPECT_EQ(w.bar->toolTip(), QStringLiteral("Obróć skan w prawo (Ctrl+R)"));
    // x 72 is in the gap between icons 1 and 2, so nothing is highlighted and the tool tip is
    // cleared.
    QTest::mouseMove(w.bar, QPoint(72, 15));
    QTRY_COMPARE(w.bar->Highlighted(), -1);
    EXPECT_TRUE(w.bar->toolTip().isEmpty());
    QTest::mouseMove(w.bar, w.IconCentre(FxBar::Center));
    QTRY_COMPARE(w.bar->Highlighted(), int(FxBar::Center));
    EXPECT_EQ(w.bar->toolTip(), QStringLiteral("Wyśrodkuj skan"));
    // A move over the viewport, outside the bar, clears the highlight.
    QTest::mouseMove(w.Viewport(), QPoint(400, 200));
    QTRY_COMPARE(w.bar->Highlighted(), -1);
}

TEST(FxBar, RotationIconsTurnTheScan) {
    FxWindow w;
    ASSERT_TRUE(w.View().ScanLoaded());
    w.ClickIcon(FxBar::RotateRight);
    // A quarter turn swaps the buffer's sides. Rotation counts quarter turns, so one right turn
    // and then two left turns gives 1 - 2, kept as 3.
    EXPECT_EQ(w.View().Buffer().size(), QSize(1600, 1200));
    EXPECT_EQ(w.win.scanViewer()->CurrentRotation(), 1);
    w.ClickIcon(FxBar::RotateLeft);
    w.ClickIcon(FxBar::RotateLeft);
    EXPECT_EQ(w.win.scanViewer()->CurrentRotation(), 3);
    w.View().SetView(2.0, 0.1, 0.1);
    w.ClickIcon(FxBar::Center);
    // Back to the middle (within the whole-pixel rounding of the source rectangle).
    EXPECT_NEAR(w.View().CenterX(), 0.5, 0.001);
    EXPECT_NEAR(w.View().CenterY(), 0.5, 0.001);
}

TEST(ImageFxView, FullDrawIsTheSmoothDrawEnhancedAndQuickDrawUsesThePreview) {
    FxWindow w;
    ScanView& v = w.View();
    ASSERT_TRUE(v.ScanLoaded());
    // Nothing set: the plain smooth drawing.
    v.RedrawView();
    const QImage plain = v.Surface().copy();
    FxSettings& s = w.Fx().Settings();
    s.autoLevels = true;
    s.sharpen = 2;
    s.brightness = 10;
    // The settings are changed through the reference rather than the UI, so the caches are reset
    // by hand before the redraw.
    w.Fx().ResetFxCaches();
    v.RedrawView();
    QImage expected = plain;
    FxWork work;
    // The levels come from the whole scan buffer, not the drawn surface, and the expected image is
    // the plain drawing passed through ApplyFx with them.
    const FxLevels levels = ComputeAutoLevels(v.Buffer());
    ASSERT_TRUE(ApplyFx(expected, s, levels, true, {}, work));
    EXPECT_EQ(v.Surface(), expected);
    // The dark page is stretched: its paper comes out far lighter.
    EXPECT_GT(levels.high - levels.low, 40);
    EXPECT_LT(levels.high, 120);
    // The preview follows 30 ms after the full draw: at most 1600 pixels long, enhanced, not
    // sharpened.
    ASSERT_FALSE(w.Fx().PreviewReady());
    QTRY_VERIFY(w.Fx().PreviewReady());
    // The scan's longer side is already 1600, so the preview keeps its size at scale 1.0.
    EXPECT_EQ(w.Fx().Preview().size(), QSize(1200, 1600));
    EXPECT_DOUBLE_EQ(w.Fx().PreviewScale(), 1.0);
    // Quick drawing stretches the preview and never enhances; the full pass follows.
    v.RedrawViewQuick();
    EXPECT_TRUE(v.FullRedrawPending());
    const QPoint mid(v.ViewportSize().width() / 2, v.ViewportSize().height() / 2);
    // The quick drawing is a stretched, unsharpened preview, so it only comes close to the full
    // result; the tolerance of 60 allows for that.
    EXPECT_TRUE(CloseTo(v.Surface().pixel(mid), QColor(expected.pixel(mid)), 60));
    QTRY_VERIFY(!v.FullRedrawPending());
    EXPECT_EQ(v.Surface(), expected);
    EXPECT_TRUE(w.notes.calls.isEmpty());
}

TEST(ImageFxView, PassesGiveWayToInputAndAreRedone) {
    FxWindow w;
    ScanView& v = w.View();
    FxSettings& s = w.Fx().Settings();
    s.contrast = 40;
    bool input = true;
    // While this hook returns true, each pass stops early.
    w.Fx().userInputPending = [&] { return input; };
    w.Fx().ResetFxCaches();
    v.RedrawView();
    // Interrupted: the quick drawing stands in and the full pass is due again.
    EXPECT_TRUE(v.FullRedrawPending());
    // Well past the 30 ms delay, the preview is still missing because input is pending, and its
    // timer stays armed.
    QTest::qWait(120);
    EXPECT_FALSE(w.Fx().PreviewReady());
    EXPECT_TRUE(w.Fx().PreviewTimerPending());
    input = false;
    QTRY_VERIFY(!v.FullRedrawPending());
    QTRY_VERIFY(w.Fx().PreviewReady());
    // A large scan's preview is reduced to 1600 pixels on its longer side.
    QImage big(3200, 2000, QImage::Format_RGB32);
    big.fill(qRgb(40, 40, 40));
    ImageFx fx;
    fx.scan = [&big]() -> const QImage* { return &big; };
    fx.userInputPending = [] { return false; };
    fx.BuildPreview();
    ASSERT_TRUE(fx.PreviewReady());
    EXPECT_EQ(fx.Preview().size(), QSize(1600, 1000));
    EXPECT_DOUBLE_EQ(fx.PreviewScale(), 0.5);
    // Interrupted while enhancing: no preview, the timer tries again.
    fx.Settings().brightness = 20;
    // The built preview is dropped so that the next build runs again with brightness 20.
    fx.ResetPreview();
    fx.userInputPending = [] { return true; };
    fx.BuildPreview();
    EXPECT_FALSE(fx.PreviewReady());
    EXPECT_TRUE(fx.PreviewTimerPending());
    // Without a scan the tick does nothing.
    fx.StopTimers();
    fx.scan = [] { return static_cast<const QImage*>(nullptr); };
    fx.OnPreviewTimer();
    EXPECT_FALSE(fx.PreviewTimerPending());
    EXPECT_FALSE(fx.PreviewReady());
}

TEST(frmImage, SlidersCheckBoxAndDefaultsTakeEffectAtOnce) {
    FxWindow w;
    QAction* item = w.win.action(QStringLiteral("mnuToolsImage"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), QStringLiteral("Obraz (jasność, kontrast)..."));
    // Set before opening, to show that the dialog reads the settings but leaves the enhancement
    // off.
    w.Fx().Settings().enabled = false;
    w.Fx().Settings().contrast = -15;
    item->trigger();
    frmImage* d = w.win.findChild<frmImage*>(QStringLiteral("frmImage"));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Obraz"));
    EXPECT_FALSE(d->isModal());
    auto* bright = d->findChild<QSlider*>(QStringLiteral("sldBrightness"));
    auto* contrast = d->findChild<QSlider*>(QStringLiteral("sldContrast"));
    auto* sharpen = d->findChild<QSlider*>(QStringLiteral("sldSharpen"));
    auto* chk = d->findChild<QCheckBox*>(QStringLiteral("chkAuto"));
    ASSERT_TRUE(bright && contrast && sharpen && chk);
    EXPECT_EQ(chk->text(), QStringLiteral("Automatyczna jasność i kontrast"));
    auto label = [d](const char* n) { return d->findChild<QLabel*>(QLatin1String(n))->text(); };
    // Opened from the settings without applying them.
    EXPECT_EQ(contrast->value(), -15);
    EXPECT_EQ(label("lblContrast"), QStringLiteral("-15"));
    EXPECT_EQ(label("lblBrightness"), QStringLiteral("0"));
    EXPECT_EQ(label("lblSharpen"), QStringLiteral("brak"));
    EXPECT_FALSE(w.Fx().Settings().enabled);

    // Small step 5, large step 20; each movement switches the enhancement on and redraws.
    bright->setFocus();
    // From 0, Right adds the small step, 5, and PageUp the large step, 20, giving 25.
    QTest::keyClick(bright, Qt::Key_Right);
    EXPECT_EQ(w.Fx().Settings().brightness, 5);
    EXPECT_TRUE(w.Fx().Settings().enabled);
    EXPECT_EQ(label("lblBrightness"), QStringLiteral("+5"));
    QTest::keyClick(bright, Qt::Key_PageUp);
    EXPECT_EQ(w.Fx().Settings().brightness, 25);
    EXPECT_FALSE(w.Fx().PreviewReady());
    sharpen->setFocus();
    // Three Right presses from 0 pass levels 1, 2 and 3, each with its own label.
    for (const char* text : {"słabe", "średnie", "mocne"}) {
        QTest::keyClick(sharpen, Qt::Key_Right);
        EXPECT_EQ(label("lblSharpen"), QString::fromUtf8(text));
    }
    EXPECT_EQ(w.Fx().Settings().sharpen, 3);
    // Clicked 8 pixels from the left at mid height, on the box's indicator.
    QTest::mouseClick(chk, Qt::LeftButton, Qt::NoModifier, QPoint(8, chk->height() / 2));
    EXPECT_TRUE(w.Fx().Settings().autoLevels);
    // Not saved until the dialog closes.
    EXPECT_EQ(GetSetting(QStringLiteral("Obraz"), QStringLiteral("Jasnosc")), QStringLiteral("0"));

    // The icon bar's changes reach the open dialog.
    w.ClickIcon(FxBar::Sharpen);
    EXPECT_EQ(sharpen->value(), 0);
    EXPECT_EQ(label("lblSharpen"), QStringLiteral("brak"));

    SaveShot(d->grab().toImage(), "fx-dialog.png");

    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdDefault")), Qt::LeftButton);
    const FxSettings& s = w.Fx().Settings();
    EXPECT_EQ(s.brightness, 0);
    EXPECT_EQ(s.contrast, 0);
    EXPECT_EQ(s.sharpen, 0);
    EXPECT_FALSE(s.autoLevels);
    EXPECT_EQ(label("lblContrast"), QStringLiteral("0"));
    EXPECT_FALSE(chk->isChecked());

    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdRotR")), Qt::LeftButton);
    EXPECT_EQ(w.win.scanViewer()->CurrentRotation(), 1);
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdRotL")), Qt::LeftButton);
    EXPECT_EQ(w.win.scanViewer()->CurrentRotation(), 0);

    // Set just before closing, so the stored value shows that closing saves.
    bright->setValue(-40);
    d->close();
    EXPECT_EQ(GetSetting(QStringLiteral("Obraz"), QStringLiteral("Jasnosc")), QStringLiteral("-40"));
    EXPECT_EQ(frmImage::SignedText(20), QStringLiteral("+20"));
    EXPECT_EQ(frmImage::SignedText(-15), QStringLiteral("-15"));
    EXPECT_TRUE(w.notes.calls.isEmpty());
}

TEST(ImageFxSettings, ReadAtStartAndSavedAtClosing) {
    TempProgramFolder dir;
    SaveSetting(QStringLiteral("Obraz"), QStringLiteral("Jasnosc"), QStringLiteral("15"));
    SaveSetting(QStringLiteral("Obraz"), QStringLiteral("Auto"), QStringLiteral("1"));
    SaveSetting(QStringLiteral("Obraz"), QStringLiteral("Wlaczone"), QStringLiteral("0"));
    {
        // The window lives in this block, so it is destroyed before the stored values are checked.
        frmMain win;
        // Load reads the stored values: brightness 15, automatic levels on, enhancement off.
        win.Load();
        ImageFx& fx = win.scanViewer()->View().Fx();
        EXPECT_EQ(fx.Settings().brightness, 15);
        EXPECT_TRUE(fx.Settings().autoLevels);
        EXPECT_FALSE(fx.Settings().enabled);
        fx.Settings().contrast = -70;
        fx.Settings().sharpen = 1;
        // Closing stops the preview timer and any pending full pass, and saves contrast and
        // sharpening.
        win.close();
        EXPECT_FALSE(fx.PreviewTimerPending());
        EXPECT_FALSE(win.scanViewer()->View().FullRedrawPending());
    }
    EXPECT_EQ(GetSetting(QStringLiteral("Obraz"), QStringLiteral("Kontrast")), QStringLiteral("-70"));
    EXPECT_EQ(GetSetting(QStringLiteral("Obraz"), QStringLiteral("Wyostrzanie")), QStringLiteral("1"));
}

TEST(ImageFxScreenshot, DarkScanBeforeAndAfter) {
    FxWindow w;
    ASSERT_TRUE(w.View().ScanLoaded());
    // Fitting the view and then waiting 100 ms lets the deferred passes finish before the grab.
    w.win.scanViewer()->FitView();
    QTest::qWait(100);
    SaveShot(w.win.grab().toImage(), "fx-before.png");
    const QImage before = w.View().Surface().copy();
    // Switching off and on again with no adjustment set turns automatic levels on, as tested
    // above; one left click then sets sharpening to 1.
    w.ClickIcon(FxBar::Sun); // off
    w.ClickIcon(FxBar::Sun); // on again with nothing set: automatic levels
    w.ClickIcon(FxBar::Sharpen);
    QTest::qWait(100);
    SaveShot(w.win.grab().toImage(), "fx-after.png");
    // The page's paper, mid grey before, is near white after.
    const QPoint paper(w.View().ViewportSize().width() / 2 - 60, w.View().ViewportSize().height() / 2 + 140);
    EXPECT_LT(qGray(before.pixel(paper)), 110);
    EXPECT_GT(qGray(w.View().Surface().pixel(paper)), 200);
}
