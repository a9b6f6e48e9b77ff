/*
 * Windows versions of the durable-write helpers: a Qt file flushed down to the disk, a file moved
 * over another, and the last Win32 error code.
 */
#include "platform/FileOps.h"

#include <QDir>
#include <io.h>
#include <windows.h>

namespace mero {

bool FlushToDisk(QFileDevice& file) {
    if (!file.flush()) return false;
    const int fd = file.handle();
    if (fd < 0) return false;
    // The C runtime descriptor from handle() is turned into the Win32 handle that FlushFileBuffers
    // needs.
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE) return false;
    return FlushFileBuffers(h) != 0;
}

bool ReplaceFileDurably(const QString& from, const QString& to) {
    const QString src = QDir::toNativeSeparators(from);
    const QString dst = QDir::toNativeSeparators(to);
    // MOVEFILE_WRITE_THROUGH makes the call return only once the move has been flushed.
    return MoveFileExW(reinterpret_cast<LPCWSTR>(src.utf16()), reinterpret_cast<LPCWSTR>(dst.utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

int LastSystemError() {
    return int(GetLastError());
}

} // namespace mero
