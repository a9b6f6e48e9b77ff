/*
 * Keeps the register of local units by id: registering a known id replaces its record in place,
 * keeping its first position, and lookups copy the record out.
 */
#include "localunit/LocalUnit.h"

namespace mero {

void LocalUnits::RegisterLocalUnit(const LocalUnit& unit) {
    for (LocalUnit& known : units_) {
        if (known.id == unit.id) {
            known = unit;
            return;
        }
    }
    units_.append(unit);
}

bool LocalUnits::FindLocalUnit(const QString& id, LocalUnit& unit) const {
    for (const LocalUnit& known : units_) {
        if (known.id == id) {
            unit = known;
            return true;
        }
    }
    return false;
}

} // namespace mero
