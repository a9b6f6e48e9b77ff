#pragma once

#include "model/IndexEntry.h"

#include <QHash>
#include <QList>
#include <QString>

namespace mero {

// A unit's files and scan folder are named by its key, and codes that differ only in characters a
// file name cannot hold ("a/b" and "a-b") give the same key. Whatever opens or downloads units
// checks here that a key is not taken by a unit with other codes.

// The four codes as the user reads them: "39 / 1845 / 1 / a/b".
QString UnitCodesText(const QString& arch, const QString& zespol, const QString& seria, const QString& jedn);
QString UnitCodesText(const IndexEntry& e);

// The codes of the first record of `entries` that belongs to a unit other than `codes`; empty
// when every record is of that unit (or there is none).
QString OtherUnitCodes(const QList<IndexEntry>& entries, const QString& codes);

// "Jednostka <codes> ma tę samą nazwę pliku (<key>.mero) co jednostka <holder>. ..."
QString UnitKeyTakenMessage(const QString& codes, const QString& key, const QString& holder);

// The keys taken while one set of units is opened.
class UnitKeyClaims {
public:
    // Empty when the key is free or already held by these codes (it is then held by them);
    // otherwise the codes that hold it.
    QString Claim(const QString& key, const QString& codes);

private:
    QHash<QString, QString> holders_;
};

} // namespace mero
