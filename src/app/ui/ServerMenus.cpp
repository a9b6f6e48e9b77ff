/*
 * Routes "Z serwera..." and "Eksport indeksów..." through one opener, which stores the form's
 * boxes when that hook is set and then passes the login values, the user settings, the target and
 * the window opener to OpenServerWindow.
 */
#include "app/ui/ServerMenus.h"

#include "app/ui/frmMain.h"
#include "net/ui/frmLogin.h"

namespace mero {

void ConnectServerMenus(frmMain& window, ServerWindowOpener showTarget) {
    window.hooks.protectPassword = [](UserSettings& user) { MigratePlainPassword(user); };
    // showTarget is copied into this lambda, and each route copies the lambda, so the opener lives
    // on after this call returns.
    auto open = [&window, showTarget](LoginTarget target) {
        if (window.hooks.storeBoxes) window.hooks.storeBoxes();
        OpenServerWindow(&window, window.loginValues(), window.userSettings(), target, showTarget);
    };
    window.Route(QStringLiteral("mnuSkanyI"), [open] { open(LoginTarget::Select); });
    window.Route(QStringLiteral("mnuToolsExport"), [open] { open(LoginTarget::Export); });
}

} // namespace mero
