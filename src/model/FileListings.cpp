#include "model/FileListings.h"

#include <QDir>
#include <algorithm>

namespace mero {

namespace {

// File names compare as the file system compares them.
QString NameKey(const QString& name) {
#ifdef Q_OS_WIN
    return name.toCaseFolded();
#else
    return name;
#endif
}

} // namespace

bool FileListings::Exists(const QString& path) {
    if (path.isEmpty()) return false;
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(slash + 1);
    // "." and ".." name folders, and a path ending in a separator names no file.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    const QString folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? path.left(1) : path.left(slash));
    auto it = folders_.find(folder);
    if (it == folders_.end()) {
        QSet<QString> names;
        const QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
        names.reserve(all.size());
        for (const QString& n : all)
            names.insert(NameKey(n));
        it = folders_.insert(folder, names);
    }
    return it->contains(NameKey(name));
}

} // namespace mero
