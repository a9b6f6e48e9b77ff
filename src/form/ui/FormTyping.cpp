/*
 * Gives the data form its typing aids. On each change in a data box or a person box, a given name
 * or a description may be completed from the dictionaries, and the first letter of a surname may
 * be capitalised. The other-persons grid grows a row once its last row gets text, and focus
 * changes select the whole text, scroll the grid and record the last data box. Every program write
 * into a box runs inside LoadingRaised, so the change signal it causes sees FormLoading and does
 * nothing again. lastKeyCode_ is a reference, read at each change, so it gives the key whose press
 * caused that change.
 */
#include "form/ui/FormTyping.h"

#include "dict/DictSettings.h"
#include "dict/ui/DictCompletion.h"
#include "form/TypingRules.h"
#include "form/ui/DataForm.h"
#include "form/ui/FieldSet.h"
#include "form/ui/PersonGrid.h"
#include "model/modLog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace mero {

namespace {

// The form's loading flag raised while the program itself writes into a box, so that the
// box's own change handlers neither complete nor capitalise again.
class LoadingRaised {
public:
    // The previous flag is kept so that a nested raise restores the outer state: raised while the
    // form is already loading, the flag stays true afterwards.
    explicit LoadingRaised(DataForm& form) : form_(form), old_(form.FormLoading()) {
        form_.SetFormLoading(true);
    }
    ~LoadingRaised() { form_.SetFormLoading(old_); }
    LoadingRaised(const LoadingRaised&) = delete;
    LoadingRaised& operator=(const LoadingRaised&) = delete;

private:
    DataForm& form_;
    bool old_;
};

// Indexed by column number 0 to 2; for example column 0 in set A gives the handler name
// frmMain.txtFDataA_Change.
const char* const kPersonPrefix[3] = {"txtFData", "txtLData", "txtNData"};

QString PersonHandler(const FieldSet* set, int column, const char* event) {
    return QStringLiteral("frmMain.") + QLatin1String(kPersonPrefix[column]) + set->Suffix() +
           QLatin1String(event);
}

// Caret at the start and the whole text selected, offered for overwriting.
void SelectWhole(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        const int n = int(line->text().size());
        // A negative length selects backwards from the end, leaving the caret at 0: for "Jan", the
        // selection starts at 3 with length -3.
        line->setSelection(n, -n);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        plain->selectAll();
    }
}

} // namespace

FormTyping::FormTyping(DataForm& form, IndexState& state, DictStore& dicts, const qint16& lastKeyCode)
    : QObject(&form), form_(form), state_(state), dicts_(dicts), lastKeyCode_(lastKeyCode) {
    QComboBox* lang = form_.LanguageList();
    // Filled before it is connected: the first item chosen by filling is no choice of the user.
    if (lang->count() == 0) lang->addItems(LangLabels());
    // Adding items to an empty combo box moves its current index to 0 and emits this signal, which
    // is why the list is filled before the connection is made.
    connect(lang, &QComboBox::currentIndexChanged, this, &FormTyping::OnLanguageChosen);

    for (int g = 0; g < kFieldGroups; ++g) {
        FieldSet* set = form_.Set(g);
        connect(set, &FieldSet::dataTextChanged, this, [this, set](int slot) { OnDataChanged(set, slot); });
        connect(set->Persons(), &PersonGrid::personTextChanged, this,
                [this, set](QLineEdit* box, int row, int column) { OnPersonChanged(set, box, row, column); });
    }
    // Focus changes anywhere in the application arrive here; OnFocusChanged drops those outside
    // the form.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

bool FormTyping::DeletingKey() const {
    return lastKeyCode_ == vk::Backspace || lastKeyCode_ == vk::Delete;
}

void FormTyping::Capitalise(QLineEdit* box) {
    // An empty result leaves the box as it is.
    const auto capital = FirstLetterCapital(box->text());
    if (!capital) return;
    LoadingRaised loading(form_);
    // setText emits the change signal again, and the raised flag makes that nested handler return
    // at once.
    box->setText(*capital);
    box->setCursorPosition(int(capital->size()));
}

void FormTyping::OnDataChanged(FieldSet* set, int slot) {
    Guarded(QStringLiteral("frmMain.txtData%1_Change").arg(set->Suffix()), [&] {
        auto* box = qobject_cast<QLineEdit*>(set->Box(slot));
        if (!box) return; // the comment box only marks the entry changed
        // A given-name slot is completed with its sex and returns, so it never gets the surname
        // capital.
        if (const auto sex = GivenNameSex(set->Group(), slot)) {
            if (!CompletionAllowed(box->text(), form_.FormLoading(), lastKeyCode_)) return;
            LoadingRaised loading(form_);
            CompleteName(dicts_, box, *sex);
            return;
        }
        // Only a one-letter text, that is the first letter typed, is capitalised. The deleting-key
        // test keeps "Kowalski" erased back to "k" in lower case.
        if (GetsSurnameCapital(set->Group(), slot) && box->text().size() == 1 && AutoFillEnabled() &&
            !form_.FormLoading() && !DeletingKey())
            Capitalise(box);
    });
}

void FormTyping::OnPersonChanged(FieldSet* set, QLineEdit* box, int row, int column) {
    Guarded(PersonHandler(set, column, "_Change"), [&] {
        PersonGrid* grid = set->Persons();
        // Typing into the last row opens an empty row under it.
        if (DataForm::HasFocus(box) && !form_.FormLoading() && row == grid->RowCount() - 1) {
            bool any = false;
            // A row counts as used when any of its three boxes has text.
            for (int c = 0; c < 3; ++c)
                if (!grid->Box(row, PersonGrid::Column(c))->text().isEmpty()) any = true;
            if (any) grid->AddPersonRow();
        }
        switch (column) {
        case PersonGrid::Given:
            if (CompletionAllowed(box->text(), form_.FormLoading(), lastKeyCode_)) {
                LoadingRaised loading(form_);
                // Other persons carry no sex, so an empty string is passed.
                CompleteName(dicts_, box, QString());
            }
            break;
        case PersonGrid::Description:
            if (CompletionAllowed(box->text(), form_.FormLoading(), lastKeyCode_)) {
                LoadingRaised loading(form_);
                CompleteWord(dicts_, box);
            }
            break;
        case PersonGrid::Surname:
            // Surnames of other persons always get their capital, whatever AutoFill says.
            if (box->text().size() == 1 && !form_.FormLoading() && !DeletingKey()) Capitalise(box);
            break;
        default:
            break;
        }
        // Whether the description box becomes the last data box depends on the field group.
        if (column == PersonGrid::Description && DescriptionChangeSetsLastBox(set->Group()))
            form_.SetLastDataBox(box);
    });
}

void FormTyping::OnFocusChanged(QWidget* now) {
    if (!now) return;
    // The set is found from the focused box upwards, so that nothing of the form is touched
    // when the focus moves while the form itself is being taken down.
    FieldSet* set = nullptr;
    // The search starts at the parent because the focused widget is a box, not a FieldSet.
    for (QWidget* p = now->parentWidget(); p && !set; p = p->parentWidget())
        set = qobject_cast<FieldSet*>(p);
    if (!set || !form_.isAncestorOf(set)) return;
    const FieldGroup group = set->Group();
    // Data boxes are checked first, then unit lists, then person rows; the first match handles the
    // focus and returns.
    for (int slot = 0; slot < set->SlotCount(); ++slot) {
        if (set->Box(slot) != now) continue;
        Guarded(QStringLiteral("frmMain.txtData%1_GotFocus").arg(set->Suffix()), [&] {
            // Moving in from another box offers the whole text; coming back keeps the caret.
            if (form_.LastDataBox() && form_.LastDataBox() != now) SelectWhole(now);
            form_.SetLastDataBox(now);
        });
        return;
    }
    for (int i = 0; i < set->UnitListCount(); ++i) {
        if (set->UnitList(i) != now) continue;
        if (UnitListFocusSetsLastBox(group))
            Guarded(QStringLiteral("frmMain.cmbData%1_GotFocus").arg(set->Suffix()),
                    [&] { form_.SetLastDataBox(now); });
        return;
    }
    PersonGrid* grid = set->Persons();
    for (int row = 0; row < grid->RowCount(); ++row) {
        for (int c = 0; c < 3; ++c) {
            if (grid->Box(row, PersonGrid::Column(c)) != now) continue;
            Guarded(PersonHandler(set, c, "_GotFocus"), [&] {
                QScrollBar* bar = grid->ScrollBar();
                // The scroll position is computed from the row's given-name box, so all three
                // columns of a row scroll alike.
                const int top = grid->Box(row, PersonGrid::Given)->y();
                if (c == PersonGrid::Given) {
                    bar->setValue(ScrollForGivenNamesFocus(top, bar->value(), grid->RowHeight()));
                    form_.SetLastDataBox(now);
                } else if (c == PersonGrid::Surname) {
                    if (SurnameFocusSetsLastBox(group)) form_.SetLastDataBox(now);
                } else {
                    bar->setValue(ScrollForDescriptionFocus(top, bar->value()));
                    if (DescriptionFocusSetsLastBox(group)) form_.SetLastDataBox(now);
                }
            });
            return;
        }
    }
}

void FormTyping::SyncDictLangCombo() {
    try {
        const int index = LangIndexFromCode(dicts_.CurrentDictLang);
        // Setting the index emits currentIndexChanged, so OnLanguageChosen runs and stores the
        // same language again; the comparison avoids that when the list already matches.
        if (form_.LanguageList()->currentIndex() != index) form_.LanguageList()->setCurrentIndex(index);
    } catch (...) {
        // The list simply keeps what it shows.
    }
}

void FormTyping::LoadUnitLanguage() {
    // The first entry's unit stands for the table; with an empty table no language is loaded and
    // only the list is synced.
    LoadUnitLanguage(state_.table.size() > 0 ? state_.table[0].unit_key : QString());
}

void FormTyping::LoadUnitLanguage(const QString& unitKey) {
    if (!unitKey.isEmpty()) LoadUnitDictLang(dicts_, unitKey);
    SyncDictLangCombo();
}

void FormTyping::OnLanguageChosen(int index) {
    Guarded(QStringLiteral("frmMain.cmbLang_Click"), [&] {
        // The choice is stored under the first entry's unit key, whichever entry is being shown.
        const QString key = state_.table.size() > 0 ? state_.table[0].unit_key : QString();
        SetDictLang(dicts_, LangCodeFromIndex(index), key);
    });
}

} // namespace mero
