#pragma once

#include "model/EntryTable.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace mero {

class DataForm;

// The window "Szukaj": lists every entry of the open units whose typed data contains a text;
// a click on a line shows that entry and its scan in the main window, and "Wróć" goes back to
// the entry shown before the last jump.
class frmSearch : public QDialog {
    Q_OBJECT
public:
    frmSearch(IndexState& state, DataForm& form, QWidget* owner);

    void cmdSearch_Click();
    void cmdback_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lstSearch_Click(QListWidgetItem* item);
    void StoreIfChanged();
    void ShowEntry(int index);

    IndexState& state_;
    DataForm& form_;
    QLabel* lblresults_ = nullptr;
    QListWidget* lstSearch_ = nullptr;
    QLabel* lblSearch_ = nullptr;
    QLineEdit* txtSearch_ = nullptr;
    QPushButton* cmdSearch_ = nullptr;
    QPushButton* cmdback_ = nullptr;
    // The entry shown before the last jump, by place and by name.
    int returnEntry_ = -1;
    QString returnIdentity_;
    bool filling_ = false;
    bool mouseDown_ = false;
};

} // namespace mero
