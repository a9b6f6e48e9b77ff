#pragma once

#include "dict/DictEditing.h"
#include "dict/modDict.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace mero {

class NameGroupPage;
class TabbedLabel;
class TabStopDelegate;

// "Słownik autouzupełniania": edits copies of the word and the name dictionary. "Zapisz" puts
// both copies in force and writes the dictionary file; "Anuluj", Esc or closing the window
// throws them away. The order of the list is the priority of completion.
class frmDict : public QDialog {
    Q_OBJECT
public:
    frmDict(DictStore& dicts, QWidget* owner);

    // The copies being edited.
    const QList<DictEntry>& wordCopy() const { return words_; }
    const QList<DictEntry>& nameCopy() const { return namesCopy_; }

    // Closing by any way: a reset to the defaults that was not saved is undone.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdDelete_Click();
    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdDefaults_Click();
    void cmdOK_Click();
    void BuildControls();
    void Form_Load();
    void UpdateModeUI();
    // 0 words, 1 names, 2 name groups.
    void optMode_Click(int mode);
    void RefreshList(int preferred);
    void SyncEditFromSelection();
    void SwapEntries(int lineA, int lineB);
    void Form_Unload();
    QList<DictEntry>& Edited() { return names_ ? namesCopy_ : words_; }
    // The edit area's word, cleaned; empty after telling the user to type one.
    QString TypedWord();
    QString EditLang() const;
    QString EditSex() const;

    DictStore& dicts_;
    QList<DictEntry> words_;
    QList<DictEntry> namesCopy_;
    QList<DictListLine> lines_;
    bool names_ = false;
    bool groups_ = false;
    bool busy_ = false;
    bool defaultsUsed_ = false;
    bool saved_ = false;
    bool unloaded_ = false;

    QRadioButton* optMode_[3] = {};
    NameGroupPage* fraGroups_ = nullptr;
    QGroupBox* fraFilter_ = nullptr;
    QLabel* lblFilter_ = nullptr;
    QLineEdit* txtFilter_ = nullptr;
    QLabel* lblFilterLang_ = nullptr;
    QComboBox* cmbFilterLang_ = nullptr;
    QLabel* lblFilterSex_ = nullptr;
    QComboBox* cmbFilterSex_ = nullptr;
    QLabel* lblCount_ = nullptr;
    TabbedLabel* lblHeader_ = nullptr;
    QListWidget* lstItems_ = nullptr;
    TabStopDelegate* tabs_ = nullptr;
    QPushButton* cmdUp_ = nullptr;
    QPushButton* cmdDown_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
    QPushButton* cmdDefaults_ = nullptr;
    QGroupBox* fraEdit_ = nullptr;
    QLabel* lblWord_ = nullptr;
    QLineEdit* txtWord_ = nullptr;
    QLabel* lblEditLang_ = nullptr;
    QComboBox* cmbEditLang_ = nullptr;
    QLabel* lblEditSex_ = nullptr;
    QComboBox* cmbEditSex_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdUpdate_ = nullptr;
    QLabel* lblHint_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

} // namespace mero
