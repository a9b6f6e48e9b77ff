#include "app/ui/JournalOffer.h"

#include "app/ui/frmJournal.h"
#include "app/ui/frmMain.h"
#include "form/ui/DataForm.h"
#include "form/ui/FormJournal.h"
#include "localunit/UnitsFromDisk.h"
#include "model/Notifier.h"
#include "model/SaveHooks.h"
#include "model/modLog.h"

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace mero {

namespace {

SavedUnitItem UnitOf(const JournalRecord& r) {
    SavedUnitItem item;
    item.isLocal = r.localUnit;
    item.id = r.localUnit ? r.unitKey : MakeUnitKey(r.arch, r.zespol, r.seria, r.jedn);
    return item;
}

void PutAside(const QString& path, const QString& why) {
    const QString aside = KeepJournalAside(path);
    QString text = why + QStringLiteral("\r\n");
    text += aside.isEmpty() ? QStringLiteral("Dziennika nie udało się przenieść; został w pliku ") + path +
                                  QStringLiteral(".")
                            : QStringLiteral("Dziennik odłożono do pliku ") + aside +
                                  QStringLiteral("; nic z niego nie zostało usunięte.");
    Notify(text, QStringLiteral("MERO"), Notifier::Icon::Warning);
}

// The entry of the record in the open table: found, or made after the entries of its scan as
// ">" makes it (an entry typed but never stored is not in the file). -1 without its scan.
int EntryOf(EntryTable& table, const JournalRecord& r) {
    IndexEntry scan;
    scan.arch = r.arch;
    scan.zespol = r.zespol;
    scan.seria = r.seria;
    scan.jedn = r.jedn;
    scan.picid = r.picid;
    scan.picnum = qint16(r.picnum);
    int at = table.find(scan, 1);
    if (at < 0) return -1;
    for (int n = 2; n <= r.wpisnum; ++n) {
        const int next = table.find(scan, n);
        at = next >= 0 ? next : table.append(MakeNextEntry(table.at(at)));
    }
    return at;
}

// Shows the entry of a record in the form and puts its text back.
void PutBackAt(frmMain& w, int at, const JournalRecord& r) {
    IndexState& state = w.indexState();
    DataForm* form = w.indexForm();
    state.currentEntry = at;
    if (form->Hooks().showScan) form->Hooks().showScan(at);
    form->UpdateBoxes(state.table[at]);
    form->BackButton()->setEnabled(state.table.at(at).wpisnum > 1);
    if (form->Hooks().setMergeCheck) form->Hooks().setMergeCheck(state.table.at(at).merge);
    FormJournal::PutBack(*form, r);
}

// The units of the records, each once, in the order of the records.
QList<SavedUnitItem> UnitsOf(const QList<JournalRecord>& records) {
    QList<SavedUnitItem> out;
    for (const JournalRecord& r : records) {
        const SavedUnitItem item = UnitOf(r);
        if (std::none_of(out.cbegin(), out.cend(), [&](const SavedUnitItem& u) {
                return u.isLocal == item.isLocal && u.id == item.id;
            }))
            out.append(item);
    }
    return out;
}

// The entries stored before the last one (while saves failed) go back into their places as the
// user had stored them; the last one is shown in the form to be checked and stored as usual.
bool Restore(frmMain& w, UnitsFromDisk& units, FormJournal& journal, const QList<JournalRecord>& records) {
    const JournalRecord& r = records.last();
    if (!units.OpenSavedUnits(UnitsOf(records))) return false;
    w.LoadPics(true);
    IndexState& state = w.indexState();
    DataForm* form = w.indexForm();
    for (qsizetype i = 0; i + 1 < records.size(); ++i) {
        const int at = EntryOf(state.table, records[i]);
        if (at < 0) return false;
        PutBackAt(w, at, records[i]);
        form->StoreBoxes(at);
        LogWrite(QStringLiteral("Przywrocono wpis z dziennika formularza: ") + UnitOf(records[i]).filePath() +
                 QStringLiteral(", skan ") + QString::number(records[i].picnum) + QStringLiteral(", wpis ") +
                 QString::number(records[i].wpisnum));
    }
    const int at = EntryOf(state.table, r);
    if (at < 0) return false;
    PutBackAt(w, at, r);
    journal.SetHeld(false);
    // The journal now holds the text as it is shown again.
    journal.Touched();
    journal.Flush();
    LogWrite(QStringLiteral("Przywrocono tekst z dziennika formularza: ") + UnitOf(r).filePath() +
             QStringLiteral(", skan ") + QString::number(r.picnum) + QStringLiteral(", wpis ") +
             QString::number(r.wpisnum));
    if (form->Hooks().setStatusText)
        form->Hooks().setStatusText(
            QStringLiteral("Przywrócono niezapisany tekst - sprawdź go i zapisz wpis."));
    return true;
}

// A journal left for later sits beside the journal under this name until the next start.
QString LaterPath(const QString& journal) {
    return journal + QStringLiteral(".pozniej");
}

} // namespace

FormJournal* AttachTypingJournal(frmMain& w, UnitsFromDisk& units) {
    DataForm* form = w.indexForm();
    auto* journal = new FormJournal(*form, w.indexState(), QString::fromLatin1(kJournalFileName), &w);
    form->Hooks().stored = [journal, before = form->Hooks().stored](int index) {
        if (before) before(index);
        journal->Stored();
    };
    // A failed save's warning says whether the typed entries are still only in memory.
    SaveHooks save = CurrentSaveHooks();
    save.unsavedNote = [guard = QPointer<FormJournal>(journal)] {
        return guard ? guard->UnsavedNote() : QString();
    };
    SetSaveHooks(save);
    // A journal the user left for later is offered again now (a newer one from a crash comes first).
    if (!QFile::exists(journal->path()) && QFile::exists(LaterPath(journal->path())))
        QFile::rename(LaterPath(journal->path()), journal->path());
    // A journal from an earlier run stays untouched until the user has answered.
    if (QFile::exists(journal->path())) journal->SetHeld(true);
    QTimer::singleShot(0, &w, [&w, &units, journal] {
        Guarded(QStringLiteral("frmMain.OfferTypingJournal"),
                [&] { OfferTypingJournal(w, units, *journal); });
    });
    return journal;
}

void OfferTypingJournal(frmMain& w, UnitsFromDisk& units, FormJournal& journal) {
    const QString path = journal.path();
    struct Release {
        FormJournal& j;
        ~Release() { j.SetHeld(false); }
    } release{journal};
    if (!QFile::exists(path)) return;
    journal.SetHeld(true);
    const JournalContents contents = ReadJournalFile(path);
    if (!contents.last) {
        // Nothing whole to put back (a record cut short by a power cut, say): kept, not lost.
        const QString aside = KeepJournalAside(path);
        LogWrite(QStringLiteral("Dziennik formularza bez calego zapisu (uszkodzonych linii: ") +
                 QString::number(contents.damaged) + QStringLiteral("), odlozony: ") + aside);
        return;
    }
    // Every entry it holds, the newest one last.
    QList<JournalRecord> records = contents.entries;
    records.removeIf([&](const JournalRecord& e) { return e.SameEntry(*contents.last); });
    records.append(*contents.last);
    for (const JournalRecord& r : records) {
        const SavedUnitItem unit = UnitOf(r);
        if (FileExists(unit.filePath())) continue;
        PutAside(path,
                 QStringLiteral("W dzienniku formularza jest niezapisany tekst jednostki, której pliku nie "
                                "ma już na dysku (") +
                     unit.filePath() + QStringLiteral(").\r\n") +
                     frmJournal::Description(r).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
        return;
    }
    const JournalRecord& r = records.last();
    frmJournal offer(records, &w);
    offer.exec();
    switch (offer.choice()) {
    case frmJournal::Choice::Restore:
        if (!Restore(w, units, journal, records))
            PutAside(path, QStringLiteral("Nie udało się otworzyć wpisu, do którego należy tekst z dziennika "
                                          "formularza.\r\n") +
                               frmJournal::Description(r).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
        break;
    case frmJournal::Choice::Discard: {
        // Shelved, not deleted: the text stays in "Kopia" for whoever wants it after all.
        const QString aside = KeepJournalAside(path);
        LogWrite(QStringLiteral("Dziennik formularza odrzucony"));
        Notify(aside.isEmpty()
                   ? QStringLiteral("Tekstu z dziennika formularza nie udało się przenieść; został w "
                                    "pliku ") +
                         path + QStringLiteral(".")
                   : QStringLiteral("Tekst z dziennika formularza odłożono do pliku ") + aside +
                         QStringLiteral(". Do formularza nie wróci."),
               QStringLiteral("MERO"),
               aside.isEmpty() ? Notifier::Icon::Warning : Notifier::Icon::Information);
        break;
    }
    case frmJournal::Choice::Undecided:
        // Esc or the window's close button: later. Out of the way of this run's journal, offered again at
        // the next start.
        if (QFile::exists(LaterPath(path)) || !QFile::rename(path, LaterPath(path)))
            KeepJournalAside(path);
        else
            LogWrite(QStringLiteral("Dziennik formularza zostawiony na pozniej: ") + LaterPath(path));
        break;
    }
}

} // namespace mero
