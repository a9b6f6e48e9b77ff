#pragma once

#include "model/EntryTable.h"
#include "model/LoadPics.h"
#include "model/LoginValues.h"
#include "platform/SettingsStore.h"
#include "shell/MainLayout.h"
#include "shell/WheelAccumulator.h"

#include <QHash>
#include <QMainWindow>
#include <QPoint>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTimer;

namespace mero {

class DataForm;
class Viewer;
class WheelRouter;

// The main window as the host of the program's parts: the scan list with the tools panel
// under it, the scan viewer, the data form and the status bar, the menus, and the run of the
// program from start to close. It knows the parts shown in it only by name: they are made
// by the composition of the program through Parts, and join through Route and the hooks.
class MainHost : public QMainWindow {
    Q_OBJECT

public:
    // The areas the window shows, each a child of the client area with the area's objectName.
    struct Areas {
        Viewer* viewer = nullptr; // the scan list, tools panel, viewer and status bar as one part
        QWidget* scanList = nullptr;
        QWidget* toolsPanel = nullptr;
        QWidget* viewport = nullptr;
        QWidget* statusBar = nullptr;
        QWidget* dataForm = nullptr;
        DataForm* indexForm = nullptr; // the same data form
    };
    // How the composition builds the window: first the areas (in the client area), then, once
    // the menus exist, the parts joined to them.
    struct Parts {
        std::function<Areas(MainHost&, QWidget* client)> createAreas;
        std::function<void(MainHost&)> attach;
    };

    explicit MainHost(const Parts& parts, QWidget* parent = nullptr);
    ~MainHost() override;

    // Runs the start-up steps (settings, blank entry, fixed geometry, start log line,
    // folders, view settings, timers). Call once, after the hooks are set, before show().
    void Load();

    // Work done by other parts of the program. An empty hook is skipped.
    struct Hooks {
        // Start-up.
        std::function<void()> readImageSettings;            // the "Obraz" group
        std::function<void(UserSettings&)> protectPassword; // a stored password not yet protected
        std::function<void()> layoutTools;                  // buttons of the tools panel
        std::function<void()> placeFieldSets;               // the five field-set frames of the form
        std::function<void()> loadDictionaries;             // dictionaries and the language box
        std::function<void()> deleteUpdateLeftovers;        // at start and by tmrUpdate
        std::function<void()> fillTypeLists;                // type list and age-unit boxes
        std::function<void()> resetViewer;                  // no drag, centre 0.5/0.5, no scan
        std::function<void()> createIconBar;                // enhancement icon bar on the viewer
        std::function<void()> updateAiUi;                   // visibility of the AI items
        // First activation: record the form's designed layout, then apply the placement.
        std::function<void()> recordDataLayout;
        std::function<void(int)> setDataDock;
        // Resize.
        std::function<void()> placeIconBar;
        std::function<void()> redrawStatusBar;
        std::function<void()> repaintViewer;
        // Whole wheel notches and the pointer's screen position.
        std::function<void(int, QPoint)> onMouseWheel;
        // Closing, in this order.
        std::function<void()> stopAiBatch;
        std::function<void()> dockDataFormBack;
        std::function<void()> stopDownload;
        std::function<void()> saveImageSettings;
        std::function<void()> storeBoxes;
        // Entries whose typed year of birth is not yet turned into an age (asked about on close).
        std::function<int()> unconvertedAges;
        // Starts the program file left by the self-update (SetPendingRestart).
        std::function<void(const QString&)> restartAfterUpdate;
    };
    Hooks hooks;

    // Connects a menu item (by objectName) to its handler and enables it. Errors escaping the
    // handler are reported under "frmMain." + the item's handler name.
    void Route(const QString& actionName, std::function<void()> handler);
    QAction* action(const QString& objectName) const;
    QMenu* popupMenu() const { return mnuPop_; }

    // The program-wide entries and the current entry.
    IndexState& indexState() { return state_; }
    const UserSettings& userSettings() const { return user_; }
    UserSettings& userSettings() { return user_; }
    // Who is logged in to the indexing server, for the rest of the run.
    LoginValues& loginValues() { return login_; }
    ViewSettings& viewSettings() { return view_; }

    // The child areas.
    QWidget* scanList() const { return lstPics_; }
    QWidget* toolsPanel() const { return picTools_; }
    QWidget* viewer() const { return Picture2_; }
    QWidget* mainStatus() const { return status_; }
    // The data form as it is placed: the widget that holds it, or the form itself.
    QWidget* dataForm() const { return formHost_ ? formHost_ : frmIndeks_; }
    void SetDataFormHost(QWidget* host) { formHost_ = host; }
    DataForm* indexForm() const { return indexForm_; }
    QWidget* clientArea() const { return client_; }
    // The scan list, tools panel, viewer and status bar as one part.
    Viewer* scanViewer() const { return viewer_; }

    // The data form's docking as its own layout decides it. A size of 0 means "not set yet"
    // (140 high, 4800/1440 inch + 6 wide). The placement (0..4) also becomes the view setting in
    // force and, when docked, the last docked place.
    void SetDataFormGeometry(int width, int height);
    void SetDataFormPlacement(int placement, bool floating);
    bool dataFormFloating() const { return floating_; }
    int dataFormPlacement() const { return placement_; }
    int dataFormWidth() const;
    int dataFormHeight() const;

    // Takes a newly filled entry table into use: the form's selectors back to their start, the
    // scan list filled with the first scan shown and bound to the form, the unit controls
    // enabled; unless `localOnly`, the download loop then fetches the missing scans. The
    // steps that belong to other parts (scan list, dictionary language, download) are set
    // in loadPicsSteps by those parts.
    void LoadPics(bool localOnly);
    LoadPicsSteps loadPicsSteps;
    // True while the download loop may run.
    bool downloading = false;

    // Lays the window out again (the resize routine).
    void Form_Resize();
    // The red lamp and "Zapisywanie..." on the viewer, hidden again by tmrLED.
    void ShowSavingIndicator();
    // The program file to start when the window closes (set by the self-update).
    void SetPendingRestart(const QString& programPath) { pendingRestart_ = programPath; }
    QString pendingRestart() const { return pendingRestart_; }
    bool isClosing() const { return closing_; }
    // The closing asks whether to keep the program open when what was typed could not be
    // saved; not when the system ends the program.
    void EndWithoutQuestions() { askBeforeLosingData_ = false; }

    // View menu checks after the current placement, vertical flag and size factor.
    void UpdateViewMenuChecks();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildPopupMenu();
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption);
    void BuildSavingIndicator();
    void StyleSavingIndicator();

    bool MainWndProc(QEvent* event);
    void Form_Activate();
    // False when the user keeps the program open because the data could not be saved.
    bool Form_Unload();
    bool KeepOpenAfterFailedSave(int failuresBefore);
    void mnuPlikZamknij_Click();
    void mnuPomocO_Click();
    void tmrLED_Timer();
    void tmrUpdate_Timer();
    void RunHook(const std::function<void()>& hook, const char* where);

    IndexState state_;
    UserSettings user_;
    LoginValues login_;
    ViewSettings view_;
    WheelAccumulator wheel_;

    QWidget* client_ = nullptr;
    Viewer* viewer_ = nullptr;
    QWidget* lstPics_ = nullptr;
    QWidget* picTools_ = nullptr;
    QWidget* Picture2_ = nullptr;
    QWidget* status_ = nullptr;
    QWidget* frmIndeks_ = nullptr;
    QWidget* formHost_ = nullptr;
    DataForm* indexForm_ = nullptr;
    QLabel* shpLED_ = nullptr;
    QLabel* lblSaving_ = nullptr;
    QMenu* mnuPop_ = nullptr;
    QTimer* tmrLED_ = nullptr;
    QTimer* tmrUpdate_ = nullptr;
    QHash<QString, QAction*> actions_;

    int placement_ = 0;
    bool floating_ = false;
    int formWidth_ = 0;
    int formHeight_ = 0;

    bool loaded_ = false;
    bool closing_ = false;
    bool unloaded_ = false;
    bool firstActivation_ = false;
    bool subclassed_ = false;
    QString pendingRestart_;
    bool askBeforeLosingData_ = true;
    WheelRouter* wheelRouter_ = nullptr;
};

} // namespace mero
