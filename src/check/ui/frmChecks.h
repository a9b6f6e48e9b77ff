#pragma once

#include "check/IndexChecks.h"
#include "model/EntryTable.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mero {

class DataForm;
class NameSexes;

// The window "Sprawdź indeks": every doubt the whole-book checks raise about the open units, one
// line each (scan, entry, kind, message). A double-click or Enter on a line shows that scan and
// entry in the main window with the box the doubt is about selected. Nothing is changed here.
class frmChecks : public QDialog {
    Q_OBJECT
public:
    // `names` gives the name lookup of the moment (the dictionaries may be edited meanwhile);
    // `showScan` switches the main window to the scan of an entry as its scan list does.
    frmChecks(IndexState& state, DataForm& form, std::function<NameSexes()> names,
              std::function<void(int entry)> showScan, QWidget* owner);

    // Checks the open units again and lists what was found.
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowFinding(QTreeWidgetItem* item);
    void ShowFindingAt(int finding, const QString& identity);
    void SelectBox(const CheckFinding& f, const IndexEntry& e);

    IndexState& state_;
    DataForm& form_;
    std::function<NameSexes()> names_;
    std::function<void(int)> showScan_;
    QLabel* lblChecks_ = nullptr;
    QTreeWidget* lstChecks_ = nullptr;
    QPushButton* cmdRefresh_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    QList<CheckFinding> findings_; // `entry` is the table index
};

} // namespace mero
