#pragma once

#include "model/EntryTable.h"

#include <QObject>
#include <QPoint>
#include <functional>

class QAction;
class QMenu;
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
};

// The scan viewing part of the main window: the scan list with the tools panel, the viewport,
// the status bar and the viewer's context menu, working on the program-wide entry table.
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
    QMenu* ContextMenu() const { return menu_; }

    // Context menu items ("Połącz z kolejnym", "Usuń plik z dysku..", "Zapisz plik" are handled
    // by other parts; scan switching keeps the first one's state) and the tool menu's rotations.
    QAction* mnuPoPCenter = nullptr;
    QAction* mnuPopRotL = nullptr;
    QAction* mnuPopRotR = nullptr;
    QAction* mnuPopLink = nullptr;
    QAction* mnuPopForumLink = nullptr;
    QAction* mnuPopMerge = nullptr;
    QAction* mnuPopDelete = nullptr;
    QAction* mnuPopSave = nullptr;
    QAction* mnuToolsRotL = nullptr;
    QAction* mnuToolsRotR = nullptr;

    // Fills the scan list from the entry table (entries 1 in table order) and, with
    // `selectCurrent`, selects the current entry's scan, which shows it.
    void ListPics(bool selectCurrent);
    // Recounts each scan's entries and file presence, and the progress label.
    void RefreshScanList();
    // The scan list's click: switch to the selected scan.
    void SwitchScan();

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
    // After a change of the viewport's size: the current view again, or the current scan.
    void OnViewportResized();

private:
    void ShowContextMenu(QPoint globalPos);

    IndexState& state_;
    ScanView* view_ = nullptr;
    ScanList* list_ = nullptr;
    ScanViewport* viewport_ = nullptr;
    ToolsPanel* tools_ = nullptr;
    MainStatusBar* status_ = nullptr;
    QMenu* menu_ = nullptr;
};

} // namespace mero
