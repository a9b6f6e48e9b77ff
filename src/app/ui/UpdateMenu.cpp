#include "app/ui/UpdateMenu.h"

#include "app/ui/frmMain.h"
#include "net/modUpdate.h"

#include <QAction>

namespace mero {

void ConnectUpdateMenu(frmMain& window) {
    window.hooks.deleteUpdateLeftovers = [] { CleanUpdateLeftovers(); };
    window.Route(QStringLiteral("mnuPomocAkt"), [&window] {
        // Requests and questions keep the window alive: the item is off meanwhile, so a second
        // click cannot start a second install over the first.
        QAction* item = window.action(QStringLiteral("mnuPomocAkt"));
        if (item) item->setEnabled(false);
        QString restart;
        try {
            restart = CheckForUpdate();
        } catch (...) {
            if (item) item->setEnabled(true);
            throw;
        }
        if (item) item->setEnabled(true);
        if (restart.isEmpty()) return;
        window.SetPendingRestart(restart);
        window.close();
    });
}

} // namespace mero
