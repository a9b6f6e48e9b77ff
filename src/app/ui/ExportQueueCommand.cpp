#include "app/ui/ExportQueueCommand.h"

#include "app/ui/frmMain.h"
#include "net/ExportQueueRunner.h"
#include "viewer/ui/Viewer.h"

#include <QPointer>
#include <QTimer>

namespace mero {

void AttachExportQueue(frmMain& w, ExportQueueClock* clock) {
    if (ExportQueueOf(w)) return;
    SystemQueueClock* own = clock ? nullptr : new SystemQueueClock;
    auto* runner = new ExportQueueRunner(w.loginValues(), w.userSettings(), clock ? *clock : *own, &w);
    // The runner's child: it outlives the runner's own ending, which stops its ticks.
    if (own) own->setParent(runner);
    QObject::connect(runner, &ExportQueueRunner::note, &w, [&w](const QString& text) {
        if (!w.isClosing()) w.scanViewer()->SetStatusText(text);
    });
    QPointer<ExportQueueRunner> guard(runner);
    QTimer::singleShot(0, runner, [guard, &w] {
        if (guard && !w.isClosing()) guard->Start();
    });
    // Closing ends a try that runs; what the server answered so far is recorded already.
    auto before = std::move(w.hooks.stopDownload);
    w.hooks.stopDownload = [guard, before] {
        if (guard) guard->Stop();
        if (before) before();
    };
}

ExportQueueRunner* ExportQueueOf(const frmMain& w) {
    return w.findChild<ExportQueueRunner*>(QStringLiteral("exportQueue"), Qt::FindDirectChildrenOnly);
}

} // namespace mero
