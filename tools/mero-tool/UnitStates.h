#pragma once

#include <QString>

namespace mero {

inline constexpr const char* kUnitStatesUsage =
    "  mero-tool unit states FILE    where each value of the unit in FILE came from\n";

// The states kept beside the unit whose index file (or unit file from disk) is FILE, one line
// per value with a state: picnum, wpisnum, tag, state ("wpisane", "ai", "ai-sprawdzone") and
// the value, tab-separated. States that no longer fit their value are left out, as the program
// leaves them. 0, or 1 with a message when FILE cannot be read.
int UnitStates(const QString& path);

} // namespace mero
