/*
 * Routes three menu commands to the deletion of downloaded scans. Any deletion that reports
 * success makes the viewer reread its scan list and show the current entry again, so deleted files
 * now show as missing. The disk-usage window reports each deletion by unit name, and the refresh
 * happens only when a portal unit of that name is open.
 */
#include "localunit/ui/DiskUsageCommands.h"

#include "localunit/ScanDeletion.h"
#include "localunit/ui/frmDiskUsage.h"
#include "shell/ui/MainHost.h"
#include "viewer/ui/Viewer.h"

#include <algorithm>

namespace mero {

namespace {

void ShowScansAgain(MainHost& w) {
    Viewer* viewer = w.scanViewer();
    // With no viewer there is nothing to refresh.
    if (!viewer) return;
    viewer->RefreshScanList();
    const IndexState& s = w.indexState();
    // An entry index of -1 means no entry is current, so only the list is reread.
    if (s.currentEntry != -1) viewer->ShowScan(s.currentEntry);
}

// Whether the portal unit `name` is among the open units.
bool UnitIsOpen(const EntryTable& table, const QString& name) {
    return std::any_of(table.begin(), table.end(), [&](const IndexEntry& e) {
        // Portal entries are those with no local folder; the name match ignores letter case, so
        // "abc" finds an open unit keyed "ABC".
        return e.local_dir.isEmpty() && e.unit_key.compare(name, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

void AttachDiskUsage(MainHost& w) {
    w.Route(QStringLiteral("mnuSkanyMiejsce"), [&w] {
        if (w.hooks.storeBoxes) w.hooks.storeBoxes();
        frmDiskUsage dlg(&w);
        // The callback captures the window by reference and is used only while the modal dialog
        // runs inside this handler.
        dlg.scansDeleted = [&w](const QString& name) {
            if (UnitIsOpen(w.indexState().table, name)) ShowScansAgain(w);
        };
        dlg.exec();
    });
    w.Route(QStringLiteral("mnuSkanyUsun"), [&w] {
        if (DeleteOpenScans(w.indexState().table)) ShowScansAgain(w);
    });
    w.Route(QStringLiteral("mnuPopDelete"), [&w] {
        if (DeleteOneScan(w.indexState())) ShowScansAgain(w);
    });
}

} // namespace mero
