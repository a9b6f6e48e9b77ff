#pragma once

#include <QString>
#include <QStringList>

namespace mero {

// The process id after "/po-aktualizacji:" (any case) on the command line, as the self-update
// writes it when it restarts the program; -1 when the switch is absent.
qint64 UpdateRestartPid(const QStringList& arguments);

// How long a restarted program waits for the one that started it.
inline constexpr int kUpdateWaitMs = 20000;

// The start log line "=== Start MERO " + AppVer + " ===".
QString StartLogLine();

// Creates "Dane", "Skany" and "Kopia" in the current directory when missing.
void MakeDataFolders();

} // namespace mero
