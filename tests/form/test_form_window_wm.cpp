// The separate window of the data form under a real window manager: wherever it opens (a saved
// place near a corner of the screen, the place under the main window) and however large the form
// is, the window with the frame the window manager gives it lies inside the work area. ctest runs
// this program on Xvfb with openbox; on any other platform it has nothing to try and skips.
#include "FormFixture.h"

#include "app/ui/frmMain.h"
#include "form/ui/DataDock.h"
#include "form/ui/DataFormHost.h"
#include "form/ui/DataWindow.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

using namespace mero;
using namespace mero::test;

namespace {

struct WindowCase {
    const char* name;
    // The saved position, as fractions of the work area's size (negative: none saved).
    double x, y;
    bool vertical;
    int sizeItem;
};

class FormWindowUnderWindowManager : public ::testing::TestWithParam<WindowCase> {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display with a window manager";
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
    }
    void TearDown() override {
        w.reset();
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
    }

    TempProgramFolder folder;
    RecordingNotifier notes;
    std::unique_ptr<frmMain> w;
};

// Whether the window manager has framed `win`.
bool Framed(const QWidget* win) {
    return win->frameGeometry().size() != win->size();
}

TEST_P(FormWindowUnderWindowManager, TheFrameStaysInsideTheWorkArea) {
    const WindowCase& c = GetParam();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QSettings s(QStringLiteral("MERO"), QStringLiteral("MERO"));
    s.setValue(QStringLiteral("Widok/Pionowy"), c.vertical ? "1" : "0");
    s.setValue(QStringLiteral("Widok/Wielkosc"), QString::number(100 + 25 * c.sizeItem));
    s.setValue(QStringLiteral("Widok/OknoXpx"), c.x < 0 ? -1 : int(area.x() + c.x * area.width()));
    s.setValue(QStringLiteral("Widok/OknoYpx"), c.y < 0 ? -1 : int(area.y() + c.y * area.height()));
    s.sync();
    w = std::make_unique<frmMain>();
    w->Load();
    // The main window low on the screen: the form's window opens near its bottom.
    w->setGeometry(area.x() + 20, area.y() + area.height() - 640, 1000, 600);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QAction* item = w->action(QStringLiteral("mnuViewDock_4"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    DataDock* dock = MainDataDock(*w);
    ASSERT_NE(dock, nullptr);
    DataWindow* own = dock->Window();
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return own->isVisible() && Framed(own); }, 3000)) << c.name;
    // The window manager has had its say; the frame must be inside and stay there.
    QTest::qWait(500);
    EXPECT_TRUE(area.contains(own->frameGeometry()))
        << c.name << ": " << own->frameGeometry().x() << "," << own->frameGeometry().y() << " "
        << own->frameGeometry().width() << "x" << own->frameGeometry().height() << " in " << area.width()
        << "x" << area.height();
    // What does not fit scrolls.
    const QWidget* form = w->indexForm();
    if (form->height() > dock->Host()->viewport()->height())
        EXPECT_TRUE(dock->Host()->verticalScrollBar()->isVisible()) << c.name;
    EXPECT_TRUE(notes.calls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Places, FormWindowUnderWindowManager,
    ::testing::Values(WindowCase{"under_the_main_window", -1, -1, false, 0},
                      WindowCase{"under_the_main_window_vertical", -1, -1, true, 0},
                      WindowCase{"saved_at_the_bottom", 0.1, 0.97, false, 0},
                      WindowCase{"saved_at_the_bottom_right", 0.97, 0.97, true, 0},
                      WindowCase{"saved_at_the_bottom_200", 0.1, 0.97, false, 4},
                      WindowCase{"vertical_200_taller_than_the_screen", 0.3, 0.2, true, 4},
                      WindowCase{"saved_at_the_top_left", 0, 0, true, 2}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

} // namespace
