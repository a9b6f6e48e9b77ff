#include "app/ui/RunMero.h"

#include "app/Startup.h"
#include "app/ui/AppIcon.h"
#include "app/ui/MessageBoxNotifier.h"
#include "app/ui/frmMain.h"
#include "platform/DataFolder.h"
#include "platform/Process.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QMessageBox>

namespace mero {

int RunMero(QApplication& app) {
    // Every window of the program carries the icon.
    QApplication::setWindowIcon(MakeAppIcon());

    // All relative paths of the program depend on this.
    const QString folder = EnterDataFolder(ChooseDataFolder(CurrentDataFolderInputs(app.arguments())));

    SingleInstance instance(folder);
    const qint64 oldPid = UpdateRestartPid(app.arguments());
    if (oldPid >= 0) {
        // Restarted by the self-update: let the old program finish, then take over its lock.
        WaitForProcessEnd(oldPid, kUpdateWaitMs);
        instance.tryAcquire();
    } else if (!instance.tryAcquire()) {
        QMessageBox::critical(nullptr, QStringLiteral("MERO"), SecondInstanceMessage());
        return 0;
    }

    MessageBoxNotifier notifier;
    SetNotifier(&notifier);
    int rc = 0;
    {
        frmMain w;
        w.Load();
        w.show();
        rc = app.exec();
    }
    SetNotifier(nullptr);
    return rc;
}

} // namespace mero
