#include "app/ui/UpdateMenu.h"

#include "app/ui/frmMain.h"
#include "net/modUpdate.h"

namespace mero {

void ConnectUpdateMenu(frmMain& window) {
    window.hooks.deleteUpdateLeftovers = [] { CleanUpdateLeftovers(); };
    window.Route(QStringLiteral("mnuPomocAkt"), [&window] {
        const QString restart = CheckForUpdate();
        if (restart.isEmpty()) return;
        window.SetPendingRestart(restart);
        window.close();
    });
}

} // namespace mero
