/*
 * Runs the non-modal "Szukaj" dialog over the index table. "Szukaj" fills the list with
 * SearchEntries hits, each line holding a table index and an entry identity. Opening a line
 * resolves both through ResolveEntry, stores the current entry if it changed, remembers it as the
 * return target and shows the hit. "Wróć" resolves and shows that target. filling_ and mouseDown_
 * make sure keyboard moves open lines through currentItemChanged and mouse clicks through
 * itemClicked, each once.
 */
#include "form/ui/frmSearch.h"

#include "form/SearchEntries.h"
#include "form/ui/DataForm.h"
#include "model/modLog.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace mero {

namespace {

// The identity goes in a role of its own, apart from the table index in Qt::UserRole.
constexpr int kIdentityRole = Qt::UserRole + 1;

} // namespace

frmSearch::frmSearch(IndexState& state, DataForm& form, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      state_(state), form_(form) {
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Szukaj"));
    setModal(false);

    lblresults_ = new QLabel(QStringLiteral("Wyniki wyszukiwania:"), this);
    lblresults_->setObjectName(QStringLiteral("lblresults"));
    lblresults_->setGeometry(8, 6, 300, 18);
    lstSearch_ = new QListWidget(this);
    lstSearch_->setObjectName(QStringLiteral("lstSearch"));
    lstSearch_->setGeometry(8, 26, 304, 190);
    lblSearch_ = new QLabel(QStringLiteral("Szukany tekst:"), this);
    lblSearch_->setObjectName(QStringLiteral("lblSearch"));
    lblSearch_->setGeometry(8, 224, 200, 18);
    txtSearch_ = new QLineEdit(this);
    txtSearch_->setObjectName(QStringLiteral("txtSearch"));
    txtSearch_->setGeometry(8, 244, 200, 26);
    cmdSearch_ = new QPushButton(QStringLiteral("Szukaj"), this);
    cmdSearch_->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch_->setGeometry(216, 244, 96, 26);
    cmdSearch_->setDefault(true);
    cmdback_ = new QPushButton(QStringLiteral("Wróć"), this);
    cmdback_->setObjectName(QStringLiteral("cmdback"));
    cmdback_->setGeometry(216, 276, 96, 26);
    cmdback_->setAutoDefault(false);
    // Stays disabled until a line has been opened and there is somewhere to go back to.
    cmdback_->setEnabled(false);
    setFixedSize(320, 310);
    setTabOrder(txtSearch_, cmdSearch_);
    setTabOrder(cmdSearch_, lstSearch_);
    setTabOrder(lstSearch_, cmdback_);

    connect(cmdSearch_, &QPushButton::clicked, this,
            [this] { Guarded(QStringLiteral("frmSearch.cmdSearch_Click"), [&] { cmdSearch_Click(); }); });
    connect(cmdback_, &QPushButton::clicked, this,
            [this] { Guarded(QStringLiteral("frmSearch.cmdback_Click"), [&] { cmdback_Click(); }); });
    // A click opens its line (again, when it is already the chosen one); moving through the
    // list with the keys opens each line reached.
    connect(lstSearch_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        Guarded(QStringLiteral("frmSearch.lstSearch_Click"), [&] { lstSearch_Click(item); });
    });
    connect(lstSearch_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // Current changes while the list is refilled or while the mouse is down are ignored; the
        // click that follows the release opens the line once.
        if (filling_ || mouseDown_ || !item) return;
        Guarded(QStringLiteral("frmSearch.lstSearch_Click"), [&] { lstSearch_Click(item); });
    });
    // Mouse presses arrive at the list's viewport, not the list itself, so the filter goes there.
    lstSearch_->viewport()->installEventFilter(this);
}

bool frmSearch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstSearch_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            mouseDown_ = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            // The click itself follows the release and opens the line.
            mouseDown_ = false;
    }
    return QDialog::eventFilter(watched, event);
}

void frmSearch::cmdSearch_Click() {
    const std::optional<QList<SearchHit>> hits = SearchEntries(state_.table, txtSearch_->text());
    // With no result at all the list keeps its previous lines; an empty result clears it.
    if (!hits) return;
    filling_ = true;
    lstSearch_->clear();
    for (const SearchHit& hit : *hits) {
        auto* item = new QListWidgetItem(hit.line, lstSearch_);
        item->setData(Qt::UserRole, hit.index);
        item->setData(kIdentityRole, hit.identity);
    }
    filling_ = false;
}

void frmSearch::StoreIfChanged() {
    const int current = state_.currentEntry;
    // Only an existing entry marked changed is written back from the boxes.
    if (state_.table.isValidIndex(current) && state_.table.at(current).changed) form_.StoreBoxes(current);
}

void frmSearch::ShowEntry(int index) {
    // currentEntry is set before the scan hook and UpdateBoxes, which run for that entry.
    state_.currentEntry = index;
    if (form_.Hooks().showScan) form_.Hooks().showScan(index);
    form_.UpdateBoxes(state_.table[index]);
    // "<" only where an entry of the same scan lies before this one.
    form_.BackButton()->setEnabled(state_.table.at(index).wpisnum > 1);
}

void frmSearch::lstSearch_Click(QListWidgetItem* item) {
    if (!item) return;
    // The line names its entry also after other units were opened meanwhile; an entry that is
    // no longer open is not shown in place of another.
    const int index =
        ResolveEntry(state_.table, item->data(Qt::UserRole).toInt(), item->data(kIdentityRole).toString());
    // An unresolved line changes nothing, neither the return target nor the back button.
    if (index < 0) return;
    StoreIfChanged();
    const int current = state_.currentEntry;
    cmdback_->setEnabled(true);
    // The target is replaced on each opened line: after opening B and then C from A, Wróć goes
    // back to B.
    returnEntry_ = current;
    returnIdentity_ =
        state_.table.isValidIndex(current) ? EntryIdentity(state_.table.at(current)) : QString();
    ShowEntry(index);
}

void frmSearch::cmdback_Click() {
    StoreIfChanged();
    // Back works once per opened line and is disabled even when the target no longer resolves.
    cmdback_->setEnabled(false);
    const int index = ResolveEntry(state_.table, returnEntry_, returnIdentity_);
    if (index < 0) return;
    ShowEntry(index);
}

} // namespace mero
