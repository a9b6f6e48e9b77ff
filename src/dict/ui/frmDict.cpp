/*
 * Runs the dictionary dialog, where three radio buttons switch between words, names and name
 * groups. Words and names share one filtered list and one edit area, and Edited() picks the copy
 * (words_ or namesCopy_) that every edit changes. lines_ maps each shown row to an entry index in
 * that copy, and each edit ends in RefreshList with the index to reselect. busy_ silences the
 * controls' handlers while code fills them. Saving puts both copies and the user's groups into the
 * store and writes the file. done() runs Form_Unload once, which rereads the file if defaults were
 * loaded but not saved.
 */
#include "dict/ui/frmDict.h"

#include "dict/ui/NameGroupPage.h"
#include "dict/ui/TabStopDelegate.h"
#include "dict/ui/TabbedLabel.h"
#include "model/Notifier.h"
#include "model/modLog.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace mero {

namespace {

const QString kCaption = QStringLiteral("Słownik autouzupełniania");
// The list's tab stops in dialog units: language column, then sex column.
constexpr int kLangStopUnits = 155;
// Example: with an average letter width of 6 px, the stops come out at 155 * 6 / 4 = 232 px and
// 215 * 6 / 4 = 322 px.
constexpr int kSexStopUnits = 215;

// The parent widget owns the new button. An empty tip leaves the tooltip unset.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& tip) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

// The buddy ties the label to the control it names.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QWidget* buddy) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setBuddy(buddy);
    return l;
}

// Items keep the order given, so a row index in the box is what the index-to-code helpers
// translate.
QComboBox* MakeList(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

// A control that is hidden in one mode keeps its place, so the window keeps its size.
void KeepPlaceWhenHidden(QWidget* w) {
    // Without this, hiding the sex box in words mode would let the grid close up and the edit area
    // change width.
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

} // namespace

// The flags give a title bar with only a close button and a fixed-size frame. Form_Load needs
// every control built, so BuildControls runs first.
frmDict::frmDict(DictStore& dicts, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      dicts_(dicts) {
    setObjectName(QStringLiteral("frmDict"));
    setWindowTitle(kCaption);
    setModal(true);
    BuildControls();
    Form_Load();
}

void frmDict::BuildControls() {
    optMode_[0] = new QRadioButton(QStringLiteral("Słowa i opisy (kolumna „Opis”)"), this);
    optMode_[0]->setObjectName(QStringLiteral("optMode_0"));
    optMode_[1] = new QRadioButton(QStringLiteral("Imiona (pola „Imię” i „Imiona”)"), this);
    optMode_[1]->setObjectName(QStringLiteral("optMode_1"));
    optMode_[2] =
        new QRadioButton(QStringLiteral("Grupy imion (formy łacińskie, niemieckie i rosyjskie)"), this);
    optMode_[2]->setObjectName(QStringLiteral("optMode_2"));
    // Hidden until the groups mode is chosen; UpdateModeUI switches it with the list and edit
    // area.
    fraGroups_ = new NameGroupPage(this);
    fraGroups_->hide();

    fraFilter_ = new QGroupBox(QStringLiteral("Filtrowanie listy"), this);
    fraFilter_->setObjectName(QStringLiteral("fraFilter"));
    txtFilter_ = new QLineEdit(fraFilter_);
    txtFilter_->setObjectName(QStringLiteral("txtFilter"));
    lblFilter_ = MakeLabel(fraFilter_, "lblFilter", QStringLiteral("Szukaj:"), txtFilter_);
    // Row 0 means all languages, so row i of this box matches row i-1 of cmbEditLang_.
    // LangFilterFromIndex takes this box's row, not the edit box's.
    cmbFilterLang_ =
        MakeList(fraFilter_, "cmbFilterLang", QStringList{QStringLiteral("Wszystkie")} + LangLabels());
    lblFilterLang_ = MakeLabel(fraFilter_, "lblFilterLang", QStringLiteral("Język:"), cmbFilterLang_);
    // Row 0 again means no filter; rows 1 to 3 follow the edit box's three rows.
    cmbFilterSex_ = MakeList(fraFilter_, "cmbFilterSex",
                             {QStringLiteral("Wszystkie"), QStringLiteral("męskie"),
                              QStringLiteral("żeńskie"), QStringLiteral("dowolna")});
    lblFilterSex_ = MakeLabel(fraFilter_, "lblFilterSex", QStringLiteral("Płeć:"), cmbFilterSex_);
    auto* filterRow = new QHBoxLayout(fraFilter_);
    filterRow->addWidget(lblFilter_);
    filterRow->addWidget(txtFilter_, 1);
    filterRow->addSpacing(8);
    filterRow->addWidget(lblFilterLang_);
    filterRow->addWidget(cmbFilterLang_);
    filterRow->addSpacing(8);
    filterRow->addWidget(lblFilterSex_);
    filterRow->addWidget(cmbFilterSex_);

    lblCount_ = new QLabel(QStringLiteral("0 pozycji"), this);
    lblCount_->setObjectName(QStringLiteral("lblCount"));
    lstItems_ = new QListWidget(this);
    lstItems_->setObjectName(QStringLiteral("lstItems"));
    lstItems_->setSelectionMode(QAbstractItemView::SingleSelection);
    lstItems_->setUniformItemSizes(true);
    // Parented to the list, which therefore owns and deletes the delegate.
    tabs_ = new TabStopDelegate(lstItems_);
    // Computed from the list's own font so the stops match the font the items are drawn in.
    const QList<int> stops = {DialogUnitsToPixels(lstItems_->font(), kLangStopUnits),
                              DialogUnitsToPixels(lstItems_->font(), kSexStopUnits)};
    tabs_->setStops(stops);
    lstItems_->setItemDelegate(tabs_);
    // The width leaves 120 px for the sex column after the last stop.
    lstItems_->setMinimumSize(stops.last() + 120, 260);
    lblHeader_ = new TabbedLabel(this);
    lblHeader_->setObjectName(QStringLiteral("lblHeader"));
    // The offset is the list's frame plus the delegate's text margin, so the header captions start
    // exactly above each column's text.
    lblHeader_->setColumns(lstItems_->frameWidth() + TabStopDelegate::TextMargin(lstItems_), stops);

    cmdUp_ = MakeButton(this, "cmdUp", QStringLiteral("Wyżej"),
                        QStringLiteral("Przesuń wybraną pozycję wyżej (wyższy priorytet podpowiedzi)"));
    cmdDown_ =
        MakeButton(this, "cmdDown", QStringLiteral("Niżej"), QStringLiteral("Przesuń wybraną pozycję niżej"));
    cmdDelete_ = MakeButton(this, "cmdDelete", QStringLiteral("Usuń"),
                            QStringLiteral("Usuń zaznaczoną pozycję z listy"));
    cmdDefaults_ = MakeButton(this, "cmdDefaults", QStringLiteral("Domyślne..."),
                              QStringLiteral("Przywróć domyślną listę słów lub imion"));
    auto* listColumn = new QVBoxLayout;
    listColumn->setSpacing(2);
    listColumn->addWidget(lblHeader_);
    listColumn->addWidget(lstItems_, 1);
    auto* listButtons = new QVBoxLayout;
    // Pushes the first button down past the header (plus the 2 px column spacing) so it lines up
    // with the top of the list.
    listButtons->addSpacing(lblHeader_->sizeHint().height() + 2);
    listButtons->addWidget(cmdUp_);
    listButtons->addWidget(cmdDown_);
    listButtons->addSpacing(12);
    listButtons->addWidget(cmdDelete_);
    listButtons->addStretch(1);
    listButtons->addWidget(cmdDefaults_);
    auto* listRow = new QHBoxLayout;
    listRow->addLayout(listColumn, 1);
    listRow->addLayout(listButtons);

    fraEdit_ = new QGroupBox(QStringLiteral("Edycja / dodawanie pozycji"), this);
    fraEdit_->setObjectName(QStringLiteral("fraEdit"));
    txtWord_ = new QLineEdit(fraEdit_);
    txtWord_->setObjectName(QStringLiteral("txtWord"));
    lblWord_ = MakeLabel(fraEdit_, "lblWord", QStringLiteral("Słowo lub zwrot:"), txtWord_);
    // The box stays in place when the label changes with the mode.
    lblWord_->setMinimumWidth(lblWord_->sizeHint().width());
    cmbEditLang_ = MakeList(fraEdit_, "cmbEditLang", LangLabels());
    lblEditLang_ = MakeLabel(fraEdit_, "lblEditLang", QStringLiteral("Język:"), cmbEditLang_);
    cmbEditSex_ = MakeList(fraEdit_, "cmbEditSex",
                           {QStringLiteral("męskie"), QStringLiteral("żeńskie"), QStringLiteral("dowolna")});
    lblEditSex_ = MakeLabel(fraEdit_, "lblEditSex", QStringLiteral("Płeć:"), cmbEditSex_);
    // Both are hidden outside the names mode but still take their place in the grid.
    KeepPlaceWhenHidden(cmbEditSex_);
    KeepPlaceWhenHidden(lblEditSex_);
    cmdAdd_ = MakeButton(fraEdit_, "cmdAdd", QStringLiteral("Dodaj"),
                         QStringLiteral("Dodaj jako nową pozycję do słownika"));
    cmdUpdate_ = MakeButton(fraEdit_, "cmdUpdate", QStringLiteral("Zmień"),
                            QStringLiteral("Zapisz zmiany w zaznaczonej pozycji na liście"));
    auto* editGrid = new QGridLayout(fraEdit_);
    editGrid->addWidget(lblWord_, 0, 0);
    editGrid->addWidget(txtWord_, 0, 1, 1, 4);
    editGrid->addWidget(lblEditLang_, 1, 0);
    editGrid->addWidget(cmbEditLang_, 1, 1);
    editGrid->addWidget(lblEditSex_, 1, 2);
    editGrid->addWidget(cmbEditSex_, 1, 3);
    auto* editButtons = new QHBoxLayout;
    editButtons->addStretch(1);
    editButtons->addWidget(cmdAdd_);
    editButtons->addWidget(cmdUpdate_);
    editGrid->addLayout(editButtons, 2, 0, 1, 5);
    // Only the empty last column stretches, so the combo boxes keep their natural widths while the
    // word box spans across.
    editGrid->setColumnStretch(4, 1);

    lblHint_ =
        new QLabel(QStringLiteral("Kolejność na liście decyduje o pierwszeństwie podpowiedzi. Zmiany są "
                                  "zapisywane w pliku slownik.txt."),
                   this);
    lblHint_->setObjectName(QStringLiteral("lblHint"));
    lblHint_->setWordWrap(true);
    cmdOK_ = MakeButton(this, "cmdOK", QStringLiteral("Zapisz"), QString());
    // Enter in most controls presses "Zapisz"; eventFilter turns Enter in a typed-into word box
    // into "Dodaj" instead.
    cmdOK_->setDefault(true);
    cmdCancel_ = MakeButton(this, "cmdCancel", QStringLiteral("Anuluj"), QString());
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(cmdOK_);
    closeRow->addWidget(cmdCancel_);

    auto* top = new QVBoxLayout(this);
    top->addWidget(optMode_[0]);
    top->addWidget(optMode_[1]);
    top->addWidget(optMode_[2]);
    top->addWidget(fraGroups_, 1);
    top->addWidget(fraFilter_);
    top->addWidget(lblCount_);
    top->addLayout(listRow, 1);
    top->addWidget(fraEdit_);
    top->addWidget(lblHint_);
    top->addLayout(closeRow);
    // The window takes its layout's size and cannot be resized by the user. Hiding the list for
    // the groups page makes it resize to fit.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // The tab order follows the visual order top to bottom, skipping the groups page.
    setTabOrder(optMode_[0], optMode_[1]);
    setTabOrder(optMode_[1], optMode_[2]);
    setTabOrder(optMode_[2], txtFilter_);
    setTabOrder(txtFilter_, cmbFilterLang_);
    setTabOrder(cmbFilterLang_, cmbFilterSex_);
    setTabOrder(cmbFilterSex_, lstItems_);
    setTabOrder(lstItems_, cmdUp_);
    setTabOrder(cmdUp_, cmdDown_);
    setTabOrder(cmdDown_, cmdDelete_);
    setTabOrder(cmdDelete_, cmdDefaults_);
    setTabOrder(cmdDefaults_, txtWord_);
    setTabOrder(txtWord_, cmbEditLang_);
    setTabOrder(cmbEditLang_, cmbEditSex_);
    setTabOrder(cmbEditSex_, cmdAdd_);
    setTabOrder(cmdAdd_, cmdUpdate_);
    setTabOrder(cmdUpdate_, cmdOK_);
    setTabOrder(cmdOK_, cmdCancel_);

    // Every handler reports its own errors; those of the controls do nothing while the window
    // fills them itself.
    const auto click = [this](QPushButton* b, const char* where, void (frmDict::*step)()) {
        connect(b, &QPushButton::clicked, this,
                [this, where, step] { Guarded(QString::fromLatin1(where), [&] { (this->*step)(); }); });
    };
    click(cmdUp_, "frmDict.cmdUp_Click", &frmDict::cmdUp_Click);
    click(cmdDown_, "frmDict.cmdDown_Click", &frmDict::cmdDown_Click);
    click(cmdDelete_, "frmDict.cmdDelete_Click", &frmDict::cmdDelete_Click);
    click(cmdAdd_, "frmDict.cmdAdd_Click", &frmDict::cmdAdd_Click);
    click(cmdUpdate_, "frmDict.cmdUpdate_Click", &frmDict::cmdUpdate_Click);
    click(cmdDefaults_, "frmDict.cmdDefaults_Click", &frmDict::cmdDefaults_Click);
    click(cmdOK_, "frmDict.cmdOK_Click", &frmDict::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this,
            [this] { Guarded(QStringLiteral("frmDict.cmdCancel_Click"), [&] { reject(); }); });
    // toggled fires for the button being cleared as well as the one being checked. Acting only on
    // `on` runs a mode change once.
    for (int i = 0; i < 3; ++i)
        connect(optMode_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (busy_ || !on) return;
            Guarded(QStringLiteral("frmDict.optMode_Click"), [&] { optMode_Click(i); });
        });
    // Any filter change refreshes with -1, so the first line matching the new filter is selected.
    connect(txtFilter_, &QLineEdit::textChanged, this, [this] {
        if (busy_) return;
        Guarded(QStringLiteral("frmDict.txtFilter_Change"), [&] { RefreshList(-1); });
    });
    connect(cmbFilterLang_, &QComboBox::currentIndexChanged, this, [this] {
        if (busy_) return;
        Guarded(QStringLiteral("frmDict.cmbFilterLang_Click"), [&] { RefreshList(-1); });
    });
    connect(cmbFilterSex_, &QComboBox::currentIndexChanged, this, [this] {
        if (busy_) return;
        Guarded(QStringLiteral("frmDict.cmbFilterSex_Click"), [&] { RefreshList(-1); });
    });
    // The clear and setCurrentRow inside RefreshList also emit this signal. busy_ blocks that, and
    // RefreshList syncs once at its end.
    connect(lstItems_, &QListWidget::currentRowChanged, this, [this] {
        if (busy_) return;
        Guarded(QStringLiteral("frmDict.lstItems_Click"), [&] { SyncEditFromSelection(); });
    });
    // Lets eventFilter see Enter in the word box before the default button does.
    txtWord_->installEventFilter(this);
}

bool frmDict::eventFilter(QObject* watched, QEvent* event) {
    // Enter after typing a word adds it: as the window's default key it would save and close,
    // and the word just typed would be gone without a word said.
    if (watched == txtWord_ && event->type() == QEvent::KeyPress && txtWord_->isModified()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Guarded(QStringLiteral("frmDict.cmdAdd_Click"), [&] { cmdAdd_Click(); });
            // Returning true consumes the key, so the dialog never sees it as a press of its
            // default button. This happens only when isModified is set: setText from
            // SyncEditFromSelection clears the flag, so Enter after merely picking a line still
            // saves.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmDict::Form_Load() {
    // Setting the combo boxes and checking the first radio button emit signals; busy_ makes those
    // handlers return at once.
    busy_ = true;
    Guarded(QStringLiteral("frmDict.Form_Load"), [&] {
        cmbFilterLang_->setCurrentIndex(0);
        cmbFilterSex_->setCurrentIndex(0);
        cmbEditLang_->setCurrentIndex(LangIndexFromCode(dicts_.CurrentDictLang));
        cmbEditSex_->setCurrentIndex(0);
        words_ = dicts_.WordDict;
        namesCopy_ = dicts_.NameDict;
        // Its toggled handler is blocked, so the mode flags are set directly just below.
        optMode_[0]->setChecked(true);
        names_ = false;
        groups_ = false;
        fraGroups_->Load(dicts_.UserNameGroups);
    });
    // A failed opening still leaves the handlers working.
    busy_ = false;
    // Runs only after busy_ is cleared so that RefreshList can sync the edit area.
    UpdateModeUI();
    RefreshList(-1);
}

// Only the names mode enables the sex filter and shows the sex edit box. In words mode the filter
// stays visible but disabled.
void frmDict::UpdateModeUI() {
    Guarded(QStringLiteral("frmDict.UpdateModeUI"), [&] {
        // The groups have a page of their own in place of the list and its edit area.
        for (QWidget* w :
             std::initializer_list<QWidget*>{fraFilter_, lblCount_, lblHeader_, lstItems_, cmdUp_, cmdDown_,
                                             cmdDelete_, cmdDefaults_, fraEdit_})
            w->setVisible(!groups_);
        fraGroups_->setVisible(groups_);
        lblFilterSex_->setEnabled(names_);
        cmbFilterSex_->setEnabled(names_);
        lblEditSex_->setVisible(names_);
        cmbEditSex_->setVisible(names_);
        lblWord_->setText(names_ ? QStringLiteral("Imię:") : QStringLiteral("Słowo lub zwrot:"));
        // The captions carry the same TABs as the list lines: three columns on the two stops for
        // names, two for words.
        lblHeader_->setText(names_ ? QStringLiteral("Imię\tJęzyk\tPłeć")
                                   : QStringLiteral("Słowo / zwrot\tJęzyk"));
    });
}

// Mode 0 leaves both flags false. The filter text and combo boxes carry over to the new mode.
void frmDict::optMode_Click(int mode) {
    names_ = mode == 1;
    groups_ = mode == 2;
    UpdateModeUI();
    RefreshList(-1);
}

// preferred is an entry index in Edited(), not a row. If no shown line holds that entry (including
// -1), the first line is chosen.
void frmDict::RefreshList(int preferred) {
    busy_ = true;
    bool filled = false;
    Guarded(QStringLiteral("frmDict.RefreshList"), [&] {
        lstItems_->clear();
        const DictListFilter filter{txtFilter_->text(), LangFilterFromIndex(cmbFilterLang_->currentIndex()),
                                    SexFilterFromIndex(cmbFilterSex_->currentIndex())};
        // Each line holds the TAB-separated text shown and the index of its entry in the copy.
        lines_ = FilterDictEntries(Edited(), names_, filter);
        int position = -1;
        for (int i = 0; i < lines_.size(); ++i) {
            auto* item = new QListWidgetItem(lines_.at(i).text);
            // The entry index rides on the item so SyncEditFromSelection can find the entry from
            // the row alone.
            item->setData(Qt::UserRole, lines_.at(i).index);
            lstItems_->addItem(item);
            if (lines_.at(i).index == preferred) position = i;
        }
        // Shows how many lines pass the filter against the size of the whole copy.
        lblCount_->setText(DictCountText(int(lines_.size()), int(Edited().size())));
        // Example: preferred 7 is filtered out, so row 0 is chosen. With no lines at all, nothing
        // is selected and the sync disables the row buttons.
        if (position < 0 && !lines_.isEmpty()) position = 0;
        if (position >= 0) {
            lstItems_->setCurrentRow(position);
            lstItems_->scrollToItem(lstItems_->item(position));
        }
        filled = true;
    });
    busy_ = false;
    // filled is set only when the body ran to its end, so a failed fill does not sync from a
    // half-built list.
    if (filled) SyncEditFromSelection();
}

// Enables the row buttons from the current row: Up needs a row above, Down a row below. Example:
// with 3 lines and row 2 chosen, Up is on and Down is off. It then copies the entry into the edit
// area.
void frmDict::SyncEditFromSelection() {
    if (busy_) return;
    Guarded(QStringLiteral("frmDict.SyncEditFromSelection"), [&] {
        const int row = lstItems_->currentRow();
        const bool chosen = row >= 0 && row < lines_.size();
        cmdUpdate_->setEnabled(chosen);
        cmdDelete_->setEnabled(chosen);
        cmdUp_->setEnabled(chosen && row > 0);
        cmdDown_->setEnabled(chosen && row < lstItems_->count() - 1);
        if (!chosen) return;
        const int index = lstItems_->item(row)->data(Qt::UserRole).toInt();
        if (index < 0 || index >= Edited().size()) return;
        const DictEntry& e = Edited().at(index);
        busy_ = true;
        // setText also clears the box's modified flag, so cmdOK_Click and the Enter handling do
        // not treat this word as newly typed.
        txtWord_->setText(e.text);
        cmbEditLang_->setCurrentIndex(LangIndexFromCode(e.lang));
        // In words mode the sex box keeps its last value; EditSex ignores it there.
        if (names_) cmbEditSex_->setCurrentIndex(EditIndexFromSexCode(e.sex));
        busy_ = false;
    });
    // Clears busy_ also when the body stopped between setting and clearing it.
    busy_ = false;
}

// Swaps the entries behind two shown lines in the copy. Under a filter these lines need not be
// neighbours in the copy, so the priority changes between just those two entries.
void frmDict::SwapEntries(int lineA, int lineB) {
    Guarded(QStringLiteral("frmDict.SwapEntries"),
            [&] { SwapDictEntries(Edited(), lines_.at(lineA).index, lines_.at(lineB).index); });
}

void frmDict::cmdUp_Click() {
    const int row = lstItems_->currentRow();
    if (row <= 0 || row >= lines_.size()) return;
    // The moved entry now stands where the line above showed its entry.
    const int target = lines_.at(row - 1).index;
    SwapEntries(row, row - 1);
    RefreshList(target);
}

void frmDict::cmdDown_Click() {
    const int row = lstItems_->currentRow();
    // row + 1 at or past the end means the last line is chosen, so there is nowhere to move down.
    if (row < 0 || row + 1 >= lines_.size()) return;
    const int target = lines_.at(row + 1).index;
    SwapEntries(row, row + 1);
    RefreshList(target);
}

void frmDict::cmdDelete_Click() {
    const int row = lstItems_->currentRow();
    if (row < 0 || row >= lines_.size()) return;
    // Selects whatever index RemoveShownEntry returns, or the first line if that index is not
    // shown.
    RefreshList(RemoveShownEntry(Edited(), lines_, row));
}

// Returns empty in two cases: nothing left after cleaning (with an information message), or a word
// DictWordRefusal rejects (with its reason as a warning). Either way focus goes back to the word
// box.
QString frmDict::TypedWord() {
    const QString word = CleanDictWord(txtWord_->text());
    if (word.isEmpty()) {
        Notify(QStringLiteral("Wpisz słowo lub imię."), kCaption, Notifier::Icon::Information);
        txtWord_->setFocus();
        return word;
    }
    if (const QString refusal = DictWordRefusal(word); !refusal.isEmpty()) {
        Notify(refusal, kCaption, Notifier::Icon::Warning);
        txtWord_->setFocus();
        return QString();
    }
    return word;
}

QString frmDict::EditLang() const {
    return LangCodeFromIndex(cmbEditLang_->currentIndex());
}

// Names alone carry a sex; words get an empty code.
QString frmDict::EditSex() const {
    return names_ ? SexCodeFromEditIndex(cmbEditSex_->currentIndex()) : QString();
}

// Adds to the copy of the current mode and selects the index AddDictEntry returns.
void frmDict::cmdAdd_Click() {
    const QString word = TypedWord();
    if (word.isEmpty()) return;
    RefreshList(AddDictEntry(Edited(), names_, word, EditLang(), EditSex()));
}

// Needs a chosen line. It changes that entry in place, and reselecting the same index keeps the
// selection on it even if its text changed.
void frmDict::cmdUpdate_Click() {
    const int row = lstItems_->currentRow();
    if (row < 0 || row >= lines_.size()) return;
    const QString word = TypedWord();
    if (word.isEmpty()) return;
    const int index = lines_.at(row).index;
    ChangeDictEntry(Edited(), index, names_, word, EditLang(), EditSex());
    RefreshList(index);
}

// Resets only the current mode's list after a Yes; the other copy keeps its edits. Edits to the
// current copy are replaced by the defaults.
void frmDict::cmdDefaults_Click() {
    const QString question = names_ ? QStringLiteral("Przywrócić domyślną listę imion?")
                                    : QStringLiteral("Przywrócić domyślną listę słów i opisów?");
    if (CurrentNotifier().Show(question, kCaption, Notifier::Icon::Question, Notifier::Buttons::YesNo) !=
        Notifier::Answer::Yes)
        return;
    // The program's table changes at once; a close without saving reads the file again.
    defaultsUsed_ = true;
    if (names_) {
        // The defaults are written into the live store and the copy is then taken from it, which
        // is why Form_Unload must reread the file if the dialog closes unsaved.
        LoadDefaultNames(dicts_);
        namesCopy_ = dicts_.NameDict;
    } else {
        LoadDefaultWords(dicts_);
        words_ = dicts_.WordDict;
    }
    RefreshList(-1);
}

void frmDict::cmdOK_Click() {
    // A word typed into the edit box but never added would be gone without a word said.
    const QString typed = CleanDictWord(txtWord_->text());
    const QString key = typed.toLower();
    const QString lang = EditLang();
    const bool listed = std::any_of(Edited().cbegin(), Edited().cend(),
                                    [&](const DictEntry& e) { return e.key == key && e.lang == lang; });
    // Asks only when the word box was typed into since it was last filled from the list.
    if (txtWord_->isModified() && !typed.isEmpty() && !listed) {
        const QString question = (names_ ? QStringLiteral("Imię „") : QStringLiteral("Słowo „")) + typed +
                                 QStringLiteral("” nie zostało dodane do listy. Dodać je przed zapisaniem?");
        switch (CurrentNotifier().Show(question, kCaption, Notifier::Icon::Question,
                                       Notifier::Buttons::YesNoCancel)) {
        case Notifier::Answer::Yes:
            cmdAdd_Click();
            // A word the file cannot keep was refused with its reason: the window stays.
            if (!DictWordRefusal(typed).isEmpty()) return;
            break;
        case Notifier::Answer::No:
            break;
        // Cancel, or closing the question, returns to the word box without saving.
        default:
            txtWord_->setFocus();
            return;
        }
    }
    // The copies and groups go into the store before the write, so they are in force whether or
    // not the file is written.
    dicts_.WordDict = words_;
    dicts_.NameDict = namesCopy_;
    dicts_.UserNameGroups = fraGroups_->UserGroups();
    if (SaveDictionariesToFile(dicts_, QString())) {
        // saved_ must be set before accept, since accept reaches done and Form_Unload, which would
        // otherwise reread the file over the defaults.
        saved_ = true;
        accept();
        return;
    }
    // The window stays open with everything typed in it; the tables are already in force.
    Notify(QStringLiteral("Nie udało się zapisać słownika do pliku ") +
               QDir::toNativeSeparators(QDir::current().absoluteFilePath(DictFilePath())) +
               QStringLiteral("."),
           kCaption, Notifier::Icon::Warning);
}

// Every way of closing (accept, reject, Esc, the close button) ends here. unloaded_ makes
// Form_Unload run only once even if done is called again.
void frmDict::done(int result) {
    if (!unloaded_) {
        unloaded_ = true;
        Form_Unload();
    }
    QDialog::done(result);
}

void frmDict::Form_Unload() {
    Guarded(QStringLiteral("frmDict.Form_Unload"), [&] {
        // Nothing to undo unless defaults were loaded and then not saved.
        if (!defaultsUsed_ || saved_) return;
        // Back to what the file holds; the completion language stays the one chosen.
        const QString language = dicts_.CurrentDictLang;
        LoadDictionaries(dicts_);
        dicts_.CurrentDictLang = language;
    });
}

} // namespace mero
