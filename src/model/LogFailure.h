#pragma once

#include <functional>

namespace mero {

// Called once, the first time a line cannot be written to the log (a folder or a read-only
// file in its place, a full disk), so that the user learns that the details the messages
// point to are missing. Setting a handler starts over. Without one a line that cannot be
// written is dropped silently (the command-line tool, the fuzz targets).
void SetLogFailureHandler(std::function<void()> handler);

} // namespace mero
