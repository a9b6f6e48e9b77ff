/*
 * Routes "mnuPlikOpcje" to a modal settings dialog. The dialog's AI hooks look up the window's
 * AiUi and refresh hook each time they are called.
 */
#include "ai/ui/SettingsCommands.h"

#include "ai/ui/AiUi.h"
#include "ai/ui/frmSettings.h"
#include "shell/ui/MainHost.h"

namespace mero {

void AttachSettings(MainHost& w) {
    w.Route(QStringLiteral("mnuPlikOpcje"), [&w] {
        // Puts the form into the current entry before the dialog opens.
        if (w.hooks.storeBoxes) w.hooks.storeBoxes();
        frmSettings dlg(w.userSettings(), &w);
        dlg.hooks.setAiBoxesOn = [&w](bool on) {
            if (AiUi* ai = AiUi::Of(&w)) ai->SetAiBoxesOn(on);
        };
        dlg.hooks.updateAiUi = [&w] {
            if (w.hooks.updateAiUi) w.hooks.updateAiUi();
        };
        dlg.exec();
    });
}

} // namespace mero
