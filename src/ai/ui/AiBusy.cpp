#include "ai/ui/AiBusy.h"

#include "ai/AiSettings.h"
#include "net/modBusy.h"
#include "net/ui/BusyPicture.h"
#include "viewer/ui/ScanViewport.h"
#include "viewer/ui/Viewer.h"

#include <QApplication>
#include <QLabel>

namespace mero {

namespace {

bool g_cursorSet = false;

} // namespace

QLabel* AiAnimBox(Viewer& viewer) {
    QWidget* host = viewer.Viewport();
    auto* box = host->findChild<QLabel*>(QStringLiteral("picAiAnim"), Qt::FindDirectChildrenOnly);
    if (box) return box;
    box = new QLabel(host);
    box->setObjectName(QStringLiteral("picAiAnim"));
    box->setFrameShape(QFrame::NoFrame);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignCenter);
    box->setFixedSize(kBusyFrameSize, kBusyFrameSize);
    // The frames are drawn on a transparent background over the scan.
    box->setAttribute(Qt::WA_TranslucentBackground);
    box->hide();
    return box;
}

void ShowAiBusy(Viewer& viewer) {
    QLabel* box = AiAnimBox(viewer);
    const QWidget* host = viewer.Viewport();
    box->move((host->width() - box->width()) / 2, (host->height() - box->height()) / 2);
    viewer.SetStatusText(QStringLiteral("Odczytywanie skanu przez AI (") + AiModel() +
                         QStringLiteral(")..."));
    if (!g_cursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        g_cursorSet = true;
    }
    BusyStart(box); // shows and raises the box, disables the window's other controls
}

void HideAiBusy() {
    BusyStop();
    if (g_cursorSet) {
        QApplication::restoreOverrideCursor();
        g_cursorSet = false;
    }
}

} // namespace mero
