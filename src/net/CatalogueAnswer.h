#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace mero {

struct LoginValues;

// A fonds or series of the catalogue: its code and name.
struct CodePair {
    QString code;
    QString name;
};

// A unit of the catalogue, as the series answer gives it.
struct UnitRow {
    QString code;
    QString name;
    QString year;
    QString datatype;
    QString portalId; // unit_szwa_id; empty for a unit of the old portal
};

// Splits a trimmed line at its first " - " into code and name; false when it has none.
bool SplitCodeLine(const QString& line, CodePair& pair);

// Reads a fonds or series answer of "mero/sources.php": false when its first line is not
// exactly "200". Every further line, trimmed, that is not empty and has the code " - " name
// form is listed whole in `lines` and read into `pairs`; other lines are skipped.
bool ReadCodeList(const QString& answer, QStringList& lines, QList<CodePair>& pairs);

// Reads a unit answer the same way; "#year=", "#datatype=" and "#jedn_szwa_id=" lines give
// those values to the next unit line (other "#" lines are ignored).
bool ReadUnitList(const QString& answer, QStringList& lines, QList<UnitRow>& units);

// The body of a "mero/sources.php" request: the login values, the archive number, then the
// fonds code and the series code when given, then appver. The codes are percent-encoded like
// every other form value, so a code holding "&" or "=" cannot add fields of its own.
QString CatalogueRequestBody(const LoginValues& login, const QString& archive,
                             const QString& fonds = QString(), const QString& series = QString());

} // namespace mero
