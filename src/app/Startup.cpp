#include "app/Startup.h"

#include "app/AppVersion.h"
#include "model/Notifier.h"
#include "platform/Process.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"

#include <QDir>

namespace mero {

bool PassSingleInstance(SingleInstance& lock, const QStringList& arguments, int waitMs) {
    if (WaitForOldProcess(arguments, waitMs)) {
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
