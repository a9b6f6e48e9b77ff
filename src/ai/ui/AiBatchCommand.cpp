#include "ai/ui/AiBatchCommand.h"

#include "ai/ui/AiUi.h"
#include "form/ui/DataForm.h"
#include "model/IndexEntry.h"
#include "model/modLog.h"
#include "shell/ui/MainHost.h"
#include "viewer/ui/ScanList.h"
#include "viewer/ui/Viewer.h"

#include <QCheckBox>
#include <QComboBox>

namespace mero {

AiBatchCommand::AiBatchCommand(MainHost& window)
    : QObject(&window), window_(window), batch_(window.indexState(), clock_) {
    setObjectName(QStringLiteral("aiBatch"));
    Viewer* viewer = window.scanViewer();
    IndexState& state = window.indexState();
    AiBatchHooks& h = batch_.hooks;
    h.setStatus = [viewer](const QString& text) { viewer->SetStatusText(text); };
    h.updateAiUi = [&window] {
        if (window.hooks.updateAiUi) window.hooks.updateAiUi();
    };
    h.storeCurrent = [&window, &state] {
        if (DataForm* form = window.indexForm()) form->StoreBoxes(state.currentEntry);
    };
    h.refreshScanList = [viewer] { viewer->RefreshScanList(); };
    h.showEntry = [viewer](int entry) {
        if (viewer->hooks.updateBoxes) viewer->hooks.updateBoxes(entry);
    };
    h.keepBirthYear = [&window](int entry, int slot, const QString& text) {
        if (DataForm* form = window.indexForm()) form->KeepBirthYear(entry, slot, text);
    };
    // Choosing a type marks the entry changed, but a reading writes nothing over it: only
    // data typed into the shown set, or "Brak danych", keeps the batch off the scan shown.
    h.formTyped = [&window] {
        const DataForm* form = window.indexForm();
        if (!form) return false;
        if (form->NoDataBox()->isChecked()) return true;
        const int row = form->TypeList()->currentIndex();
        const AiUi* ui = AiUi::Of(&window);
        return ui && row >= 0 && row < DocTypes().size() && ui->FormHasData(DocTypes()[row].field_group);
    };

    // The batch item's caption says whether a batch runs.
    if (AiUi* ui = AiUi::Of(&window)) ui->batchRunning = [this] { return batch_.Running(); };
    window.Route(QStringLiteral("mnuToolsAiAll"), [this] {
        Guarded(QStringLiteral("modAI.AiBatchStart"), [this] { batch_.Start(CurrentScans()); });
    });
    // Closing the window ends a running batch without a word; what was read is saved already.
    auto before = std::move(window.hooks.stopAiBatch);
    window.hooks.stopAiBatch = [this, before] {
        batch_.Stop(QString());
        if (before) before();
    };
}

AiBatchCommand::~AiBatchCommand() {
    batch_.Stop(QString());
}

AiBatchScans AiBatchCommand::CurrentScans() const {
    AiBatchScans scans;
    const ScanList* list = window_.scanViewer()->List();
    for (int row = 0; row < list->ListCount(); ++row)
        scans.rows.append(list->ItemData(row));
    scans.selectedRow = list->ListIndex();
    if (const DataForm* form = window_.indexForm()) scans.typeRow = form->TypeList()->currentIndex();
    return scans;
}

void AttachAiBatch(MainHost& w) {
    if (!AiBatchOf(w)) new AiBatchCommand(w);
}

AiBatchCommand* AiBatchOf(const MainHost& w) {
    return w.findChild<AiBatchCommand*>(QStringLiteral("aiBatch"), Qt::FindDirectChildrenOnly);
}

} // namespace mero
