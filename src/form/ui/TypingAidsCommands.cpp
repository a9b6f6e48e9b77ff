/*
 * Creates the TypingAids object as a named direct child of the main window, holding the
 * dictionaries and the keyboard, typing and name-hint helpers. The helpers get references to its
 * dictionaries and to the keyboard's last key code. The window's hooks for loading dictionaries
 * and a unit's language call into them, and the keyboard hooks reach the scan viewer when one
 * exists. MainDictionaries finds the object again by its name.
 */
#include "form/ui/TypingAidsCommands.h"

#include "form/ui/DataForm.h"
#include "form/ui/FormKeyboard.h"
#include "form/ui/FormTyping.h"
#include "form/ui/NameGroupHints.h"
#include "shell/ui/MainHost.h"
#include "viewer/ui/ToolsPanel.h"
#include "viewer/ui/Viewer.h"

#include <QPushButton>

namespace mero {

namespace {

// Keeps the dictionaries and the aids together as a child of the main window.
class TypingAids : public QObject {
public:
    // MainDictionaries searches for this exact name among the window's direct children.
    explicit TypingAids(MainHost& w) : QObject(&w) { setObjectName(QStringLiteral("typingAids")); }
    DictStore dicts;
    FormKeyboard* keyboard = nullptr;
    FormTyping* typing = nullptr;
    NameGroupHints* names = nullptr;
};

} // namespace

void AttachTypingAids(MainHost& w) {
    DataForm* form = w.indexForm();
    if (!form) return;
    auto* aids = new TypingAids(w);
    aids->keyboard = new FormKeyboard(&w, *form);
    aids->typing = new FormTyping(*form, w.indexState(), aids->dicts, aids->keyboard->LastKeyCode());
    // After the typing aids, so that a box's inline completion is in place when its list is made.
    aids->names = new NameGroupHints(*form, aids->dicts, aids->keyboard->LastKeyCode());

    FormTyping* typing = aids->typing;
    DictStore* dicts = &aids->dicts;
    // Both pointers point into aids, a child of the window.
    w.hooks.loadDictionaries = [typing, dicts] {
        LoadDictionaries(*dicts);
        typing->SyncDictLangCombo();
    };
    w.loadPicsSteps.loadDictLanguage = [typing](const QString& unitKey) {
        typing->LoadUnitLanguage(unitKey);
    };

    // Without a viewer the keyboard hooks stay unset.
    if (Viewer* v = w.scanViewer()) {
        KeyboardHooks& k = aids->keyboard->Hooks();
        k.scanLoaded = [v] { return v->ScanLoaded(); };
        k.movePic = [v](int dx, int dy) { v->PanByKeys(dx, dy); };
        k.zoomAboutCentre = [v](int steps) { v->ZoomByKeys(steps); };
        k.previousScanEnabled = [v] { return v->Tools()->cmdPrev->isEnabled(); };
        k.nextScanEnabled = [v] { return v->Tools()->cmdNext->isEnabled(); };
        k.previousScan = [v] { v->PrevScanByKey(); };
        k.nextScan = [v] { v->NextScanByKey(); };
    }
}

DictStore& MainDictionaries(MainHost& w) {
    // The cast is unchecked. The child exists only when AttachTypingAids found a data form, since
    // it returns before creating it otherwise.
    return static_cast<TypingAids*>(
               w.findChild<QObject*>(QStringLiteral("typingAids"), Qt::FindDirectChildrenOnly))
        ->dicts;
}

} // namespace mero
