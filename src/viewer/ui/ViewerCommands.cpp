/*
 * Wires a Viewer and the main window together in both directions. Menu item names are routed to
 * viewer commands, and the viewer's hooks for the context menu, the merge item, the floating form
 * and storing the form call into the window. The window's hooks for the wheel, status bar,
 * repaint, reset and tools layout call into the viewer. The save hooks are read, given a new
 * noteSaved and written back, so the other save hooks set earlier keep their values. Lambdas
 * holding the window use a QPointer and do nothing once it is gone; those capturing the viewer by
 * reference need it to outlive the window's hooks.
 */
#include "viewer/ui/ViewerCommands.h"

#include "model/SaveHooks.h"
#include "model/modLog.h"
#include "shell/ui/MainHost.h"
#include "viewer/ui/MainStatusBar.h"
#include "viewer/ui/ToolsPanel.h"
#include "viewer/ui/Viewer.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace mero {

void AttachViewer(MainHost& w, Viewer& v) {
    w.Route(QStringLiteral("mnuPoPCenter"), [&v] { v.CenterView(); });
    w.Route(QStringLiteral("mnuPopRotL"), [&v] { v.RotateScan(-1); });
    w.Route(QStringLiteral("mnuPopRotR"), [&v] { v.RotateScan(1); });
    w.Route(QStringLiteral("mnuToolsRotL"), [&v] { v.RotateScan(-1); });
    w.Route(QStringLiteral("mnuToolsRotR"), [&v] { v.RotateScan(1); });
    w.Route(QStringLiteral("mnuPopLink"), [&v] { v.CopyLink(false); });
    w.Route(QStringLiteral("mnuPopForumLink"), [&v] { v.CopyLink(true); });

    // A QPointer turns null when the window is destroyed, so every hook stored in the viewer
    // checks it before touching the window.
    QPointer<MainHost> win(&w);
    v.hooks.showContextMenu = [win](QPoint at) {
        if (win && win->popupMenu()) win->popupMenu()->popup(at);
    };
    v.hooks.setMergeItem = [win](bool enabled, bool checked) {
        if (!win) return;
        if (QAction* a = win->action(QStringLiteral("mnuPopMerge"))) {
            a->setEnabled(enabled);
            a->setChecked(checked);
        }
    };
    v.hooks.dataFormFloating = [win] { return win && win->dataFormFloating(); };
    // The form's own store of the entry shown; scan switching calls it before leaving the entry.
    v.hooks.storeBoxes = [win](int) {
        if (win && win->hooks.storeBoxes) win->hooks.storeBoxes();
    };

    w.hooks.onMouseWheel = [&v](int notches, QPoint at) { v.OnMouseWheel(notches, at); };
    w.hooks.redrawStatusBar = [&v] { v.RefreshStatusBar(); };
    w.hooks.repaintViewer = [&v] { v.RepaintViewer(); };
    w.hooks.resetViewer = [&v] { v.ResetViewer(); };
    // The layout runs through Guarded under the name "frmMain.LayoutTools", like the dialog's
    // handlers.
    w.hooks.layoutTools = [&v] {
        Guarded(QStringLiteral("frmMain.LayoutTools"), [&v] { v.Tools()->LayoutTools(); });
    };

    QPointer<MainStatusBar> bar(v.StatusBar());
    // Copying the current hooks and changing only noteSaved leaves every other save hook as it
    // was.
    SaveHooks save = CurrentSaveHooks();
    save.noteSaved = [bar, win](const QDateTime& when) {
        if (!bar) return;
        // The bar is told the window is closing when it really is, or when the window no longer
        // exists.
        bar->SetClosing(!win || win->isClosing());
        bar->NoteSaved(when);
    };
    SetSaveHooks(save);
}

} // namespace mero
