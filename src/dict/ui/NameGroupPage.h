#pragma once

#include "dict/NameGroups.h"

#include <QGroupBox>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace mero {

// The editor's page of name groups `fraGroups`: the list of groups (built-in and the user's)
// with a filter, the forms of the chosen group, and adding a form, a new group, removing. It
// edits a copy of the user's groups that "Zapisz" of the window puts in force.
class NameGroupPage : public QGroupBox {
    Q_OBJECT
public:
    explicit NameGroupPage(QWidget* parent = nullptr);

    void Load(const QList<NameGroup>& userGroups);
    const QList<NameGroup>& UserGroups() const { return user_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RefreshGroups(const QString& preferredKey);
    void RefreshForms();
    const NameGroup* SelectedGroup() const;
    void cmdGroupAddForm_Click();
    void cmdGroupNew_Click();
    void cmdGroupRemove_Click();
    // Tells the user why an edit did nothing; true when it was done.
    bool Report(int result, const QString& text);

    QList<NameGroup> user_;
    QList<NameGroup> shown_; // the built-in groups with the user's merged in
    QList<int> lines_;       // index into shown_ of each line of the list
    bool busy_ = false;

    QLineEdit* txtGroupFilter_ = nullptr;
    QComboBox* cmbGroupFilterSex_ = nullptr;
    QLabel* lblGroupCount_ = nullptr;
    QListWidget* lstGroups_ = nullptr;
    QListWidget* lstGroupForms_ = nullptr;
    QLineEdit* txtGroupForm_ = nullptr;
    QComboBox* cmbGroupFormLang_ = nullptr;
    QComboBox* cmbGroupSex_ = nullptr;
    QPushButton* cmdGroupAddForm_ = nullptr;
    QPushButton* cmdGroupNew_ = nullptr;
    QPushButton* cmdGroupRemove_ = nullptr;
};

} // namespace mero
