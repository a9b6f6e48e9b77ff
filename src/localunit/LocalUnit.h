#pragma once

#include <QList>
#include <QString>

namespace mero {

// A unit whose scans are a folder on the user's own disk, described by "Dane/<id>.json".
struct LocalUnit {
    QString id;
    QString archive;
    QString archiveName;
    QString collection;
    // "-" when the fonds has no series.
    QString series;
    QString unit;
    QString yearFrom;
    QString yearTo;
    QString documentType;
    QString location;
    // Six decimals with "." ("52.406400"), or empty when no coordinates were given.
    QString latitude;
    QString longitude;
    QString scansFolder;

    bool operator==(const LocalUnit&) const = default;
};

// The local units known to the running program, in the order they became known. Never
// emptied while the program runs: a unit stays known after another one is opened, so its
// changed entries can still be saved.
class LocalUnits {
public:
    // Replaces the record with the same id, or appends it.
    void RegisterLocalUnit(const LocalUnit& unit);
    // Copies the record out; false when the id is unknown.
    bool FindLocalUnit(const QString& id, LocalUnit& unit) const;

    const QList<LocalUnit>& units() const { return units_; }

private:
    QList<LocalUnit> units_;
};

} // namespace mero
