#pragma once

#include "net/modUpdate.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace mero {

// How long a restarted program waits for the one that started it.
inline constexpr int kUpdateWaitMs = 20000;

// How long a start waits for an earlier program that is still closing.
inline constexpr int kClosingWaitMs = 30000;

class SingleInstance;

// Shows a note while the start waits (an empty text hides it).
using StartNote = std::function<void(const QString&)>;

// The single-instance step of the start. Started by the self-update ("/po-aktualizacji:" +
// pid), waits until the old program has ended or `waitMs` have passed and goes on without the
// test (taking the lock over when it is free). Otherwise, when another program holds the lock, shows "Program
// MERO 2.0 został już wcześniej uruchomiony." and gives false: the caller ends without touching any file or
// setting. A lock that cannot be made at all says so and gives false too: without it a second program could
// work on the same data folder.
//
// A holder that has marked itself as closing is waited for (up to `closingWaitMs`, with `note` showing
// "Poprzednie uruchomienie programu MERO 2.0 jeszcze się zamyka..."); the start goes on once it has ended and
// says that it is still closing when it has not.
bool PassSingleInstance(SingleInstance& lock, const QStringList& arguments, int waitMs = kUpdateWaitMs,
                        const StartNote& note = {}, int closingWaitMs = kClosingWaitMs);

// The data folder chosen at start (`chosen`, an absolute path), entered as `entered`, must take the program's
// files: otherwise a clear message names the folder and the ways to choose another, and the
// result is false (the caller ends).
bool CheckDataFolder(const QString& chosen, const QString& entered);

} // namespace mero
