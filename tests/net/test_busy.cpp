// The busy animation on a real window, and requests that keep it turning.
#include "DemoServer.h"
#include "TestEnv.h"
#include "net/WinInetModule.h"
#include "net/modBusy.h"
#include "net/ui/BusyPicture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace mero;

namespace {

// A form whose panel holds both a button and the animation label, so the tests can see busy mode
// disable controls inside and outside that panel while the label itself stays enabled.
struct Window {
    QWidget form;
    QLineEdit* txtUser = new QLineEdit(&form);
    QPushButton* cmdOk = new QPushButton(QStringLiteral("OK"), &form);
    QWidget* panel = new QWidget(&form);
    QPushButton* cmdInPanel = new QPushButton(QStringLiteral("Dalej"), panel);
    QLabel* picAnim = new QLabel(panel);
    Window() {
        txtUser->setObjectName(QStringLiteral("txtUser"));
        picAnim->setObjectName(QStringLiteral("picAnim"));
        auto* l = new QVBoxLayout(&form);
        l->addWidget(txtUser);
        l->addWidget(cmdOk);
        l->addWidget(panel);
        auto* pl = new QVBoxLayout(panel);
        pl->addWidget(cmdInPanel);
        pl->addWidget(picAnim);
        // The label starts hidden so the tests can see BusyStart show it and BusyStop hide it
        // again.
        picAnim->hide();
        form.show();
        // An active window with the focus in txtUser gives the focus check after BusyStop a known
        // widget to return to.
        QApplication::setActiveWindow(&form);
        txtUser->setFocus();
    }
};

// Converts the label's pixmap to one fixed format, so it is compared with a BusyFrame image in
// that format and not in whatever format the conversion returns.
QImage Shown(QLabel* box) {
    return box->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Every frame index up to kBusyFrameCount is 35 by 35 pixels, index i plus kBusyFrameCount gives
// the same image as i, and each pair j < i is compared so that no two frames match.
TEST(Busy, FramesAreDistinct35By35) {
    for (int i = 0; i < kBusyFrameCount; ++i) {
        const QImage f = BusyFrame(i);
        EXPECT_EQ(f.size(), QSize(35, 35));
        EXPECT_EQ(f, BusyFrame(i + kBusyFrameCount)); // eight frames, then round again
        for (int j = 0; j < i; ++j)
            EXPECT_NE(f, BusyFrame(j)) << i << " " << j;
    }
}

TEST(Busy, AnimationDisablesTheWindowAndGivesTheFocusBack) {
    Window w;
    // The window must be exposed and active before the focus check can pass.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.form));
    QTRY_VERIFY(w.txtUser->hasFocus());
    // The window is not busy before the call, so the true result below comes from BusyStart.
    EXPECT_FALSE(IsBusy());

    BusyStart(w.picAnim);
    EXPECT_TRUE(IsBusy());
    EXPECT_TRUE(w.picAnim->isVisible());
    EXPECT_TRUE(w.picAnim->isEnabled());
    EXPECT_FALSE(w.txtUser->isEnabled());
    EXPECT_FALSE(w.cmdOk->isEnabled());
    // cmdInPanel shares a parent with picAnim, yet it is disabled while the label is not.
    EXPECT_FALSE(w.cmdInPanel->isEnabled());
    EXPECT_EQ(BusyCurrentFrame(), 0);
    EXPECT_EQ(Shown(w.picAnim), BusyFrame(0));

    // Typing goes nowhere while the window waits.
    QTest::keyClicks(w.txtUser, QStringLiteral("abc"));
    EXPECT_EQ(w.txtUser->text(), QString());

    // Frames come 100 ms apart while the program waits.
    WaitMs(350);
    // At 100 ms a frame, 350 ms gives about three steps from frame 0; the range 1 to 4 allows for
    // a late or early timer.
    EXPECT_GE(BusyCurrentFrame(), 1);
    EXPECT_LE(BusyCurrentFrame(), 4);
    EXPECT_EQ(Shown(w.picAnim), BusyFrame(BusyCurrentFrame()));

    BusyStop();
    EXPECT_FALSE(IsBusy());
    // A frame of -1 means no animation runs.
    EXPECT_EQ(BusyCurrentFrame(), -1);
    EXPECT_FALSE(w.picAnim->isVisible());
    EXPECT_TRUE(w.txtUser->isEnabled());
    EXPECT_TRUE(w.cmdOk->isEnabled());
    EXPECT_TRUE(w.cmdInPanel->isEnabled());
    // QTRY waits because the focus may come back only through the event loop.
    QTRY_VERIFY(w.txtUser->hasFocus());
    BusyStop(); // a second stop does nothing
}

// BusyStop restores each control's state from before BusyStart instead of enabling every control,
// so cmdOk stays disabled.
TEST(Busy, ControlDisabledBeforeStaysDisabled) {
    Window w;
    w.cmdOk->setEnabled(false);
    BusyStart(w.picAnim);
    BusyStop();
    EXPECT_FALSE(w.cmdOk->isEnabled());
    EXPECT_TRUE(w.txtUser->isEnabled());
}

TEST(Busy, RequestWhileBusyKeepsTheAnimationTurning) {
    test::TempProgramFolder folder;
    // The server holds each answer for 600 ms while ServerGet blocks, so any frame change during
    // the call shows the animation's timer still firing.
    test::DemoServer server({QStringLiteral("--delay-ms"), QStringLiteral("600")});
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    server.PointProgramHere();
    Window w;
    BusyStart(w.picAnim);
    QElapsedTimer t;
    t.start();
    const QString answer = ServerGet(QStringLiteral("mero/archiwa.php"));
    // Read before BusyStop, which sets the frame back to -1.
    const int frame = BusyCurrentFrame();
    BusyStop();
    EXPECT_TRUE(LastRequestResult());
    EXPECT_TRUE(answer.startsWith(QStringLiteral("[{")));
    // At least 600 ms confirms the delay took place, so the frame count measures time spent in the
    // request.
    EXPECT_GE(t.elapsed(), 600);
    EXPECT_GE(frame, 2); // 600 ms of 100 ms frames went by (a loaded machine may skip some)
}

} // namespace

namespace {

TEST(Busy, WindowStaysAliveDuringABlockingRequest) {
    test::TempProgramFolder folder;
    test::DemoServer server({QStringLiteral("--delay-ms"), QStringLiteral("500")});
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    server.PointProgramHere();
    Window w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.form));
    // The user types while the answer is awaited; the keys arrive at once, not afterwards.
    QString typedDuringRequest;
    // Fires 100 ms into a 500 ms request; the text is read inside the callback, so "abc" there
    // proves the keys were handled during the wait and not after it.
    QTimer::singleShot(100, w.txtUser, [&] {
        QTest::keyClicks(w.txtUser, QStringLiteral("abc"));
        typedDuringRequest = w.txtUser->text();
    });
    // Without BusyStart nothing is disabled, so the typed keys are accepted.
    EXPECT_FALSE(IsBusy());
    const QString answer = ServerGet(QStringLiteral("mero/archiwa.php"));
    EXPECT_TRUE(LastRequestResult());
    EXPECT_TRUE(answer.startsWith(QStringLiteral("[{")));
    EXPECT_EQ(typedDuringRequest, QStringLiteral("abc"));
}

} // namespace
