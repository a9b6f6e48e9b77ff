#pragma once

#include "localunit/LocalUnit.h"
#include "localunit/LocalUnitFile.h"
#include "localunit/SavedUnits.h"
#include "model/EntryTable.h"

#include <functional>

namespace mero {

// Opening and creating units from disk on behalf of the main window. Owns the table of known
// local units; the main window owns this object and hands it to the dialogs by reference.
class UnitsFromDisk {
public:
    // What the main window does once the entry table was replaced.
    struct MainWindowHooks {
        std::function<void()> clearScanList;
        std::function<void(bool enabled)> setMainEnabled;
        // Opens the table in the main window; localOnly: no download.
        std::function<void(bool localOnly)> loadPics;
        // Writes every changed unit (portal units and, first, units from disk).
        std::function<void()> saveIndexData;
        // Stores the form into the entry shown, so nothing typed is lost when the table changes.
        std::function<void()> storeBoxes;
    };

    explicit UnitsFromDisk(IndexState& state);

    IndexState& state() { return state_; }
    LocalUnits& localUnits() { return localUnits_; }
    const LocalUnits& localUnits() const { return localUnits_; }

    MainWindowHooks main;
    // The answer of the server's archive list as text; empty when it could not be had.
    // "mero/archiwa.php" of the indexing server unless replaced.
    std::function<QString()> fetchArchiveList;
    // The folder picker used when a unit's scans folder has moved.
    FolderPicker pickFolder;

    // The archive list for the unit dialog: from the server, else the local copy.
    int LoadArchiveList(QStringList& ids, QStringList& names) const;

    // Loads a local unit alone into the table and shows it; the table stays as it was when
    // the unit cannot be read.
    bool OpenLocalUnit(const QString& id);
    // Refreshes the main window after the table was replaced and saves the changed units.
    void ShowOpenedUnits();

    // A new unit from the scan files of its folder: the table becomes one entry per scan, the
    // unit is registered and saved, and shown.
    void CreateUnit(const LocalUnit& unit, const QStringList& scanFiles);
    // New description of a known unit. The identifier, archive, signature and folder never
    // change; the archive name only fills a gap. Every entry of the unit is marked changed
    // and the file written. False when the unit is unknown.
    bool UpdateUnit(const QString& id, const LocalUnit& edited);

    // Opens the chosen saved units together. Damaged files are offered for restore; units that
    // still cannot be read are skipped. True when the table holds entries afterwards (the
    // caller then opens it in the main window).
    bool OpenSavedUnits(const QList<SavedUnitItem>& chosen);

private:
    // The year and type the unit's dialog gave it, for the form's first entry of the unit.
    void NoteUnitOwn(const QString& id);

    IndexState& state_;
    LocalUnits localUnits_;
};

} // namespace mero
