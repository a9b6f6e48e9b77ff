/*
 * Fills one field set of the data form from a parsed AI answer and colours what it wrote. Fill
 * works in three passes: the set's AI fields, then the year, then the answer's "inne_osoby" array
 * into person rows. It runs inside a LoadingScope, so edit handlers treat the writing as loading
 * and not as typing. Each filled box goes through Paint, which also sets marksPresent_, and then
 * through the `filled` callback once its text is in place. ClearAiMarks uses marksPresent_ to skip
 * its walk over every box when nothing was coloured. MarkAiFields colours a batch-filled record
 * again from the uncertain list stored for it.
 */
#include "ai/ui/AiFormFill.h"

#include "ai/AiAnswer.h"
#include "ai/AiBoxStore.h"
#include "ai/AiFields.h"
#include "form/FormBinding.h"
#include "form/ui/DataForm.h"
#include "form/ui/FieldSet.h"
#include "form/ui/PersonGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

namespace mero {

namespace {

// Whitespace-only text counts as blank, so a box holding only spaces is filled even when Fill does
// not replace.
bool Blank(const QString& text) {
    return text.trimmed().isEmpty();
}

// A row is blank only when all three of its columns are blank; Fill writes each person into the
// first such row.
bool RowBlank(PersonGrid* grid, int row) {
    for (int c = 0; c < 3; ++c)
        if (!Blank(grid->Box(row, PersonGrid::Column(c))->text())) return false;
    return true;
}

// Raises the form's loading flag for a scope and puts back what it was.
class LoadingScope {
public:
    // The earlier flag is kept, so a scope opened while the form is already loading leaves it
    // raised on exit.
    explicit LoadingScope(DataForm& form) : form_(form), before_(form.FormLoading()) {
        form.SetFormLoading(true);
    }
    // Runs when Fill returns and also when an exception leaves it, so the flag never stays raised
    // by mistake.
    ~LoadingScope() { form_.SetFormLoading(before_); }

private:
    DataForm& form_;
    bool before_;
};

} // namespace

AiFormFill::AiFormFill(DataForm& form) : form_(form) {}

// Only the Base role changes. Unpaint never lowers marksPresent_; only ClearAiMarks does.
void AiFormFill::Paint(QWidget* box, const QColor& color) {
    if (!box) return;
    QPalette p = box->palette();
    p.setColor(QPalette::Base, color);
    box->setPalette(p);
    marksPresent_ = true;
}

void AiFormFill::Unpaint(QWidget* box) {
    if (!box) return;
    QPalette p = box->palette();
    // The normal colour comes from the application palette for this widget, not from a colour
    // saved at Paint time.
    p.setColor(QPalette::Base, QApplication::palette(box).color(QPalette::Base));
    box->setPalette(p);
}

bool AiFormFill::FormHasData(FieldGroup group) const {
    FieldSet* set = form_.Set(group);
    for (int slot = 0; slot < set->SlotCount(); ++slot)
        if (!Blank(set->BoxText(slot))) return true;
    PersonGrid* grid = set->Persons();
    for (int row = 0; row < grid->RowCount(); ++row) {
        QString joined;
        // The three columns are joined and checked once, which gives the same result as testing
        // RowBlank for the row.
        for (int c = 0; c < 3; ++c)
            joined += grid->Box(row, PersonGrid::Column(c))->text();
        if (!Blank(joined)) return true;
    }
    return false;
}

QString AiFormFill::Fill(FieldGroup group, const JsonValue& answer, bool replace, const AiCrop& crop) {
    const QString unsure = AiUncertainList(answer);
    LoadingScope loading(form_);
    FieldSet* set = form_.Set(group);
    QString lines;
    auto addLine = [&lines](const QString& field, const QString& box) {
        if (!box.isEmpty()) lines += field + QLatin1Char('\t') + box + QLatin1Char('\n');
    };

    for (const AiField& f : AiFieldsFor(group)) {
        const QString v = CleanAiValue(GetAiText(answer, f.name));
        // A field is skipped when the answer gives no value for it, or when Fill does not replace
        // and the box already has text. Example: without replace, a box holding "Jan" keeps "Jan"
        // even if the answer reads "Janusz".
        if (v.isEmpty() || !(replace || Blank(set->BoxText(f.slot)))) continue;
        set->SetBoxText(f.slot, v);
        Paint(set->Box(f.slot), AiIsUncertain(unsure, f.name) ? UncertainColor() : FilledColor());
        if (filled) filled(set->Box(f.slot));
        // The line key is "t" plus the slot number, so slot 3 gives "t3". addLine drops the line
        // when ConvertAiBox yields no box text.
        addLine(QStringLiteral("t") + QString::number(f.slot),
                ConvertAiBox(answer, f.name + QStringLiteral("_obszar"), crop));
        // The unit is set only when the field has an age unit and the set has a unit list at that
        // index. The unit text is lowercased before AgeUnitCode maps it.
        if (f.HasAgeUnit() && f.age < set->UnitListCount()) {
            const QString unit =
                CleanAiValue(GetAiText(answer, f.name + QStringLiteral("_jednostka"))).toLower();
            set->UnitList(f.age)->setCurrentIndex(AgeUnitCode(unit));
        }
    }

    const QString year = CleanAiValue(GetAiText(answer, QStringLiteral("rok")));
    QLineEdit* yearBox = form_.YearBox();
    // The year box is touched only when IsFourDigitYear accepts the cleaned value. The same
    // replace-or-blank rule as the data fields applies.
    if (IsFourDigitYear(year) && (replace || Blank(yearBox->text()))) {
        yearBox->setText(year);
        Paint(yearBox, AiIsUncertain(unsure, QStringLiteral("rok")) ? UncertainColor() : FilledColor());
        if (filled) filled(yearBox);
        addLine(QStringLiteral("rok"), ConvertAiBox(answer, QStringLiteral("rok_obszar"), crop));
    }

    PersonGrid* grid = set->Persons();
    const JsonValue persons = JsonGet(answer, QStringLiteral("inne_osoby"));
    // When "inne_osoby" is missing or is not an array, the person rows are left as they are and
    // the grid is not scrolled.
    if (persons.isArray()) {
        for (const JsonValue& p : *persons.array()) {
            if (!p.isObject()) continue;
            const QString given = CleanAiValue(GetAiText(p, QStringLiteral("imiona")));
            const QString surname = CleanAiValue(GetAiText(p, QStringLiteral("nazwisko")));
            QString description = CleanAiValue(GetAiText(p, QStringLiteral("opis")));
            const QString date = CleanAiValue(GetAiText(p, QStringLiteral("data")));
            // The date is appended after a comma. Example: "świadek" and "1890" give "świadek,
            // 1890"; with no description the date alone is used.
            if (!date.isEmpty())
                description = description.isEmpty() ? date : description + QStringLiteral(", ") + date;
            description = description.trimmed();
            // A person with neither given names nor surname is skipped, even when a description or
            // date was read.
            if (given.isEmpty() && surname.isEmpty()) continue;
            int row = -1;
            for (int r = 0; r < grid->RowCount() && row < 0; ++r)
                if (RowBlank(grid, r)) row = r;
            // Every row holds something: a new one, so that nothing typed is written over.
            if (row < 0) {
                grid->AddPersonRow();
                row = grid->RowCount() - 1;
            }
            const QString texts[3] = {given, surname, description};
            for (int c = 0; c < 3; ++c) {
                QLineEdit* box = grid->Box(row, PersonGrid::Column(c));
                box->setText(texts[c]);
                // The colour is cleared before Paint, so a column left empty here keeps no colour
                // from an earlier reading.
                Unpaint(box);
                if (texts[c].isEmpty()) continue;
                Paint(box, FilledColor());
                if (filled) filled(box);
            }
            addLine(QStringLiteral("o") + QString::number(row),
                    ConvertAiBox(p, QStringLiteral("obszar"), crop));
            // Filling the last row adds a fresh empty row after it. The next person therefore
            // always finds a blank row.
            if (row == grid->RowCount() - 1) grid->AddPersonRow();
        }
        const int last = grid->RowCount() - 1;
        // The trailing blank row is uncoloured, in case an earlier reading had painted it.
        if (last >= 0 && RowBlank(grid, last))
            for (int c = 0; c < 3; ++c)
                Unpaint(grid->Box(last, PersonGrid::Column(c)));
        grid->ScrollBar()->setValue(0);
    }
    return lines;
}

// Walks every field group, not only the one last filled, and the year box. It clears the colours
// of all of them.
void AiFormFill::ClearAiMarks() {
    if (!marksPresent_) return;
    marksPresent_ = false;
    for (int g = 0; g < kFieldGroups; ++g) {
        FieldSet* set = form_.Set(g);
        for (int slot = 0; slot < set->SlotCount(); ++slot)
            Unpaint(set->Box(slot));
        PersonGrid* grid = set->Persons();
        for (int row = 0; row < grid->RowCount(); ++row)
            for (int c = 0; c < 3; ++c)
                Unpaint(grid->Box(row, PersonGrid::Column(c)));
    }
    Unpaint(form_.YearBox());
}

void AiFormFill::MarkAiFields(const IndexEntry& entry) {
    // The uncertain list is looked up by the entry's batch key. Colours are applied only when a
    // list exists and a valid type is chosen.
    const QString unsure = AiBatchUncertainLists().value(AiBatchKey(entry));
    const int row = form_.TypeList()->currentIndex();
    if (unsure.isEmpty() || row < 0 || row >= DocTypes().size()) return;
    // The set is the one of the type chosen in the type list now, not one derived from the entry.
    const FieldGroup group = DocTypes()[row].field_group;
    FieldSet* set = form_.Set(group);
    for (const AiField& f : AiFieldsFor(group))
        if (!Blank(set->BoxText(f.slot)))
            Paint(set->Box(f.slot), AiIsUncertain(unsure, f.name) ? UncertainColor() : FilledColor());
    PersonGrid* grid = set->Persons();
    for (int r = 0; r < grid->RowCount(); ++r)
        for (int c = 0; c < 3; ++c) {
            QLineEdit* box = grid->Box(r, PersonGrid::Column(c));
            // Person boxes with text are always yellow; the uncertain list applies only to the
            // set's data fields.
            if (!Blank(box->text())) Paint(box, FilledColor());
        }
}

} // namespace mero
