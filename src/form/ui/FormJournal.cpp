#include "form/ui/FormJournal.h"

#include "form/FormBinding.h"
#include "form/ui/DataForm.h"
#include "form/ui/FieldSet.h"
#include "form/ui/PersonGrid.h"
#include "model/modSafeSave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QTimer>

namespace mero {

namespace {

// The other persons as the form would store them, read without touching the boxes (the form's
// own collecting rewrites a typed "<col>" in the box the user may be typing in).
QString OtherNamesShown(const PersonGrid& grid) {
    QList<OtherPerson> persons;
    for (int row = 0; row < grid.RowCount(); ++row) {
        OtherPerson p{grid.Box(row, PersonGrid::Given)->text(), grid.Box(row, PersonGrid::Surname)->text(),
                      grid.Box(row, PersonGrid::Description)->text()};
        if (p.given.isEmpty() && p.surname.isEmpty() && p.description.isEmpty()) continue;
        for (QString* t : {&p.given, &p.surname, &p.description})
            t->replace(QLatin1String("<col>"), QLatin1String("< col >"));
        persons.append(p);
    }
    return EncodeOtherNames(persons);
}

} // namespace

FormJournal::FormJournal(DataForm& form, IndexState& state, const QString& path, QObject* parent)
    : QObject(parent), form_(form), state_(state), journal_(path) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(kJournalDelayMs);
    connect(timer_, &QTimer::timeout, this, &FormJournal::Flush);
    failuresAtWrite_ = SafeSaveFailureCount();
    Watch();
}

FormJournal::~FormJournal() = default;

void FormJournal::Watch() {
    auto typed = [this] {
        if (!form_.FormLoading()) Touched();
    };
    for (int g = 0; g < kFieldGroups; ++g) {
        FieldSet* set = form_.Set(g);
        connect(set, &FieldSet::dataTextChanged, this, typed);
        connect(set, &FieldSet::unitChosen, this, typed);
        connect(set->Persons(), &PersonGrid::personTextChanged, this, typed);
    }
    connect(form_.YearBox(), &QLineEdit::textChanged, this, typed);
    connect(form_.TypeList(), &QComboBox::activated, this, typed);
    // Showing an entry sets the box before the form counts as loading; only a click or a key
    // on the box itself is the user's.
    connect(form_.NoDataBox(), &QCheckBox::toggled, this, [this, typed] {
        if (DataForm::HasFocus(form_.NoDataBox())) typed();
    });
}

void FormJournal::Touched() {
    dirty_ = true;
    // Not restarted by every key: continuous typing is still written within the delay.
    if (!timer_->isActive()) timer_->start();
}

std::optional<JournalRecord> FormJournal::Capture() const {
    if (!state_.table.isValidIndex(state_.currentEntry) || state_.table.isEmpty()) return std::nullopt;
    const IndexEntry& e = state_.table.at(state_.currentEntry);
    JournalRecord r;
    r.unitKey = e.unit_key;
    r.localUnit = !e.local_dir.isEmpty();
    r.arch = e.arch;
    r.zespol = e.zespol;
    r.seria = e.seria;
    r.jedn = e.jedn;
    r.picid = e.picid;
    r.picnum = e.picnum;
    r.scanFile = e.scan_file;
    r.wpisnum = e.wpisnum;
    const int row = form_.TypeList()->currentIndex();
    r.datatype = row >= 0 && row < DocTypes().size() ? DocTypes()[row].code : e.datatype;
    r.year = form_.YearBox()->text();
    r.noData = form_.NoDataBox()->isChecked();
    if (const auto group = row >= 0 ? ShownFieldGroup(r.datatype) : std::nullopt) {
        const FieldSet* set = form_.Set(*group);
        for (int slot = 0; slot < set->SlotCount(); ++slot)
            r.boxes.append(set->BoxText(slot));
        for (int i = 0; i < set->UnitListCount(); ++i)
            r.unitLists.append(set->UnitList(i)->currentIndex());
        r.otherNames = OtherNamesShown(*set->Persons());
    }
    return r;
}

void FormJournal::Flush() {
    timer_->stop();
    if (held_ || !dirty_) return;
    std::optional<JournalRecord> r = Capture();
    if (!r) {
        dirty_ = false;
        return;
    }
    if (last_ && last_->SameContent(*r)) {
        dirty_ = false;
        return;
    }
    r->written = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A failed write stays due and is tried again at the next change.
    if (!journal_.Append(*r)) return;
    last_ = std::move(r);
    dirty_ = false;
    written_ = true;
}

void FormJournal::Stored() {
    if (held_) return;
    const int failures = SafeSaveFailureCount();
    if (failures != failuresAtWrite_) {
        // What was typed is in the entry but not on the disk: the journal keeps it, beside the
        // entries stored before while saves failed.
        failuresAtWrite_ = failures;
        dirty_ = true;
        Flush();
        return;
    }
    // Every changed unit reached the disk, the entries stored earlier among them.
    timer_->stop();
    dirty_ = false;
    last_.reset();
    journal_.Clear();
    written_ = false;
}

bool FormJournal::Secure() {
    if (held_) return true;
    if (dirty_) Flush();
    return !dirty_ && !journal_.Failing();
}

QString FormJournal::UnsavedNote() {
    if (Secure()) return QString();
    return QStringLiteral("\r\n\r\nNie da się też zapisać dziennika formularza (") +
           QDir::toNativeSeparators(journal_.path()) +
           QStringLiteral("): wpisane dane są tylko w pamięci programu, dopóki na dysku nie będzie miejsca. "
                          "Nie zamykaj programu; zwolnij miejsce na dysku, a dane zapiszą się przy przejściu "
                          "do innego wpisu.");
}

void FormJournal::PutBack(DataForm& form, const JournalRecord& r) {
    form.SetFormLoading(true);
    const int row = DocTypeRow(r.datatype);
    if (row >= 0) form.TypeList()->setCurrentIndex(row);
    form.YearBox()->setText(r.year);
    form.NoDataBox()->setChecked(r.noData);
    form.SyncNoDataFields();
    if (const auto group = row >= 0 ? ShownFieldGroup(r.datatype) : std::nullopt) {
        FieldSet* set = form.Set(*group);
        for (int slot = 0; slot < set->SlotCount() && slot < r.boxes.size(); ++slot)
            set->SetBoxText(slot, r.boxes[slot]);
        for (int i = 0; i < set->UnitListCount() && i < r.unitLists.size(); ++i)
            if (r.unitLists[i] >= 0 && r.unitLists[i] < set->UnitList(i)->count())
                set->UnitList(i)->setCurrentIndex(r.unitLists[i]);
        set->Persons()->LoadPersonRows(r.otherNames);
    }
    form.SetFormLoading(false);
    form.MarkCurrentChanged();
}

} // namespace mero
