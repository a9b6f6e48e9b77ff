#pragma once

namespace mero {

// Gives the application Qt's own style (the one it would choose, or the one the user asked
// for) with one change: the arrow a menu bar or tool bar shows when its items do not fit is
// read from its picture when it is first drawn, not when the bar is made. Reading any picture
// makes Qt load every image format plugin, and the main window's menu bar would do it before
// the window's first paint. Call before the first widget.
void InstallAppStyle();

} // namespace mero
