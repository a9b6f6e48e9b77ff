#include "form/ui/DictEditorCommands.h"

#include "shell/ui/MainHost.h"
#include "dict/ui/frmDict.h"
#include "form/ui/TypingAidsCommands.h"

#include <QApplication>

namespace mero {

namespace {

// The main window that owns the dictionaries: the owner's own, else the program's one.
frmMain* MainWindowOf(QWidget* owner) {
    for (QWidget* w = owner; w; w = w->parentWidget())
        if (auto* main = qobject_cast<frmMain*>(w)) return main;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<frmMain*>(w)) return main;
    return nullptr;
}

} // namespace

void ShowDictEditor(QWidget* owner) {
    frmMain* main = MainWindowOf(owner);
    if (!main) return;
    frmDict editor(MainDictionaries(*main), owner ? owner : main);
    editor.exec();
}

void AttachDictEditor(frmMain& w) {
    frmMain* window = &w;
    w.Route(QStringLiteral("mnuToolsDict"), [window] { ShowDictEditor(window); });
}

} // namespace mero
