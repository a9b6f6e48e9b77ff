#pragma once

#include "localunit/LocalUnit.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class QUrl;

namespace mero {

class UnitsFromDisk;

// The description of a unit from disk: a new unit from a folder of scans, or the data of a
// unit that exists (whose identifier, archive, signature and folder then stay locked).
class frmLocalUnit : public QDialog {
    Q_OBJECT
public:
    explicit frmLocalUnit(UnitsFromDisk& units, QWidget* parent = nullptr);

    // New-unit mode, shown modally; closes at once when there is no archive list.
    void NewUnit();
    // Edit mode for a known unit, shown modally; nothing happens for an unknown id.
    void EditUnit(const QString& id);

    // The two steps of each, for callers that show the dialog themselves: false when it must
    // not be shown.
    bool PrepareNewUnit();
    bool PrepareEditUnit(const QString& id);

    const QString& unitKey() const { return unitKey_; }

private:
    void BuildControls();
    void FillArchives();
    void FillOrganisations();
    void FillDocuments();
    void SetLocked(bool locked);
    void RefreshFolderSummary();
    void ClearFields();
    void SelectDocType(const QString& code);

    void Browse();
    void Accept();
    void ShowMap();
    void OpenMap(const QUrl& url);
    // Collects the unit from the fields; the problems found, one per line (none: valid).
    QStringList Collect(LocalUnit& unit) const;

    UnitsFromDisk& units_;
    QString unitKey_;
    QStringList archiveIds_;
    QStringList archiveNames_;
    QStringList scanNames_;
    int scanCount_ = 0;
    QList<int> typeRows_;

    QLabel* lblFolder = nullptr;
    QLineEdit* txtFolder = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLabel* lblFound = nullptr;
    QLabel* lblSygn = nullptr;
    QLabel* lblArch = nullptr;
    QComboBox* cmbArch = nullptr;
    QLabel* lblZespol = nullptr;
    QLineEdit* txtZespol = nullptr;
    QLabel* lblSeria = nullptr;
    QLineEdit* txtSeria = nullptr;
    QLabel* lblJedn = nullptr;
    QLineEdit* txtJedn = nullptr;
    QLabel* lblYears = nullptr;
    QLineEdit* txtYearFrom = nullptr;
    QLabel* lblDash = nullptr;
    QLineEdit* txtYearTo = nullptr;
    QLabel* lblOrg = nullptr;
    QComboBox* cmbOrg = nullptr;
    QLabel* lblType = nullptr;
    QComboBox* cmbType = nullptr;
    QLabel* lblLocation = nullptr;
    QLineEdit* txtLocation = nullptr;
    QLabel* lblCoords = nullptr;
    QLineEdit* txtCoords = nullptr;
    QPushButton* cmdMap = nullptr;
    QLabel* lblCoordsHint = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace mero
