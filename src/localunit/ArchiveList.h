#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace mero {

// The local copy of the server's archive list, in the program folder.
inline constexpr const char* kArchiveListFile = "archiwa.json";

// The archives of a JSON array of objects: every object with a non-empty "id" gives one
// archive ("id", and "name" or empty text). Anything unreadable gives none. `ids` and `names`
// are replaced; gives the count.
int ParseArchiveList(const QString& text, QStringList& ids, QStringList& names);
// The local copy only; 0 when it is missing.
int ReadArchiveListFile(QStringList& ids, QStringList& names);
// The list from the server (the answer of "mero/archiwa.php" as text, empty when the server
// could not be reached), kept as the local copy when it gives archives; else the local copy;
// else the archives built into the program (each fallback leaves a line in the log).
int LoadArchiveList(const std::function<QString()>& fetchFromServer, QStringList& ids, QStringList& names);
// The archives built into the program, as identifiers and names.
void BuiltInArchiveList(QStringList& ids, QStringList& names);

// Names of archives by identifier, read once from the local copy (the built-in archives
// when there is none).
class ArchiveNames {
public:
    QString nameOf(const QString& id);

private:
    bool loaded_ = false;
    QStringList ids_;
    QStringList names_;
};

} // namespace mero
