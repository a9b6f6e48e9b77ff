/*
 * Builds the "Miejsce na dysku" dialog in code and keeps it in step with the disk. Rescan reads
 * the unit records and the folder guard together, fills the fixed-pitch list and the summary, and
 * selects a row. ShowDetails then works out the details text and which buttons are on from the
 * selected unit and that guard. Deletion checks again with a fresh guard, asks, empties the
 * folder, tells the owner through scansDeleted and rescans, keeping the same row. Every slot runs
 * inside Guarded under a name of the form "frmDiskUsage.<handler>".
 */
#include "localunit/ui/frmDiskUsage.h"

#include "model/Notifier.h"
#include "model/WaitCursor.h"
#include "model/modLog.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace mero {

namespace {

QString Shown(QString text) {
    // Texts are kept with CR LF line ends for DetailsText and SummaryText; the labels get plain
    // LF.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString DeletionTitle() {
    return QStringLiteral("Usuwanie skanów");
}

} // namespace

// A fixed-size dialog. CustomizeWindowHint limits the frame to the hints listed: title, system
// menu and close button, with no minimise or maximise.
frmDiskUsage::frmDiskUsage(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmDiskUsage"));
    setWindowTitle(QStringLiteral("Miejsce na dysku"));
    setModal(true);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(9);
    setFont(font);
    // The columns of the list line up only in a fixed-pitch font.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(9);

    lblHeader = new QLabel(UnitListHeader(), this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont bold = fixed;
    bold.setBold(true);
    lblHeader->setFont(bold);
    lstUnits = new QListWidget(this);
    lstUnits->setObjectName(QStringLiteral("lstUnits"));
    lstUnits->setFont(fixed);
    lblDetails = new QLabel(this);
    lblDetails->setObjectName(QStringLiteral("lblDetails"));
    lblDetails->setStyleSheet(QStringLiteral("color: #606060"));
    lblDetails->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for three lines of the dialog font plus a small margin, so the label does not jump in
    // height between units.
    lblDetails->setMinimumHeight(QFontMetrics(font).lineSpacing() * 3 + 4);
    lblDetails->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setMinimumHeight(QFontMetrics(font).lineSpacing() * 3 + 4);
    lblSummary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdDelete = new QPushButton(QStringLiteral("Usuń skany jednostki"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdOpenFolder = new QPushButton(QStringLiteral("Pokaż folder"), this);
    cmdOpenFolder->setObjectName(QStringLiteral("cmdOpenFolder"));
    cmdClose = new QPushButton(QStringLiteral("Zamknij"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // No button becomes the default when it gets focus, so Enter cannot start a deletion by focus
    // alone.
    for (QPushButton* b : {cmdDelete, cmdOpenFolder, cmdClose})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdOpenFolder);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto* box = new QVBoxLayout(this);
    box->addWidget(lblHeader);
    box->addWidget(lstUnits, 1);
    box->addWidget(lblDetails);
    box->addWidget(lblSummary);
    box->addLayout(buttons);
    // Room for a whole line of the list and its scroll bar.
    const int lineWidth = QFontMetrics(fixed).horizontalAdvance(QString(86, QLatin1Char('0')));
    // The width follows the list font; the height is fixed.
    setFixedSize(lineWidth + 60, 460);

    // Selecting another line refreshes the details and button states. This does not fire during
    // Rescan, whose signal blocker covers the refill.
    connect(lstUnits, &QListWidget::currentRowChanged, this,
            [this] { Guarded(QStringLiteral("frmDiskUsage.lstUnits_Click"), [this] { ShowDetails(); }); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] {
        Guarded(QStringLiteral("frmDiskUsage.cmdDelete_Click"), [this] { cmdDelete_Click(); });
    });
    connect(cmdOpenFolder, &QPushButton::clicked, this, [this] {
        Guarded(QStringLiteral("frmDiskUsage.cmdOpenFolder_Click"), [this] { cmdOpenFolder_Click(); });
    });
    // Esc closes as "Zamknij" does (QDialog's own reject).
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // The list is filled as soon as the dialog is built, so it opens with the first line selected
    // or with the empty message.
    Rescan();
}

void frmDiskUsage::Rescan(int row) {
    // Units and guard are read at the same moment, so the details and the button state describe
    // the same disk state.
    units_ = ScanDiskUsage();
    guard_ = ScanFolderGuard();
    // Blocking the list's signals keeps clear, addItem and setCurrentRow from calling ShowDetails
    // on a half-filled list; Rescan calls it once at the end.
    const QSignalBlocker quiet(lstUnits);
    lstUnits->clear();
    for (const DiskUnit& u : units_)
        lstUnits->addItem(DiskUnitRow(u));
    summary_ = DiskUsageSummary(units_);
    lblSummary->setText(Shown(summary_));
    // With no units, nothing is selected and both action buttons are off.
    if (units_.isEmpty()) {
        SetDetails(QStringLiteral("Brak jednostek na dysku."));
        cmdDelete->setEnabled(false);
        cmdOpenFolder->setEnabled(false);
        return;
    }
    lstUnits->setCurrentRow(row >= 0 && row < units_.size() ? row : 0);
    ShowDetails();
}

void frmDiskUsage::SetDetails(const QString& text) {
    details_ = text;
    lblDetails->setText(Shown(text));
}

void frmDiskUsage::ShowDetails() {
    const int row = lstUnits->currentRow();
    // The current row is -1 when the list is empty.
    if (row < 0 || row >= units_.size()) return;
    const DiskUnit& u = units_.at(row);
    // Only the program's own downloads, and only where the real folder is one of "Skany"; the
    // user is told why scans that take room here are kept.
    const bool mayDelete = !u.fromDisk && u.scanBytes > 0 && guard_.MayEmptyUnitFolder(u.scanFolder);
    QString details = DiskUnitDetails(u);
    // A button that is off says why.
    if (!mayDelete)
        if (const QString why = KeptScansReason(u, guard_); !why.isEmpty())
            details += QStringLiteral("\r\n") + why;
    SetDetails(details);
    cmdDelete->setEnabled(mayDelete);
    // "Pokaż folder" depends only on the folder existing, not on whether deletion is allowed.
    cmdOpenFolder->setEnabled(!u.scanFolder.isEmpty() && QFileInfo(u.scanFolder).isDir());
}

void frmDiskUsage::cmdDelete_Click() {
    const int row = lstUnits->currentRow();
    if (row < 0 || row >= units_.size()) return;
    // A copy, because Rescan at the end replaces units_.
    const DiskUnit u = units_.at(row);
    // A fresh guard rather than guard_, so the check reflects the disk as it is now, and a button
    // left on does not decide alone.
    const ScanFolderGuard guard;
    if (u.fromDisk || !guard.MayEmptyUnitFolder(u.scanFolder)) return;
    if (CurrentNotifier().Show(DeleteUnitQuestion(u), DeletionTitle(), Notifier::Icon::Question,
                               Notifier::Buttons::YesNo) != Notifier::Answer::Yes)
        return;
    WaitCursor wait;
    try {
        guard.EmptyUnitFolder(u.scanFolder);
    } catch (...) {
        const MeroError err = CurrentError();
        // The wait cursor is released before the warning appears.
        wait.Release();
        if (scansDeleted) scansDeleted(u.name);
        Notify(QStringLiteral("Nie udało się usunąć wszystkich plików:\r\n") + err.description,
               DeletionTitle(), Notifier::Icon::Warning);
        Rescan(row);
        return;
    }
    // Logged only after a full deletion; the count and size are the values read before the files
    // were removed.
    LogWrite(QStringLiteral("Usunieto skany jednostki ") + u.name + QStringLiteral(" (") +
             QString::number(u.scanCount) + QStringLiteral(" plikow, ") + FormatSize(u.scanBytes) +
             QStringLiteral(")"));
    if (scansDeleted) scansDeleted(u.name);
    // Rescanning with the same row keeps the unit selected, now showing the space that is left.
    Rescan(row);
}

void frmDiskUsage::cmdOpenFolder_Click() {
    const int row = lstUnits->currentRow();
    if (row < 0 || row >= units_.size()) return;
    const QString folder = units_.at(row).scanFolder;
    // The folder may have gone since the list was read; then nothing opens.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    // Without a file browser the system opens nothing and says nothing: the program says it.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) return;
    Notify(QStringLiteral("Nie udało się otworzyć folderu: ") + QDir::toNativeSeparators(folder),
           windowTitle(), Notifier::Icon::Warning);
}

} // namespace mero
