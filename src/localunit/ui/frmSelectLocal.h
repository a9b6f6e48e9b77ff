#pragma once

#include "localunit/ArchiveList.h"
#include "localunit/SavedUnits.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace mero {

class UnitsFromDisk;

// "Otwórz z dysku": every unit saved in "Dane", portal units and units from disk alike, with
// an archive filter and a search; opens the chosen ones together.
class frmSelectLocal : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectLocal(UnitsFromDisk& units, QWidget* parent = nullptr);

    const QList<SavedUnitItem>& savedUnits() const { return units_; }

private:
    void BuildControls();
    void ApplyFilter();
    void ShowInfo();
    void Open();

    UnitsFromDisk& opener_;
    ArchiveNames archiveNames_;
    QList<SavedUnitItem> units_;
    QStringList filterIds_;
    // Units behind the lines of the list, by position in units_.
    QList<int> shown_;
    bool fillingFilter_ = false;

    QLabel* Label1 = nullptr;
    QComboBox* cmbArchFilter = nullptr;
    QLabel* lblSearch = nullptr;
    QLineEdit* txtSearch = nullptr;
    QListWidget* lstSkany = nullptr;
    QLabel* lblinfo = nullptr;
    QPlainTextEdit* txtFileInfo = nullptr;
    QPushButton* cmdAdd = nullptr;
};

} // namespace mero
