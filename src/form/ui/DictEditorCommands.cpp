/*
 * Finds the main window owning the dictionaries and shows the dictionary editor modally; a menu
 * route opens it from that window.
 */
#include "form/ui/DictEditorCommands.h"

#include "dict/ui/frmDict.h"
#include "form/ui/TypingAidsCommands.h"
#include "shell/ui/MainHost.h"

#include <QApplication>

namespace mero {

namespace {

// The main window that owns the dictionaries: the owner's own, else the program's one.
MainHost* MainWindowOf(QWidget* owner) {
    for (QWidget* w = owner; w; w = w->parentWidget())
        if (auto* main = qobject_cast<MainHost*>(w)) return main;
    // Falls back to a top-level main window when the owner chain has none.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<MainHost*>(w)) return main;
    return nullptr;
}

} // namespace

void ShowDictEditor(QWidget* owner) {
    MainHost* main = MainWindowOf(owner);
    // No main window means no dictionaries to edit, so nothing is shown.
    if (!main) return;
    frmDict editor(MainDictionaries(*main), owner ? owner : main);
    editor.exec();
}

void AttachDictEditor(MainHost& w) {
    MainHost* window = &w;
    w.Route(QStringLiteral("mnuToolsDict"), [window] { ShowDictEditor(window); });
}

} // namespace mero
