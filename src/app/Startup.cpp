#include "app/Startup.h"

#include "app/AppVersion.h"
#include "platform/SettingsStore.h"

#include <QDir>

namespace mero {

qint64 UpdateRestartPid(const QStringList& arguments) {
    const QString sw = QStringLiteral("/po-aktualizacji:");
    for (const QString& a : arguments) {
        const qsizetype at = a.indexOf(sw, 0, Qt::CaseInsensitive);
        if (at >= 0) return qint64(ParseLeadingNumber(a.mid(at + sw.size())));
    }
    return -1;
}

QString StartLogLine() {
    return QStringLiteral("=== Start MERO ") + AppVer() + QStringLiteral(" ===");
}

void MakeDataFolders() {
    QDir here;
    for (const char* name : {"Dane", "Skany", "Kopia"})
        here.mkpath(QString::fromLatin1(name));
}

} // namespace mero
