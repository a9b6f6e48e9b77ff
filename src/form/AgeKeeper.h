#pragma once

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <optional>

namespace mero {

// The ages the form cannot convert, kept so that nothing stored or typed is lost:
// - a stored age that cannot be shown (a year of birth without the record's year, a negative
//   count, an unknown unit): the box stays empty and the entry keeps its value and unit until
//   the user types a new age;
// - a year of birth typed while the record has no year: it stays in the box, and comes back
//   there when the entry is shown again, until the year is given and it can be converted.
class AgeKeeper {
public:
    // A new entry is shown: what was kept of the entry shown before is forgotten.
    void Shown(int entry);
    void KeepStored(int slot) { keptStored_.insert(slot); }
    // Whether the shown entry `entry` keeps its stored age in `slot`.
    bool IsKeptStored(int entry, int slot) const { return entry == shown_ && keptStored_.contains(slot); }

    void SetPendingBirthYear(int entry, int slot, const QString& text);
    std::optional<QString> PendingBirthYear(int entry, int slot) const;
    void DropPending(int entry, int slot);
    // Typed years of birth that wait for their record's year.
    int PendingCount() const { return int(pending_.size()); }
    // True the first time this text is reported for the slot (the user is told once).
    bool FirstReport(int entry, int slot, const QString& text);

private:
    int shown_ = -1;
    QSet<int> keptStored_;
    QHash<QPair<int, int>, QString> pending_;
    QHash<QPair<int, int>, QString> reported_;
};

} // namespace mero
