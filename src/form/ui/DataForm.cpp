#include "form/ui/DataForm.h"

#include "form/EntryNavigation.h"
#include "form/FormBinding.h"
#include "form/LayoutUnits.h"
#include "form/modAge.h"
#include "form/ui/DesignedGeometry.h"
#include "form/ui/FieldSet.h"
#include "form/ui/PersonGrid.h"
#include "form/ui/TypeComboBox.h"
#include "model/IndexFile.h"
#include "model/Notifier.h"
#include "model/TextTrim.h"
#include "model/modLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mero {

namespace {

// The designed horizontal form: 12200 x 2100 layout units, the header row along the top and
// the five field sets, one visible at a time, at the same place below it.
const QRect kSetFrame(30, 405, 12135, 1680);

const QString kYearHint = QStringLiteral("Podaj rok w formacie RRRR (np. 1850)");
const QString kKeptAgeNote = QStringLiteral(
    "Zapisanego wieku nie da się tu pokazać; zostaje we wpisie bez zmian, dopóki nie wpiszesz nowego.");
const QString kPendingBirthYearNote =
    QStringLiteral("Rok urodzenia czeka na rok wpisu: po wpisaniu roku zostanie przeliczony na wiek.");

void SelectAllOf(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setCursorPosition(0);
        line->selectAll();
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(box)) {
        text->selectAll();
    }
}

void CaretToStart(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setCursorPosition(0);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(box)) {
        QTextCursor c = text->textCursor();
        c.movePosition(QTextCursor::Start);
        text->setTextCursor(c);
    }
}

QLabel* HeaderLabel(QWidget* parent, const QString& name, const QString& text, const QRect& units) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    PlaceDesigned(label, units);
    return label;
}

} // namespace

DataForm::DataForm(IndexState& state, QWidget* parent) : QFrame(parent), state_(state) {
    setObjectName(QStringLiteral("frmIndeks"));
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    resize(UnitsToPixelsSize());

    HeaderLabel(this, QStringLiteral("lblType"), QStringLiteral("Rodzaj dokumentu"),
                QRect(60, 90, 1560, 210));
    cmbType_ = new TypeComboBox(this);
    cmbType_->setObjectName(QStringLiteral("cmbType"));
    for (const DocType& t : DocTypes())
        cmbType_->addItem(t.label);
    cmbType_->setCurrentIndex(-1);
    PlaceDesigned(cmbType_, QRect(1650, 45, 3480, 315));

    HeaderLabel(this, QStringLiteral("lblYear"), QStringLiteral("rok"), QRect(5220, 90, 330, 210));
    txtYear_ = new QLineEdit(this);
    txtYear_->setObjectName(QStringLiteral("txtYear"));
    txtYear_->setMaxLength(4);
    PlaceDesigned(txtYear_, QRect(5580, 45, 600, 315));

    chkNone_ = new QCheckBox(QStringLiteral("Brak danych"), this);
    chkNone_->setObjectName(QStringLiteral("chkNone"));
    // A point smaller, so that its caption fits beside the box in the narrow vertical form.
    QFont small = chkNone_->font();
    small.setPointSizeF(small.pointSizeF() - 1);
    chkNone_->setFont(small);
    PlaceDesigned(chkNone_, QRect(6270, 60, 1440, 285));

    auto* lblLang =
        HeaderLabel(this, QStringLiteral("lblLang"), QStringLiteral("język"), QRect(7770, 90, 480, 210));
    cmbLang_ = new QComboBox(this);
    cmbLang_->setObjectName(QStringLiteral("cmbLang"));
    const QString langTip = QStringLiteral("Język podpowiadanych imion i słów w słowniku");
    cmbLang_->setToolTip(langTip);
    lblLang->setToolTip(langTip);
    PlaceDesigned(cmbLang_, QRect(8280, 45, 1110, 315));

    HeaderLabel(this, QStringLiteral("lblNoteCaption"), QStringLiteral("Wpis na stronie"),
                QRect(9480, 90, 1320, 210));
    cmdNoteBack_ = new QPushButton(QStringLiteral("<"), this);
    cmdNoteBack_->setObjectName(QStringLiteral("cmdNoteBack"));
    PlaceDesigned(cmdNoteBack_, QRect(10830, 45, 390, 315));
    lblNote_ = new QLabel(this);
    lblNote_->setObjectName(QStringLiteral("lblNote"));
    lblNote_->setFrameShape(QFrame::Box);
    lblNote_->setAlignment(Qt::AlignCenter);
    PlaceDesigned(lblNote_, QRect(11250, 45, 450, 315));
    cmdNoteNext_ = new QPushButton(QStringLiteral(">"), this);
    cmdNoteNext_->setObjectName(QStringLiteral("cmdNoteNext"));
    PlaceDesigned(cmdNoteNext_, QRect(11730, 45, 390, 315));

    for (int i = 0; i < kFieldGroups; ++i) {
        auto* set = new FieldSet(FieldGroup(i), this);
        PlaceDesigned(set, kSetFrame);
        set->setVisible(false);
        sets_[i] = set;
        connect(set, &FieldSet::dataTextChanged, this,
                [this, set](int slot) { OnDataTextChanged(set, slot); });
        connect(set, &FieldSet::unitChosen, this, [this, set](int list) {
            Guarded(QStringLiteral("frmMain.cmbData%1_Click").arg(set->Suffix()), [&] {
                MarkCurrentChanged();
                for (const AgeSlot& age : AgeSlotsOf(set->Group()))
                    if (age.unitList == list) OnAgeLeft(set, age.slot);
            });
        });
        connect(set->Persons(), &PersonGrid::personTextChanged, this, [this](QLineEdit* box, int, int) {
            if (HasFocus(box) && !formLoading_) MarkCurrentChanged();
        });
    }

    connect(cmbType_, &QComboBox::currentIndexChanged, this, [this](int row) {
        rowBeforeChange_ = typeRow_;
        typeRow_ = row;
        Guarded(QStringLiteral("frmMain.cmbType_Click"), [&] { ShowSetOfRow(row); });
    });
    connect(cmbType_, &QComboBox::activated, this, [this](int row) {
        Guarded(QStringLiteral("frmMain.cmbType_Click"), [&] { OnTypeChosen(row); });
    });
    connect(txtYear_, &QLineEdit::textChanged, this, [this] {
        Guarded(QStringLiteral("frmMain.txtYear_Change"), [&] {
            if (formLoading_) return;
            MarkCurrentChanged();
            // The hint goes once the year is mended.
            if (hintShown_ && IsFourDigitYear(txtYear_->text())) ClearYearHint();
        });
    });
    connect(chkNone_, &QCheckBox::toggled, this, [this] {
        Guarded(QStringLiteral("frmMain.chkNone_Click"), [&] {
            SyncNoDataFields();
            if (HasFocus(chkNone_) && !formLoading_) MarkCurrentChanged();
        });
    });
    connect(cmdNoteNext_, &QPushButton::clicked, this, [this] { cmdNoteNext_Click(); });
    connect(cmdNoteBack_, &QPushButton::clicked, this, [this] { cmdNoteBack_Click(); });

    // Nothing can be typed until a unit is open.
    cmbType_->setEnabled(false);
    txtYear_->setEnabled(false);
    chkNone_->setEnabled(false);
    cmdNoteBack_->setEnabled(false);
    cmdNoteNext_->setEnabled(false);

    BuildTabOrder();
    qApp->installEventFilter(this);
}

DataForm::~DataForm() {
    qApp->removeEventFilter(this);
}

QSize DataForm::UnitsToPixelsSize() {
    return QSize(UnitsToPixels(12200), UnitsToPixels(2100));
}

void DataForm::BuildTabOrder() {
    QList<QWidget*> chain;
    chain.append(cmbType_);
    for (int g : {GroupA, GroupB, GroupC})
        chain += sets_[g]->TabChain();
    chain.append(chkNone_);
    chain += sets_[GroupD]->TabChain();
    chain += {cmdNoteBack_, cmdNoteNext_, txtYear_};
    chain += sets_[GroupREG]->TabChain();
    chain.append(cmbLang_);
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

IndexEntry* DataForm::Current() {
    if (!state_.table.isValidIndex(state_.currentEntry)) return nullptr;
    return &state_.table[state_.currentEntry];
}

void DataForm::MarkCurrentChanged() {
    if (IndexEntry* e = Current()) e->changed = true;
}

bool DataForm::HasFocus(const QWidget* control) {
    if (!control) return false;
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == control || focus->parentWidget() == control);
}

void DataForm::SafeSetFocus(QWidget* box) {
    try {
        if (!box) return;
        if (hooks_.isFloating && hooks_.isFloating() && !box->window()->isActiveWindow()) return;
        box->setFocus(Qt::OtherFocusReason);
    } catch (...) {
    }
}

FieldSet* DataForm::VisibleSet() const {
    for (FieldSet* set : sets_)
        if (!set->isHidden()) return set;
    return nullptr;
}

void DataForm::ShowSetOfRow(int row) {
    const int shown = row >= 0 && row < DocTypes().size() ? int(DocTypes()[row].field_group) : -1;
    for (int i = 0; i < kFieldGroups; ++i)
        if (i != shown) sets_[i]->setVisible(false);
    if (shown >= 0) sets_[shown]->setVisible(true);
}

void DataForm::OnTypeChosen(int row) {
    // What was typed under the type left goes along into the new set's boxes; a choice that
    // would lose some of it is asked about, and Nie keeps the old type with its boxes.
    const int rowBefore = rowBeforeChange_;
    const auto from = Current() ? SetLeftWithValues() : std::nullopt;
    const auto to =
        row >= 0 && row < DocTypes().size() ? std::optional(DocTypes()[row].field_group) : std::nullopt;
    if (from && to && !CarryToSet(*from, *to)) {
        cmbType_->setCurrentIndex(rowBefore);
        return;
    }
    // A choice made in the list by the user is the entry's type at once.
    ShowSetOfRow(row);
    if (row >= 0) {
        lastKnownRow_ = row;
        cmbType_->setPlaceholderText(QString());
    }
    IndexEntry* e = Current();
    if (!e) return;
    e->changed = true;
    e->datatype =
        row >= 0 && row < DocTypes().size() ? DocTypes()[row].code : QString::fromLatin1(kNoTypeCode);
    // An entry of a type the program does not know showed no boxes: its fields come into the
    // set of the type now chosen instead of being stored over with empty boxes.
    const auto group = ShownFieldGroup(e->datatype);
    if (unknownTypeShown_ && group) {
        const IndexEntry copy = *e;
        formLoading_ = true;
        FillFieldSet(copy, *group);
        formLoading_ = false;
    }
}

void DataForm::OnDataTextChanged(FieldSet* set, int slot) {
    Guarded(QStringLiteral("frmMain.txtData%1_Change").arg(set->Suffix()), [&] {
        // Only the user's typing: the program's own filling of a focused box when an entry is
        // shown changes nothing in the entry.
        if (!formLoading_ && HasFocus(set->Box(slot))) MarkCurrentChanged();
    });
}

void DataForm::OnYearLostFocus() {
    Guarded(QStringLiteral("frmMain.txtYear_LostFocus"), [&] {
        if (formLoading_ || chkNone_->isChecked()) return;
        if (IsFourDigitYear(txtYear_->text())) {
            ClearYearHint();
        } else if (hooks_.setStatusText) {
            hooks_.setStatusText(kYearHint);
            hintShown_ = true;
        }
    });
}

void DataForm::ClearYearHint() {
    if (hintShown_ && hooks_.setStatusText) hooks_.setStatusText(QString());
    hintShown_ = false;
}

void DataForm::OnAgeLeft(FieldSet* set, int slot) {
    // A year of birth needs the record's year; the user hears it while still at the entry.
    if (formLoading_ || set != VisibleSet()) return;
    const AgeSlot* age = FindAgeSlot(set->Group(), slot);
    if (!age || set->UnitList(age->unitList)->currentIndex() != kAgeUnitYearOfBirth) return;
    const QString text = WithoutTabs(set->BoxText(slot));
    if (TrimSpaces(text).isEmpty() || WholeNumber(txtYear_->text()) > 0) return;
    TellYearMissing(state_.currentEntry, slot, text);
}

void DataForm::TellYearMissing(int entry, int slot, const QString& text) {
    if (!ages_.FirstReport(entry, slot, text)) return;
    Notify(QStringLiteral("Podano nieprawidłowy rok!\r\nRok urodzenia zostaje w polu wieku, dopóki nie "
                          "wpiszesz roku wpisu w polu \"rok\"."),
           QStringLiteral("Błąd"), Notifier::Icon::Warning);
    if (hooks_.setStatusText) hooks_.setStatusText(kPendingBirthYearNote);
}

void DataForm::SyncNoDataFields() {
    try {
        const bool enabled = !chkNone_->isChecked();
        for (FieldSet* set : sets_) {
            const auto children = set->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
            for (QWidget* w : children) {
                try {
                    w->setEnabled(enabled);
                } catch (...) {
                }
            }
        }
    } catch (...) {
    }
}

void DataForm::ClearFieldSet(int group) {
    FieldSet* set = sets_[group];
    for (int slot = 0; slot < set->SlotCount(); ++slot)
        set->SetBoxText(slot, QString());
    set->Persons()->ResetPersonRows();
}

void DataForm::FillFieldSet(const IndexEntry& entry, int group) {
    FieldSet* set = sets_[group];
    for (int slot = 0; slot < set->SlotCount(); ++slot)
        set->SetBoxText(slot, entry.data[slot]);
    QWidget* first = set->Box(0);
    if (first && first->isEnabled()) {
        SafeSetFocus(first);
        CaretToStart(first);
    }
    set->Persons()->LoadPersonRows(entry.other_names);
}

void DataForm::UpdateBoxes(IndexEntry& entry) {
    int step = 1;
    try {
        if (hooks_.clearAiMarks) hooks_.clearAiMarks();
        step = 2;
        chkNone_->setChecked(entry.nodata == 1);
        SyncNoDataFields();
        step = 3;
        lblNote_->setText(QString::number(entry.wpisnum));
        step = 4;
        // The year, type and age units carry over only inside a unit: the first entry shown of
        // a unit starts from what the unit itself says, or from nothing.
        const bool newUnit = !unitShown_ || entry.unit_key != shownUnitKey_;
        const UnitOwnValues own = newUnit ? state_.table.unitOwn(entry.unit_key) : UnitOwnValues{};
        if (newUnit) {
            ResetAgeUnits();
            lastKnownRow_ = DocTypeRow(own.datatype);
            if (entry.datatype.isEmpty()) cmbType_->setCurrentIndex(std::max(lastKnownRow_, 0));
        }
        const bool unknownType = !entry.datatype.isEmpty() && !ShownFieldGroup(entry.datatype);
        unknownTypeShown_ = unknownType;
        if (unknownType) {
            // A code the program does not know (from a server, a unit file or an index file):
            // no set is shown, so nothing can be stored over the entry's fields until the user
            // chooses a type for it.
            cmbType_->setCurrentIndex(-1);
            cmbType_->setPlaceholderText(QStringLiteral("nieznany rodzaj: ") + entry.datatype);
        } else {
            if (!entry.datatype.isEmpty()) {
                const int row = DocTypeRow(entry.datatype);
                if (row >= 0) cmbType_->setCurrentIndex(row);
            }
            if (cmbType_->currentIndex() < 0)
                cmbType_->setCurrentIndex(lastKnownRow_ >= 0 ? lastKnownRow_ : 0);
            lastKnownRow_ = cmbType_->currentIndex();
            // Only with a row chosen: cleared while no row is chosen, the list would choose row 0.
            cmbType_->setPlaceholderText(QString());
        }
        ShowSetOfRow(cmbType_->currentIndex());
        step = 5;
        // An empty year keeps the one shown, so it carries over to the entry at its next store.
        // Showing an entry is no edit of it: the year is written while the form is loading.
        formLoading_ = true;
        const QString year = entry.year.isEmpty() && newUnit ? own.year : entry.year;
        if ((newUnit || !year.isEmpty()) && txtYear_->text() != year) txtYear_->setText(year);
        ClearYearHint();
        step = 7;
        for (int g = 0; g < kFieldGroups; ++g)
            ClearFieldSet(g);
        step = 8;
        if (entry.datatype.isEmpty()) entry.datatype = DocTypes()[cmbType_->currentIndex()].code;
        step = 9;
        const int index = state_.currentEntry;
        ages_.Shown(index);
        shownAges_.clear();
        if (const auto group = ShownFieldGroup(entry.datatype)) {
            FieldSet* set = sets_[*group];
            FillFieldSet(entry, *group);
            QString note;
            for (const AgeSlot& age : AgeSlotsOf(*group)) {
                QComboBox* units = set->UnitList(age.unitList);
                if (const auto typed = ages_.PendingBirthYear(index, age.slot)) {
                    set->SetBoxText(age.slot, *typed);
                    units->setCurrentIndex(kAgeUnitYearOfBirth);
                    note = kPendingBirthYearNote;
                    shownAges_.insert(age.slot, {*typed, kAgeUnitYearOfBirth});
                    continue;
                }
                qint16& type = age.secondary ? entry.age_sec_type : entry.age_prim_type;
                const QString stored = entry.data[age.slot];
                qint16 unit = type;
                const QString shown = AgeFromSecs(stored, unit, entry.year);
                // The box never shows the stored seconds: an age that cannot be shown leaves
                // it empty, and the entry keeps its value and unit.
                set->SetBoxText(age.slot, shown);
                if (shown.isEmpty() && !TrimSpaces(stored).isEmpty()) {
                    ages_.KeepStored(age.slot);
                    note = kKeptAgeNote;
                } else {
                    type = unit;
                    if (!shown.isEmpty() && unit >= 0 && unit < AgeUnits().size())
                        units->setCurrentIndex(unit);
                }
                shownAges_.insert(age.slot, {shown, units->currentIndex()});
            }
            if (!note.isEmpty() && hooks_.setStatusText) hooks_.setStatusText(note);
            QWidget* first = set->FirstBox();
            if (first && first->isEnabled()) {
                SafeSetFocus(first);
                SelectAllOf(first);
                lastDataBox_ = first;
            }
        }
        step = 10;
        formLoading_ = false;
        shownEntry_ = index;
        shownAsStored_ = entry;
        shownUnitKey_ = entry.unit_key;
        unitShown_ = true;
        if (hooks_.markAiFields) hooks_.markAiFields();
    } catch (...) {
        // The form stays as far as it got, but typing must not stay blocked.
        formLoading_ = false;
        const MeroError err = CurrentError();
        Notify(QStringLiteral("UpdateBoxes: ") + err.description + QStringLiteral("; linia: ") +
                   QString::number(step),
               QStringLiteral("MERO"), Notifier::Icon::Critical);
    }
}

void DataForm::StoreBoxes(int index) {
    if (index < 0 || state_.table.isEmpty() || !state_.table.isValidIndex(index)) return;
    // Work on a copy: an age warning opens a message box, and nothing may hold a reference
    // into the table while events run.
    const IndexEntry before = state_.table.at(index);
    IndexEntry e = before;
    const int row = cmbType_->currentIndex();
    // An entry of an unknown type for which the user chose none keeps its code and fields.
    const bool keepUnknown = row < 0 && !e.datatype.isEmpty() && !ShownFieldGroup(e.datatype);
    if (!keepUnknown)
        e.datatype =
            row >= 0 && row < DocTypes().size() ? DocTypes()[row].code : QString::fromLatin1(kNoTypeCode);
    e.nodata = chkNone_->isChecked() ? 1 : 0;
    e.year = txtYear_->text();
    const auto group = keepUnknown ? std::nullopt : ShownFieldGroup(e.datatype);
    if (group) {
        FieldSet* set = sets_[*group];
        const int year = WholeNumber(e.year);
        for (int slot = 0; slot < set->SlotCount(); ++slot) {
            const QString text = WithoutTabs(set->BoxText(slot));
            const AgeSlot* age = FindAgeSlot(*group, slot);
            if (!age) {
                e.data[slot] = text;
                continue;
            }
            qint16& type = age->secondary ? e.age_sec_type : e.age_prim_type;
            const int unit = set->UnitList(age->unitList)->currentIndex();
            // An age nobody touched keeps its stored value and unit: converting the shown,
            // rounded number back would change it, and one that cannot be shown stays as it is.
            const auto shown = index == shownEntry_ ? shownAges_.constFind(slot) : shownAges_.cend();
            const bool untouched =
                shown != shownAges_.cend() && shown->first == text && shown->second == unit;
            if (!TrimSpaces(before.data[slot]).isEmpty() &&
                ((untouched && !ages_.PendingBirthYear(index, slot)) ||
                 (text.isEmpty() && ages_.IsKeptStored(index, slot))))
                continue;
            if (unit == kAgeUnitYearOfBirth && !TrimSpaces(text).isEmpty() && year <= 0) {
                // Kept as typed until the record's year allows the conversion.
                ages_.SetPendingBirthYear(index, slot, text);
                TellYearMissing(index, slot, text);
                continue;
            }
            ages_.DropPending(index, slot);
            e.data[slot] = GetAgeSecs(text, unit, year);
            // The position is stored even when the age box is empty.
            type = qint16(unit);
        }
        e.other_names = set->Persons()->CollectOtherNames();
    }
    // Nothing typed and nothing chosen since the entry was shown or last stored: it stays as
    // it was, without a new time stamp, so that a command that stores the form first does not
    // make a sent index differ from what the server received. Being marked changed earlier in
    // the session is no edit now.
    const auto sameRecord = [](IndexEntry a, const IndexEntry& b) {
        a.lastmod = b.lastmod;
        a.changed = b.changed;
        return a == b;
    };
    const bool shownHere = index == shownEntry_ && shownAsStored_.unit_key == before.unit_key &&
                           shownAsStored_.picid == before.picid && shownAsStored_.wpisnum == before.wpisnum;
    const bool edited = !sameRecord(e, before) || (shownHere && !sameRecord(e, shownAsStored_));
    if (edited) {
        e.changed = true;
        e.lastmod = LastModNow();
    } else {
        e = before;
    }
    if (index == shownEntry_) shownAsStored_ = e;
    if (state_.table.isValidIndex(index)) state_.table[index] = e;
    SaveIndexData(state_.table, QStringLiteral("Dane"));
    if (hooks_.refreshScanList) hooks_.refreshScanList();
    if (hooks_.stored) hooks_.stored(index);
}

void DataForm::cmdNoteNext_Click() {
    Guarded(QStringLiteral("frmMain.cmdNoteNext_Click"), [&] {
        if (!Current()) return;
        if (Current()->changed) StoreBoxes(state_.currentEntry);
        const int previous = state_.currentEntry;
        lastDataBox_ = nullptr;
        EntryTable& table = state_.table;
        const int found = FindEntryOnScan(table, table.at(previous), table.at(previous).wpisnum + 1);
        if (found >= 0) {
            state_.currentEntry = found;
        } else {
            state_.currentEntry = AppendNextEntry(table, previous);
            lblNote_->setText(QString::number(table.at(state_.currentEntry).wpisnum));
        }
        const int current = state_.currentEntry;
        if (table.at(current).merge != table.at(previous).merge && hooks_.showScan) hooks_.showScan(current);
        cmdNoteBack_->setEnabled(true);
        if (hooks_.setMergeCheck) hooks_.setMergeCheck(table.at(current).merge);
        UpdateBoxes(table[current]);
    });
}

void DataForm::cmdNoteBack_Click() {
    Guarded(QStringLiteral("frmMain.cmdNoteBack_Click"), [&] {
        if (!Current()) return;
        lastDataBox_ = nullptr;
        if (Current()->changed) StoreBoxes(state_.currentEntry);
        EntryTable& table = state_.table;
        const int shown = state_.currentEntry;
        if (table.at(shown).wpisnum > 1) {
            const int found = FindEntryOnScan(table, table.at(shown), table.at(shown).wpisnum - 1);
            if (found < 0) {
                Notify(QStringLiteral("Błąd! Nie można odnaleźć poprzedniego wpisu"), QStringLiteral("MERO"),
                       Notifier::Icon::None);
            } else {
                if (table.at(found).merge != table.at(shown).merge && hooks_.showScan) hooks_.showScan(found);
                state_.currentEntry = found;
                UpdateBoxes(table[found]);
            }
        }
        const IndexEntry& now = table.at(state_.currentEntry);
        if (now.wpisnum == 1) cmdNoteBack_->setEnabled(false);
        if (hooks_.setMergeCheck) hooks_.setMergeCheck(now.merge);
    });
}

void DataForm::mnuPopMerge_Click() {
    Guarded(QStringLiteral("frmMain.mnuPopMerge_Click"), [&] {
        if (state_.currentEntry == -1) return;
        const int merge = ToggleMerge(state_);
        if (merge < 0) return;
        if (hooks_.setMergeCheck) hooks_.setMergeCheck(qint16(merge));
        if (hooks_.showScan) hooks_.showScan(state_.currentEntry);
    });
}

bool DataForm::HandleEntryKey(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers state =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (state != Qt::ShiftModifier) return false;
    if (key == Qt::Key_Right && cmdNoteNext_->isEnabled()) {
        cmdNoteNext_Click();
        return true;
    }
    if (key == Qt::Key_Left && cmdNoteBack_->isEnabled()) {
        cmdNoteBack_Click();
        return true;
    }
    return false;
}

bool DataForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtYear_ && event->type() == QEvent::FocusOut) OnYearLostFocus();
    if (event->type() == QEvent::FocusOut) {
        if (FieldSet* set = VisibleSet()) {
            for (const AgeSlot& age : AgeSlotsOf(set->Group()))
                if (watched == set->Box(age.slot))
                    Guarded(QStringLiteral("frmMain.txtData%1_LostFocus").arg(set->Suffix()),
                            [&] { OnAgeLeft(set, age.slot); });
        }
    }
    if (watchEntryKeys_ && event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // A key the focused control ignores travels up its parents; act once, where it arrives.
        QWidget* focus = QApplication::focusWidget();
        const bool passedUp = focus && focus != w && w->isAncestorOf(focus);
        if (!passedUp && w->window() == window()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            Guarded(QStringLiteral("frmMain.Form_KeyDown"),
                    [&] { HandleEntryKey(key->key(), key->modifiers()); });
        }
    }
    return QFrame::eventFilter(watched, event);
}

void DataForm::ResetAgeUnits() {
    for (FieldSet* set : sets_)
        for (int i = 0; i < set->UnitListCount(); ++i)
            set->UnitList(i)->setCurrentIndex(0);
}

void DataForm::EnableUnitControls() {
    cmbType_->setEnabled(true);
    txtYear_->setEnabled(true);
    chkNone_->setEnabled(true);
    cmdNoteNext_->setEnabled(true);
}

} // namespace mero
