#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace mero {

// The journal of typing, in the data folder: what the form shows for the entry being typed
// into, written within a second of the keystroke and removed once the form is stored into the
// entry and the entry saved. While saves fail (a full disk) it keeps every entry stored since
// the last save that reached the disk. After a crash or a power cut the next start finds it.
inline constexpr const char* kJournalFileName = "dziennik_formularza.txt";
// Past this size (beyond what the kept records take) the file is written anew with only the
// newest record of each entry.
inline constexpr qint64 kJournalCompactBytes = 64 * 1024;

// One state of the form: the entry it belongs to and every box as it was shown.
struct JournalRecord {
    QString written; // yyyy-MM-dd HH:mm:ss
    // The entry: its unit, its scan and its place on the scan.
    QString unitKey;
    bool localUnit = false;
    QString arch;
    QString zespol;
    QString seria;
    QString jedn;
    QString picid;
    int picnum = 0;
    QString scanFile;
    int wpisnum = 0;
    // The form: type code, year, "Brak danych", the shown set's boxes by slot, its age-unit
    // lists by position and the other persons as the entry keeps them.
    QString datatype;
    QString year;
    bool noData = false;
    QStringList boxes;
    QList<int> unitLists;
    QString otherNames;

    // The same entry and form, whenever written.
    bool SameContent(const JournalRecord& other) const;
    // The same entry: unit, scan and place on the scan.
    bool SameEntry(const JournalRecord& other) const;
    bool operator==(const JournalRecord&) const = default;
};

// One line of the file: the MD5 of the record's text, a space, the record as one line of JSON
// (UTF-8, every control character escaped), LF.
QByteArray JournalLine(const JournalRecord& record);
// The record of a line without its LF; nothing when the line is damaged or cut short.
std::optional<JournalRecord> ParseJournalLine(const QByteArray& line);

// What a journal file holds: the newest whole record, the newest record of each entry in the
// order they were written (the newest record's entry last), and how many lines were damaged (a
// record cut short by a power cut is one).
struct JournalContents {
    std::optional<JournalRecord> last;
    QList<JournalRecord> entries;
    int records = 0;
    int damaged = 0;
};
JournalContents ReadJournalBytes(const QByteArray& bytes);
JournalContents ReadJournalFile(const QString& path);

// The text the user typed, for the offer to put it back: one line per filled box.
QString JournalSummary(const JournalRecord& record);

// Appends records to the journal file, each pushed onto the disk before the call returns, and
// removes the file when cleared. It keeps the newest record of every entry since the last
// clearing: a compaction, or a write after a failed one, writes them all again, so no entry
// drops out of the file before it is cleared. A file left by an earlier run is taken over whole.
// Only the user-interface thread uses it.
class TypingJournal {
public:
    explicit TypingJournal(const QString& path = QString::fromLatin1(kJournalFileName));
    ~TypingJournal();

    // False when the record could not be written whole (the failure is logged once until a
    // write succeeds again).
    bool Append(const JournalRecord& record);
    // Removes the file; the next record starts a new one.
    void Clear();
    const QString& path() const { return path_; }
    // The last write failed: the file lacks a record the journal holds.
    bool Failing() const { return failing_; }
    // The newest record of every entry since the last clearing.
    QList<JournalRecord> Kept() const;

private:
    struct KeptRecord {
        JournalRecord record;
        QByteArray line;
    };
    void Keep(const JournalRecord& record, const QByteArray& line);
    bool Rewrite();
    void Failed(const QString& what);

    QString path_;
    QFile file_;
    bool failing_ = false;
    bool takenOver_ = false;
    bool reopen_ = false;
    QList<KeptRecord> kept_;
};

// Moves a journal that is not put back out of the way into "Kopia", under a name with the
// time, and gives its new path (empty when it could not be moved; it then stays where it is).
QString KeepJournalAside(const QString& path);

} // namespace mero
