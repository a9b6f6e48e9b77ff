#include "net/modBusy.h"

#include "net/WinInetModule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <cmath>

namespace mero {

namespace {

struct BusyState {
    BusySurface* surface = nullptr;
    int frame = 0;
    QElapsedTimer clock;
    qint64 nextDueMs = 0;
};

BusyState& State() {
    static BusyState s;
    return s;
}

} // namespace

QImage BusyFrame(int frame) {
    // A ring of eight dots; the lit dot walks round clockwise and leaves a fading tail.
    QImage img(kBusyFrameSize, kBusyFrameSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double centre = kBusyFrameSize / 2.0;
    const double radius = 12.0;
    const int lit = ((frame % kBusyFrameCount) + kBusyFrameCount) % kBusyFrameCount;
    for (int i = 0; i < kBusyFrameCount; ++i) {
        const int age = (lit - i + kBusyFrameCount) % kBusyFrameCount; // 0 = the lit dot
        const double angle = (i * 2.0 * M_PI / kBusyFrameCount) - M_PI / 2.0;
        const double x = centre + radius * std::cos(angle);
        const double y = centre + radius * std::sin(angle);
        const double dot = age == 0 ? 4.0 : (age < 3 ? 3.5 : 3.0);
        const int shade = age == 0 ? 0 : std::min(200, 70 + age * 20);
        p.setBrush(age == 0 ? QColor(0, 0, 128) : QColor(shade, shade, std::min(255, shade + 40)));
        p.drawEllipse(QPointF(x, y), dot, dot);
    }
    return img;
}

void BusyStart(BusySurface* surface) {
    BusyStop();
    if (!surface) return;
    BusyState& s = State();
    s.surface = surface;
    s.frame = kBusyFrameCount - 1; // the first tick advances to frame 0
    s.clock.start();
    s.nextDueMs = 0;
    surface->BusyBegin();
    BusyTick();
}

void BusyTick() {
    BusyState& s = State();
    if (!s.surface) return;
    if (s.clock.elapsed() >= s.nextDueMs) {
        s.nextDueMs = s.clock.elapsed() + kBusyFrameMs;
        s.frame = (s.frame + 1) % kBusyFrameCount;
        s.surface->BusyDraw(BusyFrame(s.frame));
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void BusyStop() {
    BusyState& s = State();
    if (!s.surface) return;
    BusySurface* surface = s.surface;
    s.surface = nullptr;
    surface->BusyEnd();
}

bool IsBusy() {
    return State().surface != nullptr;
}

int BusyCurrentFrame() {
    return IsBusy() ? State().frame : -1;
}

void WaitMs(int ms) {
    QElapsedTimer t;
    t.start();
    // A wait between requests ends when they are stopped (the program closing).
    while (t.elapsed() < ms && !RequestsStopped()) {
        const qint64 left = ms - t.elapsed();
        // Sleeping in the event loop rather than the thread: a timer ends each 50 ms step, and
        // any event (input, network) is handled as soon as it arrives.
        if (left > 0) {
            QEventLoop loop;
            QTimer::singleShot(int(std::min<qint64>(50, left)), &loop, &QEventLoop::quit);
            // Once the application has been told to quit, an event loop no longer runs: going
            // round again would only spin, making a loop and a timer each time.
            if (loop.exec() < 0) return;
        }
        BusyTick();
    }
}

} // namespace mero
