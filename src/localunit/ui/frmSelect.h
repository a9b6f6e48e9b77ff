#pragma once

#include "net/CatalogueAnswer.h"
#include "net/ui/BusyPicture.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace mero {

class ProgressStripBox;
class RequestGroup;
struct IndexState;
struct LoginValues;
struct UserSettings;

// "MERO - pobieranie z serwera": an archive from the built-in list, then a fonds, a series and
// units from the indexing server; "Pobierz" builds the entry table of the chosen units and
// hands it to the main window.
class frmSelect : public QWidget {
    Q_OBJECT

public:
    // `openTable` opens the newly built table in the main window (LoadPics with downloading).
    frmSelect(IndexState& state, LoginValues& login, UserSettings& user, QWidget* mainWindow,
              std::function<void()> openTable);
    ~frmSelect() override;

    // Shows the window over the disabled main window (asking for the login when nobody is
    // logged in yet).
    void Open();

    QLabel* lblArch = nullptr;
    QLineEdit* txtArchFilter = nullptr;
    QComboBox* cmbArch = nullptr;
    QLabel* lblZespol = nullptr;
    QComboBox* cmbZespol = nullptr;
    QLabel* lblSeria = nullptr;
    QComboBox* cmbSeria = nullptr;
    QLabel* lblJedn = nullptr;
    QListWidget* lstJedn = nullptr;
    QCheckBox* chkRem = nullptr;
    QPushButton* cmdAdd = nullptr;
    QLabel* picAnim = nullptr;
    QLabel* picError = nullptr;
    ProgressStripBox* picStatus = nullptr;

    // The archive chosen last (a row of the built-in table), -1 = none.
    int selectedArchive() const { return selected_; }
    const QList<CodePair>& fonds() const { return fonds_; }
    const QList<CodePair>& series() const { return series_; }
    const QList<UnitRow>& units() const { return units_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void txtArchFilter_Change();
    void cmbArch_Click();
    void cmbZespol_Click();
    void cmbSeria_Click();
    void lstJedn_Click();
    void cmdAdd_Click();

    QString CatalogueRequest(const QString& path, const QString& body, int animTop);
    bool FillCodeList(QComboBox* list, QList<CodePair>& pairs, const QString& answer);
    void ShowError();
    void ClearList(QComboBox* list);
    void SetListsEnabled(bool enabled);
    void LeaveToMainWindow();

    IndexState& state_;
    LoginValues& login_;
    UserSettings& user_;
    QWidget* main_;
    std::function<void()> openTable_;
    QList<int> listed_; // the archive table row of each cmbArch item
    QList<CodePair> fonds_;
    QList<CodePair> series_;
    QList<UnitRow> units_;
    int selected_ = -1;
    RequestGroup* download_ = nullptr; // the requests of a running "Pobierz"
    bool refilling_ = false;
    bool activated_ = false;
};

} // namespace mero
