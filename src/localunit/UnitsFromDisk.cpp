#include "localunit/UnitsFromDisk.h"

#include "localunit/ArchiveList.h"
#include "localunit/modLocalUnit.h"
#include "model/IndexFile.h"
#include "model/Notifier.h"
#include "model/UnitKeyClaims.h"
#include "model/modSafeSave.h"
#include "net/WinInetModule.h"

#include <QDir>

namespace mero {

UnitsFromDisk::UnitsFromDisk(IndexState& state) : state_(state) {
    fetchArchiveList = [] {
        // Without a server address there is nothing to ask: the saved or built-in list serves,
        // and a user who indexes only their own scans is not told about servers.
        if (!ServerFor(ServerRole::Indexing).isValid()) return QString();
        return Utf8FromByteText(ServerGet(QStringLiteral("mero/archiwa.php")));
    };
}

int UnitsFromDisk::LoadArchiveList(QStringList& ids, QStringList& names) const {
    return mero::LoadArchiveList(fetchArchiveList, ids, names);
}

bool UnitsFromDisk::OpenLocalUnit(const QString& id) {
    QList<IndexEntry> entries;
    if (LoadLocalUnit(id, localUnits_, entries, pickFolder) < 1) return false;
    state_.table.reset();
    state_.currentEntry = -1;
    state_.table.appendAll(std::move(entries));
    NoteUnitOwn(id);
    ShowOpenedUnits();
    return true;
}

void UnitsFromDisk::NoteUnitOwn(const QString& id) {
    LocalUnit unit;
    if (localUnits_.FindLocalUnit(id, unit)) state_.table.setUnitOwn(unit.id, LocalUnitOwn(unit));
}

void UnitsFromDisk::ShowOpenedUnits() {
    if (main.clearScanList) main.clearScanList();
    if (main.setMainEnabled) main.setMainEnabled(true);
    if (main.loadPics) main.loadPics(true);
    if (main.saveIndexData) main.saveIndexData();
}

void UnitsFromDisk::CreateUnit(const LocalUnit& unit, const QStringList& scanFiles) {
    state_.table.reset();
    state_.currentEntry = -1;
    state_.table.appendAll(BuildEntriesFromScans(unit, scanFiles));
    localUnits_.RegisterLocalUnit(unit);
    state_.table.setUnitOwn(unit.id, LocalUnitOwn(unit));
    SaveLocalUnit(unit, state_.table);
}

bool UnitsFromDisk::UpdateUnit(const QString& id, const LocalUnit& edited) {
    LocalUnit unit;
    if (!localUnits_.FindLocalUnit(id, unit)) return false;
    unit.yearFrom = edited.yearFrom;
    unit.yearTo = edited.yearTo;
    unit.documentType = edited.documentType;
    unit.location = edited.location;
    unit.latitude = edited.latitude;
    unit.longitude = edited.longitude;
    if (unit.archiveName.isEmpty()) unit.archiveName = edited.archiveName;
    localUnits_.RegisterLocalUnit(unit);
    state_.table.setUnitOwn(unit.id, LocalUnitOwn(unit));
    for (int i = 0; i < state_.table.size(); ++i)
        if (EntryBelongsTo(state_.table[i], id)) state_.table[i].changed = true;
    SaveLocalUnit(unit, state_.table);
    return true;
}

bool UnitsFromDisk::OpenSavedUnits(const QList<SavedUnitItem>& chosen) {
    state_.table.reset();
    state_.currentEntry = -1;
    UnitKeyClaims claims;
    for (const SavedUnitItem& item : chosen) {
        const QString path = item.filePath();
        if (!IsValidDataFile(path)) {
            OfferRestore(path);
            if (!IsValidDataFile(path)) continue;
        }
        QList<IndexEntry> entries;
        if (item.isLocal) {
            LoadLocalUnit(item.id, localUnits_, entries, pickFolder);
            NoteUnitOwn(item.id);
        } else {
            entries = Readfile(path);
            // The reader gives one blank entry for a file without records.
            if (entries.size() == 1 && entries.first().picid.isEmpty()) entries.clear();
        }
        // Two units whose codes give one key would share their files and scan folder, and a file
        // written so by an older version holds both: such a unit is not opened.
        if (!entries.isEmpty()) {
            const QString codes = UnitCodesText(entries.first());
            QString holder = OtherUnitCodes(entries, codes);
            if (holder.isEmpty()) holder = claims.Claim(entries.first().unit_key, codes);
            if (!holder.isEmpty()) {
                Notify(UnitKeyTakenMessage(codes, entries.first().unit_key, holder), QString(),
                       Notifier::Icon::Warning);
                continue;
            }
        }
        // A unit's entries share its key: one scan folder to make, however many records.
        QString lastKey;
        for (const IndexEntry& e : std::as_const(entries)) {
            if (e.unit_key == lastKey && !lastKey.isNull()) continue;
            lastKey = e.unit_key;
            const QString folder = QStringLiteral("Skany/") + e.unit_key;
            if (!IsFolder(folder)) QDir().mkpath(folder);
        }
        state_.table.appendAll(std::move(entries));
    }
    if (main.clearScanList) main.clearScanList();
    if (state_.table.isEmpty()) return false;
    if (main.setMainEnabled) main.setMainEnabled(true);
    return true;
}

} // namespace mero
