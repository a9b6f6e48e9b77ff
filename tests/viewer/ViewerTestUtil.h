#pragma once

#include "model/EntryTable.h"

#include <QColor>
#include <QImage>
#include <QString>

namespace mero::test {

// A page-like test image: light paper, dark text lines, and a coloured block in each corner
// (red top left, green top right, blue bottom left, yellow bottom right) so that rotations and
// placements can be read back from pixels.
QImage MakeScanImage(int w, int h, int number = 1);
// Saves it (as JPEG when the name ends in .jpg); false when it could not be written.
bool SaveScan(const QString& path, const QImage& img, int quality = 85);

// The unit used in the tests: archive 12, fonds 345, series 1, unit 7.
IndexEntry UnitScanEntry(int picnum);
// A table of `scans` entries 1 of one unit; files for the numbers in `present` (all when
// empty) are generated under Skany/<unit_key>/ of the current directory at w x h.
EntryTable MakeUnitTable(int scans, int w, int h, const QList<int>& missing = {});

// Near colour test that tolerates JPEG's loss.
bool CloseTo(QRgb pixel, QColor expected, int tolerance = 40);

} // namespace mero::test

#include <ostream>
// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
