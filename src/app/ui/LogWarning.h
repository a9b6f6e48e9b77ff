#pragma once

#include <QString>

namespace mero {

// The warning given once per run when the log in the data folder cannot be written.
QString LogFailureMessage(const QString& logPath);

// From now on the first line that cannot be written to the log brings that warning, shown
// from the event loop (never from inside the code that was logging).
void WarnWhenLogFails();

} // namespace mero
