#pragma once

#include <QFileDevice>
#include <QString>

namespace mero {

// Pushes a written file's data through the system's caches onto the disk (fsync on Linux,
// FlushFileBuffers on Windows). Qt's flush() only empties its own buffer.
bool FlushToDisk(QFileDevice& file);

// Moves `from` onto `to`, replacing an existing file, so that after a power cut either the old
// or the new file is found whole: rename and an fsync of the folder on Linux, MoveFileEx with
// write-through on Windows.
bool ReplaceFileDurably(const QString& from, const QString& to);

// The code of the last failed system call (errno, GetLastError).
int LastSystemError();

} // namespace mero
