#pragma once

#include <QRect>

namespace mero {

// Geometry of the main window's client area, in pixels.
struct MainLayoutInput {
    int clientWidth = 0;
    int clientHeight = 0;
    int statusBarHeight = 22;
    int toolsPanelHeight = 65;
    int scanListWidth = 190;
    // 0 bottom, 1 top, 2 left, 3 right; the form in its own window is `floating`.
    int placement = 0;
    bool floating = false;
    int formHeight = 140;
    int formWidth = 326;
};

struct MainLayoutResult {
    QRect dataForm; // empty when the form floats
    QRect scanList;
    QRect toolsPanel;
    QRect viewer;
    QRect statusBar;
};

// Below this client size the window keeps its previous layout.
inline constexpr int kMinClientWidth = 750;
inline constexpr int kMinClientHeight = 500;
bool LayoutFits(int clientWidth, int clientHeight);

// The rectangles of the form, the scan list with the tools panel under it, the viewer and the
// status bar. Widths and heights below 1 become 1.
MainLayoutResult ComputeMainLayout(const MainLayoutInput& in);

// The docked width of the form before its own layout has set one: 4800/1440 inch in screen
// pixels, plus 6.
int DefaultFormWidth(double dotsPerInchX);

} // namespace mero
