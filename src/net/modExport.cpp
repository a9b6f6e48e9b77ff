/*
 * Keeps a send log for each index as tab-separated ANSI lines in Dane/<key>.eksport, works out the
 * index's send status from that log, and checks the index's scans before sending. AppendExportLog
 * adds one record per send, stamped with the index file's current modification time. ReadExportLog
 * parses the records back and drops any line that fails to parse. ExportStatusOf takes the latest
 * successful record and compares its MD5, or else its size and time, with the index file as it is
 * now. AnalyseEntries groups entries by scan and reports the scans that have no entries.
 */
#include "net/modExport.h"

#include "model/IndexEntry.h"
#include "model/IndexFile.h"
#include "model/Md5.h"
#include "model/TextTrim.h"
#include "platform/CodePage.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <charconv>

namespace mero {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The numbers of the first thirty blocking scans are listed; the rest are counted.
constexpr int kListedBlockingScans = 30;

// The whole text must be one qint64 number. Empty text, trailing characters such as "12a", and
// values that overflow all give false. A character outside Latin-1 becomes '?' and so also fails.
bool ReadSize(const QString& text, qint64& size) {
    const QByteArray digits = text.toLatin1();
    const char* end = digits.constData() + digits.size();
    const auto r = std::from_chars(digits.constData(), end, size);
    return r.ec == std::errc() && r.ptr == end && !digits.isEmpty();
}

// 24 characters hold any qint64; the lowest value needs 20 characters with its sign.
QString SizeText(qint64 size) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, size);
    return QString::fromLatin1(buf, r.ptr - buf);
}

} // namespace

QString IndexPath(const QString& key) {
    return QStringLiteral("Dane/") + key + QStringLiteral(".mero");
}

QString ExportLogPath(const QString& key) {
    return QStringLiteral("Dane/") + key + QStringLiteral(".eksport");
}

// A tab or line break inside a field would split the record into extra fields or lines. A CRLF
// pair becomes a single space, not two.
QString CleanExportField(const QString& text) {
    QString t = text;
    t.replace(kCrLf, QStringLiteral(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return TrimSpaces(t);
}

// ParseExportLine reads the fields by position in this order. Only code and message are cleaned,
// so the time, fileTime and md5 values must not contain tabs or line breaks.
QString ExportLogLine(const ExportRecord& r) {
    return QStringList({r.time, CleanExportField(r.code), CleanExportField(r.message), SizeText(r.size),
                        r.fileTime, r.md5, r.confirmed ? QStringLiteral("1") : QStringLiteral("0")})
        .join(QLatin1Char('\t'));
}

// Five fields are the minimum, and md5 and confirmed are optional, so shorter lines still parse.
// On failure, record is left unchanged.
bool ParseExportLine(const QString& line, ExportRecord& record) {
    const QStringList f = line.split(QLatin1Char('\t'));
    if (f.size() < 5) return false;
    ExportRecord r;
    if (!ReadSize(f.at(3).trimmed(), r.size)) return false;
    r.time = f.at(0);
    r.code = f.at(1);
    r.message = f.at(2);
    r.fileTime = f.at(4);
    if (f.size() > 5) r.md5 = f.at(5).trimmed();
    if (f.size() > 6) r.confirmed = f.at(6).trimmed() == QLatin1String("1");
    record = r;
    return true;
}

QList<ExportRecord> ReadExportLogFile(const QString& path) {
    QList<ExportRecord> records;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return records;
    const QByteArray bytes = f.readAll();
    // Splitting on '\n' and then chopping '\r' reads both CRLF and LF files. The empty piece after
    // the final newline has no fields, so it is skipped.
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        ExportRecord r;
        if (ParseExportLine(FromAnsi(line), r)) records.append(r);
    }
    return records;
}

QList<ExportRecord> ReadExportLog(const QString& key) {
    return ReadExportLogFile(ExportLogPath(key));
}

QString FileTimeText(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.exists()) return {};
    return fi.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// error is written only when the call fails. It falls back to a fixed message when the file gives
// no reason.
bool AppendExportLog(const QString& key, const QString& code, const QString& message, qint64 size,
                     const QString& md5, bool confirmed, QString* error) {
    ExportRecord r;
    r.time = LastModNow();
    r.code = code;
    r.message = message;
    r.size = size;
    r.fileTime = FileTimeText(IndexPath(key));
    r.md5 = md5;
    r.confirmed = confirmed;
    QFile f(ExportLogPath(key));
    const auto failed = [&] {
        if (error)
            *error = f.errorString().isEmpty() ? QStringLiteral("nieznany błąd zapisu") : f.errorString();
        return false;
    };
    // ReadWrite creates a missing log and also allows reading back its last byte.
    if (!f.open(QIODevice::ReadWrite)) return failed();
    QByteArray out;
    // A line left without its end by a crash would run into this one and hide both.
    if (f.size() > 0 && f.seek(f.size() - 1) && f.read(1) != "\n") out += "\r\n";
    out += ToAnsi(ExportLogLine(r) + kCrLf);
    // The last-byte check may have moved the file position, so the write seeks to the end
    // explicitly.
    if (!f.seek(f.size())) return failed();
    if (f.write(out) != out.size() || !f.flush()) return failed();
    return true;
}

bool IsExportSuccess(const QString& code) {
    return code == QLatin1String("200") || code == QLatin1String("201");
}

// lastGood receives the newest 200/201 record, or a default record when there is none. The last
// record decides first: with codes 200 then 500 the result is kExportLastFailed. With codes 500
// then 201, the 201 record is both the last record and the one compared.
int ExportStatusOf(const QList<ExportRecord>& records, const QString& indexPath, ExportRecord* lastGood) {
    ExportRecord good;
    for (qsizetype i = records.size() - 1; i >= 0; --i)
        if (IsExportSuccess(records.at(i).code)) {
            good = records.at(i);
            break;
        }
    if (lastGood) *lastGood = good;
    if (records.isEmpty()) return kExportNotSent;
    if (!IsExportSuccess(records.last().code)) return kExportLastFailed;
    if (!good.md5.isEmpty())
        return good.md5.compare(FileMd5(indexPath), Qt::CaseInsensitive) == 0 ? kExportSent : kExportChanged;
    // Older records carry no MD5: the size and the modification time stand in for it.
    const QFileInfo fi(indexPath);
    // The size and the time text must both match. A missing index file counts as changed.
    if (fi.exists() && fi.size() == good.size && FileTimeText(indexPath) == good.fileTime) return kExportSent;
    return kExportChanged;
}

int ExportStatus(const QString& key, ExportRecord* lastGood) {
    return ExportStatusOf(ReadExportLog(key), IndexPath(key), lastGood);
}

QString ExportStatusText(int number, const ExportRecord& lastGood) {
    switch (number) {
    case kExportNotSent:
        return QStringLiteral("nie wysłany");
    case kExportLastFailed:
        return QStringLiteral("błąd ostatniej wysyłki");
    case kExportChanged:
        // Only the first 16 characters of the record time are shown.
        return QStringLiteral("zmieniony po wysłaniu ") + lastGood.time.left(16);
    default:
        return QStringLiteral("wysłany ") + lastGood.time.left(16) +
               (lastGood.confirmed ? QStringLiteral(", potwierdzony") : QString());
    }
}

// The first pass makes one scan for each distinct ScanIdentity among entries with a non-empty
// picid and wpisnum 1, in order of first appearance. The second pass checks every entry with a
// matching identity. A single nodata entry marks its scan as having no data, even if the scan also
// has entries.
IndexAnalysis AnalyseEntries(const QList<IndexEntry>& entries) {
    struct Scan {
        int picnum = 0;
        bool noData = false;
        int entries = 0;
    };
    QList<Scan> scans;
    QHash<QString, int> byIdentity;
    for (const IndexEntry& e : entries) {
        if (e.picid.isEmpty() || e.wpisnum != 1) continue;
        const QString id = ScanIdentity(e);
        if (byIdentity.contains(id)) continue;
        byIdentity.insert(id, int(scans.size()));
        scans.append(Scan{e.picnum, false, 0});
    }
    for (const IndexEntry& e : entries) {
        const auto it = byIdentity.constFind(ScanIdentity(e));
        if (it == byIdentity.constEnd()) continue;
        Scan& s = scans[*it];
        if (e.nodata == 1) s.noData = true;
        if (EntryHasData(e)) ++s.entries;
    }

    IndexAnalysis a;
    a.scans = int(scans.size());
    QStringList listed;
    for (const Scan& s : scans) {
        if (s.noData) {
            ++a.noData;
        } else if (s.entries == 0) {
            // Only the first 30 blocking scan numbers are listed. With 35 blocking scans, 30
            // numbers are shown and then " i 5 innych" is added.
            if (a.blocking < kListedBlockingScans) listed.append(QString::number(s.picnum));
            ++a.blocking;
        } else {
            ++a.scansWithEntries;
            a.entries += s.entries;
        }
    }
    QString list = listed.join(QStringLiteral(", "));
    if (a.blocking > kListedBlockingScans)
        list += QStringLiteral(" i ") + QString::number(a.blocking - kListedBlockingScans) +
                QStringLiteral(" innych");

    a.report = QStringLiteral("Skany: ") + QString::number(a.scans) + kCrLf +
               QStringLiteral("  z wpisami: ") + QString::number(a.scansWithEntries) +
               QStringLiteral(" (wpisów: ") + QString::number(a.entries) + QStringLiteral(")") + kCrLf +
               QStringLiteral("  brak danych: ") + QString::number(a.noData) + kCrLf +
               QStringLiteral("  bez wpisów: ") + QString::number(a.blocking) + kCrLf + kCrLf;
    // An index without scans gets blocking = 1 so that callers treat it as not ready. The report
    // above still shows 0 for that count.
    if (a.scans == 0) {
        a.report += QStringLiteral("Indeks nie zawiera skanów.");
        a.blocking = 1;
    } else if (a.blocking == 0) {
        a.report += QStringLiteral("Wszystkie skany są opisane - indeks gotowy do wysłania.");
    } else {
        a.report += QStringLiteral("Do uzupełnienia (numery skanów): ") + list;
    }
    a.report += kCrLf;
    return a;
}

IndexAnalysis AnalyseIndex(const QString& key) {
    return AnalyseEntries(Readfile(IndexPath(key)));
}

} // namespace mero
