/*
 * Pure geometry for the main window: the status bar takes the bottom strip, a docked data form
 * takes one side of what is left, and the scan list (with the tools panel under it) and the viewer
 * beside it share the rest. Box keeps every width and height at least 1.
 */
#include "shell/MainLayout.h"

#include <algorithm>
#include <cmath>

namespace mero {
namespace {
int AtLeast1(int v) {
    return std::max(v, 1);
}
QRect Box(int x, int y, int w, int h) {
    return QRect(x, y, AtLeast1(w), AtLeast1(h));
}
} // namespace

bool LayoutFits(int clientWidth, int clientHeight) {
    return clientWidth >= kMinClientWidth && clientHeight >= kMinClientHeight;
}

MainLayoutResult ComputeMainLayout(const MainLayoutInput& in) {
    MainLayoutResult r;
    const int cw = in.clientWidth;
    const int h = in.clientHeight - in.statusBarHeight;
    // The viewing area: left, top, width, height.
    int l = 0, t = 0, w = cw, v = h;
    if (!in.floating) {
        switch (in.placement) {
        case 1: // top
            r.dataForm = Box(0, 0, cw, in.formHeight);
            t = in.formHeight;
            v = h - in.formHeight;
            break;
        case 2: // left
            r.dataForm = Box(0, 0, in.formWidth, h);
            l = in.formWidth;
            w = cw - in.formWidth;
            break;
        case 3: // right
            r.dataForm = Box(cw - in.formWidth, 0, in.formWidth, h);
            w = cw - in.formWidth;
            break;
        default: // bottom
            r.dataForm = Box(0, h - in.formHeight, cw, in.formHeight);
            v = h - in.formHeight;
            break;
        }
    }
    // With the defaults and a 1100x760 client: h 738, v 598, scan list (0,0,190,533), tools panel
    // at y 533, viewer (190,0,910,598), form (0,598,1100,140), status bar at y 738.
    r.scanList = Box(l, t, in.scanListWidth, v - in.toolsPanelHeight);
    r.viewer = Box(l + in.scanListWidth, t, w - in.scanListWidth, v);
    r.toolsPanel = Box(l, t + r.scanList.height(), in.scanListWidth, in.toolsPanelHeight);
    r.statusBar = Box(0, h, cw, in.statusBarHeight);
    return r;
}

int DefaultFormWidth(double dotsPerInchX) {
    // At 96 dpi: 4800/1440*96 = 320, plus 6 gives 326, the default formWidth.
    return int(std::lround(4800.0 / 1440.0 * dotsPerInchX)) + 6;
}

} // namespace mero
