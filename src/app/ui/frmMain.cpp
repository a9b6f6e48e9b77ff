#include "app/ui/frmMain.h"

#include "ai/ui/AiBatchCommand.h"
#include "ai/ui/AiCheckPass.h"
#include "ai/ui/AiUi.h"
#include "ai/ui/ValueStateMarks.h"
#include "form/ui/DataDock.h"
#include "form/ui/DataForm.h"
#include "form/ui/FormViewerLink.h"
#include "form/ui/LettersCommands.h"
#include "form/ui/SearchCommands.h"
#include "form/ui/TypingAidsCommands.h"
#include "net/modUpdate.h"
#include "viewer/ui/ImageFxUi.h"
#include "viewer/ui/MainStatusBar.h"
#include "viewer/ui/ScanList.h"
#include "viewer/ui/ScanViewport.h"
#include "viewer/ui/ToolsPanel.h"
#include "viewer/ui/Viewer.h"
#include "viewer/ui/ViewerCommands.h"

#include <QAction>

namespace mero {

namespace {

MainHost::Areas CreateAreas(MainHost& w, QWidget* client) {
    MainHost::Areas areas;
    auto* viewer = new Viewer(w.indexState(), client);
    areas.viewer = viewer;
    areas.scanList = viewer->List();
    areas.toolsPanel = viewer->Tools();
    areas.viewport = viewer->Viewport();
    areas.statusBar = viewer->StatusBar();

    auto* form = new DataForm(w.indexState(), client);
    form->Hooks().isFloating = [&w] { return w.dataFormFloating(); };
    // Closing stores what is typed into the current entry and saves the changed units.
    w.hooks.storeBoxes = [&w] {
        if (DataForm* f = w.indexForm()) f->StoreBoxes(w.indexState().currentEntry);
    };
    w.hooks.unconvertedAges = [&w] { return w.indexForm() ? w.indexForm()->UnconvertedAges() : 0; };
    w.loadPicsSteps.resetAgeUnits = [&w] {
        if (DataForm* f = w.indexForm()) {
            f->ResetAgeUnits();
            f->ForgetShownUnit();
        }
    };
    areas.dataForm = form;
    areas.indexForm = form;
    return areas;
}

void AttachParts(MainHost& w) {
    Viewer& viewer = *w.scanViewer();
    AttachViewer(w, viewer);
    // The enhancement: its settings, the icon bar on the scan and the dialog "Obraz".
    AttachImageFx(w, viewer);
    // Reading the scan with AI: Ctrl+G, the icon on the bar, the marks and the region boxes.
    AttachAi(w, viewer);
    // The data form joined to the viewer; "Połącz z kolejnym" switches the shown entry's merge.
    LinkFormAndViewer(*w.indexForm(), viewer, w.indexState(), w.loadPicsSteps);
    w.indexForm()->Hooks().setMergeCheck = [&w](qint16 merge) {
        QAction* item = w.action(QStringLiteral("mnuPopMerge"));
        if (item && merge == 1) item->setChecked(true);
        if (item && merge == 0) item->setChecked(false);
    };
    w.Route(QStringLiteral("mnuPopMerge"), [&w] { w.indexForm()->mnuPopMerge_Click(); });
    // Usable once a scan is shown (scan switching decides).
    if (QAction* item = w.action(QStringLiteral("mnuPopMerge"))) item->setEnabled(false);
    // Completion, surname capitals, the other-persons rows and the window's shortcuts.
    AttachTypingAids(w);
    // The palette of German and Polish letters.
    AttachLetters(w);
    // Searching the open units for a text, and going back.
    AttachSearch(w);
    // Docked on any side or in its own window, enlarged: the "Widok" menu.
    AttachDataDock(w);
    // Gemini reading every scan without entries in the background.
    AttachAiBatch(w);
    // Where each value came from (typed, read by the AI, checked), kept beside the index.
    AttachValueStates(w);
    // "Sprawdź pola AI": a walk over only the values the AI read and nobody checked.
    AttachAiCheckPass(w);
    // The program file left by the self-update starts when the window closes.
    w.hooks.restartAfterUpdate = [](const QString& path) { RestartAfterUpdate(path); };
}

} // namespace

frmMain::frmMain(QWidget* parent) : MainHost({CreateAreas, AttachParts}, parent) {}

} // namespace mero
