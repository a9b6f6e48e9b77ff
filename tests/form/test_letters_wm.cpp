// The palette "Znaki specjalne" and the placements of the data form under a real window
// manager: after every click on a letter and every change of placement, a key typed at once
// lands in the box the user was typing in. The mouse and the keyboard are xdotool's, so every
// event goes through the X server and the window manager. ctest runs this program on Xvfb
// with openbox; on any other platform it has nothing to try and skips.
#include "FormFixture.h"

#include "app/ui/frmMain.h"
#include "form/ui/DataDock.h"
#include "form/ui/frmLetters.h"

#include <QAction>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

using namespace mero;
using namespace mero::test;

namespace {

bool Xdo(const QStringList& args) {
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

void ClickAt(QWidget* w) {
    const QPoint p = w->mapToGlobal(w->rect().center());
    ASSERT_TRUE(Xdo({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())}));
    ASSERT_TRUE(Xdo({"click", "1"}));
}

class LettersUnderWindowManager : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb") ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs an X display with a window manager and xdotool";
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        w = std::make_unique<frmMain>();
        form = w->indexForm();
        w->Load();
        w->setGeometry(20, 40, 1000, 700);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        IndexState& s = w->indexState();
        for (int i = 1; i <= 2; ++i) {
            IndexEntry e = MakeScanEntry("1", "2", "3", "4", "77", QStringLiteral("p%1").arg(i), i, "ala");
            e.datatype = QStringLiteral("usc_a");
            e.changed = false;
            s.table.append(e);
        }
        w->LoadPics(true);
        box = form->findChild<QLineEdit*>(QStringLiteral("txtDataA_1"));
        ASSERT_NE(box, nullptr);
        ClickAt(box);
        ASSERT_TRUE(QTest::qWaitFor([this] { return box->hasFocus(); }, 3000));
    }
    void TearDown() override {
        w.reset();
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
    }

    // Whether the X server sends the keys to the box's window.
    bool KeyboardInBoxWindow() const {
        QProcess p;
        p.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
        p.waitForFinished();
        return p.readAllStandardOutput().trimmed().toULongLong() == box->window()->winId();
    }
    // A key as the user types it; true when it reached the box.
    bool TypeAndSee(const char* keysym, const QString& expected) {
        if (!Xdo({"key", QString::fromLatin1(keysym)})) return false;
        return QTest::qWaitFor([&] { return box->text() == expected; }, 3000);
    }

    TempProgramFolder folder;
    RecordingNotifier notes;
    std::unique_ptr<frmMain> w;
    DataForm* form = nullptr;
    QLineEdit* box = nullptr;
};

TEST_F(LettersUnderWindowManager, AKeyTypedAfterAPaletteClickLandsInTheBox) {
    QString expected;
    ASSERT_TRUE(TypeAndSee("n", expected = "N"));
    QAction* item = w->action(QStringLiteral("mnuToolsChars"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    auto* palette = w->findChild<frmLetters*>(QStringLiteral("frmLetters"));
    ASSERT_NE(palette, nullptr);
    palette->move(w->frameGeometry().right() + 20, 100);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette));
    QTest::qWait(200);
    // The lower Polish row, one letter after another, each followed by a typed key.
    for (int i = 9; i < 17; ++i) {
        auto* letter = palette->findChild<QPushButton*>(QStringLiteral("cmdSpecPL_%1").arg(i));
        ASSERT_NE(letter, nullptr);
        ClickAt(letter);
        expected += letter->text();
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->text() == expected; }, 3000)) << i;
        EXPECT_TRUE(TypeAndSee("x", expected += QLatin1Char('x')))
            << "click " << i - 8 << ": " << box->text().toStdString();
        if (box->text() != expected) {
            // Put the box back for the next round, as the user would with the mouse.
            ClickAt(box);
            expected = box->text();
        }
    }
}

TEST_F(LettersUnderWindowManager, AKeyTypedAfterAMoveOfTheFormLandsInTheBox) {
    QString expected;
    ASSERT_TRUE(TypeAndSee("n", expected = "N"));
    for (const char* placement : {"mnuViewDock_4", "mnuViewDock_0", "mnuViewDock_4", "mnuViewDock_2",
                                  "mnuViewDock_4", "mnuViewDock_1"}) {
        QAction* item = w->action(QLatin1String(placement));
        ASSERT_NE(item, nullptr);
        item->trigger();
        // The window manager takes a moment to hand over the keyboard; then it must be there.
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->hasFocus() && KeyboardInBoxWindow(); }, 3000))
            << placement;
        EXPECT_TRUE(TypeAndSee("o", expected += QLatin1Char('o')))
            << placement << ": " << box->text().toStdString();
        if (box->text() != expected) {
            ClickAt(box);
            expected = box->text();
        }
    }
}

} // namespace
