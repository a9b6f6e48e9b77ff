/*
 * Helpers for units built from the user's own scan folders: the path of a unit's JSON file, a unit
 * id from trimmed codes, coordinate parsing, listing and ordering image files, document-type
 * labels, UTF-8 file reading and writing, the user name, and the entries made for each scan.
 * ListScanFiles sorts names naturally, and BuildEntriesFromScans numbers scans in the order it is
 * given, so that sort decides the scan numbers. CurrentUserName asks the source set by
 * SetLoggedInUserSource before anything else.
 */
#include "localunit/modLocalUnit.h"

#include "model/TextTrim.h"
#include "model/modLog.h"
#include "platform/Process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace mero {

// Relative to the current directory; the id is used as given, with no check.
QString LocalUnitFilePath(const QString& id) {
    return QStringLiteral("Dane/") + id + QStringLiteral(".json");
}

namespace {

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The number at the start of `piece`, as far as it forms one ("1.2.3" gives 1.2).
bool LeadingNumber(const QString& piece, double& value) {
    // Longest prefix first. A piece such as "-" or "+." parses at no length, so the result is
    // false and the value is not touched.
    for (qsizetype n = piece.size(); n > 0; --n) {
        bool ok = false;
        const double v = piece.left(n).toDouble(&ok);
        if (ok) {
            value = v;
            return true;
        }
    }
    return false;
}

std::function<QString()>& LoggedInUserSource() {
    // Function-local static: empty until SetLoggedInUserSource runs, then kept for the rest of the
    // run.
    static std::function<QString()> source;
    return source;
}

} // namespace

QString MakeLocalUnitId(const QString& archive, const QString& collection, const QString& series,
                        const QString& unit) {
    // Surrounding spaces of each code do not change the id.
    return MakeUnitKey(TrimSpaces(archive), TrimSpaces(collection), TrimSpaces(series), TrimSpaces(unit));
}

// Traces: "52,23 21,01" has no point, so commas become points and it gives two numbers; "52.23,
// 21.01" turns its comma into a space; "52,23, 21,01" becomes "52.23. 21.01", and LeadingNumber
// reads 52.23 from the first piece.
bool ParseCoordinates(const QString& text, QString& latitude, QString& longitude) {
    QString t = text.trimmed();
    // With a decimal point present a comma can only separate the two numbers; without one it
    // is the decimal comma of a Polish keyboard.
    if (t.contains(QLatin1Char('.')))
        t.replace(QLatin1Char(','), QLatin1Char(' '));
    else
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.replace(QLatin1Char(';'), QLatin1Char(' '));
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));

    const QStringList pieces = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Exactly two numbers: "52 23 21 01" is refused.
    if (pieces.size() != 2) return false;
    double values[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const QString& p = pieces[i];
        bool hasDigit = false;
        for (QChar c : p) {
            if (IsDigit(c))
                hasDigit = true;
            else if (c != QLatin1Char('.') && c != QLatin1Char('+') && c != QLatin1Char('-'))
                return false;
        }
        if (!hasDigit) return false;
        // A piece holding a digit but no parsable start, such as "-+5", becomes 0 rather than
        // failing.
        if (!LeadingNumber(p, values[i])) values[i] = 0;
    }
    if (values[0] < -90 || values[0] > 90) return false;
    if (values[1] < -180 || values[1] > 180) return false;
    // Six decimals: 52.23 gives "52.230000".
    latitude = QString::number(values[0], 'f', 6);
    longitude = QString::number(values[1], 'f', 6);
    return true;
}

bool IsScanFile(const QString& name) {
    static const QStringList exts = {"jpg", "jpeg", "png", "tif", "tiff", "bmp", "gif"};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name without an extension is never an image of ours, even one called "jpg".
    if (dot < 0) return false;
    // Compared lowercase, so "SKAN.JPG" is accepted.
    return exts.contains(name.mid(dot + 1).toLower());
}

// Lowercased, with each run of digits left-padded to ten characters: "s2" gives "s0000000002" and
// "s10" gives "s0000000010", so "s2" sorts first. Runs of ten or more digits are copied unpadded.
QString NaturalSortKey(const QString& name) {
    const QString lower = name.toLower();
    QString key;
    key.reserve(lower.size() + 16);
    qsizetype i = 0;
    while (i < lower.size()) {
        if (IsDigit(lower.at(i))) {
            qsizetype j = i;
            while (j < lower.size() && IsDigit(lower.at(j)))
                ++j;
            const qsizetype len = j - i;
            if (len < 10) key += QString(10 - len, QLatin1Char('0'));
            key += lower.mid(i, len);
            i = j;
        } else {
            key += lower.at(i);
            ++i;
        }
    }
    return key;
}

void SortNatural(QStringList& names) {
    QList<std::pair<QString, QString>> keyed;
    keyed.reserve(names.size());
    for (const QString& n : names)
        keyed.append({NaturalSortKey(n), n});
    // Binary comparison of the keys, by character code.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
    });
    names.clear();
    for (const auto& k : keyed)
        names.append(k.second);
}

// Only files directly in the folder; NoSort because SortNatural orders them afterwards. A missing
// folder gives 0 and an empty list.
int ListScanFiles(const QString& folder, QStringList& names) {
    names.clear();
    if (!IsFolder(folder)) return 0;
    const QStringList all = QDir(folder).entryList(QDir::Files, QDir::NoSort);
    for (const QString& n : all)
        if (IsScanFile(n)) names.append(n);
    SortNatural(names);
    return int(names.size());
}

QString DocTypeLabel(const QString& code) {
    const int row = DocTypeRow(code);
    // An unknown code is returned as it stands.
    return row >= 0 ? DocTypes().at(row).label : code;
}

// For "Parafia - akt zgonu (wpis)", organisation is "Parafia" and document "Akt zgonu". Without "
// - " the organisation is "Inne", and only a last " (...)" at the very end is cut.
void SplitDocTypeLabel(const QString& label, QString& organisation, QString& document) {
    const QString sep = QStringLiteral(" - ");
    const qsizetype at = label.indexOf(sep);
    if (at >= 0) {
        organisation = label.left(at);
        document = label.mid(at + sep.size());
    } else {
        organisation = QStringLiteral("Inne");
        document = label;
    }
    if (document.endsWith(QLatin1Char(')'))) {
        const qsizetype open = document.lastIndexOf(QStringLiteral(" ("));
        if (open >= 0) document = document.left(open);
    }
    if (!document.isEmpty()) document[0] = document.at(0).toUpper();
}

QString ReadUtf8File(const QString& path) {
    QFile f(path);
    // Distinct MeroError codes tell a missing file, a file that cannot be opened and a failed read
    // apart.
    if (!f.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(path)) throw MeroError(53, QStringLiteral("Nie znaleziono pliku ") + path);
        throw MeroError(75, QStringLiteral("Brak dostępu do pliku ") + path + QStringLiteral(" (") +
                                f.errorString() + QLatin1Char(')'));
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw MeroError(57, QStringLiteral("Błąd odczytu pliku ") + path + QStringLiteral(" (") +
                                f.errorString() + QLatin1Char(')'));
    // The byte-order mark stays as U+FEFF: callers that care (the JSON reader) skip it.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decode(bytes);
}

void WriteUtf8File(const QString& path, const QString& text) {
    QFile f(path);
    // A file that cannot be opened is skipped silently, and the result of the write is not
    // checked.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.write(text.toUtf8());
    f.close();
}

void SetLoggedInUserSource(std::function<QString()> source) {
    LoggedInUserSource() = std::move(source);
}

QString CurrentUserName() {
    if (const auto& source = LoggedInUserSource()) {
        const QString user = source();
        if (!user.isEmpty()) return user;
    }
    // USERNAME is the Windows name of it; Linux sessions set USER or LOGNAME, or neither (a
    // service, a cron job, some desktop launchers), and then the account itself is asked.
    for (const char* var : {"USERNAME", "USER", "LOGNAME"}) {
        const QString name = qEnvironmentVariable(var).trimmed();
        if (!name.isEmpty()) return name;
    }
    return ProcessAccountName();
}

UnitOwnValues LocalUnitOwn(const LocalUnit& unit) {
    // The year is kept only when the range is a single year; a span leaves it empty.
    return {unit.yearFrom == unit.yearTo ? unit.yearFrom : QString(), unit.documentType};
}

// The file name serves as both picid and scan_file; `changed` is set so the entry is saved, and
// the date is stamped now.
IndexEntry NewScanEntry(const LocalUnit& unit, const QString& fileName, int scanNumber) {
    IndexEntry e;
    e.user_id = CurrentUserName();
    e.arch = unit.archive;
    e.zespol = unit.collection;
    e.seria = unit.series;
    e.jedn = unit.unit;
    e.picid = fileName;
    e.scan_file = fileName;
    e.picnum = qint16(scanNumber);
    e.wpisnum = 1;
    e.unit_key = unit.id;
    e.local_dir = unit.scansFolder;
    e.datatype = unit.documentType;
    if (unit.yearFrom == unit.yearTo) e.year = unit.yearFrom;
    e.changed = true;
    e.lastmod = LastModNow();
    // Unlike a portal scan, the age units start at the first one, not at "not chosen".
    e.age_prim_type = 0;
    e.age_sec_type = 0;
    return e;
}

QList<IndexEntry> BuildEntriesFromScans(const LocalUnit& unit, const QStringList& fileNames) {
    QList<IndexEntry> entries;
    entries.reserve(fileNames.size());
    // Scan numbers start at 1, in list order.
    for (int i = 0; i < fileNames.size(); ++i)
        entries.append(NewScanEntry(unit, fileNames.at(i), i + 1));
    return entries;
}

bool EntryBelongsTo(const IndexEntry& e, const QString& unitId) {
    // Only entries from disk belong, so a portal entry with the same key never does.
    return !e.local_dir.isEmpty() && e.unit_key == unitId;
}

} // namespace mero
