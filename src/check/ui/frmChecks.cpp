/*
 * Lists the doubts the whole-book checks raise about the open units, and takes the main window to
 * the entry and box each doubt is about. Refresh splits the entry table by unit_key, checks each
 * unit's entries as one book, turns every finding's unit-relative entry into a table index and
 * keeps the findings in findings_. Each list line carries its position there and its entry's
 * identity. A deferred double-click or Enter leads to ShowFindingAt, which finds the entry again
 * by that identity, stores pending edits, switches scan and entry, then lets SelectBox focus the
 * box.
 */
#include "check/ui/frmChecks.h"

#include "check/NameSexes.h"
#include "form/SearchEntries.h"
#include "form/ui/DataForm.h"
#include "form/ui/FieldSet.h"
#include "model/WaitCursor.h"
#include "model/modLog.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mero {

namespace {

// Item data on column 0: the line's position in findings_ and the identity of its entry when the
// list was built.
constexpr int kFindingRole = Qt::UserRole;
constexpr int kIdentityRole = Qt::UserRole + 1;

} // namespace

// State and form are held by reference, so both must outlive the dialog.
frmChecks::frmChecks(IndexState& state, DataForm& form, std::function<NameSexes()> names,
                     std::function<void(int entry)> showScan, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      state_(state), form_(form), names_(std::move(names)), showScan_(std::move(showScan)) {
    setObjectName(QStringLiteral("frmChecks"));
    setWindowTitle(QStringLiteral("Sprawdź indeks"));
    // Not modal, so the main window stays usable while the list is open.
    setModal(false);

    lblChecks_ = new QLabel(this);
    lblChecks_->setObjectName(QStringLiteral("lblChecks"));
    lstChecks_ = new QTreeWidget(this);
    lstChecks_->setObjectName(QStringLiteral("lstChecks"));
    lstChecks_->setHeaderLabels(
        {QStringLiteral("Skan"), QStringLiteral("Wpis"), QStringLiteral("Rodzaj"), QStringLiteral("Uwaga")});
    lstChecks_->setRootIsDecorated(false);
    lstChecks_->setUniformRowHeights(true);
    lstChecks_->setAllColumnsShowFocus(true);
    lstChecks_->header()->setStretchLastSection(true);
    lstChecks_->setColumnWidth(0, 50);
    lstChecks_->setColumnWidth(1, 40);
    lstChecks_->setColumnWidth(2, 70);
    lblChecks_->setBuddy(lstChecks_);
    cmdRefresh_ = new QPushButton(QStringLiteral("Sprawdź ponownie"), this);
    cmdRefresh_->setObjectName(QStringLiteral("cmdRefresh"));
    // Neither button becomes the dialog's default, so Enter does not re-check or close the window.
    cmdRefresh_->setAutoDefault(false);
    cmdClose_ = new QPushButton(QStringLiteral("Zamknij"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setAutoDefault(false);

    auto* box = new QVBoxLayout(this);
    box->addWidget(lblChecks_);
    box->addWidget(lstChecks_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdRefresh_);
    buttons->addWidget(cmdClose_);
    box->addLayout(buttons);
    resize(640, 380);

    connect(cmdRefresh_, &QPushButton::clicked, this,
            [this] { Guarded(QStringLiteral("frmChecks.cmdRefresh_Click"), [&] { Refresh(); }); });
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::close);
    // The main window is brought forward once the double-click's last mouse event has reached
    // the list, which would otherwise keep this window in front.
    connect(lstChecks_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (!item) return;
        // Both values are copied out now, because a Refresh before the deferred call clears the
        // list and deletes the item.
        const int finding = item->data(0, kFindingRole).toInt();
        const QString identity = item->data(0, kIdentityRole).toString();
        QTimer::singleShot(0, this, [this, finding, identity] {
            Guarded(QStringLiteral("frmChecks.lstChecks_DblClick"),
                    [&] { ShowFindingAt(finding, identity); });
        });
    });
    // Enter in the list reaches eventFilter before the list handles it.
    lstChecks_->installEventFilter(this);
}

bool frmChecks::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstChecks_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Guarded(QStringLiteral("frmChecks.lstChecks_KeyDown"),
                    [&] { ShowFinding(lstChecks_->currentItem()); });
            // The key is consumed so the dialog does not also act on Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmChecks::Refresh() {
    WaitCursor wait;
    findings_.clear();
    // An empty table leaves findings_ empty and the label at 0.
    if (!state_.table.isEmpty()) {
        // Each unit is checked as a book of its own; their scan numbers do not overlap.
        QMap<QString, QList<int>> units;
        for (int i = 0; i < state_.table.size(); ++i)
            units[state_.table.at(i).unit_key].append(i);
        // The lookup is fetched once per check, so dictionary edits made since the last check
        // count; without a callback a default NameSexes is used.
        const NameSexes names = names_ ? names_() : NameSexes();
        for (auto it = units.cbegin(); it != units.cend(); ++it) {
            QList<IndexEntry> entries;
            entries.reserve(it.value().size());
            for (const int i : it.value())
                entries.append(state_.table.at(i));
            for (CheckFinding f : CheckIndexEntries(entries, names)) {
                // Findings count entries within the unit's own list; e.g. a unit at table indices
                // 3, 7 and 9 reporting its entry 1 becomes table index 7.
                f.entry = it.value().at(f.entry);
                findings_.append(f);
            }
        }
    }
    lblChecks_->setText(QStringLiteral("Uwagi do sprawdzenia (%1):").arg(findings_.size()));
    lstChecks_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(findings_.size());
    for (int i = 0; i < findings_.size(); ++i) {
        const CheckFinding& f = findings_.at(i);
        auto* item =
            new QTreeWidgetItem({QString::number(f.picnum), QString::number(f.wpisnum), f.code, f.message});
        item->setData(0, kFindingRole, i);
        item->setData(0, kIdentityRole, EntryIdentity(state_.table.at(f.entry)));
        item->setToolTip(3, f.message);
        items.append(item);
    }
    lstChecks_->addTopLevelItems(items);
    // The first line is made current so Enter works at once.
    if (!items.isEmpty()) lstChecks_->setCurrentItem(items.first());
}

void frmChecks::ShowFinding(QTreeWidgetItem* item) {
    if (item) ShowFindingAt(item->data(0, kFindingRole).toInt(), item->data(0, kIdentityRole).toString());
}

void frmChecks::ShowFindingAt(int finding, const QString& identity) {
    if (finding < 0 || finding >= findings_.size()) return;
    const CheckFinding f = findings_.at(finding);
    // The line names its entry also after other units were opened meanwhile.
    const int index = ResolveEntry(state_.table, f.entry, identity);
    // When ResolveEntry gives no index, nothing is shown.
    if (index < 0) return;
    const int current = state_.currentEntry;
    // Unsaved boxes of the current entry are stored before the scan switch replaces them.
    if (state_.table.isValidIndex(current) && state_.table.at(current).changed) form_.StoreBoxes(current);
    // The scan as the scan list opens it, then the entry itself when the list opened another.
    if (showScan_) showScan_(index);
    if (state_.currentEntry != index) {
        // The scan list may have made another entry current with changed boxes; those are stored
        // before the requested entry is loaded.
        const int shown = state_.currentEntry;
        if (state_.table.isValidIndex(shown) && state_.table.at(shown).changed) form_.StoreBoxes(shown);
        state_.currentEntry = index;
        if (form_.Hooks().showScan) form_.Hooks().showScan(index);
        form_.UpdateBoxes(state_.table[index]);
        // Back is enabled only when the entry's wpisnum is above 1.
        form_.BackButton()->setEnabled(state_.table.at(index).wpisnum > 1);
    }
    // The box is chosen against the table's entry, whose datatype picks the field set.
    SelectBox(f, state_.table.at(index));
}

void frmChecks::SelectBox(const CheckFinding& f, const IndexEntry& e) {
    QWidget* box = nullptr;
    // Year and type have boxes of their own; data boxes come from the field set of the entry's
    // datatype, by the finding's slot.
    if (f.box == CheckBox::Year)
        box = form_.YearBox();
    else if (f.box == CheckBox::Type)
        box = form_.TypeList();
    else if (FieldSet* set = form_.Set(FieldGroupOfCode(e.datatype)))
        box = set->Box(f.slot);
    // A missing, hidden or disabled box takes no focus, and the windows are left as they are.
    if (!box || !box->isVisibleTo(box->window()) || !box->isEnabled()) return;
    box->window()->activateWindow();
    box->window()->raise();
    box->setFocus(Qt::OtherFocusReason);
    // Text in a line box is selected so that typing replaces it.
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
    if (f.box == CheckBox::Data) form_.SetLastDataBox(box);
}

} // namespace mero
