#pragma once

namespace mero {

class ExportQueueClock;
class ExportQueueRunner;
class frmMain;

// Joins the queue of indexes waiting for the server to the main window: it starts once the
// window's event loop runs (a try at each start), sends with the window's login or the
// remembered one, tells the status bar what it sent, ends with the window's closing, and the
// export window shows and edits it. `clock` (not owned) replaces the system's in tests.
// The runner is a child of the window with the objectName "exportQueue".
void AttachExportQueue(frmMain& w, ExportQueueClock* clock = nullptr);
// The queue of a window; nullptr before AttachExportQueue.
ExportQueueRunner* ExportQueueOf(const frmMain& w);

} // namespace mero
