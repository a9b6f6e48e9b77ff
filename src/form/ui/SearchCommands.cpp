/*
 * Routes "mnuToolsSearch": each call stores the form's boxes into the current entry, then shows
 * the single search window. The captured QPointer creates the window only when none exists.
 */
#include "form/ui/SearchCommands.h"

#include "form/ui/DataForm.h"
#include "form/ui/frmSearch.h"
#include "shell/ui/MainHost.h"

#include <QPointer>

namespace mero {

void AttachSearch(MainHost& w) {
    DataForm* form = w.indexForm();
    if (!form) return;
    MainHost* window = &w;
    w.Route(QStringLiteral("mnuToolsSearch"), [window, form, search = QPointer<frmSearch>()]() mutable {
        IndexState& state = window->indexState();
        form->StoreBoxes(state.currentEntry);
        if (!search) search = new frmSearch(state, *form, window);
        search->show();
        search->raise();
        search->activateWindow();
    });
}

} // namespace mero
