#include "app/Startup.h"

#include "app/AppVersion.h"
#include "model/Notifier.h"
#include "platform/Process.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"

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

bool PassSingleInstance(SingleInstance& lock, const QStringList& arguments, int waitMs) {
    const qint64 oldPid = UpdateRestartPid(arguments);
    if (oldPid >= 0) {
        WaitForProcessEnd(oldPid, waitMs);
        lock.tryAcquire();
        return true;
    }
    if (lock.tryAcquire() || !lock.heldByAnother()) return true;
    Notify(SecondInstanceMessage(), QStringLiteral("MERO"), Notifier::Icon::Critical);
    return false;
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
