// The local unit's file ("Dane/<id>.json") on any bytes: the open dialog's description, the
// header and the full load, which must give a whole list of entries or none.
#include "FuzzSupport.h"

#include "localunit/LocalUnitFile.h"
#include "localunit/modLocalUnit.h"

#include <QDir>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>

using namespace mero;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    static const QString id = QStringLiteral("53_1234_-_12");
    static const bool folder = QDir().mkpath(QFileInfo(LocalUnitFilePath(id)).absolutePath());
    if (!folder) fuzz::Fail("no data folder");
    const QString path = fuzz::WriteScratchFile(LocalUnitFilePath(id), fuzz::Bytes(data, size));

    QString text;
    (void)LocalUnitInfoTextOfFile(path, text);
    (void)ReadLocalUnitHeader(id);
    (void)ReadLocalUnitScansFolder(id);

    LocalUnits units;
    QList<IndexEntry> entries;
    const int n = LoadLocalUnit(id, units, entries);
    if (n != entries.size()) fuzz::Fail("the count and the entries differ");
    LocalUnit unit;
    if ((n > 0) != units.FindLocalUnit(id, unit)) fuzz::Fail("a unit registered without its entries");
    for (const IndexEntry& e : entries)
        if (e.unit_key != id) fuzz::Fail("an entry of another unit", e.unit_key);
    return 0;
}
