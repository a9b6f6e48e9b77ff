/*
 * Routes the special-characters menu command to a palette that is built once per window and then
 * reused.
 */
#include "form/ui/LettersCommands.h"

#include "form/ui/DataForm.h"
#include "form/ui/frmLetters.h"
#include "shell/ui/MainHost.h"

#include <QPointer>

namespace mero {

void AttachLetters(MainHost& w) {
    DataForm* form = w.indexForm();
    if (!form) return;
    MainHost* window = &w;
    // The QPointer in the mutable lambda keeps the palette between calls and turns null once the
    // palette is destroyed, so it is rebuilt.
    w.Route(QStringLiteral("mnuToolsChars"), [window, form, palette = QPointer<frmLetters>()]() mutable {
        if (!palette) palette = new frmLetters(*form, window);
        palette->show();
        palette->raise();
    });
}

} // namespace mero
