/*
 * Builds shared test data for the local-unit tests. `SmallUnit` returns a sample unit, and
 * `SmallUnitTable` derives entries from it, mixing ones to be written with ones to be skipped.
 * `MakeScanFolder` writes small real images. `PrintTo` overloads make gtest show `QString` and
 * `IndexEntry` values as readable text. The table calls `SmallUnit` itself, so its archive,
 * collection, key and folder always match the unit.
 */
#include "UnitFixtures.h"

#include <QColor>
#include <QDir>
#include <QImage>

namespace mero::test {

// The id joins archive, collection, series and unit with underscores: "53", "1234", "-", "12" give
// "53_1234_-_12".
LocalUnit SmallUnit() {
    LocalUnit u;
    u.id = QStringLiteral("53_1234_-_12");
    u.archive = QStringLiteral("53");
    u.archiveName = QStringLiteral("Archiwum Państwowe w Poznaniu");
    u.collection = QStringLiteral("1234");
    u.series = QStringLiteral("-");
    u.unit = QStringLiteral("12");
    u.yearFrom = QStringLiteral("1850");
    u.yearTo = QStringLiteral("1851");
    u.documentType = QStringLiteral("kat_a");
    u.location = QStringLiteral("Poznań");
    u.latitude = QStringLiteral("52.406400");
    u.longitude = QStringLiteral("16.925200");
    u.scansFolder = QStringLiteral("/home/jan/skany/Poznań 1850");
    return u;
}

namespace {
// Copies the unit's identity, folder and document type into the entry and uses the file name for
// both `picid` and `scan_file`. Scan and entry numbers are narrowed to `qint16`, and every entry
// starts with `changed` set.
IndexEntry ScanEntry(const LocalUnit& u, const QString& file, int scan, int entry, const QString& lastmod) {
    IndexEntry e;
    e.user_id = QStringLiteral("jan");
    e.arch = u.archive;
    e.zespol = u.collection;
    e.seria = u.series;
    e.jedn = u.unit;
    e.picid = file;
    e.scan_file = file;
    e.picnum = qint16(scan);
    e.wpisnum = qint16(entry);
    e.unit_key = u.id;
    e.local_dir = u.scansFolder;
    e.datatype = u.documentType;
    e.lastmod = lastmod;
    e.changed = true;
    return e;
}
} // namespace

EntryTable SmallUnitTable() {
    const LocalUnit u = SmallUnit();
    EntryTable t;
    IndexEntry s1 = ScanEntry(u, QStringLiteral("skan1.jpg"), 1, 1, QStringLiteral("2026-01-02 10:00:00"));
    s1.year = QStringLiteral("1850");
    s1.data[0] = QStringLiteral("Jan");
    s1.data[1] = QStringLiteral("Kowalski");
    s1.data[4] = QStringLiteral("Józef");
    // One value carries a double quote, a CR LF pair, a backslash and a tab together.
    s1.data[5] = QStringLiteral("komentarz \"w cudzysłowie\"\r\ndruga linia\\\tkoniec");
    s1.data[6] = QStringLiteral("ukryte");
    // Beyond set A: never written.
    s1.data[12] = QStringLiteral("z innego rodzaju");
    s1.other_names = QStringLiteral("<person>Anna<col>Nowak<col>chrzestna");
    t.append(s1);
    IndexEntry s2 = ScanEntry(u, QStringLiteral("skan2.jpg"), 2, 1, QStringLiteral("2026-01-02 10:01:00"));
    // The second scan has no typed data and is flagged both `nodata` and `merge`.
    s2.nodata = 1;
    s2.merge = 1;
    t.append(s2);
    // The file name differs from the others in capital letter and digit count.
    t.append(ScanEntry(u, QStringLiteral("Skan10.jpg"), 3, 1, QStringLiteral("2026-01-02 10:02:00")));
    // A portal unit's entry and another local unit's entry share the table.
    IndexEntry portal =
        ScanEntry(u, QStringLiteral("scan0001.jpg"), 1, 1, QStringLiteral("2026-01-02 10:03:00"));
    portal.local_dir.clear();
    t.append(portal);
    IndexEntry other = ScanEntry(u, QStringLiteral("x.jpg"), 1, 1, QStringLiteral("2026-01-02 10:03:00"));
    // Only the unit key differs (12 becomes 13), so it belongs to a different local unit.
    other.unit_key = QStringLiteral("53_1234_-_13");
    t.append(other);
    // Entry 2 of scan 1 with nothing typed is dropped.
    IndexEntry empty2 =
        ScanEntry(u, QStringLiteral("skan1.jpg"), 1, 2, QStringLiteral("2026-01-02 10:04:00"));
    // The only typed slot holds whitespace, so the entry counts as empty.
    empty2.data[3] = QStringLiteral("   ");
    t.append(empty2);
    // This entry differs from the first in user, document type and year, and it sets
    // `age_sec_type` to -1.
    IndexEntry e3 = ScanEntry(u, QStringLiteral("skan1.jpg"), 1, 3, QStringLiteral("2026-01-02 10:05:00"));
    e3.user_id = QStringLiteral("anna.k");
    e3.datatype = QStringLiteral("kat_b");
    e3.year = QStringLiteral("1851");
    e3.data[0] = QStringLiteral("Maria");
    e3.data[2] = QStringLiteral("630720000");
    e3.age_sec_type = -1;
    t.append(e3);
    return t;
}

// Each name gets its own 40×60 fill. The shade steps by 37 modulo 200 (40, 77, 114, …, 188, 25),
// so consecutive files differ.
QString MakeScanFolder(const QString& path, const QStringList& names) {
    QDir().mkpath(path);
    QImage img(40, 60, QImage::Format_RGB32);
    int shade = 40;
    for (const QString& n : names) {
        img.fill(QColor(shade, 200 - shade, 120));
        shade = (shade + 37) % 200;
        const QString format = n.section(QLatin1Char('.'), -1).toLower();
        // For "jpg" the format is forced to "JPG". For other names a null format lets Qt deduce it
        // from the file suffix.
        img.save(path + QLatin1Char('/') + n, format == QLatin1String("jpg") ? "JPG" : nullptr);
    }
    return QDir(path).absolutePath();
}

} // namespace mero::test

// This overload sits at global scope and quotes the text, so empty and space-only strings stay
// visible in failures.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace mero {

// This overload is declared in `mero`, next to `IndexEntry`, so gtest finds it by argument lookup.
void PrintTo(const IndexEntry& e, std::ostream* os) {
    QStringList parts = {e.user_id,
                         e.arch,
                         e.zespol,
                         e.seria,
                         e.jedn,
                         e.unit_szwa_id,
                         e.picid,
                         QString::number(e.picnum),
                         QString::number(e.merge),
                         QString::number(e.wpisnum),
                         e.year,
                         e.unit_key,
                         e.scan_file,
                         QString::number(e.nodata),
                         e.datatype,
                         e.changed ? QStringLiteral("changed") : QStringLiteral("unchanged"),
                         e.local_dir,
                         e.lastmod,
                         e.other_names,
                         QString::number(e.age_prim_type),
                         QString::number(e.age_sec_type)};
    // Only non-empty data slots are printed, each tagged with its index, for example "data5=…".
    for (int i = 0; i < kDataSlots; ++i)
        if (!e.data[i].isEmpty()) parts << QStringLiteral("data%1=").arg(i) + e.data[i];
    *os << parts.join(QStringLiteral(" | ")).toStdString();
}

} // namespace mero
