/*
 * Tracks, for each box of the shown entry, whether its value came from the AI, was checked, or was
 * typed, and saves those states when the entry is stored. live_ maps a box id ("y",
 * "s<group>.<slot>", "p<group>.<row>.<col>") to a state, and shownKey_ ties the map to one entry.
 * Shown loads states after the form shows an entry. Filled and Typed update them as the AI or the
 * user writes. An application-wide filter turns Enter into Confirm. Stored turns ids into the
 * entry's tags and saves. AttachValueStates needs AiUi attached first and chains its calls onto
 * the existing form hooks.
 */
#include "ai/ui/ValueStateMarks.h"

#include "ai/ui/AiFormFill.h"
#include "ai/ui/AiUi.h"
#include "form/FormBinding.h"
#include "form/ui/DataForm.h"
#include "form/ui/FieldSet.h"
#include "form/ui/PersonGrid.h"
#include "model/modLog.h"
#include "shell/ui/MainHost.h"
#include "viewer/ui/Viewer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace mero {

namespace {

QString BoxText(const QWidget* box) {
    if (const auto* line = qobject_cast<const QLineEdit*>(box)) return line->text();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(box)) return text->toPlainText();
    // Widgets of any other class give empty text and so count as blank.
    return {};
}

bool Blank(const QString& text) {
    return text.trimmed().isEmpty();
}

} // namespace

ValueStateMarks::ValueStateMarks(MainHost& w, AiFormFill& fill)
    : QObject(&w), main_(w), form_(*w.indexForm()), fill_(fill) {
    setObjectName(QStringLiteral("valueStates"));
    for (int g = 0; g < kFieldGroups; ++g) {
        FieldSet* set = form_.Set(g);
        connect(set, &FieldSet::dataTextChanged, this, [this, set](int slot) {
            // Writes made while the form loads, such as Fill or showing an entry, are ignored;
            // only user edits reach Typed.
            if (!form_.FormLoading()) Typed(set->Box(slot));
        });
        connect(set->Persons(), &PersonGrid::personTextChanged, this, [this](QLineEdit* box, int, int) {
            if (!form_.FormLoading()) Typed(box);
        });
    }
    connect(form_.YearBox(), &QLineEdit::textChanged, this, [this] {
        if (!form_.FormLoading()) Typed(form_.YearBox());
    });
    // Enter reaches the box's own handling after this has seen it.
    qApp->installEventFilter(this);
}

ValueStateMarks* ValueStateMarks::Of(QWidget* mainWindow) {
    return mainWindow ? mainWindow->findChild<ValueStateMarks*>(QStringLiteral("valueStates"),
                                                                Qt::FindDirectChildrenOnly)
                      : nullptr;
}

// Gives null when the current entry is not the one live_ belongs to, so states are never written
// to another entry.
IndexEntry* ValueStateMarks::ShownEntry() {
    IndexState& state = main_.indexState();
    if (!state.table.isValidIndex(state.currentEntry)) return nullptr;
    IndexEntry& e = state.table[state.currentEntry];
    return ValueStateKey(e) == shownKey_ ? &e : nullptr;
}

// Example: slot 4 of group 2 gives "s2.4", and row 1 column 0 of group 0's persons gives "p0.1.0".
// Boxes outside the form, and null, give an empty id.
QString ValueStateMarks::IdOf(const QWidget* box) const {
    if (!box) return {};
    if (box == form_.YearBox()) return QStringLiteral("y");
    for (int g = 0; g < kFieldGroups; ++g) {
        FieldSet* set = form_.Set(g);
        if (!set->isAncestorOf(box)) continue;
        for (int slot = 0; slot < set->SlotCount(); ++slot)
            if (set->Box(slot) == box) return QStringLiteral("s%1.%2").arg(g).arg(slot);
        PersonGrid* grid = set->Persons();
        for (int row = 0; row < grid->RowCount(); ++row)
            for (int c = 0; c < 3; ++c)
                if (grid->Box(row, PersonGrid::Column(c)) == box)
                    return QStringLiteral("p%1.%2.%3").arg(g).arg(row).arg(c);
    }
    return {};
}

QWidget* ValueStateMarks::BoxOf(const QString& id) const {
    if (id == QLatin1String("y")) return form_.YearBox();
    const QStringList n = id.mid(1).split(QLatin1Char('.'));
    const int g = n.value(0).toInt();
    // A group number outside the field groups gives null.
    if (g < 0 || g >= kFieldGroups) return nullptr;
    FieldSet* set = form_.Set(g);
    if (id.startsWith(QLatin1Char('s'))) return set->Box(n.value(1).toInt());
    if (id.startsWith(QLatin1Char('p')) && n.size() == 3)
        return set->Persons()->Box(n[1].toInt(), PersonGrid::Column(n[2].toInt()));
    return nullptr;
}

QString ValueStateMarks::TagOf(const QString& id, const IndexEntry& entry) const {
    if (id == QLatin1String("y")) return QString::fromLatin1(kYearTag);
    const QStringList n = id.mid(1).split(QLatin1Char('.'));
    const auto group = ShownFieldGroup(entry.datatype);
    // The id must belong to the set of the entry's own type; otherwise there is no tag and the
    // state is not stored.
    if (!group || n.value(0).toInt() != int(*group)) return {};
    if (id.startsWith(QLatin1Char('s'))) return FieldSetTags(*group).value(n.value(1).toInt());
    // Rows left blank in the form are not stored: a row's number in the entry counts only the
    // rows with text before it.
    PersonGrid* grid = form_.Set(*group)->Persons();
    const int formRow = n.value(1).toInt();
    // Example: form rows 0 blank, 1 "Jan", 2 "Anna". Id "p0.2.1" counts one row with text before
    // row 2, so it gives PersonCellTag(1, 1).
    int row = 0;
    for (int r = 0; r < formRow && r < grid->RowCount(); ++r) {
        bool any = false;
        for (int c = 0; c < 3; ++c)
            any = any || !grid->Box(r, PersonGrid::Column(c))->text().isEmpty();
        if (any) ++row;
    }
    return PersonCellTag(row, n.value(2).toInt());
}

QWidget* ValueStateMarks::BoxOfTag(const QString& tag) const {
    const IndexState& state = main_.indexState();
    if (!state.table.isValidIndex(state.currentEntry)) return nullptr;
    const IndexEntry& e = state.table.at(state.currentEntry);
    if (tag == QLatin1String(kYearTag)) return form_.YearBox();
    const auto group = ShownFieldGroup(e.datatype);
    if (!group) return nullptr;
    FieldSet* set = form_.Set(*group);
    if (tag.startsWith(QLatin1String("osoba"))) {
        // The form shows the stored persons row by row.
        const QStringList n = tag.mid(5).split(QLatin1Char('.'));
        // Person tags count from one. "osoba2.3" gives form row 1, column 2.
        return set->Persons()->Box(n.value(0).toInt() - 1, PersonGrid::Column(n.value(1).toInt() - 1));
    }
    const int slot = SlotOfTag(*group, tag);
    return slot < 0 ? nullptr : set->Box(slot);
}

ValueState ValueStateMarks::StateOfBox(QWidget* box) const {
    return live_.value(IdOf(box), ValueState::None);
}

void ValueStateMarks::Forget() {
    live_.clear();
    shownKey_.clear();
    // Raising the counter makes pending flash timers do nothing, so a flash from the previous
    // entry cannot clear a colour.
    ++flashes_;
}

void ValueStateMarks::Shown() {
    Forget();
    const IndexState& state = main_.indexState();
    if (!state.table.isValidIndex(state.currentEntry)) return;
    const IndexEntry& e = state.table.at(state.currentEntry);
    shownKey_ = ValueStateKey(e);
    const EntryMarks marks = ValueStates().MarksOf(e);
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        // Tags with no box in the form give a null box and an empty id, and are skipped.
        QWidget* box = BoxOfTag(it.key());
        const QString id = IdOf(box);
        if (id.isEmpty()) continue;
        live_.insert(id, it->state);
        if (it->state != ValueState::Ai) {
            // Checked or typed since the reading: no mark asks for a check any more.
            fill_.Unpaint(box);
        } else if (box->palette().color(QPalette::Base) != AiFormFill::UncertainColor()) {
            // A field the batch was unsure of keeps its orange while the program runs.
            fill_.Paint(box, AiFormFill::FilledColor());
        }
    }
}

bool ValueStateMarks::FollowShownEntry() {
    // After Forget the map belongs to no entry, and the first fill or edit adopts the current one.
    // With no valid entry it returns false, so the change is dropped.
    if (!shownKey_.isEmpty()) return true;
    const IndexState& state = main_.indexState();
    if (!state.table.isValidIndex(state.currentEntry)) return false;
    shownKey_ = ValueStateKey(state.table.at(state.currentEntry));
    return true;
}

void ValueStateMarks::Typed(QWidget* box) {
    const QString id = IdOf(box);
    if (id.isEmpty()) return;
    if (!FollowShownEntry()) return;
    const ValueState before = live_.value(id, ValueState::None);
    // Emptying a box removes its state, whatever it was.
    if (Blank(BoxText(box))) {
        live_.remove(id);
        return;
    }
    // Editing an AI value counts as checking it. A None state becomes Typed. AiChecked and Typed
    // are left unchanged.
    if (before == ValueState::Ai) {
        live_.insert(id, ValueState::AiChecked);
        Flash(box);
    } else if (before == ValueState::None) {
        live_.insert(id, ValueState::Typed);
    }
}

bool ValueStateMarks::Confirm(QWidget* box) {
    const QString id = IdOf(box);
    // Only a value still in the AI state is confirmed. Otherwise it returns false and nothing
    // flashes.
    if (id.isEmpty() || live_.value(id) != ValueState::Ai) return false;
    live_.insert(id, ValueState::AiChecked);
    Flash(box);
    // A value confirmed without a change is no edit of the entry, which is then not stored
    // again: its state reaches the file now.
    if (IndexEntry* e = ShownEntry()) {
        const QString tag = TagOf(id, *e);
        if (!tag.isEmpty() && ValueStates().StateOf(*e, tag) == ValueState::Ai) {
            ValueStates().SetState(*e, tag, ValueState::AiChecked);
            // Saved immediately and the scan list refreshed, so its count of values to check drops
            // at once.
            ValueStates().SaveChanged(main_.indexState().table);
            if (Viewer* v = main_.scanViewer()) v->RefreshScanList();
        }
    }
    return true;
}

void ValueStateMarks::Flash(QWidget* box) {
    fill_.Paint(box, CheckedColor());
    // Each flash takes a new number. The timer clears the colour only if no newer flash or Forget
    // came in between and the box still exists.
    const int flash = ++flashes_;
    QTimer::singleShot(kCheckedFlashMs, this, [this, flash, box = QPointer<QWidget>(box)] {
        if (box && flash == flashes_) fill_.Unpaint(box);
    });
}

void ValueStateMarks::Stored(int index) {
    IndexState& state = main_.indexState();
    if (!state.table.isValidIndex(index)) return;
    const IndexEntry& e = state.table.at(index);
    // Stores states only for the entry the map belongs to.
    if (ValueStateKey(e) != shownKey_) return;
    // States of values the form has no box for (an entry of a type it cannot show) stay.
    EntryMarks marks;
    const EntryMarks before = ValueStates().MarksOf(e);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!BoxOfTag(it.key())) marks.insert(it.key(), *it);
    for (auto it = live_.cbegin(); it != live_.cend(); ++it) {
        const QString tag = TagOf(it.key(), e);
        // Live states replace any stored state of the same tag.
        if (!tag.isEmpty()) marks.insert(tag, {*it, {}});
    }
    const bool changed = ValueStates().SetEntryMarks(e, marks);
    ValueStates().SaveChanged(state.table);
    // The file is saved on every call, but the scan list is refreshed only when the marks changed.
    if (Viewer* v = main_.scanViewer(); v && changed) v->RefreshScanList();
}

bool ValueStateMarks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return or keypad Enter with no Ctrl, Alt or Shift confirms, and only for the focused
        // widget.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == 0 &&
            watched == QApplication::focusWidget())
            Guarded(QStringLiteral("frmMain.ValueState_Enter"),
                    [&] { Confirm(static_cast<QWidget*>(watched)); });
    }
    // The base filter does not consume the key, so the box still gets its Enter.
    return QObject::eventFilter(watched, event);
}

void ValueStateMarks::Filled(QWidget* box) {
    const QString id = IdOf(box);
    if (id.isEmpty()) return;
    if (!FollowShownEntry()) return;
    // Sets the AI state whatever the box held before, since the reading has just written it.
    live_.insert(id, ValueState::Ai);
}

ValueStateMarks* AttachValueStates(MainHost& w) {
    AiUi* ai = AiUi::Of(&w);
    DataForm* form = w.indexForm();
    // Without an attached AiUi or a form nothing is hooked and null is returned.
    if (!ai || !form) return nullptr;
    // A new main window starts from no states; the units it opens bring theirs.
    ValueStates().Clear();
    auto* marks = new ValueStateMarks(w, ai->Fill());
    ai->Fill().filled = [marks](QWidget* box) { marks->Filled(box); };

    DataFormHooks& hooks = form->Hooks();
    // Each hook calls the one set before it first, so the AI colour hooks from AttachAi still run.
    hooks.clearAiMarks = [marks, before = hooks.clearAiMarks] {
        if (before) before();
        marks->Forget();
    };
    hooks.markAiFields = [marks, before = hooks.markAiFields] {
        if (before) before();
        marks->Shown();
    };
    hooks.stored = [marks, before = hooks.stored](int index) {
        if (before) before(index);
        marks->Stored(index);
    };
    IndexState& state = w.indexState();
    // States are opened before the earlier step fills the scan list.
    w.loadPicsSteps.listPicsSelectCurrent = [&state, before = w.loadPicsSteps.listPicsSelectCurrent] {
        // Read before the scan list is filled, which counts the values to check.
        ValueStates().Open(state.table);
        if (before) before();
    };
    if (Viewer* v = w.scanViewer())
        v->hooks.aiUncheckedPerScan = [&state] { return ValueStates().UncheckedPerScan(state.table); };
    return marks;
}

} // namespace mero
