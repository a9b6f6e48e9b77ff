#pragma once

#include "localunit/DiskUsage.h"
#include "localunit/ScanFolderGuard.h"

#include <QDialog>
#include <QList>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace mero {

// "Miejsce na dysku": every unit on disk with the space its scans, index and thumbnails take,
// the details of the selected one, "Usuń skany jednostki" for the downloaded scans of a portal
// unit and "Pokaż folder". Works on the program folder (the current directory).
class frmDiskUsage : public QDialog {
    Q_OBJECT

public:
    explicit frmDiskUsage(QWidget* owner);

    // After scans of the unit `name` were deleted (all or some): the main window shows its
    // scans again when the unit is open.
    std::function<void(const QString& name)> scansDeleted;

    QLabel* lblHeader = nullptr;
    QListWidget* lstUnits = nullptr;
    QLabel* lblDetails = nullptr;
    QLabel* lblSummary = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdOpenFolder = nullptr;
    QPushButton* cmdClose = nullptr;

    // The records behind the list lines, in list order.
    const QList<DiskUnit>& units() const { return units_; }
    // The labels' texts as the program wrote them (CR LF lines).
    QString DetailsText() const { return details_; }
    QString SummaryText() const { return summary_; }

    // Reads the disk again and selects the line at `row` when it exists, else the first.
    void Rescan(int row = 0);

private:
    void ShowDetails();
    void SetDetails(const QString& text);
    void cmdDelete_Click();
    void cmdOpenFolder_Click();

    QList<DiskUnit> units_;
    // Read with the list: which folders the button may empty.
    ScanFolderGuard guard_;
    QString details_;
    QString summary_;
};

} // namespace mero
