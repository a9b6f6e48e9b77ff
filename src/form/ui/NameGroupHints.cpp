/*
 * Shows dictionary hints for the form's given-name boxes and for the given-name column of every
 * person grid. Each text change in a focused box asks SuggestNames for lines and shows them in a
 * floating list under that box. The list never takes the focus. Instead, the box it serves
 * (listBox_) gets this object as an event filter, so Up, Down, Enter and Escape steer the list
 * while every other key keeps typing. Choosing a line writes the new text with the form's loading
 * flag set, so the change it causes stops early in OnTextChanged. Focus changes hide the list and
 * refresh the reading in the tooltip and the status bar; statusShown_ records whether the status
 * bar holds a reading.
 */
#include "form/ui/NameGroupHints.h"

#include "dict/NameGroups.h"
#include "dict/ui/DictCompletion.h"
#include "form/TypingRules.h"
#include "form/ui/DataForm.h"
#include "form/ui/FieldSet.h"
#include "form/ui/PersonGrid.h"
#include "model/modLog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>

namespace mero {

namespace {

// The item role that holds the form to insert, kept apart from the label the line displays.
constexpr int kUserFormRole = Qt::UserRole;

// Where the typed word ends: the caret, or the start of a completed tail selected after it.
int TypedEnd(const QLineEdit* box) {
    // Example: the user typed "Adal" and the completion selected "bertus" after it in
    // "Adalbertus"; the result is 4 wherever the caret stands.
    return box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
}

} // namespace

// lastKeyCode is kept as a reference, so every CompletionAllowed check sees the keyboard's value
// at that moment rather than a copy. The list is a child of the form but a ToolTip window, placed
// in global coordinates.
NameGroupHints::NameGroupHints(DataForm& form, const DictStore& dicts, const qint16& lastKeyCode)
    : QObject(&form), form_(form), dicts_(dicts), lastKeyCode_(lastKeyCode) {
    // A window of its own that never takes the focus, so that typing goes on in the box.
    list_ = new QListWidget(&form);
    list_->setObjectName(QStringLiteral("lstNameHints"));
    list_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    list_->setAttribute(Qt::WA_ShowWithoutActivating);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->hide();
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Choose(list_->row(item)); });

    // Field-set boxes pass their slot through GivenNameSex, which leaves out slots without a sex;
    // the other-person boxes pass only the Given column, with an empty filter string.
    for (int g = 0; g < kFieldGroups; ++g) {
        FieldSet* set = form_.Set(g);
        connect(set, &FieldSet::dataTextChanged, this, [this, set](int slot) {
            auto* box = qobject_cast<QLineEdit*>(set->Box(slot));
            const auto sex = GivenNameSex(set->Group(), slot);
            if (box && sex) OnTextChanged(box, *sex);
        });
        connect(set->Persons(), &PersonGrid::personTextChanged, this,
                [this](QLineEdit* box, int, int column) {
                    if (column == PersonGrid::Given) OnTextChanged(box, QString());
                });
    }
    // Every focus change in the application is watched, not only those inside the form, so focus
    // moving to another window also hides the list.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

NameGroupHints::~NameGroupHints() {
    // listBox_ is a QPointer, so a box destroyed meanwhile reads as null here and is skipped.
    if (listBox_) listBox_->removeEventFilter(this);
}

// Only sets that contain the widget are searched. A field slot returns GivenNameSex's result, a
// person given-name box returns an empty filter, and any other widget returns nothing.
std::optional<QString> NameGroupHints::SexOfBox(QWidget* w) const {
    if (!w) return std::nullopt;
    for (int g = 0; g < kFieldGroups; ++g) {
        FieldSet* set = form_.Set(g);
        if (!set->isAncestorOf(w)) continue;
        for (int slot = 0; slot < set->SlotCount(); ++slot)
            if (set->Box(slot) == w) return GivenNameSex(set->Group(), slot);
        PersonGrid* grid = set->Persons();
        for (int row = 0; row < grid->RowCount(); ++row)
            if (grid->Box(row, PersonGrid::Given) == w) return QString();
    }
    return std::nullopt;
}

void NameGroupHints::OnTextChanged(QLineEdit* box, const QString& sex) {
    // The reading and tooltip are updated on every change. The list is shown only for the focused
    // box when CompletionAllowed accepts the text and last key.
    Guarded(QStringLiteral("frmMain.NameGroupHints_Change"), [&] {
        if (form_.FormLoading()) return; // the program's own writes; the outer change decides
        const bool focused = DataForm::HasFocus(box);
        ShowReading(box, sex, focused);
        if (!focused || !CompletionAllowed(box->text(), false, lastKeyCode_)) {
            // The list is closed only when it belongs to this box, so a program change in some
            // other box leaves an open list alone.
            if (listBox_ == box) HideList();
            return;
        }
        // Remembered for ShowList, which OnTextChanged calls right after.
        listSex_ = sex;
        ShowList(box);
    });
}

void NameGroupHints::OnFocusChanged(QWidget* now) {
    Guarded(QStringLiteral("frmMain.NameGroupHints_GotFocus"), [&] {
        // Focus moving anywhere but the list's own box, including to no widget, closes the list.
        if (listBox_ && now != listBox_) HideList();
        auto* box = qobject_cast<QLineEdit*>(now);
        const auto sex = box ? SexOfBox(box) : std::nullopt;
        if (sex) {
            ShowReading(box, *sex, true);
        } else if (statusShown_) {
            statusShown_ = false;
            if (form_.Hooks().setStatusText) form_.Hooks().setStatusText(QString());
        }
    });
}

// The tooltip always gets the reading. The status bar is written only for the focused box, and it
// is skipped when the reading is empty and nothing of ours is showing there.
void NameGroupHints::ShowReading(QLineEdit* box, const QString& sex, bool focused) {
    const QString reading = PolishReading(dicts_, box->text(), sex);
    box->setToolTip(reading);
    if (!focused) return;
    if (!reading.isEmpty() || statusShown_) {
        if (form_.Hooks().setStatusText) form_.Hooks().setStatusText(reading);
        statusShown_ = !reading.isEmpty();
    }
}

void NameGroupHints::ShowList(QLineEdit* box) {
    const QList<NameSuggestion> lines = SuggestNames(dicts_, box->text(), TypedEnd(box), listSex_);
    // A single line that only repeats the whole typed name offers nothing new.
    const QString typed = box->text().left(TypedEnd(box));
    // Example: the user typed "Jan" and the only line has the form "Jan" with no hint; the list is
    // hidden rather than offering the same name.
    if (lines.isEmpty() || (lines.size() == 1 && lines[0].hint.isEmpty() && typed.endsWith(lines[0].form))) {
        HideList();
        return;
    }
    list_->clear();
    for (const NameSuggestion& s : lines) {
        auto* item = new QListWidgetItem(s.label, list_);
        item->setData(kUserFormRole, s.form);
        item->setToolTip(LangLabel(s.lang));
    }
    // No line is preselected, so Enter goes to the box until an arrow key picks a line.
    list_->setCurrentRow(-1);
    // The key filter follows the list to the new box and is removed from the old one, so only one
    // box is filtered at a time.
    if (listBox_ != box) {
        if (listBox_) listBox_->removeEventFilter(this);
        listBox_ = box;
        box->installEventFilter(this);
    }
    // The height is one row per line plus both frames; qMax guards against a zero row hint. The
    // width is at least the box's width.
    const int rowHeight = qMax(list_->sizeHintForRow(0), 1);
    const int width = qMax(box->width(), list_->sizeHintForColumn(0) + 2 * list_->frameWidth() + 24);
    list_->resize(width, rowHeight * int(lines.size()) + 2 * list_->frameWidth());
    // The list is a top-level window, so the box's lower-left corner is mapped to screen
    // coordinates.
    list_->move(box->mapToGlobal(QPoint(0, box->height())));
    list_->show();
}

void NameGroupHints::HideList() {
    list_->hide();
    if (listBox_) listBox_->removeEventFilter(this);
    listBox_ = nullptr;
}

void NameGroupHints::Choose(int row) {
    Guarded(QStringLiteral("frmMain.lstNameHints_Click"), [&] {
        // listBox_ is read before HideList, which sets it to null.
        QLineEdit* box = listBox_;
        QListWidgetItem* item = list_->item(row);
        if (!box || !item) return;
        const QString form = item->data(kUserFormRole).toString();
        int caret = 0;
        const QString text = InsertSuggestion(box->text(), TypedEnd(box), form, &caret);
        HideList();
        {
            // Written as the program's own text: no completion runs on it again.
            const bool old = form_.FormLoading();
            // The previous flag value is restored, not false, so a choice made during a load
            // leaves the load flag as it was.
            form_.SetFormLoading(true);
            box->setText(text);
            box->setCursorPosition(caret);
            form_.SetFormLoading(old);
        }
        // The write above was masked as the program's own, so the entry is marked changed here.
        form_.MarkCurrentChanged();
        ShowReading(box, SexOfBox(box).value_or(QString()), DataForm::HasFocus(box));
    });
}

bool NameGroupHints::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses to the served box while the list is visible are handled; everything else
    // goes on unchanged.
    if (watched != listBox_ || event->type() != QEvent::KeyPress || !list_->isVisible())
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Keys with any modifier other than the keypad pass to the box, so Shift+Down and the like
    // keep their usual meaning.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    const int rows = list_->count();
    switch (key->key()) {
    case Qt::Key_Down:
        // Example with 3 lines: from -1 Down selects 0, and at 2 it stays at 2. Up from -1 also
        // selects 0.
        list_->setCurrentRow(qMin(list_->currentRow() + 1, rows - 1));
        return true;
    case Qt::Key_Up:
        list_->setCurrentRow(qMax(list_->currentRow() - 1, 0));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter with no line chosen closes the list and returns false, so the box still receives
        // the Enter.
        if (list_->currentRow() < 0) {
            HideList();
            return false;
        }
        Choose(list_->currentRow());
        return true;
    case Qt::Key_Escape:
        HideList();
        return true;
    default:
        return false;
    }
}

} // namespace mero
