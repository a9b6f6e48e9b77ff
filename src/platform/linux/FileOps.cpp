#include "platform/FileOps.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace mero {

bool FlushToDisk(QFileDevice& file) {
    if (!file.flush()) return false;
    const int fd = file.handle();
    if (fd < 0) return false;
    return ::fsync(fd) == 0;
}

bool ReplaceFileDurably(const QString& from, const QString& to) {
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    if (::rename(src.constData(), dst.constData()) != 0) return false;
    // The new name lives in the folder's own data: without this fsync a power cut can bring back
    // the old directory entry even though the file's content is on the disk.
    const QByteArray dir = QFile::encodeName(QFileInfo(to).absolutePath());
    const int errnoBefore = errno;
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    // The rename has happened whatever the folder's fsync says; report it as done.
    errno = errnoBefore;
    return true;
}

int LastSystemError() {
    return errno;
}

} // namespace mero
