#include "app/ui/ScanDownloadMenus.h"

#include "app/ui/frmMain.h"
#include "localunit/ScanDownload.h"
#include "localunit/ui/frmSelect.h"
#include "net/PortalPages.h"
#include "net/ServerConfig.h"
#include "net/WinInetModule.h"
#include "viewer/ui/MainStatusBar.h"
#include "viewer/ui/Viewer.h"

#include <QPointer>

namespace mero {

void AttachScanDownload(frmMain& window) {
    Viewer* viewer = window.scanViewer();
    window.loadPicsSteps.runDownloadLoop = [&window, viewer](const EntryTable& copy,
                                                             LoadPicsProgress& progress) {
        DownloadLoopUi ui;
        // The bar stands for work in progress: it goes with the end of the download, so that a
        // paused download does not read as complete and a later batch does not show it.
        ui.status = [viewer](double fraction, const QString& text, bool busy) {
            MainStatusBar* bar = viewer->StatusBar();
            bar->SetProgress(fraction, busy);
            bar->SetStatusText(text);
        };
        // A new scan shows in the list; when it is the one on screen, waiting as a placeholder,
        // the viewer shows it at once.
        ui.scanSaved = [&window, viewer] {
            viewer->RefreshScanList();
            const IndexState& s = window.indexState();
            if (!viewer->ScanLoaded() && s.table.isValidIndex(s.currentEntry) &&
                FileExists(ScanRelPath(s.table.at(s.currentEntry))))
                viewer->ShowScan(s.currentEntry);
        };
        RunDownloadLoop(copy, window.downloading, progress, ui);
        // Done: a later "Wznów pobierane" may walk the table again (the flag would otherwise
        // stay set after a finished download, and resuming would never run).
        window.downloading = false;
    };
    // Takes effect after the scan being fetched.
    window.Route(QStringLiteral("mnuPobWstrz"), [&window] { window.downloading = false; });
    // Walks the whole table again; only missing files are fetched.
    window.Route(QStringLiteral("mnuPobWznow"), [&window] {
        if (!window.downloading) window.LoadPics(false);
    });
    // From the moment the window starts to close no request is made or tried again, and the
    // one on its way is aborted: every wait for an answer then returns, and the program can end.
    SetProgramEnding([w = QPointer<frmMain>(&window)] { return w && w->isClosing(); });
    window.hooks.stopDownload = [&window] {
        window.downloading = false;
        AbortRequests();
    };
    viewer->hooks.scanWebAddress = [](const IndexEntry& e) { return ScanWebAddress(e); };
    viewer->hooks.portalHost = [] {
        // The host, with its port when it is not the usual one.
        QString text = ServerFor(ServerRole::Portal).ToText();
        return text.mid(text.indexOf(QStringLiteral("://")) + 3);
    };
}

ServerWindowOpener CatalogueOpener(frmMain& window) {
    return [&window](LoginTarget target) {
        if (target != LoginTarget::Select) return;
        auto* select = window.findChild<frmSelect*>(QStringLiteral("frmSelect"));
        if (!select)
            select = new frmSelect(window.indexState(), window.loginValues(), window.userSettings(), &window,
                                   [&window] { window.LoadPics(false); });
        select->Open();
    };
}

} // namespace mero
