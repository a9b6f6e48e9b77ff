/*
 * Connects the loader of units from disk to the main window. It fills the loader's callbacks with
 * lambdas that reach the window, and installs two program-wide hooks: the source of the logged-in
 * user name and the saving of changed local units. It also routes three "Skany" menu items to
 * handlers. Both hooks capture the window and `units` by reference, so a DetachOnDestroy child of
 * the window clears them when the window is destroyed. Each handler runs inside Guarded under a
 * name of the form "frmMain.<handler>".
 */
#include "localunit/ui/LocalUnitCommands.h"

#include "localunit/LocalUnitFile.h"
#include "localunit/UnitsFromDisk.h"
#include "localunit/modLocalUnit.h"
#include "localunit/ui/BrowseForFolder.h"
#include "localunit/ui/frmLocalUnit.h"
#include "localunit/ui/frmSelectLocal.h"
#include "model/IndexFile.h"
#include "model/Notifier.h"
#include "model/SaveHooks.h"
#include "model/modLog.h"
#include "shell/ui/MainHost.h"
#include "viewer/ui/ScanList.h"
#include "viewer/ui/Viewer.h"

#include <QPointer>
#include <QWidget>

namespace mero {

namespace {

// Undoes the program-wide hooks when the main window goes, so nothing calls into a window or
// a table that no longer exists.
class DetachOnDestroy : public QObject {
public:
    using QObject::QObject;
    // Only the user source and the one save hook are reset; the other save hooks survive because
    // the current set is read and written back.
    ~DetachOnDestroy() override {
        SetLoggedInUserSource({});
        SaveHooks save = CurrentSaveHooks();
        save.saveChangedLocalUnits = {};
        SetSaveHooks(save);
    }
};

void StoreForm(UnitsFromDisk& units) {
    // The callback may be unset, and then nothing is stored.
    if (units.main.storeBoxes) units.main.storeBoxes();
}
} // namespace

void mnuSkanyD_Click(QWidget* mainWindow, UnitsFromDisk& units) {
    Guarded(QStringLiteral("frmMain.mnuSkanyD_Click"), [&] {
        StoreForm(units);
        if (mainWindow) mainWindow->setEnabled(false);
        // Whatever happens in the dialog, the main window is usable again afterwards.
        struct Enable {
            // QPointer turns null if the window is deleted while the dialog runs, so the
            // destructor then enables nothing.
            QPointer<QWidget> w;
            ~Enable() {
                if (w) w->setEnabled(true);
            }
        } enable{mainWindow};
        frmSelectLocal dlg(units, mainWindow);
        dlg.exec();
    });
}

void mnuSkanyK_Click(QWidget* mainWindow, UnitsFromDisk& units) {
    Guarded(QStringLiteral("frmMain.mnuSkanyK_Click"), [&] {
        StoreForm(units);
        frmLocalUnit dlg(units, mainWindow);
        // NewUnit runs the dialog modally only when an archive list is available; otherwise it
        // warns and returns without showing it.
        dlg.NewUnit();
    });
}

void mnuSkanyDane_Click(QWidget* mainWindow, UnitsFromDisk& units) {
    Guarded(QStringLiteral("frmMain.mnuSkanyDane_Click"), [&] {
        IndexState& state = units.state();
        // Three checks in order: some entry is current, its index is a valid row, and it comes
        // from a folder on disk (non-empty local_dir). A portal entry or no entry at all falls
        // through to the notice below.
        if (state.currentEntry != -1 && state.table.isValidIndex(state.currentEntry) &&
            !state.table.at(state.currentEntry).local_dir.isEmpty()) {
            StoreForm(units);
            // For a unit from disk the entry's unit_key is the unit id that EditUnit looks up.
            const QString id = state.table.at(state.currentEntry).unit_key;
            frmLocalUnit dlg(units, mainWindow);
            dlg.EditUnit(id);
            return;
        }
        Notify(QStringLiteral("Otwarta jednostka nie pochodzi z katalogu na dysku.\r\n") +
                   QStringLiteral(
                       "Nową jednostkę ze swoich skanów utworzysz poleceniem Skany - Z katalogu ze skanami."),
               QStringLiteral("MERO"), Notifier::Icon::Information);
    });
}

void AttachUnitsFromDisk(MainHost& w, UnitsFromDisk& units) {
    units.main.setMainEnabled = [&w](bool enabled) { w.setEnabled(enabled); };
    units.main.loadPics = [&w](bool localOnly) { w.LoadPics(localOnly); };
    // Index data is saved into the "Dane" folder, the same folder LocalUnitFilePath uses for unit
    // files.
    units.main.saveIndexData = [&w] { SaveIndexData(w.indexState().table, QStringLiteral("Dane")); };
    units.main.storeBoxes = [&w] {
        if (w.hooks.storeBoxes) w.hooks.storeBoxes();
    };
    UseFolderPickerOf(&w, units);
    units.main.clearScanList = [&w] {
        if (w.scanViewer() && w.scanViewer()->List()) w.scanViewer()->List()->Clear();
    };
    // New scan entries carry the name of whoever is logged in to the indexing server.
    SetLoggedInUserSource([&w] { return w.loginValues().user; });

    // Read, change one member, write back: any save hooks other code installed stay in place, and
    // only saveChangedLocalUnits is replaced.
    SaveHooks save = CurrentSaveHooks();
    save.saveChangedLocalUnits = [&units](const EntryTable& table) {
        SaveChangedLocalUnits(units.localUnits(), table);
    };
    SetSaveHooks(save);
    // As a child of the window, the object is deleted with it, and its destructor undoes both
    // program-wide hooks.
    new DetachOnDestroy(&w);

    // Each route captures the window and `units` by reference, so both must outlive the menu.
    w.Route(QStringLiteral("mnuSkanyD"), [&w, &units] { mnuSkanyD_Click(&w, units); });
    w.Route(QStringLiteral("mnuSkanyK"), [&w, &units] { mnuSkanyK_Click(&w, units); });
    w.Route(QStringLiteral("mnuSkanyDane"), [&w, &units] { mnuSkanyDane_Click(&w, units); });
}

void UseFolderPickerOf(QWidget* mainWindow, UnitsFromDisk& units) {
    QPointer<QWidget> owner(mainWindow);
    // Once the window is gone, owner.data() is null and the picker opens without an owner.
    units.pickFolder = [owner](const QString& title) { return BrowseForFolder(owner.data(), title); };
}

} // namespace mero
