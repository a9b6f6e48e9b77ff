#include "shell/MainStart.h"

#include "model/AppVersion.h"
#include "model/SaveLeftovers.h"

#include <QDir>

namespace mero {

QString StartLogLine() {
    return QStringLiteral("=== Start MERO ") + AppVer() + QStringLiteral(" ===");
}

void MakeDataFolders() {
    QDir here;
    for (const char* name : {"Dane", "Skany", "Kopia"})
        here.mkpath(QString::fromLatin1(name));
    // A save killed midway (a crash, a power cut) left its temporary file behind.
    RemoveSaveLeftovers();
}

} // namespace mero
