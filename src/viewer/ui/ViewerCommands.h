#pragma once

namespace mero {

class MainHost;
class Viewer;

// Joins the viewer to the main window: its menu items (the viewer's context menu and the tool
// menu's rotations), the wheel, the layout's repaint and status bar, the tools panel's layout,
// the start-up reset and the save time shown in the status bar.
void AttachViewer(MainHost& w, Viewer& v);

} // namespace mero
