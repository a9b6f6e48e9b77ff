#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace mero {

// Whether files exist, told from one listing of each folder: the thousands of scans of a unit
// are checked with one read of their folder instead of one file-system call each. A listing is
// taken when its folder is first asked about and kept for the life of the object.
class FileListings {
public:
    // As FileExists(path): a file (not a folder) at the path, hidden files included.
    bool Exists(const QString& path);

private:
    QHash<QString, QSet<QString>> folders_;
};

} // namespace mero
