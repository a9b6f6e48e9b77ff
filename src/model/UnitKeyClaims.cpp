/*
 * Formats a unit's four codes for messages and tracks which codes first claimed each file-name
 * key. Claim records the first codes to ask for a key, then reports that holder whenever different
 * codes ask for the same key. OtherUnitCodes finds a record of another unit in a list meant for
 * one unit.
 */
#include "model/UnitKeyClaims.h"

namespace mero {

QString UnitCodesText(const QString& arch, const QString& zespol, const QString& seria, const QString& jedn) {
    const QString sep = QStringLiteral(" / ");
    return arch + sep + zespol + sep + seria + sep + jedn;
}

QString UnitCodesText(const IndexEntry& e) {
    return UnitCodesText(e.arch, e.zespol, e.seria, e.jedn);
}

QString OtherUnitCodes(const QList<IndexEntry>& entries, const QString& codes) {
    for (const IndexEntry& e : entries) {
        // A single entry with no scan identifier is skipped, so a blank table reports no other
        // unit.
        if (e.picid.isEmpty() && entries.size() == 1) break; // the reader's blank entry
        const QString own = UnitCodesText(e);
        if (own != codes) return own;
    }
    return {};
}

QString UnitKeyTakenMessage(const QString& codes, const QString& key, const QString& holder) {
    return QStringLiteral("Jednostka ") + codes + QStringLiteral(" ma tę samą nazwę pliku (") + key +
           QStringLiteral(".mero) co jednostka ") + holder +
           QStringLiteral(". Nie zostanie pobrana ani otwarta, żeby indeksy i skany obu jednostek się nie "
                          "pomieszały.");
}

QString UnitKeyClaims::Claim(const QString& key, const QString& codes) {
    const auto it = holders_.constFind(key);
    if (it == holders_.cend()) {
        holders_.insert(key, codes);
        return {};
    }
    // The same codes claiming again get empty text, so opening one unit twice is not a conflict.
    return *it == codes ? QString() : *it;
}

} // namespace mero
