/*
 * Builds the start-up dialog that offers back journalled text. The label above names the last
 * record through Description, the text area holds a summary of every record, and the two buttons
 * set choice_ before they accept. The caller reads choice() after exec. A dialog closed with Esc
 * or the close button keeps Choice::Undecided.
 */
#include "app/ui/frmJournal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mero {

namespace {

// A single record shows its summary alone. When there are several, each summary gets a header
// line, such as "Skan 3, wpis 2 (arch / zespol / seria / jedn):", and the blocks are split by a
// blank line.
QString Summaries(const QList<JournalRecord>& records) {
    if (records.size() == 1) return JournalSummary(records.first());
    QStringList blocks;
    for (const JournalRecord& r : records)
        blocks << QStringLiteral("Skan ") + QString::number(r.picnum) + QStringLiteral(", wpis ") +
                      QString::number(r.wpisnum) + QStringLiteral(" (") + r.arch + QStringLiteral(" / ") +
                      r.zespol + QStringLiteral(" / ") + r.seria + QStringLiteral(" / ") + r.jedn +
                      QStringLiteral("):\n") + JournalSummary(r);
    return blocks.join(QStringLiteral("\n\n"));
}

} // namespace

// A single record goes through the list constructor, so both constructors build the same dialog.
frmJournal::frmJournal(const JournalRecord& record, QWidget* parent)
    : frmJournal(QList<JournalRecord>{record}, parent) {}

frmJournal::frmJournal(const QList<JournalRecord>& records, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    // last() needs a non-empty list. The last record is the one named in lblEntry, whatever comes
    // before it.
    const JournalRecord& record = records.last();
    const bool several = records.size() > 1;
    setObjectName(QStringLiteral("frmJournal"));
    setWindowTitle(QStringLiteral("Niezapisany tekst z formularza"));
    // With three records the text reads "tekst 3 wpisów".
    lblJournal = new QLabel(
        several
            ? QStringLiteral("Program nie został poprzednio zwyczajnie zamknięty, a zapis indeksu się nie "
                             "udawał. W dzienniku formularza został tekst %1 wpisów, który nie trafił do "
                             "zapisanego indeksu; ostatni z nich:")
                  .arg(records.size())
            : QStringLiteral("Program nie został poprzednio zwyczajnie zamknięty. W dzienniku "
                             "formularza został tekst, który nie trafił do zapisanego wpisu:"),
        this);
    lblJournal->setObjectName(QStringLiteral("lblJournal"));
    lblJournal->setWordWrap(true);
    lblEntry = new QLabel(Description(record), this);
    lblEntry->setObjectName(QStringLiteral("lblEntry"));
    // Selectable, so the user can copy the unit and scan details.
    lblEntry->setTextInteractionFlags(Qt::TextSelectableByMouse);
    txtJournal = new QPlainTextEdit(Summaries(records), this);
    txtJournal->setObjectName(QStringLiteral("txtJournal"));
    txtJournal->setReadOnly(true);
    // This sentence is added to whichever question is shown.
    const QString later = QStringLiteral(" \"Odrzuć\" odkłada go do katalogu Kopia; "
                                         "Esc - zapytam przy następnym uruchomieniu.");
    auto* question = new QLabel(
        several
            ? QStringLiteral("Przywrócić tekst tych wpisów? Wcześniejsze wrócą do swoich miejsc w indeksie, "
                             "tak jak były zapisane; ostatni zostanie pokazany w formularzu i zapiszesz go "
                             "jak zwykle.") +
                  later
            : QStringLiteral("Przywrócić ten tekst do wpisu? Zostanie pokazany w formularzu; "
                             "zapiszesz go jak zwykle.") +
                  later,
        this);
    question->setObjectName(QStringLiteral("lblQuestion"));
    question->setWordWrap(true);
    cmdRestore = new QPushButton(QStringLiteral("Przywróć"), this);
    cmdRestore->setObjectName(QStringLiteral("cmdRestore"));
    cmdRestore->setDefault(true);
    cmdDiscard = new QPushButton(QStringLiteral("Odrzuć"), this);
    cmdDiscard->setObjectName(QStringLiteral("cmdDiscard"));
    // Both buttons call accept(), so only choice_ tells the caller which one was pressed.
    connect(cmdRestore, &QPushButton::clicked, this, [this] {
        choice_ = Choice::Restore;
        accept();
    });
    connect(cmdDiscard, &QPushButton::clicked, this, [this] {
        choice_ = Choice::Discard;
        accept();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdRestore);
    buttons->addWidget(cmdDiscard);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblJournal);
    layout->addWidget(lblEntry);
    // The stretch factor of 1 gives the text area all the height the dialog gains when it grows.
    layout->addWidget(txtJournal, 1);
    layout->addWidget(question);
    layout->addLayout(buttons);
    resize(520, 360);
}

// Gives four lines: the unit as "arch / zespol / seria / jedn", plus "(z dysku: key)" for a local
// unit; the scan number, with the file name in brackets when it is not empty; the entry number on
// the page; and the written text of the last change.
QString frmJournal::Description(const JournalRecord& r) {
    QString unit = r.arch + QStringLiteral(" / ") + r.zespol + QStringLiteral(" / ") + r.seria +
                   QStringLiteral(" / ") + r.jedn;
    if (r.localUnit) unit += QStringLiteral(" (z dysku: ") + r.unitKey + QLatin1Char(')');
    QString scan = QString::number(r.picnum);
    if (!r.scanFile.isEmpty()) scan += QStringLiteral(" (") + r.scanFile + QLatin1Char(')');
    return QStringLiteral("Jednostka: ") + unit + QStringLiteral("\nSkan: ") + scan +
           QStringLiteral("\nWpis na stronie: ") + QString::number(r.wpisnum) +
           QStringLiteral("\nOstatnia zmiana: ") + r.written;
}

} // namespace mero
