/*
 * A group box page for viewing and editing name groups: the built-in groups merged with the
 * user's, filtered by text and sex, with the forms of the selected group beside them. Load copies
 * the user groups into user_. The add, new and remove buttons edit that copy through the
 * NameGroupEditing functions, report failures with Notify, and rebuild the lists with
 * RefreshGroups, which reselects the edited group by its key. shown_ holds the merged groups, and
 * lines_ holds the indices into shown_ of the listed rows, so a list row maps to a group through
 * lines_. busy_ is raised while the lists are rebuilt, so the signal handlers ignore the changes
 * this fires.
 */
#include "dict/ui/NameGroupPage.h"

#include "dict/NameGroupEditing.h"
#include "dict/modDict.h"
#include "model/Notifier.h"
#include "model/modLog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace mero {

namespace {

const QString kCaption = QStringLiteral("Słownik autouzupełniania");
// The form's language list: the four languages of the registers.
const QStringList kFormLangs = {QStringLiteral("pl"), QStringLiteral("la"), QStringLiteral("de"),
                                QStringLiteral("ru")};

// Sets the object name and returns the same widget, so a widget can be created and named in one
// expression.
template <typename W> W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Shows only the total when the filter hides nothing: 12 of 12 gives "12 grup", while 5 of 12
// gives "5 z 12".
QString GroupCountText(int shown, int total) {
    if (shown == total) return QString::number(total) + QStringLiteral(" grup");
    return QString::number(shown) + QStringLiteral(" z ") + QString::number(total);
}

} // namespace

NameGroupPage::NameGroupPage(QWidget* parent)
    : QGroupBox(QStringLiteral("Grupy imion w językach ksiąg"), parent) {
    setObjectName(QStringLiteral("fraGroups"));
    txtGroupFilter_ = Named(new QLineEdit(this), "txtGroupFilter");
    cmbGroupFilterSex_ = Named(new QComboBox(this), "cmbGroupFilterSex");
    // Index 0 is no filter, 1 is "m" and 2 is "k"; RefreshGroups decodes the index in this order.
    cmbGroupFilterSex_->addItems(
        {QStringLiteral("Wszystkie"), SexLabel(QStringLiteral("m")), SexLabel(QStringLiteral("k"))});
    lblGroupCount_ = Named(new QLabel(this), "lblGroupCount");
    lstGroups_ = Named(new QListWidget(this), "lstGroups");
    lstGroups_->setMinimumWidth(420);
    lstGroupForms_ = Named(new QListWidget(this), "lstGroupForms");
    txtGroupForm_ = Named(new QLineEdit(this), "txtGroupForm");
    cmbGroupFormLang_ = Named(new QComboBox(this), "cmbGroupFormLang");
    // Items follow the kFormLangs order, so the combo index picks the language code in
    // cmdGroupAddForm_Click.
    for (const QString& code : kFormLangs)
        cmbGroupFormLang_->addItem(LangLabel(code));
    cmbGroupSex_ = Named(new QComboBox(this), "cmbGroupSex");
    // Index 0 is "m" and index 1 is "k"; cmdGroupNew_Click reads any index other than 1 as "m".
    cmbGroupSex_->addItems({SexLabel(QStringLiteral("m")), SexLabel(QStringLiteral("k"))});
    cmdGroupAddForm_ = Named(new QPushButton(QStringLiteral("Dodaj formę"), this), "cmdGroupAddForm");
    cmdGroupAddForm_->setToolTip(QStringLiteral("Dodaj wpisaną formę do zaznaczonej grupy"));
    cmdGroupNew_ = Named(new QPushButton(QStringLiteral("Nowa grupa"), this), "cmdGroupNew");
    cmdGroupNew_->setToolTip(QStringLiteral("Załóż grupę, której polską formą jest wpisane imię"));
    cmdGroupRemove_ = Named(new QPushButton(QStringLiteral("Usuń"), this), "cmdGroupRemove");
    cmdGroupRemove_->setToolTip(
        QStringLiteral("Usuń zaznaczoną formę (albo grupę) dodaną przez użytkownika"));

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(Named(new QLabel(QStringLiteral("Szukaj:"), this), "lblGroupFilter"));
    filterRow->addWidget(txtGroupFilter_, 1);
    filterRow->addWidget(Named(new QLabel(QStringLiteral("Płeć:"), this), "lblGroupFilterSex"));
    filterRow->addWidget(cmbGroupFilterSex_);
    auto* edit = new QGridLayout;
    edit->addWidget(Named(new QLabel(QStringLiteral("Forma:"), this), "lblGroupForm"), 0, 0);
    edit->addWidget(txtGroupForm_, 0, 1);
    edit->addWidget(Named(new QLabel(QStringLiteral("Język:"), this), "lblGroupFormLang"), 0, 2);
    edit->addWidget(cmbGroupFormLang_, 0, 3);
    edit->addWidget(Named(new QLabel(QStringLiteral("Płeć:"), this), "lblGroupSex"), 0, 4);
    edit->addWidget(cmbGroupSex_, 0, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdGroupAddForm_);
    buttons->addWidget(cmdGroupNew_);
    buttons->addWidget(cmdGroupRemove_);
    buttons->addStretch(1);
    auto* lists = new QHBoxLayout;
    lists->addWidget(lstGroups_, 3);
    lists->addWidget(lstGroupForms_, 2);
    auto* top = new QVBoxLayout(this);
    top->addLayout(filterRow);
    top->addWidget(lblGroupCount_);
    top->addLayout(lists, 1);
    top->addLayout(edit);
    top->addLayout(buttons);

    // Wraps each handler so it does nothing while busy_ is set, meaning a rebuild of the lists
    // cannot re-enter through their own signals. Otherwise it runs the step through Guarded,
    // tagged with the handler's name.
    const auto guarded = [this](const char* where, auto step) {
        return [this, where, step] {
            if (busy_) return;
            Guarded(QString::fromLatin1(where), [&] { step(); });
        };
    };
    connect(txtGroupFilter_, &QLineEdit::textChanged, this,
            guarded("frmDict.txtGroupFilter_Change", [this] { RefreshGroups(QString()); }));
    connect(cmbGroupFilterSex_, &QComboBox::currentIndexChanged, this,
            guarded("frmDict.cmbGroupFilterSex_Click", [this] { RefreshGroups(QString()); }));
    connect(lstGroups_, &QListWidget::currentRowChanged, this,
            guarded("frmDict.lstGroups_Click", [this] { RefreshForms(); }));
    connect(cmdGroupAddForm_, &QPushButton::clicked, this,
            guarded("frmDict.cmdGroupAddForm_Click", [this] { cmdGroupAddForm_Click(); }));
    connect(cmdGroupNew_, &QPushButton::clicked, this,
            guarded("frmDict.cmdGroupNew_Click", [this] { cmdGroupNew_Click(); }));
    connect(cmdGroupRemove_, &QPushButton::clicked, this,
            guarded("frmDict.cmdGroupRemove_Click", [this] { cmdGroupRemove_Click(); }));
    // This page sees key presses in the form box before the box itself does, which lets
    // eventFilter take Enter.
    txtGroupForm_->installEventFilter(this);
}

bool NameGroupPage::eventFilter(QObject* watched, QEvent* event) {
    // Enter after typing a form adds it (to the chosen group, else as a new group): as the
    // window's default key it would save and close, and the form just typed would be lost.
    if (watched == txtGroupForm_ && event->type() == QEvent::KeyPress &&
        !txtGroupForm_->text().trimmed().isEmpty()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (SelectedGroup())
                Guarded(QStringLiteral("frmDict.cmdGroupAddForm_Click"), [&] { cmdGroupAddForm_Click(); });
            else
                Guarded(QStringLiteral("frmDict.cmdGroupNew_Click"), [&] { cmdGroupNew_Click(); });
            // Consumes the key event, so no other handler receives it.
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void NameGroupPage::Load(const QList<NameGroup>& userGroups) {
    // Keeps a copy of the user's groups; the editing buttons change only this copy.
    user_ = userGroups;
    RefreshGroups(QString());
}

const NameGroup* NameGroupPage::SelectedGroup() const {
    const int row = lstGroups_->currentRow();
    // Returns null when no row is selected (row -1). The pointer points into shown_, which the
    // next RefreshGroups rebuilds, so callers copy the group before editing.
    if (row < 0 || row >= lines_.size()) return nullptr;
    return &shown_[lines_[row]];
}

void NameGroupPage::RefreshGroups(const QString& preferredKey) {
    // busy_ mutes the handlers while clear and setCurrentRow fire currentRowChanged. RefreshForms
    // then runs once, explicitly, after busy_ is lowered.
    busy_ = true;
    shown_ = MergeNameGroups(BuiltInNameGroups(), user_);
    const int sexIndex = cmbGroupFilterSex_->currentIndex();
    const QString sex = sexIndex == 1 ? QStringLiteral("m") : sexIndex == 2 ? QStringLiteral("k") : QString();
    lines_ = FilterNameGroups(shown_, txtGroupFilter_->text(), sex);
    lstGroups_->clear();
    // With no preferred key, or when that group is filtered out, the first row is selected; with
    // no rows at all, -1 leaves nothing selected.
    int select = lines_.isEmpty() ? -1 : 0;
    for (int i = 0; i < lines_.size(); ++i) {
        const NameGroup& g = shown_[lines_[i]];
        lstGroups_->addItem(NameGroupListText(g));
        if (!preferredKey.isEmpty() && NameGroupKey(g) == preferredKey) select = i;
    }
    lblGroupCount_->setText(GroupCountText(int(lines_.size()), int(shown_.size())));
    lstGroups_->setCurrentRow(select);
    busy_ = false;
    RefreshForms();
}

void NameGroupPage::RefreshForms() {
    lstGroupForms_->clear();
    const NameGroup* g = SelectedGroup();
    // Adding a form and removing both need a group, so these buttons follow the selection.
    cmdGroupAddForm_->setEnabled(g != nullptr);
    cmdGroupRemove_->setEnabled(g != nullptr);
    if (!g) return;
    for (const NameForm& f : g->forms)
        lstGroupForms_->addItem(NameFormListText(f, IsUserNameForm(*g, f)));
}

bool NameGroupPage::Report(int result, const QString& text) {
    // result is a GroupEdit value passed as int. Done returns true; every other case shows a
    // message and returns false, and the callers then stop before clearing the box and refreshing.
    switch (GroupEdit(result)) {
    case GroupEdit::Done:
        return true;
    case GroupEdit::Empty:
        Notify(QStringLiteral("Wpisz formę imienia."), kCaption, Notifier::Icon::Information);
        txtGroupForm_->setFocus();
        break;
    case GroupEdit::Exists:
        Notify(QStringLiteral("„") + text + QStringLiteral("” już jest w tej grupie lub na liście grup."),
               kCaption, Notifier::Icon::Information);
        break;
    case GroupEdit::NoGroup:
        Notify(QStringLiteral("Zaznacz na liście grupę imienia."), kCaption, Notifier::Icon::Information);
        break;
    case GroupEdit::BuiltIn:
        Notify(QStringLiteral(
                   "Form wbudowanych w program nie można usunąć; można usuwać tylko formy i grupy dodane."),
               kCaption, Notifier::Icon::Information);
        break;
    }
    return false;
}

void NameGroupPage::cmdGroupAddForm_Click() {
    const NameGroup* g = SelectedGroup();
    if (!g) {
        Report(int(GroupEdit::NoGroup), QString());
        return;
    }
    // Copied because g points into shown_, which RefreshGroups rebuilds, and the key is still
    // needed afterwards to reselect the group.
    const NameGroup target = *g;
    // The language code comes from the combo index through kFormLangs; value() gives an empty code
    // when the index is -1. The third field is left empty.
    const NameForm f{txtGroupForm_->text(), kFormLangs.value(cmbGroupFormLang_->currentIndex()), QString()};
    // Only a success clears the box and refreshes; on failure the typed form stays so it can be
    // corrected.
    if (!Report(int(AddUserNameForm(user_, target, f)), f.text.trimmed())) return;
    txtGroupForm_->clear();
    RefreshGroups(NameGroupKey(target));
}

void NameGroupPage::cmdGroupNew_Click() {
    const QString polish = txtGroupForm_->text();
    // Combo index 1 means "k"; anything else, including no selection, means "m".
    const QString sex = cmbGroupSex_->currentIndex() == 1 ? QStringLiteral("k") : QStringLiteral("m");
    if (!Report(int(AddUserNameGroup(user_, polish, sex)), polish.trimmed())) return;
    txtGroupForm_->clear();
    // After the rebuild, selects the group whose key matches the last user group, user_.back().
    RefreshGroups(NameGroupKey(user_.back()));
}

void NameGroupPage::cmdGroupRemove_Click() {
    const NameGroup* g = SelectedGroup();
    if (!g) return;
    const NameGroup target = *g;
    const int formRow = lstGroupForms_->currentRow();
    // With a form row selected, only that form is removed; with none (row -1), the whole group is
    // removed. Refusals, such as for built-in forms, come back as GroupEdit values for Report.
    const GroupEdit result = formRow >= 0 && formRow < target.forms.size()
                                 ? RemoveUserNameForm(user_, target, target.forms[formRow])
                                 : RemoveUserNameGroup(user_, target);
    if (!Report(int(result), QString())) return;
    // Reselects the group by its key; if the group was removed, nothing matches and the first row
    // is selected.
    RefreshGroups(NameGroupKey(target));
}

} // namespace mero
