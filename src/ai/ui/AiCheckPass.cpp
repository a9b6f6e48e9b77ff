/*
 * Steps through the form values read by AI that still wait for a check, one value at a time.
 * Collect lists them in scan list order and by entry number. Start installs an application event
 * filter, and ShowItem moves the viewer and form to each value and selects it. eventFilter handles
 * Enter, Tab and Escape on that box, and Finish removes the filter, stores the form, saves the
 * value states and reports the counts. at_, box_, shownText_ and the two counters hold the pass's
 * state between key presses.
 */
#include "ai/ui/AiCheckPass.h"

#include "ai/ui/AiBoxView.h"
#include "ai/ui/AiUi.h"
#include "ai/ui/ValueStateMarks.h"
#include "form/ui/DataForm.h"
#include "model/Notifier.h"
#include "model/ValueStates.h"
#include "model/modLog.h"
#include "shell/ui/MainHost.h"
#include "viewer/ui/ScanList.h"
#include "viewer/ui/Viewer.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

namespace mero {

namespace {

const QString kTitle = QStringLiteral("Sprawdzanie AI");

// Any other kind of widget gives an empty text.
QString TextOf(const QWidget* box) {
    if (const auto* line = qobject_cast<const QLineEdit*>(box)) return line->text();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(box)) return text->toPlainText();
    return {};
}

void SelectAllIn(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
    if (auto* text = qobject_cast<QPlainTextEdit*>(box)) text->selectAll();
}

// Polish forms after a number: 1 pole, 2 pola, 5 pól.
QString Counted(int n, const QString& one, const QString& few, const QString& many) {
    if (n == 1) return one;
    // Example: 22 has units 2 and tens 22, so it takes the "few" form. 12 takes the "many" form
    // because 12 lies in the 12–14 range. 0 and 21 take "many", and only exactly 1 takes "one".
    const int tens = n % 100, units = n % 10;
    return units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? few : many;
}

int EntryOf(const EntryTable& table, const QString& scan, int wpisnum) {
    // A linear search by scan and entry number. It gives -1 when the entry no longer exists.
    for (int i = 0; i < table.size(); ++i)
        if (table.at(i).wpisnum == wpisnum && ScanIdentity(table.at(i)) == scan) return i;
    return -1;
}

} // namespace

AiCheckPass::AiCheckPass(MainHost& w, ValueStateMarks& marks) : QObject(&w), main_(w), marks_(marks) {
    setObjectName(QStringLiteral("aiCheckPass"));
}

AiCheckPass::~AiCheckPass() {
    qApp->removeEventFilter(this);
}

QString AiCheckPass::SummaryText(int confirmed, int corrected) {
    // Example: 2 confirmed and 3 corrected give "Sprawdzono 5 pól: 2 potwierdzone, 3 poprawione".
    const int all = confirmed + corrected;
    return QStringLiteral("Sprawdzono %1 %2: %3 %4, %5 %6")
        .arg(all)
        .arg(Counted(all, QStringLiteral("pole"), QStringLiteral("pola"), QStringLiteral("pól")))
        .arg(confirmed)
        .arg(Counted(confirmed, QStringLiteral("potwierdzone"), QStringLiteral("potwierdzone"),
                     QStringLiteral("potwierdzonych")))
        .arg(corrected)
        .arg(Counted(corrected, QStringLiteral("poprawione"), QStringLiteral("poprawione"),
                     QStringLiteral("poprawionych")));
}

void AiCheckPass::Collect() {
    items_.clear();
    const EntryTable& table = main_.indexState().table;
    Viewer* viewer = main_.scanViewer();
    if (!viewer) return;
    // Entries of each scan by number; the scans in the scan list's order.
    QHash<QString, QMap<int, int>> byScan;
    // QMap keeps each scan's entries sorted by wpisnum, whatever their order in the table.
    for (int i = 0; i < table.size(); ++i)
        byScan[ScanIdentity(table.at(i))].insert(table.at(i).wpisnum, i);
    ScanList* list = viewer->List();
    for (int row = 0; row < list->ListCount(); ++row) {
        const int first = list->ItemData(row);
        // Rows whose item data is not a valid table index are skipped.
        if (!table.isValidIndex(first)) continue;
        const QString scan = ScanIdentity(table.at(first));
        for (int index : byScan.value(scan)) {
            const IndexEntry& e = table.at(index);
            const EntryMarks marks = ValueStates().MarksOf(e);
            // Tags follow EntryValueTags' order, and only those whose state is still Ai are taken.
            for (const QString& tag : EntryValueTags(e))
                if (marks.value(tag).state == ValueState::Ai) items_.append({scan, e.wpisnum, tag});
        }
    }
}

void AiCheckPass::Start() {
    DataForm* form = main_.indexForm();
    IndexState& state = main_.indexState();
    if (Running()) {
        // Asked again while it runs: back to the value it stands at.
        if (box_) form->SafeSetFocus(box_);
        return;
    }
    // The form's latest values and states count.
    if (state.table.isValidIndex(state.currentEntry)) form->StoreBoxes(state.currentEntry);
    Collect();
    if (items_.isEmpty()) {
        Notify(QStringLiteral("Brak pól odczytanych przez AI, które czekają na sprawdzenie."), kTitle,
               Notifier::Icon::Information);
        return;
    }
    confirmed_ = corrected_ = 0;
    // -1 makes ShowNext begin at the first item.
    at_ = -1;
    qApp->installEventFilter(this);
    ShowNext();
}

// Any false result skips the item: the entry is gone, the value is no longer Ai, navigation did
// not reach it, or its box is missing, disabled or not marked Ai.
bool AiCheckPass::ShowItem(const Item& item) {
    IndexState& state = main_.indexState();
    DataForm* form = main_.indexForm();
    Viewer* viewer = main_.scanViewer();
    const int target = EntryOf(state.table, item.scan, item.wpisnum);
    if (target < 0) return false;
    // Still waiting: it may have been checked by hand meanwhile.
    if (ValueStates().StateOf(state.table.at(target), item.tag) != ValueState::Ai) return false;
    // Another scan is reached by selecting its list row. This relies on the list selection loading
    // that scan's entry.
    if (!state.table.isValidIndex(state.currentEntry) ||
        ScanIdentity(state.table.at(state.currentEntry)) != item.scan) {
        ScanList* list = viewer->List();
        for (int row = 0; row < list->ListCount(); ++row) {
            const int first = list->ItemData(row);
            if (state.table.isValidIndex(first) && ScanIdentity(state.table.at(first)) == item.scan) {
                if (row != list->ListIndex()) list->SetListIndex(row);
                break;
            }
        }
    }
    // To the entry on the scan, as ">" and "<" go (each storing what was changed).
    for (int steps = 0; steps < 1000 && state.table.isValidIndex(state.currentEntry) &&
                        ScanIdentity(state.table.at(state.currentEntry)) == item.scan &&
                        state.table.at(state.currentEntry).wpisnum != item.wpisnum;
         ++steps) {
        if (state.table.at(state.currentEntry).wpisnum < item.wpisnum)
            form->cmdNoteNext_Click();
        else
            form->cmdNoteBack_Click();
    }
    // Also covers the 1000-step cap, which ends the walk when next/back stops moving.
    if (state.currentEntry != target) return false;
    QWidget* box = marks_.BoxOfTag(item.tag);
    if (!box || !box->isEnabled() || marks_.StateOfBox(box) != ValueState::Ai) return false;
    box_ = box;
    // Kept so that Enter can tell a confirmed value from one typed over.
    shownText_ = TextOf(box);
    form->SafeSetFocus(box);
    SelectAllIn(box);
    // The scan moves to where the value was read.
    if (AiUi* ai = AiUi::Of(&main_)) ai->Boxes().AiShowBox(ai->Boxes().FieldKeyOf(box));
    viewer->SetStatusText(QStringLiteral("Sprawdzanie AI: %1 z %2").arg(at_ + 1).arg(items_.size()));
    return true;
}

void AiCheckPass::ShowNext() {
    // Items that ShowItem refuses are passed over. Past the last item, the pass finishes.
    while (++at_ < items_.size())
        if (ShowItem(items_.at(at_))) return;
    Finish();
}

void AiCheckPass::Finish() {
    // Removed first, so keys go back to normal handling at once.
    qApp->removeEventFilter(this);
    at_ = -1;
    box_ = nullptr;
    IndexState& state = main_.indexState();
    // Corrections are stored, and every state reaches its file.
    if (state.table.isValidIndex(state.currentEntry) && state.table.at(state.currentEntry).changed)
        main_.indexForm()->StoreBoxes(state.currentEntry);
    ValueStates().SaveChanged(state.table);
    const QString summary = SummaryText(confirmed_, corrected_);
    if (Viewer* viewer = main_.scanViewer()) {
        viewer->RefreshScanList();
        viewer->SetStatusText(summary);
    }
    Notify(summary, kTitle, Notifier::Icon::Information);
}

bool AiCheckPass::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the box being checked count, and only while the pass runs. Ctrl or Alt
    // lets the key through, while Shift does not, so Backtab still arrives.
    if (event->type() != QEvent::KeyPress || !Running() || !box_ || watched != box_.data())
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (mods != Qt::NoModifier) return QObject::eventFilter(watched, event);
    bool handled = false;
    Guarded(QStringLiteral("frmMain.AiCheckPass_KeyDown"), [&] {
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Unchanged: confirmed. Typed over: the typing made it a checked value already.
            if (TextOf(box_) == shownText_) {
                marks_.Confirm(box_);
                ++confirmed_;
            } else {
                ++corrected_;
            }
            ShowNext();
            handled = true;
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Tab and Backtab skip the value without counting it.
            ShowNext();
            handled = true;
            break;
        case Qt::Key_Escape:
            Finish();
            handled = true;
            break;
        default:
            break;
        }
    });
    // Keys not handled here go on to the box as usual.
    return handled || QObject::eventFilter(watched, event);
}

AiCheckPass* AttachAiCheckPass(MainHost& w) {
    // Without the value marks or the Tools menu, nothing is attached and nullptr is returned.
    ValueStateMarks* marks = ValueStateMarks::Of(&w);
    QMenu* tools = w.findChild<QMenu*>(QStringLiteral("mnuTools"));
    if (!marks || !tools) return nullptr;
    auto* pass = new AiCheckPass(w, *marks);
    auto* item = new QAction(QStringLiteral("Sprawdź pola AI"), tools);
    item->setObjectName(QStringLiteral("mnuToolsAiCheck"));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    // Beside the AI reading's items.
    QAction* after = w.action(QStringLiteral("mnuToolsAiAll"));
    const QList<QAction*> actions = tools->actions();
    const qsizetype at = after ? actions.indexOf(after) : -1;
    // Inserted just after "mnuToolsAiAll" when that item exists and is not last. Otherwise the
    // item is appended.
    if (at >= 0 && at + 1 < actions.size())
        tools->insertAction(actions.at(at + 1), item);
    else
        tools->addAction(item);
    QObject::connect(item, &QAction::triggered, pass, [pass] {
        Guarded(QStringLiteral("frmMain.mnuToolsAiCheck_Click"), [pass] { pass->Start(); });
    });
    return pass;
}

} // namespace mero
