#pragma once

#include "model/EntryTable.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <functional>

class QWidget;

namespace mero {

class MainStatusBar;
class ScanList;
class ScanView;
class ScanViewport;
class ToolsPanel;

// Steps of scan switching and of the viewer's commands that belong to other parts of the main
// window (the data form, its keyboard handling and the portal). Each is optional: until a part
// is connected its step is skipped.
struct ViewerHooks {
    // Stores the form into the entry and saves the changed units' index files.
    std::function<void(int entry)> storeBoxes;
    // Fills the form from the entry.
    std::function<void(int entry)> updateBoxes;
    // The data box that last had the focus: forgotten on every scan switch, refocused after a drag.
    std::function<void()> forgetLastDataBox;
    std::function<void()> focusLastDataBox;
    // The form's previous-entry button.
    std::function<void(bool enabled)> setPrevEntryEnabled;
    // The scan's address on the portal (empty, after telling the user why, when it has none)
    // and the portal's host for the forum link.
    std::function<QString(const IndexEntry& e)> scanWebAddress;
    std::function<QString()> portalHost;
    // Whether the data form lives in its own window (Shift+Up/Down then leave the focus alone).
    std::function<bool()> dataFormFloating;
    // A pointer move over the viewport clears the enhancement icon bar's highlight.
    std::function<void()> pointerOverViewport;
    // The context menu item "Połącz z kolejnym": whether it can be used and its check mark.
    std::function<void(bool enabled, bool checked)> setMergeItem;
    // The viewer's context menu at a screen position.
    std::function<void(QPoint screenPos)> showContextMenu;
    // The AI values nobody has checked yet, per ScanIdentity, for the scan list.
    std::function<QHash<QString, int>()> aiUncheckedPerScan;
};

// The scan viewing part of the main window: the scan list with the tools panel, the viewport
// and the status bar, working on the program-wide entry table. The menus that reach it belong
// to the main window, which routes their items to the commands below.
class Viewer : public QObject {
    Q_OBJECT
public:
    // The widgets are created as children of `host`; the main window places them.
    Viewer(IndexState& state, QWidget* host);
    ~Viewer() override;

    ViewerHooks hooks;

    ScanList* List() const { return list_; }
    ScanViewport* Viewport() const { return viewport_; }
    ToolsPanel* Tools() const { return tools_; }
    MainStatusBar* StatusBar() const { return status_; }
    ScanView& View() const { return *view_; }
    // Fills the scan list from the entry table (entries 1 in table order) and, with
    // `selectCurrent`, selects the current entry's scan, which shows it.
    void ListPics(bool selectCurrent);
    // Recounts each scan's entries and file presence, and the progress label.
    void RefreshScanList();
    // The scan list's click: switch to the selected scan.
    void SwitchScan();

    // Shows the scan of an entry; the scan list's row, the scan number, "Sygnatura", the
    // status bar's position and "Połącz z kolejnym" follow it, whoever asked for it.
    bool ShowScan(int index);
    bool ScanLoaded() const;
    // The rotation stored for the current entry's scan, 0 when none.
    int CurrentRotation() const;
    void RotateScan(int turn);
    void CenterView();
    void ZoomIn();
    void ZoomOut();
    void FitView();
    // Ctrl+PageUp / Ctrl+PageDown: two tenths about the centre.
    void ZoomByKeys(int steps);
    // Ctrl+arrows: pan by (dx, dy) for good.
    void PanByKeys(int dx, int dy);
    // The main window's wheel handler: whole notches at a screen position.
    void OnMouseWheel(int notches, QPoint screenPos);
    void CopyLink(bool forum);

    void GoFirstScan();
    void GoPrevScan();
    void GoNextScan();
    void GoLastScan();
    // Shift+Up / Shift+Down.
    void PrevScanByKey();
    void NextScanByKey();

    void SetStatusText(const QString& text);
    void RefreshStatusBar();
    void NoteSaved();
    // The viewer's part of the window's layout: the current view again, or the current scan.
    void RepaintViewer();
    // At start: no drag, the centre of the image, no scan loaded.
    void ResetViewer();

private:
    void FollowShownScan(int index);

    IndexState& state_;
    ScanView* view_ = nullptr;
    ScanList* list_ = nullptr;
    ScanViewport* viewport_ = nullptr;
    ToolsPanel* tools_ = nullptr;
    MainStatusBar* status_ = nullptr;
};

} // namespace mero
