#include "form/ui/DataDock.h"

#include "form/ui/DataForm.h"
#include "form/ui/DataWindow.h"
#include "model/modLog.h"
#include "platform/SettingsStore.h"
#include "shell/MainLayout.h"
#include "shell/ui/MainHost.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace mero {

namespace {
const QString kView = QStringLiteral("Widok");
// The part of the scan that stays in sight beside a form docked at a side, pixels.
constexpr int kViewerStrip = 120;
} // namespace

DataDock::DataDock(MainHost& w) : QObject(&w), w_(w) {
    setObjectName(QStringLiteral("dataDock"));
    tmrDock_ = new QTimer(this);
    tmrDock_->setObjectName(QStringLiteral("tmrDock"));
    tmrDock_->setInterval(10);
    tmrDock_->setSingleShot(true);
    connect(tmrDock_, &QTimer::timeout, this, &DataDock::tmrDock_Timer);
    frameWatch_ = new QTimer(this);
    frameWatch_->setInterval(50);
    connect(frameWatch_, &QTimer::timeout, this, &DataDock::WatchFrame);
    if (DataForm* form = w.indexForm()) {
        host_ = new DataFormHost(form, w.clientArea());
        w.SetDataFormHost(host_);
    }
}

DataDock::~DataDock() {
    delete win_;
}

void DataDock::RecordDataLayout() {
    if (DataForm* form = w_.indexForm()) layout_.Record(*form);
}

QWidget* DataDock::BoxWithFocus() const {
    DataForm* form = w_.indexForm();
    if (!form) return nullptr;
    QWidget* f = QApplication::focusWidget();
    if (f && form->isAncestorOf(f)) return f;
    if (win_ && win_->RememberedFocus() && form->isAncestorOf(win_->RememberedFocus()))
        return win_->RememberedFocus();
    return form->LastDataBox();
}

void DataDock::GiveFocusBack(QWidget* box) {
    // Moving the form between windows takes the focus from its box; the user goes on typing
    // where they were, in whichever window the form now lives.
    if (!box || !box->isVisible() || !box->isEnabled()) return;
    box->setFocus(Qt::OtherFocusReason);
    box->window()->activateWindow();
    QPointer<QWidget> again = box;
    QTimer::singleShot(100, this, [again] {
        if (again && again->isVisible()) again->window()->activateWindow();
    });
}

void DataDock::SetDataDock(int n) {
    QPointer<QWidget> box = BoxWithFocus();
    Guarded(QStringLiteral("frmMain.SetDataDock"), [&] {
        n = ValidPlacement(n);
        ViewSettings& v = w_.viewSettings();
        if (n != PlaceWindow) v.lastDocked = n;
        if (n != PlaceWindow && w_.dataFormFloating()) UnfloatData();
        w_.SetDataFormPlacement(n, w_.dataFormFloating());
        ApplyDataLayout();
        if (n == PlaceWindow) {
            if (w_.dataFormFloating())
                FitDataWin();
            else
                FloatData();
        }
        if (!w_.dataFormFloating()) w_.dataForm()->setVisible(true);
        w_.UpdateViewMenuChecks();
        SaveViewSettings();
        KeepFormInWindow();
        w_.Form_Resize();
        GiveFocusBack(box);
    });
}

void DataDock::KeepFormInWindow() {
    QSize need;
    if (!w_.dataFormFloating()) {
        const int status = w_.mainStatus()->height();
        const int placement = w_.viewSettings().placement;
        if (placement == PlaceLeft || placement == PlaceRight)
            // Beside the form the scan list and a strip of the scan.
            need = QSize(w_.dataFormWidth() + w_.scanList()->width() + kViewerStrip,
                         formSize_.height() + status);
        else
            // Under or over the form the tools of the scan list.
            need = QSize(formSize_.width(), formSize_.height() + status + w_.toolsPanel()->height());
    }
    // The window goes no smaller than that nor than 750 x 500, and the minimum asks no more than
    // the screen's work area gives; beyond that the form scrolls.
    QSize least = need.expandedTo(QSize(kMinClientWidth, kMinClientHeight));
    QWidget* client = w_.clientArea();
    if (const QScreen* s = w_.screen()) {
        // What the window adds around its client area: the frame, the menu bar.
        const QSize around = w_.frameGeometry().size() - client->size();
        least = least.boundedTo(s->availableGeometry().size() - around);
    }
    client->setMinimumSize(least.expandedTo(QSize(kMinClientWidth, kMinClientHeight)));
    // A screen narrower than the form at the bottom or the top: the form scrolls sideways, and its
    // place keeps room for that scroll bar.
    const int placement = w_.viewSettings().placement;
    if (!w_.dataFormFloating() && placement != PlaceLeft && placement != PlaceRight && host_ &&
        least.width() < need.width())
        w_.SetDataFormGeometry(formSize_.width(), formSize_.height() + host_->ScrollBarExtent());
}

void DataDock::SaveViewSettings() {
    const ViewSettings& v = w_.viewSettings();
    SaveSettingInt(kView, QStringLiteral("Formularz"), v.placement);
    SaveSettingFlag(kView, QStringLiteral("Pionowy"), v.vertical);
    SaveSettingInt(kView, QStringLiteral("OstatnieMiejsce"), v.lastDocked);
    SaveSettingInt(kView, QStringLiteral("Wielkosc"), SizePercent(v.sizeFactor));
}

void DataDock::ApplyDataLayout() {
    DataForm* form = w_.indexForm();
    if (!form) return;
    ViewSettings& v = w_.viewSettings();
    v.sizeFactor = ValidFactor(v.sizeFactor);
    const QSize size = layout_.ApplyDataLayout(*form, v.placement, v.vertical, v.sizeFactor);
    if (size.isEmpty()) return;
    formSize_ = size;
    if (host_) host_->SetFormSize(size);
    // Docked at a side the form may be taller than the window: its place keeps room for the
    // scroll bar, so that scrolling never hides a part of a box.
    const bool side = v.placement == PlaceLeft || v.placement == PlaceRight;
    w_.SetDataFormGeometry(size.width() + (side && host_ ? host_->ScrollBarExtent() : 0), size.height());
}

void DataDock::FloatData() {
    Guarded(QStringLiteral("frmMain.FloatData"), [&] {
        if (!win_) {
            win_ = new DataWindow(&w_);
            win_->onCloseRequest = [this] { DockDataBack(); };
            // The window's shortcuts work while the form's window is the active one.
            for (QAction* a : w_.findChildren<QAction*>())
                if (!a->shortcut().isEmpty()) win_->addAction(a);
        }
        QWidget* form = w_.dataForm();
        form->setParent(win_);
        w_.SetDataFormPlacement(w_.dataFormPlacement(), true);
        form->setVisible(true);
        FitDataWin();
        const ViewSettings& v = w_.viewSettings();
        KeepInside(SeparateWindowPosition(v.windowX, v.windowY, w_.frameGeometry(), formSize_.height()));
        win_->show();
        // The window manager frames the window some time after it is shown: until then its
        // frame is reckoned as the main window's, and once it is known the window is fitted and
        // kept inside again.
        frameTicks_ = 0;
        frameWatch_->start();
    });
}

void DataDock::WatchFrame() {
    if (!win_ || !win_->isVisible() || ++frameTicks_ > kFrameTicks) {
        frameWatch_->stop();
        return;
    }
    if (!Framed()) return;
    frameWatch_->stop();
    FitDataWin();
}

bool DataDock::Framed() const {
    return win_ && win_->frameGeometry().size() != win_->size();
}

void DataDock::FitDataWin() {
    Guarded(QStringLiteral("frmMain.FitDataWin"), [&] {
        if (!win_) return;
        // The window is as large as the form, but no larger than the work area: a form taller
        // or wider than the screen scrolls in it, with room kept for the scroll bar.
        QSize client = formSize_;
        const QMargins frame = FrameMargins();
        const QRect area = WorkArea(QRect(win_->pos(), client.grownBy(frame)));
        if (!area.isEmpty() && host_) {
            const int bar = host_->ScrollBarExtent();
            const int maxW = area.width() - frame.left() - frame.right();
            const int maxH = area.height() - frame.top() - frame.bottom();
            if (client.height() > maxH) client = QSize(client.width() + bar, maxH);
            if (client.width() > maxW) client = QSize(maxW, std::min(maxH, client.height() + bar));
        }
        win_->setFixedSize(client);
        w_.dataForm()->setGeometry(QRect(QPoint(0, 0), client));
        KeepInside(win_->pos());
    });
}

QMargins DataDock::FrameMargins() const {
    auto margins = [](const QWidget* w) {
        const QRect outer = w->frameGeometry(), inner = w->geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    };
    if (!win_) return {};
    // Not framed yet: the main window's frame, from the same window manager, is the best guess.
    return Framed() ? margins(win_) : margins(&w_);
}

QRect DataDock::WorkArea(const QRect& outer) const {
    // The work area of the screen the window lands on; a position on no screen (a monitor
    // taken away since) uses the main window's screen.
    QScreen* screen = QGuiApplication::screenAt(outer.center());
    if (!screen) screen = QGuiApplication::screenAt(w_.frameGeometry().center());
    if (!screen) screen = w_.screen();
    return screen ? screen->availableGeometry() : QRect();
}

void DataDock::KeepInside(QPoint at) {
    if (!win_) return;
    // The outer size with the frame the window has or will have.
    const QSize outer = win_->size().grownBy(FrameMargins());
    const QRect area = WorkArea(QRect(at, outer));
    if (area.isEmpty()) return;
    win_->move(KeepInsideWorkArea(QRect(at, outer), area));
}

void DataDock::UnfloatData() {
    Guarded(QStringLiteral("frmMain.UnfloatData"), [&] {
        if (!w_.dataFormFloating()) return;
        ViewSettings& v = w_.viewSettings();
        if (win_) {
            v.windowX = win_->x();
            v.windowY = win_->y();
            SaveSettingInt(kView, QStringLiteral("OknoXpx"), v.windowX);
            SaveSettingInt(kView, QStringLiteral("OknoYpx"), v.windowY);
        }
        w_.dataForm()->setParent(w_.clientArea());
        w_.dataForm()->show();
        w_.SetDataFormPlacement(w_.dataFormPlacement(), false);
        if (win_) {
            win_->hide();
            delete win_;
        }
    });
}

void DataDock::DockDataBack() {
    Guarded(QStringLiteral("frmMain.DockDataBack"), [&] { tmrDock_->start(); });
}

void DataDock::tmrDock_Timer() {
    Guarded(QStringLiteral("frmMain.tmrDock_Timer"), [&] {
        tmrDock_->stop();
        SetDataDock(w_.viewSettings().lastDocked);
    });
}

void DataDock::mnuViewDock_Click(int index) {
    SetDataDock(index);
}

void DataDock::mnuViewVert_Click() {
    ViewSettings& v = w_.viewSettings();
    v.vertical = !v.vertical;
    if (v.placement == PlaceWindow) {
        SetDataDock(PlaceWindow);
    } else {
        w_.UpdateViewMenuChecks();
        SaveSettingFlag(kView, QStringLiteral("Pionowy"), v.vertical);
    }
}

void DataDock::mnuViewSize_Click(int index) {
    ViewSettings& v = w_.viewSettings();
    v.sizeFactor = SizeFactorOfItem(index);
    if (!layout_.Recorded())
        w_.UpdateViewMenuChecks();
    else
        SetDataDock(v.placement);
}

void AttachDataDock(MainHost& w) {
    auto* dock = new DataDock(w);
    w.hooks.recordDataLayout = [dock] { dock->RecordDataLayout(); };
    w.hooks.setDataDock = [dock](int n) { dock->SetDataDock(n); };
    // Closing brings the form back from its own window and keeps that window's position.
    w.hooks.dockDataFormBack = [dock] { dock->UnfloatData(); };
    for (int i = 0; i < 5; ++i) {
        w.Route(QStringLiteral("mnuViewDock_%1").arg(i), [dock, i] { dock->mnuViewDock_Click(i); });
        w.Route(QStringLiteral("mnuViewSize_%1").arg(i), [dock, i] { dock->mnuViewSize_Click(i); });
    }
    w.Route(QStringLiteral("mnuViewVert"), [dock] { dock->mnuViewVert_Click(); });
}

DataDock* MainDataDock(MainHost& w) {
    return w.findChild<DataDock*>(QStringLiteral("dataDock"), Qt::FindDirectChildrenOnly);
}

} // namespace mero
