/*
 * Runs a modal dialog that lists saved index files with their export status, shows the checks and
 * history of the chosen one and uploads it on "Wyślij". ComputeStatuses turns the keys into items_
 * with queue states laid over them, FillList filters and orders them into shown_, whose positions
 * match the list's rows, and ShowDetails reads the selected file and sets the buttons. filling_
 * keeps row changes made by code from reaching ShowDetails; sending_ blocks closing, queue
 * refreshes and a second send during an upload.
 */
#include "net/ui/frmExport.h"

#include "check/IndexChecks.h"
#include "dict/modDict.h"
#include "model/IndexFile.h"
#include "model/Notifier.h"
#include "model/ValueStates.h"
#include "model/WaitCursor.h"
#include "model/modLog.h"
#include "net/ExportQueueRunner.h"
#include "net/ExportUpload.h"
#include "net/Login.h"
#include "net/TransportError.h"
#include "net/modExport.h"
#include "net/ui/ExportQueueUi.h"
#include "net/ui/ProgressStrip.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mero {

frmExport::frmExport(const LoginValues& login, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      login_(login) {
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Export indeksów do serwera"));
    setModal(true);

    lblIndeksy = new QLabel(QStringLiteral("Indeksy (wpisz fragment nazwy, aby wyszukać):"), this);
    lblIndeksy->setObjectName(QStringLiteral("lblIndeksy"));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    lblIndeksy->setBuddy(txtSearch);
    lstIndeksy = new QListWidget(this);
    lstIndeksy->setObjectName(QStringLiteral("lstIndeksy"));
    lblDetails = new QLabel(QStringLiteral("Szczegóły:"), this);
    lblDetails->setObjectName(QStringLiteral("lblDetails"));
    txtFileInfo = new QPlainTextEdit(this);
    txtFileInfo->setObjectName(QStringLiteral("txtFileInfo"));
    txtFileInfo->setReadOnly(true);
    // The list of scans to describe runs long: it wraps rather than hiding behind a scroll bar.
    txtFileInfo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    lblDetails->setBuddy(txtFileInfo);
    cmdAdd = new QPushButton(QStringLiteral("Wyślij"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setDefault(true);
    cmdAdd->setAutoDefault(true);
    cmdDontSend = new QPushButton(QStringLiteral("Nie wysyłaj"), this);
    cmdDontSend->setObjectName(QStringLiteral("cmdDontSend"));
    cmdDontSend->setAutoDefault(false);
    cmdDontSend->hide();
    picStatus = new ProgressStrip(this);
    picStatus->setObjectName(QStringLiteral("picStatus"));

    auto* box = new QVBoxLayout(this);
    box->addWidget(lblIndeksy);
    box->addWidget(txtSearch);
    box->addWidget(lstIndeksy, 2);
    box->addWidget(lblDetails);
    box->addWidget(txtFileInfo, 5);
    box->addWidget(cmdAdd);
    box->addWidget(cmdDontSend);
    box->addWidget(picStatus);
    resize(660, 720);

    connect(txtSearch, &QLineEdit::textChanged, this,
            [this] { Guarded(QStringLiteral("frmExport.txtSearch_Change"), [this] { FillList(); }); });
    connect(lstIndeksy, &QListWidget::currentRowChanged, this, [this] {
        // Row changes made by FillList or Form_Load are dropped here; those callers run
        // ShowDetails themselves once the list is settled.
        if (filling_) return;
        Guarded(QStringLiteral("frmExport.lstIndeksy_Click"), [this] { ShowDetails(); });
    });
    connect(cmdAdd, &QPushButton::clicked, this,
            [this] { Guarded(QStringLiteral("frmExport.cmdAdd_Click"), [this] { cmdAdd_Click(); }); });
    connect(cmdDontSend, &QPushButton::clicked, this, [this] {
        Guarded(QStringLiteral("frmExport.cmdDontSend_Click"), [this] { cmdDontSend_Click(); });
    });

    // Form_Load runs before SetQueue can be called, so the first statuses carry no queue states;
    // SetQueue recomputes them.
    Guarded(QStringLiteral("frmExport.Form_Load"), [this] { Form_Load(); });
}

void frmExport::SetQueue(ExportQueueRunner* queue) {
    queue_ = queue;
    if (queue_)
        connect(queue_, &ExportQueueRunner::changed, this,
                [this] { Guarded(QStringLiteral("frmExport.QueueChanged"), [this] { QueueChanged(); }); });
    QueueChanged();
}

void frmExport::QueueChanged() {
    // Skipped while sending, since cmdAdd_Click recomputes everything afterwards, and when there
    // are no index files at all.
    if (sending_ || keys_.isEmpty()) return;
    ComputeStatuses();
    FillList();
}

void frmExport::cmdDontSend_Click() {
    const QString key = SelectedKey();
    if (key.isEmpty() || !queue_ || sending_) return;
    queue_->Remove(key, QStringLiteral("Nie wysylaj"));
}

void frmExport::reject() {
    // Escape and the window's close button both come here, so the dialog stays open until the
    // upload returns.
    if (sending_) return;
    QDialog::reject();
}

QString frmExport::SelectedKey() const {
    const int row = lstIndeksy->currentRow();
    // Rows index shown_, the filtered list, not items_; no selection (-1) or a stale row gives an
    // empty key.
    if (row < 0 || row >= shown_.size()) return {};
    return shown_.at(row).key;
}

void frmExport::SetDetails(const QString& text) {
    details_ = text;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtFileInfo->setPlainText(shown);
}

void frmExport::Form_Load() {
    keys_ = ListIndexKeys();
    // Without index files the controls that need one are disabled and nothing else is loaded.
    if (keys_.isEmpty()) {
        SetDetails(QStringLiteral("Brak zapisanych indeksów w folderze Dane."));
        cmdAdd->setEnabled(false);
        lstIndeksy->setEnabled(false);
        txtSearch->setEnabled(false);
        return;
    }
    ComputeStatuses();
    FillList();
    // FillList selects a row only when one was selected before, so on first load row 0 is chosen
    // here, with filling_ set so ShowDetails runs once.
    if (lstIndeksy->currentRow() < 0 && lstIndeksy->count() > 0) {
        filling_ = true;
        lstIndeksy->setCurrentRow(0);
        filling_ = false;
        ShowDetails();
    }
}

void frmExport::ComputeStatuses() {
    WaitCursor wait;
    items_ = ExportItems(keys_);
    // Queue states overwrite the computed status texts, so this must follow ExportItems.
    ShowQueuedStatuses(items_, queue_);
}

void frmExport::FillList() {
    // Both are read before clear() drops the selection; the same key is selected again if it is
    // still shown.
    const QString remembered = SelectedKey();
    const bool hadSelection = lstIndeksy->currentRow() >= 0;
    shown_ = FilterAndOrder(items_, txtSearch->text());
    // clear() and setCurrentRow fire currentRowChanged; filling_ makes that handler ignore them.
    filling_ = true;
    lstIndeksy->clear();
    int again = -1;
    for (int i = 0; i < shown_.size(); ++i) {
        lstIndeksy->addItem(ExportItemCaption(shown_.at(i)));
        if (shown_.at(i).key == remembered) again = i;
    }
    // No match: Wyślij is disabled and its caption reset, since no item's check result applies.
    if (shown_.isEmpty()) {
        filling_ = false;
        SetDetails(QStringLiteral("Żaden indeks nie pasuje do wyszukiwania."));
        cmdAdd->setEnabled(false);
        cmdAdd->setText(QStringLiteral("Wyślij"));
        return;
    }
    // Example: a search narrows 10 items to 3 without the selected key, so row 0 is chosen; with
    // no row selected before, -1 leaves the list unselected.
    const int select = again >= 0 ? again : hadSelection ? 0 : -1;
    lstIndeksy->setCurrentRow(select);
    filling_ = false;
    if (select >= 0) ShowDetails();
}

void frmExport::ShowDetails() {
    const int row = lstIndeksy->currentRow();
    if (row < 0 || row >= shown_.size()) return;
    const ExportListItem& item = shown_.at(row);
    WaitCursor wait;
    // The file is read anew at each selection; its unchecked AI values and entry doubts are
    // appended to the report as notes only.
    const QList<IndexEntry> entries = Readfile(IndexPath(item.key));
    IndexAnalysis analysis = AnalyseEntries(entries);
    // Values the AI read and nobody checked are told; they never keep the index back.
    const QString unchecked = UncheckedAiLine(CountUncheckedAiValues(entries));
    if (!unchecked.isEmpty()) analysis.report += unchecked + QStringLiteral("\r\n");
    // Doubts about single entries never keep the index back.
    const QString doubts = FindingsDetailsText(CheckIndexEntries(entries, Names()));
    if (!doubts.isEmpty()) analysis.report += QStringLiteral("\r\n") + doubts;
    SetDetails(IndexDetailsText(item.key, analysis, item.statusText, ReadExportLog(item.key)));
    // Any blocking finding keeps Wyślij disabled; its caption is built from the same count.
    cmdAdd->setEnabled(analysis.blocking <= 0 && !sending_);
    cmdAdd->setText(SendButtonCaption(analysis.blocking));
    DrawProgressStrip(picStatus, 0, item.key, false);
    const bool queued = queue_ && queue_->Find(item.key);
    cmdDontSend->setVisible(queued);
    // queue_ is dereferenced only when queued is true; an index the queue is trying right now
    // cannot be taken out.
    cmdDontSend->setEnabled(queued && !sending_ && queue_->TryingKey() != item.key);
}

const NameSexes& frmExport::Names() {
    if (!names_) {
        DictStore d;
        LoadDefaultNames(d);
        names_ = NameSexes(d);
    }
    return *names_;
}

bool frmExport::ConfirmUncheckedAiValues(const QString& key) {
    const int n = CountUncheckedAiValues(Readfile(IndexPath(key)));
    if (n <= 0) return true;
    const bool one = n == 1;
    // Polish plural: 1 gives "pole"; a number ending in 2 to 4 but not 12 to 14 (3, 22, 104) gives
    // "pola"; any other (5, 12, 25, 111) gives "pól".
    const int tens = n % 100, units = n % 10;
    const bool few = units >= 2 && units <= 4 && (tens < 12 || tens > 14);
    const QString values = one   ? QStringLiteral("pole odczytane przez AI, którego")
                           : few ? QStringLiteral("pola odczytane przez AI, których")
                                 : QStringLiteral("pól odczytanych przez AI, których");
    return CurrentNotifier().Show(
               QStringLiteral("Indeks zawiera %1 %2 nikt nie sprawdził. Wysłać mimo to?").arg(n).arg(values),
               QStringLiteral("Eksport"), Notifier::Icon::Question,
               Notifier::Buttons::YesNo) == Notifier::Answer::Yes;
}

void frmExport::cmdAdd_Click() {
    const QString key = SelectedKey();
    if (key.isEmpty() || sending_) return;
    // The queue's own try of this index runs: a second upload of the same bytes would cross it.
    if (queue_ && queue_->TryingKey() == key) {
        Notify(QStringLiteral("Indeks ") + key + QStringLiteral(" jest właśnie wysyłany z kolejki."),
               QStringLiteral("Eksport"), Notifier::Icon::Information);
        return;
    }
    if (!ConfirmUncheckedAiValues(key)) return;
    ExportSendResult r;
    int transportError = 0;
    {
        WaitCursor wait;
        // sending_ also makes reject, QueueChanged and cmdDontSend_Click return at once until
        // restore clears it.
        sending_ = true;
        // The request lets events run: nothing here may change the choice meanwhile.
        cmdAdd->setEnabled(false);
        cmdDontSend->setEnabled(false);
        lstIndeksy->setEnabled(false);
        txtSearch->setEnabled(false);
        if (queue_) queue_->SetHeld(true);
        // restore re-enables only the list and search; the buttons get their state back from
        // ShowDetails, reached through FillList or the catch.
        const auto restore = [this] {
            if (queue_) queue_->SetHeld(false);
            sending_ = false;
            lstIndeksy->setEnabled(true);
            txtSearch->setEnabled(true);
        };
        try {
            r = SendIndex(key, login_, [this, &key] {
                DrawProgressStrip(picStatus, 0.5, QStringLiteral("Wysyłanie ") + key + QStringLiteral("..."),
                                  false);
            });
            // Taken straight after SendIndex returns; FailedToReachServer needs it below.
            transportError = LastTransportError();
        } catch (...) {
            restore();
            ShowDetails();
            throw;
        }
        restore();
        // Sent by hand: the queue has nothing more to do for it.
        if (queue_ && ExportAccepted(r)) queue_->Remove(key, QStringLiteral("wyslany recznie"));
        // Read everything anew; the list keeps the sent index selected and shows it again.
        ComputeStatuses();
        FillList();
    }
    // Accepted results fill the strip and show the message, as a warning when
    // ExportRecordedAsAccepted is false.
    if (ExportAccepted(r)) {
        DrawProgressStrip(picStatus, 1, r.answer.message, false);
        Notify(ExportResultMessage(r), QStringLiteral("Eksport"),
               ExportRecordedAsAccepted(r) ? Notifier::Icon::Information : Notifier::Icon::Warning);
    } else if (queue_ && FailedToReachServer(r, transportError)) {
        OfferToQueue(r, *queue_);
    } else {
        Notify(ExportResultMessage(r), QStringLiteral("Eksport"), Notifier::Icon::Warning);
    }
}

} // namespace mero
