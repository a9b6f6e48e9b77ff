#pragma once

#include "model/EntryTable.h"

namespace mero::test {

// A portal unit's scan entry as the download makes it, with a fixed time stamp.
IndexEntry SampleScan(const QString& jedn, int picnum, const QString& user = QStringLiteral("anna.k"));

// One unit with a record of every field set, Polish letters, a multi-line comment, other
// persons, a second entry with nothing typed and a scan marked "no data".
EntryTable SampleUnitTable();

} // namespace mero::test
