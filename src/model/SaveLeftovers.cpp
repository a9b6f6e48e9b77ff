#include "model/SaveLeftovers.h"

#include "model/modLog.h"
#include "model/modSafeSave.h"

#include <QDir>
#include <QFile>

namespace mero {

int RemoveSaveLeftovers() {
    // Only names a save of this program makes; the data folder may be the program's own
    // folder, where other files lie too.
    const struct {
        QString folder;
        QStringList patterns;
    } places[] = {
        {QString(), {QStringLiteral("*.txt.tmp"), QStringLiteral("*.json.tmp")}},
        {QStringLiteral("Dane"), {QStringLiteral("*.tmp")}},
        {QStringLiteral("Prompty"), {QStringLiteral("*.txt.tmp")}},
        {QString::fromLatin1(kBackupFolder), {QStringLiteral("*.link")}},
        {QString::fromLatin1(kVersionsFolder), {QStringLiteral("*.link")}},
    };
    int removed = 0;
    for (const auto& place : places) {
        const QDir dir(place.folder.isEmpty() ? QStringLiteral(".") : place.folder);
        for (const QString& name : dir.entryList(place.patterns, QDir::Files | QDir::Hidden | QDir::System)) {
            const QString path = place.folder.isEmpty() ? name : place.folder + QLatin1Char('/') + name;
            if (QFile::remove(path)) {
                ++removed;
                LogWrite(QStringLiteral("Usunieto pozostalosc przerwanego zapisu: ") + path);
            }
        }
    }
    return removed;
}

} // namespace mero
