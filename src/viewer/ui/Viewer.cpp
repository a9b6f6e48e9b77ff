/*
 * Ties the scan list, viewport, tools panel and status bar to the shared IndexState and one
 * ScanView. List rows are the entries with wpisnum 1, and each row's ItemData is that entry's
 * table index. A Click from the list runs SwitchScan, which goes through ShowScan to
 * FollowShownScan to bring the list and labels in step with the shown scan. Calls into the rest of
 * the window go through the optional hooks, each checked before use, and toolbar buttons run
 * through a wrapper that reports errors under their handler name.
 */
#include "viewer/ui/Viewer.h"

#include "model/FileListings.h"
#include "model/Notifier.h"
#include "model/modLog.h"
#include "viewer/ScanNavigation.h"
#include "viewer/ScanView.h"
#include "viewer/ViewMath.h"
#include "viewer/ui/MainStatusBar.h"
#include "viewer/ui/ScanList.h"
#include "viewer/ui/ScanViewport.h"
#include "viewer/ui/ToolsPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QPushButton>

namespace mero {

// The widgets belong to host, while view_ belongs to this object. The status bar reads the row
// count and selection live through the callbacks.
Viewer::Viewer(IndexState& state, QWidget* host) : QObject(host), state_(state) {
    view_ = new ScanView(this);
    list_ = new ScanList(host);
    viewport_ = new ScanViewport(*view_, host);
    tools_ = new ToolsPanel(host);
    status_ = new MainStatusBar(host);
    status_->rowCount = [this] { return list_->ListCount(); };
    status_->selectedRow = [this] { return list_->ListIndex(); };

    connect(list_, &ScanList::Click, this, &Viewer::SwitchScan);
    connect(viewport_, &ScanViewport::contextMenuRequested, this, [this](QPoint at) {
        if (hooks.showContextMenu) hooks.showContextMenu(at);
    });
    connect(viewport_, &ScanViewport::dragFinished, this, [this] {
        if (hooks.focusLastDataBox) hooks.focusLastDataBox();
    });
    connect(viewport_, &ScanViewport::pointerMoved, this, [this] {
        if (hooks.pointerOverViewport) hooks.pointerOverViewport();
    });

    // guard turns a member function into a slot that runs it inside Guarded under the given name.
    auto guard = [this](const char* where, void (Viewer::*fn)()) {
        return [this, where, fn] { Guarded(QLatin1String(where), [&] { (this->*fn)(); }); };
    };
    connect(tools_->cmdZoomIn, &QPushButton::clicked, this, guard("frmMain.Command4_Click", &Viewer::ZoomIn));
    connect(tools_->cmdZoomOut, &QPushButton::clicked, this,
            guard("frmMain.cmdlupa1_Click", &Viewer::ZoomOut));
    connect(tools_->cmdFit, &QPushButton::clicked, this, guard("frmMain.cmdFit_Click", &Viewer::FitView));
    connect(tools_->cmdNext, &QPushButton::clicked, this,
            guard("frmMain.Command1_Click", &Viewer::GoNextScan));
    connect(tools_->cmdFirst, &QPushButton::clicked, this,
            guard("frmMain.Command2_Click", &Viewer::GoFirstScan));
    connect(tools_->cmdLast, &QPushButton::clicked, this,
            guard("frmMain.Command3_Click", &Viewer::GoLastScan));
    connect(tools_->cmdPrev, &QPushButton::clicked, this, guard("frmMain.cmd1_Click", &Viewer::GoPrevScan));
}

Viewer::~Viewer() = default;

// Rebuilds the list from the table, one row per entry whose wpisnum is 1. With selectCurrent, the
// row holding currentEntry is chosen, or row 0 if none does. Because Clear leaves the selection at
// -1, that SetListIndex always changes the index and emits Click, which runs SwitchScan.
void Viewer::ListPics(bool selectCurrent) {
    Guarded(QStringLiteral("frmMain.ListPics"), [&] {
        list_->Clear();
        const EntryTable& t = state_.table;
        for (int i = 0; i < t.size(); ++i) {
            const IndexEntry& e = t.at(i);
            if (e.wpisnum != 1) continue;
            list_->AddItem(QStringLiteral("Skan ") + QString::number(e.picnum) + QStringLiteral("  (j. ") +
                           e.jedn + QLatin1Char(')'));
            list_->SetItemData(list_->NewIndex(), i);
        }
        RefreshScanList();
        if (selectCurrent && list_->ListCount() > 0) {
            int row = 0;
            for (int r = 0; r < list_->ListCount(); ++r)
                if (list_->ItemData(r) == state_.currentEntry) {
                    row = r;
                    break;
                }
            list_->SetListIndex(row);
        }
    });
}

// Per scan, counts the entries with data across the whole table and flags it when any entry has
// nodata 1. A row counts as done when it has either. If two rows share a scan identity, the later
// row replaces the earlier one in rowOf, and the earlier row's counts stay at zero.
void Viewer::RefreshScanList() {
    const int rows = list_->ListCount();
    if (rows == 0) {
        tools_->lblProgress->setText(QString());
        list_->Redraw();
        return;
    }
    const EntryTable& t = state_.table;
    QHash<QString, int> rowOf;
    for (int r = 0; r < rows; ++r) {
        const int i = list_->ItemData(r);
        if (t.isValidIndex(i)) rowOf.insert(ScanIdentity(t.at(i)), r);
    }
    QList<int> counts(rows, 0);
    QList<bool> noData(rows, false);
    for (const IndexEntry& e : t) {
        const auto it = rowOf.constFind(ScanIdentity(e));
        if (it == rowOf.constEnd()) continue;
        if (e.nodata == 1) noData[*it] = true;
        if (EntryHasData(e)) ++counts[*it];
    }
    int done = 0;
    for (int r = 0; r < rows; ++r)
        if (counts[r] > 0 || noData[r]) ++done;
    tools_->lblProgress->setText(ProgressLabelText(done, rows));
    // The current working directory is passed on as the program folder for thumbnail locations.
    const QString programFolder = QDir::currentPath();
    FileListings files;
    const QHash<QString, int> unchecked =
        hooks.aiUncheckedPerScan ? hooks.aiUncheckedPerScan() : QHash<QString, int>{};
    for (int r = 0; r < rows; ++r) {
        try {
            const IndexEntry& e = t.at(list_->ItemData(r));
            const QString path = ScanAbsPath(e);
            list_->SetItemInfo(r, path, files.Exists(path), counts[r], noData[r],
                               ThumbnailFolderOf(e, programFolder), !e.local_dir.isEmpty());
            list_->SetItemAiUnchecked(r, unchecked.value(ScanIdentity(e)));
        } catch (...) {
            // One broken row must not keep the others from being refreshed.
        }
    }
    list_->Redraw();
}

// ScanSwitchTarget may pick an entry other than the row's own. Boxes of a changed current entry
// are stored while currentEntry still points at it, before ShowScan. currentEntry is set only
// after the scan is shown, and updateBoxes then reads the new entry.
void Viewer::SwitchScan() {
    Guarded(QStringLiteral("frmMain.lstPics_Click"), [&] {
        RefreshStatusBar();
        const int row = list_->ListIndex();
        if (row < 0) return;
        EntryTable& t = state_.table;
        int b = list_->ItemData(row);
        if (!t.isValidIndex(b)) return;
        b = ScanSwitchTarget(t, state_.currentEntry, b);
        const IndexEntry& target = t.at(b);
        if (hooks.setPrevEntryEnabled) hooks.setPrevEntryEnabled(target.wpisnum != 1);
        tools_->lblinfo->setText(QString::number(target.picnum));
        tools_->SetSignature(SignatureText(target));
        const int cur = state_.currentEntry;
        if (b != cur && t.isValidIndex(cur) && t.at(cur).changed && hooks.storeBoxes) hooks.storeBoxes(cur);
        if (hooks.forgetLastDataBox) hooks.forgetLastDataBox();
        ShowScan(b);
        state_.currentEntry = b;
        if (hooks.updateBoxes) hooks.updateBoxes(b);
        const MergeItemState m = MergeItemFor(t, b);
        if (hooks.setMergeItem) hooks.setMergeItem(m.enabled, m.checked);
    });
}

// The list and labels follow the entry even when the view reports that it could not show it.
bool Viewer::ShowScan(int index) {
    const bool shown = view_->ShowScan(state_.table, index);
    FollowShownScan(index);
    return shown;
}

// holds(row) is true when the row's entry belongs to the same scan. MarkListIndex is used so that
// no Click is emitted and SwitchScan is not re-entered.
void Viewer::FollowShownScan(int index) {
    const EntryTable& t = state_.table;
    if (!t.isValidIndex(index)) return;
    const IndexEntry& e = t.at(index);
    const QString scan = ScanIdentity(e);
    const auto holds = [&](int row) {
        const int first = list_->ItemData(row);
        return t.isValidIndex(first) && ScanIdentity(t.at(first)) == scan;
    };
    // A jump from another window (search, checks, the journal) shows a scan the list did not
    // choose: without this the list, the position and Shift+arrows would still be at the old one.
    if (list_->ListIndex() < 0 || !holds(list_->ListIndex()))
        for (int row = 0; row < list_->ListCount(); ++row)
            if (holds(row)) {
                list_->MarkListIndex(row);
                break;
            }
    tools_->lblinfo->setText(QString::number(e.picnum));
    tools_->SetSignature(SignatureText(e));
    RefreshStatusBar();
    if (hooks.setMergeItem) {
        const MergeItemState m = MergeItemFor(t, index);
        hooks.setMergeItem(m.enabled, m.checked);
    }
}

bool Viewer::ScanLoaded() const {
    return view_->ScanLoaded();
}

int Viewer::CurrentRotation() const {
    if (!state_.table.isValidIndex(state_.currentEntry)) return 0;
    // The rotation is keyed by the current entry's ScanRotationKey; without a valid entry it is 0.
    return view_->RotationOf(ScanRotationKey(state_.table.at(state_.currentEntry)));
}

void Viewer::RotateScan(int turn) {
    if (!view_->ScanLoaded() || !state_.table.isValidIndex(state_.currentEntry)) return;
    // The wait cursor is restored on both the normal and the throwing path, and the error is
    // rethrown to the caller.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        view_->RotateScan(ScanRotationKey(state_.table.at(state_.currentEntry)), turn);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

void Viewer::CenterView() {
    if (state_.currentEntry == -1) return;
    view_->CenterScan();
}

void Viewer::ZoomIn() {
    view_->ZoomStep(1);
}

void Viewer::ZoomOut() {
    view_->ZoomStep(-1);
}

void Viewer::FitView() {
    view_->FitToViewport();
}

void Viewer::ZoomByKeys(int steps) {
    if (!view_->ScanLoaded()) return;
    // Keyboard zoom is centred on the middle of the viewport.
    view_->PaintPic(view_->ViewportSize().width() / 2.0, view_->ViewportSize().height() / 2.0, steps, false);
}

void Viewer::PanByKeys(int dx, int dy) {
    if (!view_->ScanLoaded()) return;
    view_->MovePic(dx, dy, true);
}

// The wheel scrolls the list when the pointer is over the visible list. Otherwise, with a loaded
// scan, it zooms at the pointer if the current entry's file exists, or draws the no-scan view if
// it does not. Errors are shown with Notify.
void Viewer::OnMouseWheel(int notches, QPoint screenPos) {
    try {
        const QRect listRect(list_->mapToGlobal(QPoint(0, 0)), list_->size());
        if (list_->isVisible() && listRect.contains(screenPos)) {
            list_->WheelScroll(notches);
            return;
        }
        if (!view_->ScanLoaded()) return;
        const QPoint p = viewport_->mapFromGlobal(screenPos);
        const EntryTable& t = state_.table;
        if (t.isValidIndex(state_.currentEntry) && FileExists(ScanRelPath(t.at(state_.currentEntry))))
            view_->PaintPic(p.x(), p.y(), notches, false);
        else
            view_->DrawNoScan(QString());
    } catch (...) {
        Notify(CurrentError().description, QStringLiteral("MERO"), Notifier::Icon::Critical);
    }
}

void Viewer::CopyLink(bool forum) {
    const EntryTable& t = state_.table;
    if (state_.currentEntry == -1 || !t.isValidIndex(state_.currentEntry)) return;
    const IndexEntry& e = t.at(state_.currentEntry);
    // Nothing is copied without the hook or with an empty address; forum wraps the address with
    // ForumLinkText.
    const QString u = hooks.scanWebAddress ? hooks.scanWebAddress(e) : QString();
    if (u.isEmpty()) return;
    QClipboard* cb = QApplication::clipboard();
    cb->clear();
    cb->setText(forum ? ForumLinkText(e, u, hooks.portalHost ? hooks.portalHost() : QString()) : u);
}

// Each Go* call is bounds-checked first; SetListIndex then emits Click, which switches the scan.
void Viewer::GoFirstScan() {
    if (list_->ListCount() > 0) list_->SetListIndex(0);
}

void Viewer::GoPrevScan() {
    if (list_->ListIndex() > 0) list_->SetListIndex(list_->ListIndex() - 1);
}

void Viewer::GoNextScan() {
    if (list_->ListIndex() < list_->ListCount() - 1) list_->SetListIndex(list_->ListIndex() + 1);
}

void Viewer::GoLastScan() {
    if (list_->ListCount() > 0) list_->SetListIndex(list_->ListCount() - 1);
}

void Viewer::PrevScanByKey() {
    // A disabled button also blocks its key. Focus moves to the button unless the data form is
    // floating.
    if (!tools_->cmdPrev->isEnabled()) return;
    if (!(hooks.dataFormFloating && hooks.dataFormFloating())) tools_->cmdPrev->setFocus();
    Guarded(QStringLiteral("frmMain.cmd1_Click"), [&] { GoPrevScan(); });
}

void Viewer::NextScanByKey() {
    if (!tools_->cmdNext->isEnabled()) return;
    if (!(hooks.dataFormFloating && hooks.dataFormFloating())) tools_->cmdNext->setFocus();
    Guarded(QStringLiteral("frmMain.Command1_Click"), [&] { GoNextScan(); });
}

void Viewer::SetStatusText(const QString& text) {
    status_->SetStatusText(text);
}

void Viewer::RefreshStatusBar() {
    status_->RefreshStatusBar();
}

void Viewer::NoteSaved() {
    status_->NoteSaved();
}

void Viewer::ResetViewer() {
    view_->Reset();
}

// A loaded scan is only redrawn; otherwise the current entry is shown if valid, or the no-scan
// view is drawn.
void Viewer::RepaintViewer() {
    if (view_->ScanLoaded())
        view_->RedrawViewQuick();
    else if (state_.table.isValidIndex(state_.currentEntry))
        view_->ShowScan(state_.table, state_.currentEntry);
    else
        view_->DrawNoScan(QString());
}

} // namespace mero
