// "Komentarz" in the real main window draws no text cursor once the focus has left it for
// another entry or scan, whichever key or button took it there.
#include "FormFixture.h"

#include "app/ui/frmMain.h"
#include "viewer/ui/ToolsPanel.h"
#include "viewer/ui/Viewer.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <functional>

using namespace mero;
using namespace mero::test;

namespace {

// Whether the box draws a text cursor where its cursor stands: a dark line in an empty box.
bool CursorDrawn(QPlainTextEdit* box) {
    const QImage image = box->viewport()->grab().toImage();
    const QRect at = box->cursorRect();
    int dark = 0;
    for (int y = std::max(0, at.top()); y <= std::min(image.height() - 1, at.bottom()); ++y)
        for (int x = std::max(0, at.left() - 1); x <= std::min(image.width() - 1, at.left() + 1); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++dark;
    return dark > 2;
}

class CommentCursor : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        flash = QApplication::cursorFlashTime();
        // A steady cursor: drawn exactly while the box shows one.
        QApplication::setCursorFlashTime(0);
        w = std::make_unique<frmMain>();
        w->Load();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        IndexState& s = w->indexState();
        s.table.reset();
        for (int i = 1; i <= 3; ++i)
            s.table.append(ScanEntry(i, QStringLiteral("usc_a"), QStringLiteral("1890")));
        w->LoadPics(true);
    }
    void TearDown() override {
        w.reset();
        QApplication::setCursorFlashTime(flash);
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
    }
    TempProgramFolder folder;
    RecordingNotifier notes;
    std::unique_ptr<frmMain> w;
    int flash = 0;
};

TEST_F(CommentCursor, GoesWithTheFocusOnEveryEntryAndScanChange) {
    auto* comment = w->indexForm()->findChild<QPlainTextEdit*>(QStringLiteral("txtDataA_5"));
    ASSERT_NE(comment, nullptr);
    ASSERT_TRUE(comment->isVisible());
    const IndexState& s = w->indexState();
    Viewer& viewer = *w->scanViewer();
    const struct {
        const char* what;
        std::function<void()> step;
        int entry; // shown afterwards
    } steps[] = {
        {"Shift+Right, a new entry", [&] { QTest::keyClick(comment, Qt::Key_Right, Qt::ShiftModifier); }, 3},
        {"Shift+Left, the entry before", [&] { QTest::keyClick(comment, Qt::Key_Left, Qt::ShiftModifier); },
         0},
        {"Shift+Down, the next scan", [&] { QTest::keyClick(comment, Qt::Key_Down, Qt::ShiftModifier); }, 1},
        {"the next scan's button", [&] { QTest::mouseClick(viewer.Tools()->cmdNext, Qt::LeftButton); }, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        TypeInto(comment, QString());
        ASSERT_TRUE(CursorDrawn(comment));
        step.step();
        EXPECT_EQ(s.currentEntry, step.entry);
        EXPECT_FALSE(comment->hasFocus());
        EXPECT_FALSE(CursorDrawn(comment));
    }
}

} // namespace
