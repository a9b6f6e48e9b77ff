#pragma once

#include "localunit/LocalUnit.h"
#include "model/EntryTable.h"

#include <QString>
#include <QStringList>
#include <ostream>

namespace mero::test {

// The small unit of tests/data/localunit/small_unit.json and the table it is written from.
LocalUnit SmallUnit();
EntryTable SmallUnitTable();

// A folder of tiny scan images (real JPEG files) named as given; gives its path.
QString MakeScanFolder(const QString& path, const QStringList& names);

} // namespace mero::test

namespace mero {
// Readable entries in test failures.
void PrintTo(const IndexEntry& e, std::ostream* os);
} // namespace mero
void PrintTo(const QString& s, std::ostream* os);
