/*
 * Fills the viewer's hooks, the form's hooks and the picture-loading steps with lambdas that
 * capture references. The form, viewer and state must therefore outlive every later call of these
 * hooks.
 */
#include "form/ui/FormViewerLink.h"

#include "form/ui/DataForm.h"
#include "viewer/ui/ToolsPanel.h"
#include "viewer/ui/Viewer.h"

#include <QPushButton>

namespace mero {

void LinkFormAndViewer(DataForm& form, Viewer& viewer, IndexState& state, LoadPicsSteps& steps) {
    ViewerHooks& v = viewer.hooks;
    v.storeBoxes = [&form](int entry) { form.StoreBoxes(entry); };
    v.updateBoxes = [&form, &state](int entry) {
        // An index outside the table is ignored.
        if (state.table.isValidIndex(entry)) form.UpdateBoxes(state.table[entry]);
    };
    v.forgetLastDataBox = [&form] { form.ForgetLastDataBox(); };
    v.focusLastDataBox = [&form] {
        QWidget* box = form.LastDataBox();
        // A disabled box is not given the focus.
        if (box && box->isEnabled()) form.SafeSetFocus(box);
    };
    v.setPrevEntryEnabled = [&form](bool enabled) { form.BackButton()->setEnabled(enabled); };

    DataFormHooks& f = form.Hooks();
    f.showScan = [&viewer](int entry) { viewer.ShowScan(entry); };
    f.setStatusText = [&viewer](const QString& text) { viewer.SetStatusText(text); };
    f.refreshScanList = [&viewer] { viewer.RefreshScanList(); };

    steps.listPicsSelectCurrent = [&viewer] { viewer.ListPics(true); };
    steps.enableUnitControls = [&form, &viewer] {
        form.EnableUnitControls();
        viewer.Tools()->setEnabled(true);
    };
}

} // namespace mero
