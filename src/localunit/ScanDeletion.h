#pragma once

#include "model/EntryTable.h"

namespace mero {

// "Usuń skany..." of the "Skany" menu: after the question, deletes the downloaded scan file
// of every portal entry of the open units; thumbnails, indexes and the user's own scans stay.
// A failure stops at that file and is reported. True when the current scan is to be shown
// again (something may have been deleted).
bool DeleteOpenScans(const EntryTable& table);

// "Usuń plik z dysku.." of the scan's pop-up menu: the current entry's downloaded scan, after
// the question; a scan from the user's own folder is only explained. True when the current
// scan is to be shown again.
bool DeleteOneScan(const IndexState& state);

} // namespace mero
