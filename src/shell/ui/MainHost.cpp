/*
 * MainHost is the main window: it builds the client area from parts the caller supplies, creates
 * menu items that stay disabled until Route gives them a handler, and leaves most work to the
 * hooks it calls. Load runs the start steps once, each guarded on its own. A resize of the client
 * area calls Form_Resize, which places the widgets with ComputeMainLayout. Once Load sets
 * subclassed_, the window's own events and the wheel turns WheelRouter catches go to MainWndProc.
 * Closing and destruction both end in Form_Unload, which runs once unless a failed save makes the
 * user keep the window open.
 */
#include "shell/ui/MainHost.h"

#include "model/Notifier.h"
#include "model/SaveHooks.h"
#include "model/modLog.h"
#include "model/modSafeSave.h"
#include "platform/Process.h"
#include "shell/MainStart.h"
#include "shell/ui/WheelRouter.h"
#include "shell/ui/frmAbout.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

namespace mero {

namespace {

// Fixed pixel sizes, equal to MainLayoutInput's defaults; Load applies them to the widgets, and
// Form_Resize reads the status bar and tools panel heights back from those widgets.
constexpr int kScanListWidth = 190;
constexpr int kToolsPanelHeight = 65;
constexpr int kStatusBarHeight = 22;
constexpr int kDataFormHeight = 140;

// The handler name of a menu item for error reports: "mnuViewDock_3" is "mnuViewDock_Click".
QString HandlerName(const QString& objectName) {
    QString base = objectName;
    const qsizetype us = base.lastIndexOf(QLatin1Char('_'));
    // us > 0 leaves a name starting with '_' whole, and a tail that is not a number is kept: "a_b"
    // gives "frmMain.a_b_Click".
    if (us > 0) {
        bool isIndex = false;
        base.mid(us + 1).toInt(&isIndex);
        if (isIndex) base.truncate(us);
    }
    return QStringLiteral("frmMain.") + base + QStringLiteral("_Click");
}

QFont StatusFont() {
    QFont f = QApplication::font();
    // The families are tried in this order, so the first one installed is used.
    f.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    f.setPointSize(9);
    return f;
}

} // namespace

MainHost::MainHost(const Parts& parts, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("MERO 2.0 - Talwendor"));

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(client_);

    // The parts build their widgets into client_; the window keeps pointers to them under its own
    // member names.
    const Areas areas = parts.createAreas(*this, client_);
    viewer_ = areas.viewer;
    lstPics_ = areas.scanList;
    picTools_ = areas.toolsPanel;
    Picture2_ = areas.viewport;
    status_ = areas.statusBar;
    frmIndeks_ = areas.dataForm;
    indexForm_ = areas.indexForm;
    BuildSavingIndicator();
    {
        // A copy of the current hooks with only savingStarted changed, so the other save hooks are
        // kept; the destructor clears it again.
        SaveHooks save = CurrentSaveHooks();
        save.savingStarted = [this] { ShowSavingIndicator(); };
        SetSaveHooks(save);
    }

    BuildMenus();
    BuildPopupMenu();
    // attach runs after the menus exist, so it can Route their items.
    if (parts.attach) parts.attach(*this);

    tmrLED_ = new QTimer(this);
    tmrLED_->setObjectName(QStringLiteral("tmrLED"));
    // The saving indicator stays lit 500 ms after the latest start of a save, as
    // ShowSavingIndicator restarts this timer.
    tmrLED_->setInterval(500);
    connect(tmrLED_, &QTimer::timeout, this, &MainHost::tmrLED_Timer);
    tmrUpdate_ = new QTimer(this);
    tmrUpdate_->setObjectName(QStringLiteral("tmrUpdate"));
    // Fires once, 3 s after Load starts it, because its handler stops it.
    tmrUpdate_->setInterval(3000);
    connect(tmrUpdate_, &QTimer::timeout, this, &MainHost::tmrUpdate_Timer);

    // Resizes of the client area reach eventFilter, which calls Form_Resize.
    client_->installEventFilter(this);
    // Below the layout's minimum nothing is laid out any more and the data form could be
    // shrunk out of sight: the window goes no smaller.
    client_->setMinimumSize(kMinClientWidth, kMinClientHeight);
    // A wheel turn over any control of the window (a list included) zooms the scan or scrolls
    // the scan list, as over the rest of the window; the controls never see it.
    wheelRouter_ = new WheelRouter(
        [this](QWidget* w) {
            // Nothing is rerouted before Load sets subclassed_. The window itself is left out, as
            // its own filter already gives its events to MainWndProc. The data form is named apart
            // because in its own window its window() is not this one.
            if (!subclassed_ || w == this) return false;
            return w->window() == this || (frmIndeks_ && (w == frmIndeks_ || frmIndeks_->isAncestorOf(w)));
        },
        [this](QWheelEvent* e) { MainWndProc(e); }, this);
    resize(1100, 760);
}

MainHost::~MainHost() {
    // Ended without its window being closed (the event loop was told to quit): the closing
    // steps still run, so the entry being typed is stored.
    askBeforeLosingData_ = false;
    // Form_Unload runs only after Load; when closeEvent already ran it, it returns at once, and
    // with askBeforeLosingData_ cleared no question is asked.
    if (loaded_) Form_Unload();
    SaveHooks save = CurrentSaveHooks();
    // Cleared so a later save does not light the indicator of a destroyed window.
    save.savingStarted = nullptr;
    SetSaveHooks(save);
}

// ---- entry table ----------------------------------------------------------------------------

void MainHost::LoadPics(bool localOnly) {
    mero::LoadPics(state_, localOnly, downloading, loadPicsSteps);
}

void MainHost::BuildSavingIndicator() {
    // The indicator is a child of the viewport, so it shows over the scan; it stays hidden until a
    // save starts.
    shpLED_ = new QLabel(Picture2_);
    shpLED_->setObjectName(QStringLiteral("shpLED"));
    // 12 by 12 pixels; the 6 px border radius set in StyleSavingIndicator makes it a round dot.
    shpLED_->setGeometry(6, 6, 12, 12);
    shpLED_->hide();
    lblSaving_ = new QLabel(QStringLiteral("Zapisywanie..."), Picture2_);
    lblSaving_->setObjectName(QStringLiteral("lblSaving"));
    lblSaving_->hide();
}

void MainHost::StyleSavingIndicator() {
    // Styled when first lit: a style sheet costs the window's start a style of its own per label.
    shpLED_->setStyleSheet(QStringLiteral("background-color: rgb(230, 0, 0); border-radius: 6px;"));
    lblSaving_->setStyleSheet(
        QStringLiteral("background-color: rgb(255, 210, 210); color: black; padding: 1px 4px;"));
    lblSaving_->adjustSize();
    // At x 22, just right of the dot, which ends at x 18.
    lblSaving_->move(22, 3);
}

// ---- menus ----------------------------------------------------------------------------------

QAction* MainHost::AddItem(QMenu* menu, const QString& name, const QString& caption) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    // Items come alive when their handler is routed to them.
    a->setEnabled(false);
    menu->addAction(a);
    // actions_ maps object names to items for action() and Route.
    actions_.insert(name, a);
    return a;
}

void MainHost::BuildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* plik = bar->addMenu(QStringLiteral("Plik"));
    plik->setObjectName(QStringLiteral("mnuPlik"));
    AddItem(plik, QStringLiteral("mnuPlikImport"), QStringLiteral("Import..."));
    AddItem(plik, QStringLiteral("mnuPlikOpcje"), QStringLiteral("Opcje"));
    plik->addSeparator();
    AddItem(plik, QStringLiteral("mnuPlikZamknij"), QStringLiteral("Zamknij"));

    QMenu* skany = bar->addMenu(QStringLiteral("Skany"));
    skany->setObjectName(QStringLiteral("mnuSkany"));
    AddItem(skany, QStringLiteral("mnuSkanyI"), QStringLiteral("Z serwera..."));
    AddItem(skany, QStringLiteral("mnuSkanyD"), QStringLiteral("Z dysku..."));
    AddItem(skany, QStringLiteral("mnuSkanyK"), QStringLiteral("Z katalogu ze skanami (nowa jednostka)..."));
    AddItem(skany, QStringLiteral("mnuSkanyDane"), QStringLiteral("Dane jednostki z dysku..."));
    skany->addSeparator();
    AddItem(skany, QStringLiteral("mnuSkanyUsun"), QStringLiteral("Usuń skany..."));
    AddItem(skany, QStringLiteral("mnuSkanyMiejsce"),
            QStringLiteral("Miejsce na dysku i usuwanie skanów..."));
    skany->addSeparator();
    AddItem(skany, QStringLiteral("mnuPobWznow"), QStringLiteral("Wznów pobierane"));
    AddItem(skany, QStringLiteral("mnuPobWstrz"), QStringLiteral("Wstrzymaj pobieranie"));

    QMenu* tools = bar->addMenu(QStringLiteral("Narzędzia"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    AddItem(tools, QStringLiteral("mnuToolsSearch"), QStringLiteral("Szukaj..."));
    AddItem(tools, QStringLiteral("mnuToolsChecks"), QStringLiteral("Sprawdź indeks..."));
    AddItem(tools, QStringLiteral("mnuToolsChars"), QStringLiteral("Znaki specjalne..."));
    AddItem(tools, QStringLiteral("mnuToolsDict"), QStringLiteral("Słownik autouzupełniania..."));
    AddItem(tools, QStringLiteral("mnuToolsImage"), QStringLiteral("Obraz (jasność, kontrast)..."));
    tools->addSeparator();
    AddItem(tools, QStringLiteral("mnuToolsRotL"), QStringLiteral("Obróć skan w lewo"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    AddItem(tools, QStringLiteral("mnuToolsRotR"), QStringLiteral("Obróć skan w prawo"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    tools->addSeparator();
    QAction* ai = AddItem(tools, QStringLiteral("mnuToolsAi"), QStringLiteral("Odczytaj dane ze skanu (AI)"));
    ai->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    QAction* aiAll =
        AddItem(tools, QStringLiteral("mnuToolsAiAll"), QStringLiteral("Odczytaj wszystkie skany (AI)..."));
    // Shown only once an API key is stored.
    ai->setVisible(false);
    aiAll->setVisible(false);
    tools->addSeparator();
    // Kept for compatibility of the menu's layout; never shown.
    AddItem(tools, QStringLiteral("mnuToolsAnaliza"), QStringLiteral("Analiza i eksport..."))
        ->setVisible(false);
    AddItem(tools, QStringLiteral("mnuToolsExport"), QStringLiteral("Eksport indeksów..."));
    AddItem(tools, QStringLiteral("mnuToolsImport"), QStringLiteral("Import danych do jednostki..."))
        ->setVisible(false);

    QMenu* view = bar->addMenu(QStringLiteral("Widok"));
    view->setObjectName(QStringLiteral("mnuView"));
    const char* docks[] = {"Formularz danych na dole", "Formularz danych na górze",
                           "Formularz danych z lewej", "Formularz danych z prawej",
                           "Formularz danych w osobnym oknie"};
    // Item i matches data form placement i, 4 being the form's own window; UpdateViewMenuChecks
    // checks the one equal to view_.placement.
    for (int i = 0; i < 5; ++i)
        AddItem(view, QStringLiteral("mnuViewDock_%1").arg(i), QString::fromUtf8(docks[i]))
            ->setCheckable(true);
    view->addSeparator();
    AddItem(view, QStringLiteral("mnuViewVert"), QStringLiteral("Pionowy formularz w osobnym oknie"))
        ->setCheckable(true);
    QMenu* size = view->addMenu(QStringLiteral("Wielkość formularza"));
    size->setObjectName(QStringLiteral("mnuViewSizeMenu"));
    // Items 0 to 4 read 100% to 200% in steps of 25, which is a size factor of 1 + 0.25 i.
    for (int i = 0; i < 5; ++i)
        AddItem(size, QStringLiteral("mnuViewSize_%1").arg(i), QStringLiteral("%1%").arg(100 + 25 * i))
            ->setCheckable(true);

    QMenu* help = bar->addMenu(QStringLiteral("Pomoc"));
    help->setObjectName(QStringLiteral("mnuPomoc"));
    AddItem(help, QStringLiteral("mnuPomocAkt"), QStringLiteral("Sprawdź aktualizacje..."));
    help->addSeparator();
    AddItem(help, QStringLiteral("mnuPomocO"), QStringLiteral("O programie"));

    // The window's own items.
    Route(QStringLiteral("mnuPlikZamknij"), [this] { mnuPlikZamknij_Click(); });
    Route(QStringLiteral("mnuPomocO"), [this] { mnuPomocO_Click(); });
}

void MainHost::BuildPopupMenu() {
    mnuPop_ = new QMenu(this);
    mnuPop_->setObjectName(QStringLiteral("mnuPop"));
    AddItem(mnuPop_, QStringLiteral("mnuPoPCenter"), QStringLiteral("Centruj"));
    AddItem(mnuPop_, QStringLiteral("mnuPopRotL"), QStringLiteral("Obróć w lewo"));
    AddItem(mnuPop_, QStringLiteral("mnuPopRotR"), QStringLiteral("Obróć w prawo"));
    mnuPop_->addSeparator();
    AddItem(mnuPop_, QStringLiteral("mnuPopLink"), QStringLiteral("Kopiuj link do schowka"));
    AddItem(mnuPop_, QStringLiteral("mnuPopForumLink"), QStringLiteral("Kopiuj link do schowka (forum)"));
    mnuPop_->addSeparator();
    AddItem(mnuPop_, QStringLiteral("mnuPopMerge"), QStringLiteral("Połącz z kolejnym"))->setCheckable(true);
    mnuPop_->addSeparator();
    AddItem(mnuPop_, QStringLiteral("mnuPopDelete"), QStringLiteral("Usuń plik z dysku.."));
    AddItem(mnuPop_, QStringLiteral("mnuPopSave"), QStringLiteral("Zapisz plik"));
}

void MainHost::Route(const QString& actionName, std::function<void()> handler) {
    QAction* a = action(actionName);
    // An unknown name is ignored and nothing is enabled.
    if (!a) return;
    const QString where = HandlerName(actionName);
    // Drops this window's earlier handler, so a second Route replaces the first instead of running
    // both.
    disconnect(a, &QAction::triggered, this, nullptr);
    connect(a, &QAction::triggered, this, [where, handler = std::move(handler)] {
        // The handler runs inside Guarded under its report name, for example
        // "frmMain.mnuPomocO_Click".
        Guarded(where, [&] {
            if (handler) handler();
        });
    });
    a->setEnabled(true);
}

QAction* MainHost::action(const QString& objectName) const {
    return actions_.value(objectName, nullptr);
}

void MainHost::UpdateViewMenuChecks() {
    for (int i = 0; i < 5; ++i) {
        if (QAction* a = action(QStringLiteral("mnuViewDock_%1").arg(i))) a->setChecked(i == view_.placement);
        if (QAction* a = action(QStringLiteral("mnuViewSize_%1").arg(i)))
            a->setChecked(qAbs(view_.sizeFactor - (1 + 0.25 * i)) < 0.01);
    }
    if (QAction* a = action(QStringLiteral("mnuViewVert"))) a->setChecked(view_.vertical);
}

// ---- start-up -------------------------------------------------------------------------------

void MainHost::RunHook(const std::function<void()>& hook, const char* where) {
    if (!hook) return;
    Guarded(QString::fromLatin1(where), hook);
}

void MainHost::Load() {
    // Runs once; loaded_ also tells the destructor whether Form_Unload is due.
    if (loaded_) return;
    loaded_ = true;
    // Each step on its own: a part that fails to start must not leave the window without its
    // entry table, folders or view settings.
    const char* where = "frmMain.Form_Load";
    // Every step and hook here runs inside Guarded under the one name frmMain.Form_Load.
    auto step = [where](auto&& body) { Guarded(QString::fromLatin1(where), body); };

    // Settings used from the start.
    step([this] {
        user_ = ReadUserSettings();
        if (hooks.protectPassword) hooks.protectPassword(user_);
    });
    RunHook(hooks.readImageSettings, where);

    // The wheel and focus handling of the main window.
    installEventFilter(this);
    // From here the window's own events go to MainWndProc, and WheelRouter starts taking wheel
    // turns.
    subclassed_ = true;

    // -1: no entry is current yet.
    state_.currentEntry = -1;
    state_.table.reset();

    // Fixed geometry in pixels.
    step([this] {
        // Widths are kept; only the data form's height, the tools panel and the scan list width
        // are set.
        frmIndeks_->resize(frmIndeks_->width(), kDataFormHeight);
        picTools_->resize(kScanListWidth, kToolsPanelHeight);
        lstPics_->resize(kScanListWidth, lstPics_->height());
    });
    RunHook(hooks.layoutTools, where);
    step([this] {
        status_->resize(status_->width(), kStatusBarHeight);
        status_->setFont(StatusFont());
    });
    RunHook(hooks.placeFieldSets, where);

    RunHook(hooks.loadDictionaries, where);

    step([] { LogWrite(StartLogLine()); });
    RunHook(hooks.deleteUpdateLeftovers, where);
    step([] { MakeDataFolders(); });

    RunHook(hooks.fillTypeLists, where);
    RunHook(hooks.resetViewer, where);

    step([this] {
        view_ = ReadViewSettings();
        // The form starts docked; its own window opens at the first activation.
        placement_ = view_.placement == 4 ? view_.lastDocked : view_.placement;
        UpdateViewMenuChecks();
    });

    // The next WindowActivate runs Form_Activate once.
    firstActivation_ = true;

    RunHook(hooks.createIconBar, where);
    RunHook(hooks.updateAiUi, where);

    tmrUpdate_->start();
    // Lays out once now with the settings just read, without waiting for the next resize of the
    // client area.
    Form_Resize();
}

void MainHost::Form_Activate() {
    // Cleared first, so an activation while the hooks run does not call this again.
    firstActivation_ = false;
    Guarded(QStringLiteral("frmMain.Form_Activate"), [this] {
        if (hooks.recordDataLayout) hooks.recordDataLayout();
        // setDataDock gets the stored placement, 4 included, not the docked one Load chose for the
        // start.
        if (hooks.setDataDock) hooks.setDataDock(view_.placement);
    });
}

// ---- layout ---------------------------------------------------------------------------------

void MainHost::SetDataFormGeometry(int width, int height) {
    // Zero or less means unset: dataFormWidth and dataFormHeight then give the defaults.
    formWidth_ = width;
    formHeight_ = height;
}

void MainHost::SetDataFormPlacement(int placement, bool floating) {
    placement_ = placement;
    floating_ = floating;
    view_.placement = placement;
    // lastDocked keeps only the sides 0 to 3, so after its own window (4) the form knows where to
    // dock again.
    if (placement >= 0 && placement <= 3) view_.lastDocked = placement;
}

int MainHost::dataFormWidth() const {
    if (formWidth_ > 0) return formWidth_;
    const QScreen* s = screen();
    // Without a screen, 96 dpi is assumed, giving 326.
    return DefaultFormWidth(s ? s->logicalDotsPerInchX() : 96.0);
}

int MainHost::dataFormHeight() const {
    return formHeight_ > 0 ? formHeight_ : kDataFormHeight;
}

void MainHost::Form_Resize() {
    try {
        const QSize client = client_->size();
        // Under 750x500 the widgets keep their last geometry.
        if (!LayoutFits(client.width(), client.height())) return;
        MainLayoutInput in;
        in.clientWidth = client.width();
        in.clientHeight = client.height();
        // The status bar and tools panel heights come from the widgets, as Load set them.
        in.statusBarHeight = status_->height();
        in.toolsPanelHeight = picTools_->height();
        in.scanListWidth = kScanListWidth;
        in.placement = placement_;
        in.floating = floating_;
        in.formHeight = dataFormHeight();
        in.formWidth = dataFormWidth();
        const MainLayoutResult r = ComputeMainLayout(in);
        QWidget* placed = dataForm();
        // The form is placed only when docked and still a child of the client area; in its own
        // window it keeps its geometry.
        if (!floating_ && placed->parentWidget() == client_) placed->setGeometry(r.dataForm);
        lstPics_->setGeometry(r.scanList);
        Picture2_->setGeometry(r.viewer);
        // The icon bar is placed after the viewer and before the tools panel.
        if (hooks.placeIconBar) hooks.placeIconBar();
        picTools_->setGeometry(r.toolsPanel);
        status_->setGeometry(r.statusBar);
        status_->update();
        if (hooks.redrawStatusBar) hooks.redrawStatusBar();
        if (hooks.repaintViewer)
            hooks.repaintViewer();
        else
            Picture2_->update();
    } catch (...) {
        // Any exception is reported and logged here, so none leaves the resize handling.
        const MeroError e = CurrentError();
        ShowHandlerError(QStringLiteral("Form_Resize"), e);
        WriteLayoutLog(e);
    }
}

// ---- events ---------------------------------------------------------------------------------

bool MainHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) {
        Form_Resize();
        // false: the client area still handles its own resize.
        return false;
    }
    // Every event of the window goes through MainWndProc while subclassed_ is set; MainWndProc
    // returns false on each path, so none is consumed.
    if (watched == this && subclassed_) return MainWndProc(event);
    return QMainWindow::eventFilter(watched, event);
}

bool MainHost::MainWndProc(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        // firstActivation_ is set by Load, so this runs once after it.
        if (firstActivation_) Form_Activate();
        // With the form in its own window, coming back to the main window puts the keyboard
        // on the viewer rather than on a box hidden in the other window.
        if (floating_) {
            QWidget* f = QApplication::focusWidget();
            // Focus already inside the main window is left where it is.
            if (!f || (f != this && !isAncestorOf(f))) Picture2_->setFocus();
        }
        return false;
    case QEvent::FocusIn:
        // With the form floating, the window never keeps focus itself; it goes to the viewer.
        if (floating_) Picture2_->setFocus();
        return false;
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(event);
        // Only the vertical turn counts: two touch pad steps of 60 give 0 and then 1 notch, and a
        // turn of 300 gives 2 and keeps 60.
        const int notches = wheel_.add(we->angleDelta().y());
        // The remainder is kept even when no hook is set.
        if (notches != 0 && hooks.onMouseWheel) {
            try {
                hooks.onMouseWheel(notches, we->globalPosition().toPoint());
            } catch (...) {
                // A failing wheel hook is shown as a critical message instead of leaving the event
                // handling.
                Notify(CurrentError().description, QString(), Notifier::Icon::Critical);
            }
        }
        return false;
    }
    default:
        return false;
    }
}

// ---- timers ---------------------------------------------------------------------------------

void MainHost::ShowSavingIndicator() {
    // An empty style sheet means the indicator has not been styled yet.
    if (lblSaving_->styleSheet().isEmpty()) StyleSavingIndicator();
    shpLED_->show();
    shpLED_->raise();
    lblSaving_->show();
    lblSaving_->raise();
    // start() restarts a running timer, so the 500 ms count from the latest save.
    tmrLED_->start();
}

void MainHost::tmrLED_Timer() {
    Guarded(QStringLiteral("frmMain.tmrLED_Timer"), [this] {
        // Stopped so it does not fire again; the next save starts it afresh.
        tmrLED_->stop();
        shpLED_->hide();
        lblSaving_->hide();
    });
}

void MainHost::tmrUpdate_Timer() {
    Guarded(QStringLiteral("frmMain.tmrUpdate_Timer"), [this] {
        tmrUpdate_->stop();
        // Update leftovers are thus removed twice: during Load and again 3 s later.
        if (hooks.deleteUpdateLeftovers) hooks.deleteUpdateLeftovers();
    });
}

// ---- menu handlers of the window ------------------------------------------------------------

void MainHost::mnuPlikZamknij_Click() {
    // close() sends the close event, so Form_Unload decides whether the window really closes.
    Guarded(QStringLiteral("frmMain.mnuPlikZamknij_Click"), [this] { close(); });
}

void MainHost::mnuPomocO_Click() {
    Guarded(QStringLiteral("frmMain.mnuPomocO_Click"), [this] {
        frmAbout about(this);
        // Modal: returns when the dialog is closed.
        about.exec();
    });
}

// ---- closing --------------------------------------------------------------------------------

void MainHost::closeEvent(QCloseEvent* event) {
    if (!Form_Unload()) {
        // Ignored: the user chose to keep the window open after a failed save.
        event->ignore();
        return;
    }
    event->accept();
}

bool MainHost::KeepOpenAfterFailedSave(int failuresBefore) {
    // Compares the count taken before storeBoxes with the count now: a change means a save failed
    // meanwhile.
    const bool failed = SafeSaveFailureCount() != failuresBefore;
    // Without the hook, no unconverted ages are counted.
    const int ages = hooks.unconvertedAges ? hooks.unconvertedAges() : 0;
    // Nothing is asked when asking is turned off, as in the destructor, or when everything was
    // saved and converted.
    if (!askBeforeLosingData_ || (!failed && ages == 0)) return false;
    QString text;
    if (failed)
        text += QStringLiteral("Nie udało się zapisać danych (szczegóły w ") +
                QString::fromLatin1(kLogFileName) + QStringLiteral(").\r\n");
    if (ages > 0)
        text += QStringLiteral("Rok urodzenia wpisany we wpisie bez roku nie został przeliczony na wiek "
                               "(wpisów: ") +
                QString::number(ages) + QStringLiteral(").\r\n");
    text += QStringLiteral("Po zamknięciu programu to, co nie zostało zapisane, przepadnie.\r\n\r\n"
                           "Czy zostawić program otwarty?");
    const Notifier::Answer answer = CurrentNotifier().Show(text, QStringLiteral("MERO"),
                                                           Notifier::Icon::Warning, Notifier::Buttons::YesNo);
    // Any answer but Yes lets the window close.
    if (answer != Notifier::Answer::Yes) return false;
    // Back to work: the window is the user's again, as before the closing began.
    unloaded_ = false;
    closing_ = false;
    installEventFilter(this);
    // The flags and the window's own filter return, so a later close runs every closing step
    // again.
    subclassed_ = true;
    return true;
}

bool MainHost::Form_Unload() {
    // Runs once: after closeEvent, the destructor's call returns at once.
    if (unloaded_) return true;
    unloaded_ = true;
    closing_ = true;
    const char* where = "frmMain.Form_Unload";
    // Each step on its own: a failing step must not keep the typed entry from being saved.
    RunHook(hooks.stopAiBatch, where);
    RunHook(hooks.dockDataFormBack, where);
    RunHook(hooks.stopDownload, where);
    RunHook(hooks.saveImageSettings, where);
    Guarded(QString::fromLatin1(where), [this] {
        tmrLED_->stop();
        tmrUpdate_->stop();
        // Every other visible top-level window is closed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible()) w->close();
    });
    if (subclassed_) {
        // From now on MainWndProc no longer sees the window's events, and WheelRouter stops
        // rerouting.
        removeEventFilter(this);
        subclassed_ = false;
    }
    // Taken just before storeBoxes; KeepOpenAfterFailedSave compares it with the count after.
    const int failuresBefore = SafeSaveFailureCount();
    RunHook(hooks.storeBoxes, where);
    if (KeepOpenAfterFailedSave(failuresBefore)) return false;
    Guarded(QString::fromLatin1(where), [this] {
        // Cleared before the hook runs, so the restart is asked for only once.
        if (pendingRestart_.isEmpty()) return;
        const QString path = pendingRestart_;
        pendingRestart_.clear();
        LogWrite(QStringLiteral("Ponowne uruchomienie: ") + path);
        if (hooks.restartAfterUpdate) hooks.restartAfterUpdate(path);
    });
    return true;
}

} // namespace mero
