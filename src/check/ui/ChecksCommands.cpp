#include "check/ui/ChecksCommands.h"

#include "check/NameSexes.h"
#include "check/ui/frmChecks.h"
#include "form/ui/DataForm.h"
#include "form/ui/TypingAidsCommands.h"
#include "shell/ui/MainHost.h"
#include "viewer/ui/ScanList.h"
#include "viewer/ui/Viewer.h"

#include <QPointer>

namespace mero {

namespace {

// Selects the row of the entry's scan in the scan list, which switches to that scan as a click
// on it does (storing the entry shown when it was changed).
void SelectScanOf(MainHost& w, int entry) {
    const IndexState& state = w.indexState();
    Viewer* viewer = w.scanViewer();
    if (!viewer || !state.table.isValidIndex(entry)) return;
    ScanList* list = viewer->List();
    const QString scan = ScanIdentity(state.table.at(entry));
    for (int row = 0; row < list->ListCount(); ++row) {
        const int first = list->ItemData(row);
        if (!state.table.isValidIndex(first) || ScanIdentity(state.table.at(first)) != scan) continue;
        if (row != list->ListIndex()) list->SetListIndex(row);
        return;
    }
}

} // namespace

void AttachChecks(MainHost& w) {
    DataForm* form = w.indexForm();
    if (!form) return;
    MainHost* window = &w;
    w.Route(QStringLiteral("mnuToolsChecks"), [window, form, checks = QPointer<frmChecks>()]() mutable {
        IndexState& state = window->indexState();
        form->StoreBoxes(state.currentEntry);
        if (!checks)
            checks = new frmChecks(
                state, *form, [window] { return NameSexes(MainDictionaries(*window)); },
                [window](int entry) { SelectScanOf(*window, entry); }, window);
        checks->Refresh();
        checks->show();
        checks->raise();
        checks->activateWindow();
    });
}

} // namespace mero
