/*
 * A window that leads the user from an archive in the built-in table, through a fonds and a series
 * fetched from the server, to a set of units, then builds an entry table for the selected units
 * and hands it to the main window. Each choice posts a blocking catalogue request through
 * CatalogueRequest, and each combo handler first empties every list below it together with its
 * backing list (fonds_, series_, units_). listed_ maps combo items back to table rows, while
 * selected_ keeps the chosen row across refilters. The main window stays disabled while this
 * window is open, and download_ lets closeEvent stop a running download.
 */
#include "localunit/ui/frmSelect.h"

#include "localunit/ScanDownload.h"
#include "model/ArchiveTable.h"
#include "model/EntryTable.h"
#include "model/Notifier.h"
#include "model/modLog.h"
#include "net/ArchiveFilter.h"
#include "net/Login.h"
#include "net/WinInetModule.h"
#include "net/ui/ProgressStripBox.h"
#include "net/ui/frmLogin.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace mero {

namespace {

// Section and key under which cmbArch_Click saves the last chosen archive code and showEvent reads
// it back.
const QString kSection = QStringLiteral("Pobieranie");
const QString kArchiveKey = QStringLiteral("Archiwum");
// Server path that every catalogue request in this window posts to, at each level of the choice.
const QString kSources = QStringLiteral("mero/sources.php");

// Where the busy animation stands beside the list being filled.
constexpr int kAnimArchive = 32, kAnimFonds = 80, kAnimSeries = 123, kAnimDownload = 155;

QLabel* Caption(const QString& text, const QRect& geo, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(geo);
    return l;
}

// Sets the object name and geometry and returns the same widget, so a control is built, named and
// placed in one expression; the empty geometry Caption gets is replaced here.
template <typename W> W* Named(W* w, const char* name, const QRect& geo) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(geo);
    return w;
}

} // namespace

frmSelect::frmSelect(IndexState& state, LoginValues& login, UserSettings& user, QWidget* mainWindow,
                     std::function<void()> openTable)
    : QWidget(mainWindow, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      state_(state), login_(login), user_(user), main_(mainWindow), openTable_(std::move(openTable)) {
    setObjectName(QStringLiteral("frmSelect"));
    setWindowTitle(QStringLiteral("MERO - pobieranie z serwera"));
    setFixedSize(560, 452);

    lblArch = Named(Caption(QStringLiteral("Archiwum:"), {}, this), "lblArch", {10, 10, 80, 20});
    txtArchFilter = Named(new QLineEdit(this), "txtArchFilter", {96, 8, 400, 22});
    txtArchFilter->setToolTip(QStringLiteral(
        "Wpisz fragment nazwy, miejscowość albo numer archiwum; Enter wybiera pierwsze pasujące"));
    // Routed through eventFilter so Enter and Down act on the archive combo instead of reaching
    // the window.
    txtArchFilter->installEventFilter(this);
    cmbArch = Named(new QComboBox(this), "cmbArch", {96, 38, 400, 24});
    cmbArch->setMaxVisibleItems(20);
    lblZespol = Named(Caption(QStringLiteral("Zespół:"), {}, this), "lblZespol", {10, 84, 80, 20});
    cmbZespol = Named(new QComboBox(this), "cmbZespol", {96, 82, 400, 24});
    lblSeria = Named(Caption(QStringLiteral("Seria:"), {}, this), "lblSeria", {10, 127, 80, 20});
    cmbSeria = Named(new QComboBox(this), "cmbSeria", {96, 125, 400, 24});
    lblJedn = Named(Caption(QStringLiteral("Jednostki:"), {}, this), "lblJedn", {10, 160, 80, 20});
    lstJedn = Named(new QListWidget(this), "lstJedn", {96, 158, 400, 200});
    lstJedn->setSelectionMode(QAbstractItemView::ExtendedSelection);
    chkRem =
        Named(new QCheckBox(QStringLiteral("Usuń wcześniej pobraną jednostkę (jeśli takie istnieją)"), this),
              "chkRem", {96, 364, 420, 22});
    cmdAdd = Named(new QPushButton(QStringLiteral("Pobierz"), this), "cmdAdd", {396, 392, 100, 28});
    cmdAdd->setDefault(true);
    cmdAdd->setAutoDefault(true);
    // Starts at the archive row; CatalogueRequest and cmdAdd_Click move it vertically to the list
    // being filled.
    picAnim = Named(new QLabel(this), "picAnim", {506, kAnimArchive, 35, 35});
    picAnim->hide();
    // Kept hidden: it only holds the critical icon that ShowError copies into picAnim.
    picError = Named(new QLabel(this), "picError", {0, 0, 32, 32});
    picError->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    picError->hide();
    picStatus = Named(new ProgressStripBox(this), "picStatus", {0, 430, 560, 22});

    // Opening: the table with nothing selected, every archive listed, no fonds.
    for (int r = 0; r < BuiltInArchives().size(); ++r) {
        cmbArch->addItem(ArchiveDisplayText(r));
        listed_.append(r);
    }
    // Nothing chosen at start, so the index -1 guard in cmbArch_Click keeps the server from being
    // asked until an archive is picked or showEvent restores the last one.
    cmbArch->setCurrentIndex(-1);
    for (QComboBox* c : {cmbZespol, cmbSeria})
        ClearList(c);
    cmbZespol->setEnabled(false);
    cmbSeria->setEnabled(false);
    lstJedn->setEnabled(false);
    cmdAdd->setEnabled(false);

    // Each handler runs inside Guarded under a name of the form form.control_Event.
    auto guarded = [](const char* where, auto body) {
        return [where, body] { Guarded(QString::fromLatin1(where), body); };
    };
    connect(txtArchFilter, &QLineEdit::textChanged, this,
            guarded("frmSelect.txtArchFilter_Change", [this] { txtArchFilter_Change(); }));
    // currentIndexChanged also fires on changes made in code (restoring the last archive, Enter in
    // the filter, refiltering), which is why refilling_ exists; the lower combos use activated, so
    // only the user's own pick asks the server.
    connect(cmbArch, &QComboBox::currentIndexChanged, this,
            guarded("frmSelect.cmbArch_Click", [this] { cmbArch_Click(); }));
    connect(cmbZespol, &QComboBox::activated, this,
            guarded("frmSelect.cmbZespol_Click", [this] { cmbZespol_Click(); }));
    connect(cmbSeria, &QComboBox::activated, this,
            guarded("frmSelect.cmbSeria_Click", [this] { cmbSeria_Click(); }));
    connect(lstJedn, &QListWidget::itemSelectionChanged, this,
            guarded("frmSelect.lstJedn_Click", [this] { lstJedn_Click(); }));
    connect(cmdAdd, &QPushButton::clicked, this,
            guarded("frmSelect.cmdAdd_Click", [this] { cmdAdd_Click(); }));
}

frmSelect::~frmSelect() = default;

void frmSelect::Open() {
    if (!login_.LoggedIn()) {
        frmLogin login(login_, user_, main_);
        // Without an accepted login the window is not shown and the main window stays enabled.
        if (login.exec() != QDialog::Accepted) return;
    }
    // Disabling the main window makes this window act as modal; closeEvent or cmdAdd_Click enables
    // it again.
    if (main_) main_->setEnabled(false);
    setEnabled(true);
    show();
    raise();
    activateWindow();
}

void frmSelect::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The restore runs only on the first show, so showing the window again keeps the current
    // choice.
    if (activated_) return;
    activated_ = true;
    // The hint stays visible while the box has the focus and is empty.
    txtArchFilter->setPlaceholderText(QStringLiteral("szukaj: nazwa, miejscowość albo numer"));
    const QString last = GetSetting(kSection, kArchiveKey);
    if (last.isEmpty()) return;
    // The saved code is looked up in the table and then in listed_, since a filter may hide it; if
    // either lookup fails nothing is selected. Selecting an item fires cmbArch_Click, which asks
    // for the fonds at once.
    const int row = BuiltInArchiveIndex(last);
    const int item = listed_.indexOf(row);
    if (row >= 0 && item >= 0) cmbArch->setCurrentIndex(item);
}

void frmSelect::closeEvent(QCloseEvent* event) {
    if (download_) {
        // "Pobierz" is still reading the portal: closing stops it. The window goes now; the main
        // window comes back once the step has ended, with what was open before.
        download_->Stop();
        QWidget::closeEvent(event);
        return;
    }
    // Refused while the server is being asked: the answer still has to land somewhere. When
    // the program is closing, the request has been stopped and the window goes.
    if (IsBusy() && !RequestsStopped()) {
        event->ignore();
        return;
    }
    LeaveToMainWindow();
    QWidget::closeEvent(event);
}

void frmSelect::LeaveToMainWindow() {
    if (main_) main_->setEnabled(true);
}

// Both keys are consumed even when the combo is empty; all other keys reach the line edit.
bool frmSelect::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtArchFilter && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Swallowed: no default button.
            if (cmbArch->count() > 0) cmbArch->setCurrentIndex(0);
            return true;
        }
        if (key->key() == Qt::Key_Down) {
            if (cmbArch->count() > 0) {
                cmbArch->setFocus();
                cmbArch->showPopup();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Rebuilds the combo from the filter result. keep is the new position of selected_, e.g. selected_
// 7 and rows {3, 7, 9} give keep 1; if the filter hides it, index -1 blanks the combo while
// selected_ and the lists below keep their values.
void frmSelect::txtArchFilter_Change() {
    const QList<int> rows = FilterArchives(txtArchFilter->text());
    // Blocks cmbArch_Click while clear, addItem and setCurrentIndex move the index, so no request
    // is sent for a row the list merely passes through.
    refilling_ = true;
    cmbArch->clear();
    listed_.clear();
    int keep = -1;
    for (int r : rows) {
        if (r == selected_) keep = int(listed_.size());
        cmbArch->addItem(ArchiveDisplayText(r));
        listed_.append(r);
    }
    cmbArch->setCurrentIndex(keep);
    refilling_ = false;
}

// Blocks until ServerPost returns; callers treat an empty answer as nothing to show.
QString frmSelect::CatalogueRequest(const QString& path, const QString& body, int animTop) {
    picAnim->move(picAnim->x(), animTop);
    BusyStart(picAnim);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString answer = Utf8FromByteText(ServerPost(path, body));
    QApplication::restoreOverrideCursor();
    BusyStop();
    return answer;
}

void frmSelect::ClearList(QComboBox* list) {
    list->clear();
    list->setCurrentIndex(-1);
}

void frmSelect::ShowError() {
    // The error icon takes the animation's place at the height it was last moved to, so it appears
    // beside the list whose request failed.
    picAnim->setPixmap(picError->pixmap());
    picAnim->show();
    Notify(QStringLiteral("Błąd połączenia z serwerem"), QStringLiteral("MERO"), Notifier::Icon::Critical);
}

bool frmSelect::FillCodeList(QComboBox* list, QList<CodePair>& pairs, const QString& answer) {
    ClearList(list);
    pairs.clear();
    list->setEnabled(true);
    QStringList lines;
    // ReadCodeList fills the display lines and the code pairs in step, so combo item i has code
    // pairs[i]; on failure the list stays enabled but empty.
    if (!ReadCodeList(answer, lines, pairs)) {
        ShowError();
        return false;
    }
    list->addItems(lines);
    // No item preselected: the user's pick, through activated, is what asks for the next level.
    list->setCurrentIndex(-1);
    return true;
}

void frmSelect::cmbArch_Click() {
    // Skips refills and the blank index that clearing or a hiding filter leaves.
    if (refilling_ || cmbArch->currentIndex() < 0) return;
    selected_ = listed_.at(cmbArch->currentIndex());
    const QString number = BuiltInArchives().at(selected_).code;
    // Saved before the request, so the archive is restored on the next opening even when the
    // server fails.
    SaveSetting(kSection, kArchiveKey, number);
    const QString answer = CatalogueRequest(kSources, CatalogueRequestBody(login_, number), kAnimArchive);
    // Everything below is reset before the answer is looked at, so a failed request leaves no
    // lists from the previous archive.
    for (QComboBox* c : {cmbZespol, cmbSeria})
        ClearList(c);
    fonds_.clear();
    series_.clear();
    units_.clear();
    lstJedn->clear();
    cmbZespol->setEnabled(false);
    cmbSeria->setEnabled(false);
    lstJedn->setEnabled(false);
    cmdAdd->setEnabled(false);
    if (answer.isEmpty()) return; // the reason is in the request log
    FillCodeList(cmbZespol, fonds_, answer);
    if (fonds_.isEmpty())
        picStatus->DrawProgressStrip(0, QStringLiteral("Serwer MERO nie ma jeszcze zespołów tego archiwum"),
                                     false);
    else
        picStatus->DrawProgressStrip(0, QStringLiteral("Zespołów: ") + QString::number(fonds_.size()), false);
}

void frmSelect::cmbZespol_Click() {
    const int f = cmbZespol->currentIndex();
    // Bounds are checked against fonds_ because FillCodeList fills the combo and fonds_ together.
    if (selected_ < 0 || f < 0 || f >= fonds_.size()) return;
    const QString answer = CatalogueRequest(
        kSources, CatalogueRequestBody(login_, BuiltInArchives().at(selected_).code, fonds_.at(f).code),
        kAnimFonds);
    ClearList(cmbSeria);
    series_.clear();
    units_.clear();
    lstJedn->clear();
    cmbSeria->setEnabled(false);
    lstJedn->setEnabled(false);
    cmdAdd->setEnabled(false);
    // The busy box is hidden again unless it shows the error picture.
    if (!answer.isEmpty()) FillCodeList(cmbSeria, series_, answer);
}

void frmSelect::cmbSeria_Click() {
    const int f = cmbZespol->currentIndex(), s = cmbSeria->currentIndex();
    if (selected_ < 0 || f < 0 || s < 0 || s >= series_.size()) return;
    // Disabled first because the unit list is about to be replaced.
    cmdAdd->setEnabled(false);
    const QString answer = CatalogueRequest(kSources,
                                            CatalogueRequestBody(login_, BuiltInArchives().at(selected_).code,
                                                                 fonds_.at(f).code, series_.at(s).code),
                                            kAnimSeries);
    units_.clear();
    lstJedn->clear();
    lstJedn->setEnabled(false);
    if (answer.isEmpty()) return;
    lstJedn->setEnabled(true);
    QStringList lines;
    // Lines and units_ are filled in step, so lstJedn row i is units_[i], which cmdAdd_Click
    // relies on.
    if (!ReadUnitList(answer, lines, units_)) {
        units_.clear();
        ShowError();
        return;
    }
    lstJedn->addItems(lines);
}

void frmSelect::lstJedn_Click() {
    // Also called after a download, because SetListsEnabled(true) turns the button on regardless
    // of the selection.
    cmdAdd->setEnabled(!lstJedn->selectedItems().isEmpty());
}

void frmSelect::SetListsEnabled(bool enabled) {
    // lstJedn and chkRem are not in this list, so they stay enabled during a download.
    for (QWidget* w :
         {static_cast<QWidget*>(cmbArch), static_cast<QWidget*>(txtArchFilter),
          static_cast<QWidget*>(cmbZespol), static_cast<QWidget*>(cmbSeria), static_cast<QWidget*>(cmdAdd)})
        w->setEnabled(enabled);
}

void frmSelect::cmdAdd_Click() {
    const int f = cmbZespol->currentIndex(), s = cmbSeria->currentIndex();
    if (selected_ < 0 || f < 0 || s < 0) return;
    SetListsEnabled(false);
    // Clears any error picture left from an earlier failure before the box is shown at the
    // download row.
    picAnim->setPixmap(QPixmap());
    picAnim->move(picAnim->x(), kAnimDownload);
    picAnim->show();
    DownloadRequest req;
    req.arch = BuiltInArchives().at(selected_).code;
    req.zespol = fonds_.at(f).code;
    req.seria = series_.at(s).code;
    req.removeOld = chkRem->isChecked();
    for (int i = 0; i < lstJedn->count(); ++i)
        if (lstJedn->item(i)->isSelected() && i < units_.size()) req.units.append(units_.at(i));
    // Built aside: until the new units are there, the open unit stays whole in the table, the
    // scan list and the form.
    EntryTable built;
    DownloadResult result = DownloadResult::Stopped;
    {
        // The group lives only for the download; download_ points at it only inside this block, so
        // closeEvent reaches it only while it exists.
        RequestGroup group;
        download_ = &group;
        result = DownloadUnits(built, login_, req, [this](double fraction, const QString& text, bool pct) {
            picStatus->DrawProgressStrip(fraction, text, pct);
            // Processing events keeps the window responsive and lets a close reach closeEvent
            // while this method is still running.
            QApplication::processEvents();
        });
        download_ = nullptr;
        // Stopped after its last request, or while the program closes (units read from their
        // index files need no request): nothing is opened either.
        if (group.stopped() || RequestsStopped()) result = DownloadResult::Stopped;
    }
    picAnim->hide();
    SetListsEnabled(true);
    lstJedn_Click();
    if (result != DownloadResult::Built) {
        // A message was shown (or the window was closed, which stopped the step): another unit
        // can be chosen, and the main window keeps what it had open.
        if (isHidden()) LeaveToMainWindow();
        return;
    }
    hide();
    chkRem->setChecked(false);
    // The open table is replaced only now, and the main window is enabled before openTable_ runs
    // so the table can be opened there.
    state_.table = std::move(built);
    LeaveToMainWindow();
    if (openTable_) openTable_();
}

} // namespace mero
