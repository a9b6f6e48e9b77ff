#pragma once

#include "form/ui/DataFormHost.h"
#include "form/ui/DataFormLayout.h"
#include "form/ui/DataWindow.h"

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

class QTimer;

namespace mero {

class MainHost;

// Where the data form lives: docked at a side of the main window or in its own window, laid
// out horizontally or vertically and enlarged by the size factor. The View menu, the first
// activation of the main window and the deferred docking timer all go through SetDataDock.
class DataDock : public QObject {
    Q_OBJECT
public:
    explicit DataDock(MainHost& w);
    ~DataDock() override;

    // First activation: the designed geometry of the form, recorded once.
    void RecordDataLayout();
    // Applies placement n (0 bottom, 1 top, 2 left, 3 right, 4 own window).
    void SetDataDock(int n);
    // Scales and lays the form out for the placement and factor in force.
    void ApplyDataLayout();
    void FloatData();
    void UnfloatData();
    void FitDataWin();
    // Docks the form back at the last docked place, on the next tick of tmrDock.
    void DockDataBack();

    // The View menu.
    void mnuViewDock_Click(int index);
    void mnuViewVert_Click();
    void mnuViewSize_Click(int index);

    DataFormLayout& Layout() { return layout_; }
    DataWindow* Window() const { return win_; }
    DataFormHost* Host() const { return host_; }
    QTimer* DockTimer() const { return tmrDock_; }
    // The size the form needs in its current layout, pixels.
    QSize FormSize() const { return formSize_; }

private:
    void tmrDock_Timer();
    // The box of the form that has the keyboard (or had it last), and giving it back after
    // the form moved.
    QWidget* BoxWithFocus() const;
    void GiveFocusBack(QWidget* box);
    // Moves the separate window so that it lies inside the work area of its screen.
    void KeepInside(QPoint at);
    // The separate window's frame as the window manager draws it (none before it is framed),
    // and the work area of the screen a window with the outer rectangle `outer` lands on.
    QMargins FrameMargins() const;
    // Whether the window manager has framed the separate window.
    bool Framed() const;
    // Looks for the frame after the window was shown, for a few seconds at most.
    void WatchFrame();
    QRect WorkArea(const QRect& outer) const;
    void SaveViewSettings();
    // The main window goes no smaller than the docked form needs to show whole, as far as the
    // screen allows.
    void KeepFormInWindow();

    MainHost& w_;
    DataFormLayout layout_;
    QPointer<DataWindow> win_;
    DataFormHost* host_ = nullptr;
    QTimer* frameWatch_ = nullptr;
    int frameTicks_ = 0;
    static constexpr int kFrameTicks = 60;
    QTimer* tmrDock_ = nullptr;
    QSize formSize_;
};

// Joins the data form's placement to the main window: the first-activation and closing hooks
// and the items of the "Widok" menu.
void AttachDataDock(MainHost& w);
// The placement part joined to the window, or nullptr.
DataDock* MainDataDock(MainHost& w);

} // namespace mero
