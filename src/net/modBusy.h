#pragma once

#include <QImage>

namespace mero {

// What the busy animation draws on. The program's picture boxes implement it with widgets
// (net/ui/BusyPicture.h); core code only starts, ticks and stops the animation.
class BusySurface {
public:
    virtual ~BusySurface() = default;
    // Remember the window and its focused control, clear and show the box, disable the window.
    virtual void BusyBegin() = 0;
    // Clear the box and draw one frame.
    virtual void BusyDraw(const QImage& frame) = 0;
    // Hide the box, enable the window, give the focus back.
    virtual void BusyEnd() = 0;
};

inline constexpr int kBusyFrameCount = 8;
inline constexpr int kBusyFrameSize = 35;
inline constexpr int kBusyFrameMs = 100;

// Frame 0..7 of the animation: 35 x 35 pixels with a transparent background.
QImage BusyFrame(int frame);

// Starts the animation on a surface (not owned; it must live until BusyStop). A running
// animation is stopped first.
void BusyStart(BusySurface* surface);
// Draws the next frame when it is due (every 100 ms), then lets pending events run.
void BusyTick();
void BusyStop();
bool IsBusy();
// The frame drawn last (0..7), -1 when no animation runs.
int BusyCurrentFrame();

// Waits ms milliseconds while the window stays alive: events run and the animation turns.
void WaitMs(int ms);

} // namespace mero
