#pragma once

#include "check/NameSexes.h"
#include "net/ExportList.h"

#include <QDialog>
#include <QList>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace mero {

struct LoginValues;
class ExportQueueRunner;
class ProgressStrip;

// "Export indeksów do serwera": every index file of "Dane" with its export status, the details
// of the chosen one (header, size, completeness, history) and "Wyślij", which uploads it.
class frmExport : public QDialog {
    Q_OBJECT

public:
    frmExport(const LoginValues& login, QWidget* owner);

    QLabel* lblIndeksy = nullptr;
    QLineEdit* txtSearch = nullptr;
    QListWidget* lstIndeksy = nullptr;
    QLabel* lblDetails = nullptr;
    QPlainTextEdit* txtFileInfo = nullptr;
    QPushButton* cmdAdd = nullptr;
    // "Nie wysyłaj": shown for an index waiting in the queue, takes it out.
    QPushButton* cmdDontSend = nullptr;
    ProgressStrip* picStatus = nullptr;

    // The queue of indexes waiting for the server: uploads that cannot reach the server offer
    // it, queued indexes show so in the list, and the list follows its changes.
    void SetQueue(ExportQueueRunner* queue);

    // The key of the selected item, empty when none.
    QString SelectedKey() const;
    // The name lookup of the checks listed in the details ("Uwagi do sprawdzenia"); the
    // built-in names until it is set.
    void SetNames(const NameSexes& names) { names_ = names; }
    // The details box as the program wrote it (CR LF lines).
    QString DetailsText() const { return details_; }

public Q_SLOTS:
    // Closing is refused while an upload runs.
    void reject() override;

private:
    void Form_Load();
    void ComputeStatuses();
    void FillList();
    void ShowDetails();
    void cmdAdd_Click();
    // "Wyślij" for an index with values the AI read and nobody checked asks first; false: not
    // sent.
    bool ConfirmUncheckedAiValues(const QString& key);
    void cmdDontSend_Click();
    void QueueChanged();
    void SetDetails(const QString& text);

    const NameSexes& Names();

    const LoginValues& login_;
    ExportQueueRunner* queue_ = nullptr;
    std::optional<NameSexes> names_;
    QStringList keys_;
    QList<ExportListItem> items_;
    QList<ExportListItem> shown_;
    QString details_;
    bool filling_ = false;
    bool sending_ = false;
};

} // namespace mero
