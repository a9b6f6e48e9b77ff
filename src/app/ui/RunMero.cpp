#include "app/ui/RunMero.h"

#include "app/DemoRun.h"
#include "app/PolishTranslations.h"
#include "app/Startup.h"
#include "app/ui/AppIcon.h"
#include "app/ui/AppStyle.h"
#include "app/ui/ExitAfterShow.h"
#include "app/ui/LogWarning.h"
#include "app/ui/MeroWindows.h"
#include "app/ui/MessageBoxNotifier.h"
#include "app/ui/SessionEnd.h"
#include "app/ui/StartWaitNote.h"
#include "app/ui/StartupWarmup.h"
#include "app/ui/frmMain.h"
#include "model/modLog.h"
#include "net/WinInetModule.h"
#include "platform/DataFolder.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <memory>

namespace mero {

int RunMero(QApplication& app) {
    StartupWarmup warmup;
    InstallAppStyle();
    // Every window of the program carries the icon, whose pictures the warm-up draws.
    QApplication::setWindowIcon(MakeAppIcon(warmup.AppIconImages()));

    // The demo mode runs in its own data folder. Its server is started, and the settings moved
    // into the demo folder, only once the single-instance test has passed: a second start must
    // neither launch a second server nor point the running program's settings at it.
    std::unique_ptr<DemoRun> demo;
    if (DemoRequested(app.arguments())) {
        demo = std::make_unique<DemoRun>(DefaultDemoRoot(),
                                         FindDemoServerProgram(QCoreApplication::applicationDirPath()));
        // The lock lives there.
        QDir().mkpath(demo->folders().data);
    }

    // All relative paths of the program depend on this.
    const QString chosen =
        QDir(demo ? demo->folders().data : ChooseDataFolder(CurrentDataFolderInputs(app.arguments())))
            .absolutePath();
    const QString folder = EnterDataFolder(chosen);

    // Qt's standard dialogs speak Polish too (after the data folder: a missing file is logged).
    InstallPolishTranslations(app);

    MessageBoxNotifier notifier;
    SetNotifier(&notifier);
    // A log that cannot be written is told once, so no message points to details that are missing.
    WarnWhenLogFails();
    if (!CheckDataFolder(chosen, folder)) {
        SetNotifier(nullptr);
        return 1;
    }
    SingleInstance instance(folder);
    StartWaitNote waitNote;
    if (!PassSingleInstance(instance, app.arguments(), kUpdateWaitMs,
                            [&waitNote](const QString& text) { waitNote.Show(text); })) {
        SetNotifier(nullptr);
        return instance.heldByAnother() ? 0 : 1;
    }
    if (demo) {
        // Before anything reads the settings.
        QString error;
        if (!demo->Start(error)) {
            QMessageBox::critical(nullptr, QStringLiteral("MERO"), error);
            SetNotifier(nullptr);
            return 1;
        }
    }

    int rc = 0;
    {
        MeroWindows windows;
        frmMain& w = windows.main();
        w.Load();
        // A logout, a shutdown or Ctrl+C closes the program as its own closing does.
        SessionEnd sessionEnd(w);
        // Logged once the program can be ended as a logout ends it.
        if (demo) {
            LogWrite(QStringLiteral("Tryb demonstracyjny: serwer ") + demo->url() +
                     QStringLiteral(", folder ") + demo->folders().root);
            w.setWindowTitle(w.windowTitle() + QStringLiteral(" (tryb demonstracyjny)"));
        }
        if (ExitAfterShowRequested()) EndAfterFirstPaint(w, [&instance] { instance.release(); });
        w.show();
        warmup.Finish();
        rc = app.exec();
        // The window is gone; a start from now on waits for the closing steps rather than refusing.
        instance.MarkClosing();
        // The closing steps run here at the latest, while the parts joined above still exist.
        w.EndWithoutQuestions();
        w.close();
    }
    CloseNetwork();
    SetNotifier(nullptr);
    return rc;
}

} // namespace mero
