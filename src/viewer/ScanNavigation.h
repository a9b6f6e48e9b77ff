#pragma once

#include "model/EntryTable.h"

#include <QString>

namespace mero {

// The entry to open when the scan list selects `target` (an entry 1). Going back to an earlier
// scan opens the last entry of that scan that holds something, so the user continues where the
// scan's work ended; going forward opens the scan's first entry.
int ScanSwitchTarget(const EntryTable& table, int currentEntry, int target);

// The state of "Połącz z kolejnym" for an entry: the last scan of a unit has nothing to join
// unless it is joined already.
struct MergeItemState {
    bool enabled = false;
    bool checked = false;
    bool operator==(const MergeItemState&) const = default;
};
MergeItemState MergeItemFor(const EntryTable& table, int entry);

// "Sygnatura: arch / zespol / seria / jedn" of the tools panel.
QString SignatureText(const IndexEntry& e);

// The folder of a scan's cached thumbnails: "Skany/<unit_key>/miniatury" of the program
// folder (the current directory when none is given).
QString ThumbnailFolderOf(const IndexEntry& e, const QString& programFolder = QString());

// The rotation table's key of a scan: its absolute path in lower case.
QString ScanRotationKey(const IndexEntry& e);

// The forum form of a scan's address: a BBCode link to the scan and one to its unit page.
QString ForumLinkText(const IndexEntry& e, const QString& scanAddress, const QString& portalHost);

} // namespace mero
