/*
 * Writes and reads the typing journal. Each JournalRecord becomes one checksummed JSON line, and
 * reading keeps the newest record of each entry. TypingJournal holds in kept_ the newest record
 * and line of every entry since the last Clear, and appends and flushes each new line. When the
 * file may lack records or has grown too large, it calls Rewrite, which writes all kept lines
 * beside the journal and moves them over it. On the first Append it takes over what an earlier run
 * left, and KeepJournalAside moves an unused journal into the backup folder.
 */
#include "form/TypingJournal.h"

#include "model/IndexEntry.h"
#include "model/Md5.h"
#include "model/modJson.h"
#include "model/modLog.h"
#include "model/modSafeSave.h"
#include "platform/FileOps.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace mero {

namespace {

// JSON text of a string that reads back exactly: CR stays CR (the comment box and the other
// persons may hold any character), every control character is escaped.
void Quote(QString& out, const QString& text) {
    out += QLatin1Char('"');
    for (QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c.unicode() < 0x20) {
            out += QStringLiteral("\\u00");
            out += QLatin1Char("0123456789abcdef"[c.unicode() >> 4]);
            out += QLatin1Char("0123456789abcdef"[c.unicode() & 15]);
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
}

void Key(QString& out, const char* key) {
    // The comma is skipped only while out holds just the opening brace, so this relies on out
    // starting with '{'.
    if (out.size() > 1) out += QLatin1Char(',');
    out += QLatin1Char('"');
    out += QLatin1String(key);
    out += QStringLiteral("\":");
}

void Text(QString& out, const char* key, const QString& value) {
    Key(out, key);
    Quote(out, value);
}

void Number(QString& out, const char* key, int value) {
    Key(out, key);
    out += QString::number(value);
}

QString TextOf(const JsonObject& o, const char* key) {
    return o.value(QString::fromLatin1(key)).toString();
}

// Whole numbers only; anything else marks the record as damaged.
std::optional<int> IntOf(const JsonObject& o, const char* key) {
    const JsonValue v = o.value(QString::fromLatin1(key));
    if (!v.isNumber()) return std::nullopt;
    const double d = v.toNumber();
    // The range test also rejects NaN, since every comparison with it is false. The cast test
    // rejects fractions: 1.5 casts to 1, which is unequal.
    if (!(d >= -1e6 && d <= 1e6) || d != double(int(d))) return std::nullopt;
    return int(d);
}

} // namespace

bool JournalRecord::SameContent(const JournalRecord& other) const {
    // The copy takes the other's time, so the defaulted == compares every other field.
    JournalRecord a = *this;
    a.written = other.written;
    return a == other;
}

bool JournalRecord::SameEntry(const JournalRecord& o) const {
    // scanFile, the type and the boxes are not compared, so a record with new content still
    // replaces the same entry's older one.
    return unitKey == o.unitKey && localUnit == o.localUnit && arch == o.arch && zespol == o.zespol &&
           seria == o.seria && jedn == o.jedn && picid == o.picid && picnum == o.picnum &&
           wpisnum == o.wpisnum;
}

QByteArray JournalLine(const JournalRecord& r) {
    QString json;
    json.reserve(512);
    json += QLatin1Char('{');
    Text(json, "zapisano", r.written);
    Text(json, "jednostka", r.unitKey);
    Number(json, "zdysku", r.localUnit ? 1 : 0);
    Text(json, "arch", r.arch);
    Text(json, "zespol", r.zespol);
    Text(json, "seria", r.seria);
    Text(json, "jedn", r.jedn);
    Text(json, "picid", r.picid);
    Number(json, "picnum", r.picnum);
    Text(json, "skan", r.scanFile);
    Number(json, "wpis", r.wpisnum);
    Text(json, "rodzaj", r.datatype);
    Text(json, "rok", r.year);
    Number(json, "brak", r.noData ? 1 : 0);
    Key(json, "pola");
    json += QLatin1Char('[');
    for (qsizetype i = 0; i < r.boxes.size(); ++i) {
        if (i > 0) json += QLatin1Char(',');
        Quote(json, r.boxes[i]);
    }
    json += QLatin1Char(']');
    Key(json, "jednostki_wieku");
    json += QLatin1Char('[');
    for (qsizetype i = 0; i < r.unitLists.size(); ++i) {
        if (i > 0) json += QLatin1Char(',');
        json += QString::number(r.unitLists[i]);
    }
    json += QLatin1Char(']');
    Text(json, "osoby", r.otherNames);
    json += QLatin1Char('}');
    const QByteArray payload = json.toUtf8();
    // The line starts with the 32 hex digits of the MD5 of the UTF-8 payload, which the reader
    // checks before parsing.
    QByteArray line = Md5Hex(payload).toLatin1();
    line.reserve(line.size() + payload.size() + 2);
    line += ' ';
    line += payload;
    line += '\n';
    return line;
}

std::optional<JournalRecord> ParseJournalLine(const QByteArray& line) {
    // 34 is the 32-character checksum, the space and at least one payload byte.
    if (line.size() < 34 || line.at(32) != ' ') return std::nullopt;
    const QByteArray payload = line.mid(33);
    // A mismatch means the line was damaged or cut short, so it is refused before any parsing.
    if (Md5Hex(payload).toLatin1() != line.left(32)) return std::nullopt;
    JsonValue root;
    // ParseJson reports bad text by throwing, and any exception refuses the line.
    try {
        root = ParseJson(QString::fromUtf8(payload));
    } catch (...) {
        return std::nullopt;
    }
    const auto o = root.object();
    if (!o) return std::nullopt;
    JournalRecord r;
    r.written = TextOf(*o, "zapisano");
    r.unitKey = TextOf(*o, "jednostka");
    r.arch = TextOf(*o, "arch");
    r.zespol = TextOf(*o, "zespol");
    r.seria = TextOf(*o, "seria");
    r.jedn = TextOf(*o, "jedn");
    r.picid = TextOf(*o, "picid");
    r.scanFile = TextOf(*o, "skan");
    r.datatype = TextOf(*o, "rodzaj");
    r.year = TextOf(*o, "rok");
    r.otherNames = TextOf(*o, "osoby");
    const auto local = IntOf(*o, "zdysku");
    const auto picnum = IntOf(*o, "picnum");
    const auto wpis = IntOf(*o, "wpis");
    const auto none = IntOf(*o, "brak");
    // Each of the four numbers must be present and whole, or the whole record is refused.
    if (!local || !picnum || !wpis || !none) return std::nullopt;
    r.localUnit = *local != 0;
    r.picnum = *picnum;
    r.wpisnum = *wpis;
    r.noData = *none != 0;
    const auto boxes = o->value(QStringLiteral("pola")).array();
    const auto units = o->value(QStringLiteral("jednostki_wieku")).array();
    if (!boxes || !units) return std::nullopt;
    for (const JsonValue& v : *boxes) {
        if (!v.isString()) return std::nullopt;
        r.boxes.append(v.toString());
    }
    for (int i = 0; i < units->count(); ++i) {
        const JsonValue v = units->at(i);
        // Each unit-list value must be a number with no fraction.
        if (!v.isNumber() || v.toNumber() != double(int(v.toNumber()))) return std::nullopt;
        r.unitLists.append(int(v.toNumber()));
    }
    // A record with no unit or with an entry number below 1 cannot name an entry, so it is refused
    // even with a valid checksum.
    if (r.unitKey.isEmpty() || r.wpisnum < 1) return std::nullopt;
    return r;
}

JournalContents ReadJournalBytes(const QByteArray& bytes) {
    JournalContents c;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        // A last line without its LF was cut short while being written.
        const bool whole = end >= 0;
        // The unterminated tail runs to the end of the bytes and is counted as damaged without
        // being parsed.
        if (!whole) end = bytes.size();
        const QByteArray line = bytes.mid(from, end - from);
        // This steps past the LF; for the unterminated tail it passes the end and stops the loop.
        from = end + 1;
        // Empty lines, such as two LFs in a row, are skipped and counted neither way.
        if (line.isEmpty()) continue;
        auto r = whole ? ParseJournalLine(line) : std::nullopt;
        if (!r) {
            ++c.damaged;
            continue;
        }
        ++c.records;
        // The same entry's earlier record is removed before appending, so entries hold one record
        // each, ordered by last write. For example, records for X, Y, X leave Y, then X.
        c.entries.removeIf([&](const JournalRecord& e) { return e.SameEntry(*r); });
        c.entries.append(*r);
        c.last = std::move(r);
    }
    return c;
}

JournalContents ReadJournalFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened, including a missing one, reads as empty contents.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return ReadJournalBytes(f.readAll());
}

QString JournalSummary(const JournalRecord& r) {
    QStringList lines;
    if (!r.year.isEmpty()) lines << QStringLiteral("rok: ") + r.year;
    if (r.noData) lines << QStringLiteral("Brak danych");
    for (const QString& box : r.boxes)
        if (!box.trimmed().isEmpty()) lines << QString(box).replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (const OtherPerson& p : DecodeOtherNames(r.otherNames)) {
        const QString person =
            (p.given + QLatin1Char(' ') + p.surname + QLatin1Char(' ') + p.description).trimmed();
        // A person whose given name, surname and description are all blank adds no line.
        if (!person.isEmpty()) lines << person;
    }
    return lines.join(QLatin1Char('\n'));
}

TypingJournal::TypingJournal(const QString& path) : path_(path) {}

TypingJournal::~TypingJournal() = default;

void TypingJournal::Failed(const QString& what) {
    // Only the first failure in a row is logged; failing_ stays set until a write or Rewrite
    // succeeds.
    if (!failing_)
        LogWrite(QStringLiteral("BLAD zapisu dziennika formularza ") + path_ + QStringLiteral(" (") + what +
                 QStringLiteral(", kod systemu ") + QString::number(LastSystemError()) + QStringLiteral(")"));
    failing_ = true;
    // With the file closed and failing_ set, the next Append goes through Rewrite.
    file_.close();
}

void TypingJournal::Keep(const JournalRecord& record, const QByteArray& line) {
    // The same entry's record is replaced where it stands, so taken-over records keep the file's
    // order.
    for (KeptRecord& k : kept_)
        if (k.record.SameEntry(record)) {
            k = {record, line};
            return;
        }
    kept_.append({record, line});
}

QList<JournalRecord> TypingJournal::Kept() const {
    QList<JournalRecord> out;
    for (const KeptRecord& k : kept_)
        out.append(k.record);
    return out;
}

bool TypingJournal::Append(const JournalRecord& record) {
    if (!takenOver_) {
        // What an earlier run left (put back after a crash, not yet saved) stays in the file.
        takenOver_ = true;
        // Each entry found in the old file is kept with its line rebuilt by JournalLine, so a
        // later Rewrite carries it over.
        if (kept_.isEmpty())
            for (const JournalRecord& r : ReadJournalFile(path_).entries)
                Keep(r, JournalLine(r));
    }
    // The line is built once and serves both kept_ and the append.
    const QByteArray line = JournalLine(record);
    // Moved to the end: the entry typed last is the newest record of the file.
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(),
                               [&](const KeptRecord& k) { return k.record.SameEntry(record); }),
                kept_.end());
    kept_.append({record, line});
    // keptBytes is what a Rewrite would write.
    qint64 keptBytes = 0;
    for (const KeptRecord& k : kept_)
        keptBytes += k.line.size();
    // After a failed write the file may lack records: it is written anew with all of them.
    if (failing_ || reopen_) return Rewrite();
    // The file is compacted when it would exceed keptBytes by more than kJournalCompactBytes
    // (65536). For example, with 2000 kept bytes, a 67200-byte file and a 500-byte line, 67700 >
    // 67536, so it is rewritten.
    if (file_.isOpen() && file_.size() + line.size() > kJournalCompactBytes + keptBytes) return Rewrite();
    if (!file_.isOpen()) {
        file_.setFileName(path_);
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) {
            Failed(QStringLiteral("nie można otworzyć pliku"));
            return false;
        }
        // A record cut short by an earlier crash would swallow this one's first bytes.
        if (file_.size() > 0) return Rewrite();
    }
    // A short write or failed flush marks the journal failing; the record stays in kept_, so the
    // next Append rewrites it with the rest.
    if (file_.write(line) != line.size() || !FlushToDisk(file_)) {
        Failed(QStringLiteral("zapis nie powiódł się"));
        return false;
    }
    failing_ = false;
    return true;
}

bool TypingJournal::Rewrite() {
    // Written beside and moved into place, so the journal always holds whole records.
    file_.close();
    // The new file holds one line per entry in kept_ order, with the entry appended last at the
    // end.
    QByteArray bytes;
    for (const KeptRecord& k : kept_)
        bytes += k.line;
    const QString tmp = path_ + QStringLiteral(".tmp");
    {
        QFile f(tmp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() ||
            !FlushToDisk(f)) {
            Failed(QStringLiteral("nie można zapisać pliku ") + tmp);
            // The temporary file is removed so no half-written copy remains, and the journal
            // itself is left as it was.
            QFile::remove(tmp);
            return false;
        }
    }
    // The temporary file is moved over the journal only after it has been fully written and
    // flushed.
    if (!ReplaceFileDurably(tmp, path_)) {
        Failed(QStringLiteral("nie można zastąpić pliku"));
        QFile::remove(tmp);
        return false;
    }
    failing_ = false;
    file_.setFileName(path_);
    // The records are on the disk; without the file open the next one writes it anew.
    reopen_ = !file_.open(QIODevice::WriteOnly | QIODevice::Append);
    return true;
}

void TypingJournal::Clear() {
    file_.close();
    kept_.clear();
    // takenOver_ is set so the next Append does not read back records that were meant to be
    // discarded.
    takenOver_ = true;
    failing_ = false;
    reopen_ = false;
    // A file that cannot be removed is only logged; the next Append finds it non-empty and
    // rewrites it from the new records alone.
    if (QFile::exists(path_) && !QFile::remove(path_))
        LogWrite(QStringLiteral("BLAD usuwania dziennika formularza ") + path_);
}

QString KeepJournalAside(const QString& path) {
    const QFileInfo fi(path);
    // With no journal there is nothing to move, and an empty path is given.
    if (!fi.exists()) return QString();
    EnsureFolder(QString::fromLatin1(kBackupFolder));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString target;
    // When a backup from the same second exists, _1, _2 and so on up to _999 are added before the
    // suffix.
    for (int n = 0; n < 1000; ++n) {
        target = QString::fromLatin1(kBackupFolder) + QLatin1Char('/') + fi.completeBaseName() +
                 QLatin1Char('_') + stamp + (n ? QStringLiteral("_%1").arg(n) : QString()) +
                 QLatin1Char('.') + fi.suffix();
        if (!QFileInfo::exists(target)) break;
    }
    // On failure the journal stays where it is, and the empty result tells the caller it was not
    // moved.
    if (!QFile::rename(path, target)) {
        LogWrite(QStringLiteral("BLAD odkladania dziennika formularza ") + path + QStringLiteral(" do ") +
                 target);
        return QString();
    }
    LogWrite(QStringLiteral("Dziennik formularza odlozony: ") + target);
    return target;
}

} // namespace mero
