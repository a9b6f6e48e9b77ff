/*
 * Builds the opener for the server menu items: export gets a new modal frmExport, and the
 * catalogue goes through CatalogueOpener.
 */
#include "app/ui/ServerWindows.h"

#include "app/ui/ExportQueueCommand.h"
#include "app/ui/ScanDownloadMenus.h"
#include "app/ui/frmMain.h"
#include "form/ui/TypingAidsCommands.h"
#include "net/ui/frmExport.h"

namespace mero {

ServerWindowOpener ServerWindows(frmMain& window) {
    return [&window](LoginTarget target) {
        switch (target) {
        case LoginTarget::Export: {
            // The dialog lives on the stack and exec blocks, so each click builds a new one with
            // the queue and name list as they are now.
            frmExport dialog(window.loginValues(), &window);
            dialog.SetQueue(ExportQueueOf(window));
            dialog.SetNames(NameSexes(MainDictionaries(window)));
            dialog.exec();
            break;
        }
        case LoginTarget::Select:
            // CatalogueOpener reuses the frmSelect child it finds and builds one only when there
            // is none.
            CatalogueOpener(window)(target);
            break;
        }
    };
}

} // namespace mero
