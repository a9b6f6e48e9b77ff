#include "app/Startup.h"

#include "app/AppVersion.h"
#include "model/Notifier.h"
#include "model/SaveLeftovers.h"
#include "platform/DataFolder.h"
#include "platform/Process.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFileInfo>

namespace mero {

bool PassSingleInstance(SingleInstance& lock, const QStringList& arguments, int waitMs) {
    if (WaitForOldProcess(arguments, waitMs)) {
        // After an update the test is skipped: an old program that has not ended in time
        // still holds the lock.
        if (lock.tryAcquire() || lock.heldByAnother()) return true;
    } else if (lock.tryAcquire()) {
        return true;
    }
    if (lock.heldByAnother()) {
        Notify(SecondInstanceMessage(), QStringLiteral("MERO"), Notifier::Icon::Critical);
        return false;
    }
    Notify(QStringLiteral("Nie można utworzyć pliku blokady ") + lock.path() +
               QStringLiteral(".\r\nBez niego drugi program mógłby pracować na tych samych danych, więc "
                              "MERO się nie uruchomi. Sprawdź, czy w katalogu danych można zapisywać."),
           QStringLiteral("MERO"), Notifier::Icon::Critical);
    return false;
}

bool CheckDataFolder(const QString& chosen, const QString& entered) {
    const QString wanted = QDir(chosen).absolutePath();
    const QString canonical = QFileInfo(wanted).canonicalFilePath();
    if (!canonical.isEmpty() && canonical == QFileInfo(entered).canonicalFilePath() &&
        IsWritableFolder(entered))
        return true;
    Notify(QStringLiteral("Nie można zapisywać w katalogu danych:\r\n") + QDir::toNativeSeparators(wanted) +
               QStringLiteral("\r\n\r\nMERO trzyma tam indeksy, skany i kopie, więc bez prawa zapisu nie "
                              "może pracować. Nadaj prawo zapisu albo wskaż inny katalog opcją --data-dir "
                              "albo zmienną MERO_DATA_DIR."),
           QStringLiteral("MERO"), Notifier::Icon::Critical);
    return false;
}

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
