/*
 * Shows the waiting indicator of a single AI read over the viewer: a turning picture, a cancel
 * button, the hourglass cursor and a status text. ShowAiBusy and HideAiBusy are used as a pair.
 * File-level state joins them: whether this code set the override cursor, the current cancel
 * button, and the one live connection of its click. Each ShowAiBusy replaces that connection, so
 * only the latest `cancel` can be called.
 */
#include "ai/ui/AiBusy.h"

#include "ai/AiSettings.h"
#include "net/modBusy.h"
#include "net/ui/BusyPicture.h"
#include "viewer/ui/ScanViewport.h"
#include "viewer/ui/Viewer.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace mero {

namespace {

// Qt's override cursors stack. The flag means repeated ShowAiBusy calls set one cursor, and
// HideAiBusy restores only what was set here.
bool g_cursorSet = false;
QPointer<QPushButton> g_cancelButton;
QMetaObject::Connection g_cancelConnection;

} // namespace

QPushButton* AiCancelButton(Viewer& viewer) {
    QWidget* host = viewer.Viewport();
    // Looked up by object name among direct children, so each viewport gets one button.
    auto* button = host->findChild<QPushButton*>(QStringLiteral("cmdAiCancel"), Qt::FindDirectChildrenOnly);
    if (button) return button;
    button = new QPushButton(QStringLiteral("Anuluj"), host);
    button->setObjectName(QStringLiteral("cmdAiCancel"));
    button->setFocusPolicy(Qt::NoFocus);
    button->adjustSize();
    button->hide();
    return button;
}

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

void ShowAiBusy(Viewer& viewer, std::function<void()> cancel) {
    QLabel* box = AiAnimBox(viewer);
    const QWidget* host = viewer.Viewport();
    // Centred in the viewport as sized at this call.
    box->move((host->width() - box->width()) / 2, (host->height() - box->height()) / 2);
    QPushButton* button = AiCancelButton(viewer);
    // The earlier click handler is dropped first, so one click calls only the newest `cancel`.
    QObject::disconnect(g_cancelConnection);
    g_cancelConnection = QObject::connect(button, &QPushButton::clicked, button, [cancel] {
        if (cancel) cancel();
    });
    g_cancelButton = button;
    viewer.SetStatusText(QStringLiteral("Odczytywanie skanu przez AI (") + AiModel() +
                         QStringLiteral(")..."));
    if (!g_cursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        g_cursorSet = true;
    }
    BusyStart(box); // shows and raises the box, disables the window's other controls
    // The way out stays open: shown under the box, enabled after the others were disabled.
    button->adjustSize();
    // Placed 8 px below the picture and centred horizontally.
    button->move((host->width() - button->width()) / 2, box->y() + box->height() + 8);
    button->setEnabled(true);
    // Without a `cancel` callback the button stays hidden.
    button->setVisible(bool(cancel));
    button->raise();
}

void HideAiBusy() {
    // Disconnected first, so a click that arrives late calls nothing.
    QObject::disconnect(g_cancelConnection);
    if (g_cancelButton) g_cancelButton->hide();
    BusyStop();
    if (g_cursorSet) {
        QApplication::restoreOverrideCursor();
        g_cursorSet = false;
    }
}

} // namespace mero
