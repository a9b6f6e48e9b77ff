#pragma once

namespace mero {

// Removes what a save killed midway leaves behind in the data folder (the current folder):
// "<data file>.tmp" beside the data files and the passing "<backup>.link" names in the backup
// folders. The data files themselves are whole either way. Run at start, while no save runs;
// gives how many were removed, each one logged.
int RemoveSaveLeftovers();

} // namespace mero
