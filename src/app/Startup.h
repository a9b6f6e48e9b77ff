#pragma once

#include "net/modUpdate.h"

#include <QString>
#include <QStringList>

namespace mero {

// How long a restarted program waits for the one that started it.
inline constexpr int kUpdateWaitMs = 20000;

class SingleInstance;

// The single-instance step of the start. Started by the self-update ("/po-aktualizacji:" +
// pid), waits until the old program has ended or `waitMs` have passed and goes on without the
// test (taking the lock over when it is free). Otherwise, when another program holds the lock, shows "Program
// MERO 2.0 został już wcześniej uruchomiony." and gives false: the caller ends without touching any file or
// setting. A lock that cannot be made at all says so and gives false too: without it a second program could
// work on the same data folder.
bool PassSingleInstance(SingleInstance& lock, const QStringList& arguments, int waitMs = kUpdateWaitMs);

// The data folder chosen at start (`chosen`, an absolute path), entered as `entered`, must take the program's
// files: otherwise a clear message names the folder and the ways to choose another, and the
// result is false (the caller ends).
bool CheckDataFolder(const QString& chosen, const QString& entered);

// The start log line "=== Start MERO " + AppVer + " ===".
QString StartLogLine();

// Creates "Dane", "Skany" and "Kopia" in the current directory when missing, and removes what
// a killed save left there.
void MakeDataFolders();

} // namespace mero
