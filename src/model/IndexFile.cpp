#include "model/IndexFile.h"

#include "app/AppVersion.h"
#include "model/Base64Coder.h"
#include "model/Notifier.h"
#include "model/SaveHooks.h"
#include "model/modLog.h"
#include "model/modSafeSave.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QSet>
#include <limits>
#include <optional>

namespace mero {

namespace {

const QStringList& FixedColumnNames() {
    static const QStringList names = {
        "arch", "zespol", "seria",   "jedn",     "picid",   "picnum",        "merge",        "wpisnum",
        "year", "nodata", "user_id", "datatype", "lastmod", "age_prim_type", "age_sec_type", "other_names"};
    return names;
}

// Data texts and other persons pass through the ANSI code page (Windows-1250): characters it
// cannot hold become '?', on writing as on reading.
QString CodePageStep(const QString& text) {
    return FromAnsi(ToAnsi(text));
}

// The format has no escape for tabs: one inside a text would shift every later column of the
// record, so it is written as a space.
QString NoTabs(const QString& text) {
    if (!text.contains(QLatin1Char('\t'))) return text;
    QString t = text;
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return t;
}

bool BlankAfterTrim(const QString& s) {
    for (QChar c : s)
        if (c != QLatin1Char(' ')) return false;
    return true;
}

void AppendLine(QByteArray& out, const QString& line) {
    const QByteArray coded =
        Base64Coder::Base64Encode(Base64Coder::MulBytes(line.toUtf8(), Base64Coder::kWriterExponent)) +
        QByteArrayLiteral("\r\n");
    out += Base64Coder::ComplementBytes(coded);
}

// The ordinary integer parsing of the reader: surrounding blanks allowed, a decimal value is
// rounded, anything else is a type mismatch; values outside 16 bits overflow.
qint16 ToInt16(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    qlonglong v = t.toLongLong(&ok);
    if (!ok) {
        const double d = t.toDouble(&ok);
        if (!ok) throw MeroError(13, QStringLiteral("Niezgodność typów"), 5);
        if (d < -32768.5 || d > 32767.5) throw MeroError(6, QStringLiteral("Przepełnienie"), 5);
        v = qRound64(d);
    }
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        throw MeroError(6, QStringLiteral("Przepełnienie"), 5);
    return qint16(v);
}

} // namespace

int IndexDataSlots(FieldGroup group) {
    switch (group) {
    case GroupA:
        return 7;
    case GroupB:
        return 16;
    case GroupC:
        return 10;
    case GroupREG:
        return 9;
    default:
        return 1;
    }
}

QByteArray EncodeIndexLine(const QString& line) {
    QByteArray out;
    AppendLine(out, line);
    return out;
}

QStringList DecodeIndexLine(const QByteArray& body) {
    const QByteArray plain = Base64Coder::ComplementBytes(body);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = plain.size();
    while (start <= n) {
        qsizetype end = plain.indexOf("\r\n", start);
        if (end < 0) end = n;
        const QByteArrayView piece(plain.constData() + start, end - start);
        bool blank = true;
        for (char c : piece)
            if (c != ' ') {
                blank = false;
                break;
            }
        if (!blank) {
            const QByteArray bytes =
                Base64Coder::MulBytes(Base64Coder::Base64Decode(piece), Base64Coder::kReaderExponent);
            lines.append(QString::fromUtf8(bytes));
        }
        start = end + 2;
    }
    return lines;
}

QString IndexFileName(const IndexEntry& e) {
    return MakeUnitKey(e.arch, e.zespol, e.seria, e.jedn) + QStringLiteral(".mero");
}

QByteArray IndexFileHeader(const IndexEntry& rep, const QString& appVer) {
    QString h = QStringLiteral("# MERO - Talwendor\r\n# Version: ") + appVer +
                QStringLiteral("\r\n# Filename: ") + IndexFileName(rep) + QStringLiteral("\r\n# Author: ") +
                rep.user_id + QStringLiteral("\r\n# Archive: ") + rep.arch +
                QStringLiteral("\r\n# Collection: ") + rep.zespol + QStringLiteral("\r\n# Series: ") +
                rep.seria + QStringLiteral("\r\n# Unit: ") + rep.jedn + QStringLiteral("\r\n");
    if (!rep.unit_szwa_id.isEmpty())
        h += QStringLiteral("# Unit_Szwa_ID: ") + rep.unit_szwa_id + QStringLiteral("\r\n");
    h += QStringLiteral("\r\n");
    return h.toUtf8();
}

QString IndexColumnHeader(FieldGroup group) {
    return QStringLiteral("# %1 ").arg(kIndexFixedColumns) + FixedColumnNames().join(QLatin1Char('\t')) +
           QLatin1Char('\t') + FieldSetTags(group).join(QLatin1Char('\t'));
}

QString IndexRecordLine(const IndexEntry& e, int slots) {
    const QChar tab = QLatin1Char('\t');
    QString line;
    line.reserve(256);
    line += NoTabs(e.arch) + tab + NoTabs(e.zespol) + tab + NoTabs(e.seria) + tab + NoTabs(e.jedn) + tab +
            NoTabs(e.picid) + tab + QString::number(e.picnum) + tab + QString::number(e.merge) + tab +
            QString::number(e.wpisnum) + tab + NoTabs(e.year) + tab + QString::number(e.nodata) + tab +
            NoTabs(e.user_id) + tab + NoTabs(e.datatype) + tab + NoTabs(e.lastmod) + tab +
            QString::number(e.age_prim_type) + tab + QString::number(e.age_sec_type) + tab +
            CodePageStep(NoTabs(e.other_names));
    for (int i = 0; i < slots && i < kDataSlots; ++i)
        line += tab + CodePageStep(NoTabs(e.data[i]));
    return line;
}

QByteArray BuildIndexFile(const EntryTable& table, const IndexEntry& rep, const QString& appVer, int* scans) {
    const QString fileName = IndexFileName(rep);
    QByteArray out = IndexFileHeader(rep, appVer);
    out.reserve(out.size() + table.size() * 200);
    std::optional<QString> previousType; // none yet: the first record always gets a column header
    int slots = 0;
    int scanCount = 0;
    for (const IndexEntry& e : table) {
        if (!e.local_dir.isEmpty() || IndexFileName(e) != fileName) continue;
        if (e.wpisnum == 1) ++scanCount;
        bool keep = e.wpisnum == 1 || e.nodata == 1 || !BlankAfterTrim(e.other_names);
        for (int i = 0; i < kDataSlots && !keep; ++i)
            keep = !BlankAfterTrim(e.data[i]);
        if (!keep) continue;
        if (!previousType || *previousType != e.datatype) {
            const FieldGroup group = FieldGroupOfCode(e.datatype);
            AppendLine(out, IndexColumnHeader(group));
            previousType = e.datatype;
            slots = IndexDataSlots(group);
        }
        AppendLine(out, IndexRecordLine(e, slots));
    }
    if (scans) *scans = scanCount;
    return out;
}

void SaveIndexData(const EntryTable& table, const QString& folder) {
    try {
        const SaveHooks& hooks = CurrentSaveHooks();
        if (hooks.saveChangedLocalUnits) hooks.saveChangedLocalUnits(table);
        if (hooks.savingStarted) hooks.savingStarted();

        QList<IndexEntry> units;
        QSet<QString> seen;
        for (const IndexEntry& e : table) {
            if (!e.changed || !e.local_dir.isEmpty()) continue;
            const QString name = IndexFileName(e);
            if (seen.contains(name)) continue;
            seen.insert(name);
            units.append(e);
        }
        for (const IndexEntry& rep : units) {
            const QString name = IndexFileName(rep);
            int scans = 0;
            const QByteArray bytes = BuildIndexFile(table, rep, AppVer(), &scans);
            if (scans == 0) {
                LogWrite(QStringLiteral("Pominieto zapis ") + name + QStringLiteral(" - indeks bez skanow"));
                continue;
            }
            if (SafeSaveBytes(folder + QLatin1Char('/') + name, bytes)) {
                NoteSaved();
            } else {
                Notify(QStringLiteral("Nie udało się zapisać indeksu ") + name +
                           QStringLiteral(".\r\nPoprzednia wersja pliku pozostała bez zmian (szczegóły w ") +
                           QString::fromLatin1(kLogFileName) + QStringLiteral(")."),
                       QStringLiteral("Zapis indeksu"), Notifier::Icon::Warning);
            }
        }
    } catch (...) {
        const MeroError e = CurrentError();
        ShowRoutineError(QStringLiteral("SaveIndexData"), MeroError(e.number, e.description, 0));
    }
}

qsizetype IndexBodyStart(const QByteArray& bytes) {
    // The header ends at the first CR LF CR LF; a file of only a header ends with it.
    const qsizetype at = bytes.indexOf("\r\n\r\n", 1);
    return at < 0 ? 0 : at + 4;
}

IndexReadResult ReadIndexFile(const QString& path) {
    IndexReadResult r;
    if (!FileExists(path)) {
        r.entries.append(IndexEntry{});
        return r;
    }
    try {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw MeroError(75, QStringLiteral("Błąd dostępu do ścieżki/pliku"), 2);
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError)
            throw MeroError(75, QStringLiteral("Błąd dostępu do ścieżki/pliku"), 2);
        f.close();

        const qsizetype bodyStart = IndexBodyStart(bytes);
        const QByteArray headerBytes =
            bodyStart > 0 ? bytes.left(bodyStart - 4) : bytes.left(bytes.size() - 5);
        QString unitSzwaId;
        for (const QString& line : QString::fromLatin1(headerBytes).split(QStringLiteral("\r\n"))) {
            if (!line.startsWith(QStringLiteral("# "))) continue;
            const QString rest = line.mid(2);
            const qsizetype colon = rest.indexOf(QLatin1Char(':'));
            if (colon < 0) continue;
            const QString value = rest.mid(colon + 1).trimmed();
            if (rest.left(colon) == QLatin1String("Unit_Szwa_ID") && !value.isEmpty()) unitSzwaId = value;
        }

        const QByteArray body = bytes.mid(bodyStart);
        if (body.size() > 6) {
            QStringList lines;
            try {
                lines = DecodeIndexLine(body);
            } catch (MeroError& e) {
                e.location = 4;
                throw;
            }
            int fixed = 14;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QString& line = lines.at(i);
                const bool columnHeader = line.startsWith(QStringLiteral("# "));
                if (i == 0 && !columnHeader)
                    r.warnings.append(QStringLiteral("Błąd wczytywania pliku - niewłaściwy nagłówek\r\n") +
                                      line);
                if (columnHeader) {
                    const QString first = line.section(QLatin1Char('\t'), 0, 0);
                    const QStringList parts = first.split(QLatin1Char(' '));
                    // At most three parts: "#", the count and the first column name (which may
                    // itself hold blanks).
                    if (parts.size() >= 3) fixed = ToInt16(parts.at(1));
                    continue;
                }
                const QStringList f = line.split(QLatin1Char('\t'));
                if (f.size() < fixed + 1) continue;
                if (f.size() < 13 || fixed < 0 || f.size() - fixed > kDataSlots)
                    throw MeroError(9, QStringLiteral("Indeks poza zakresem"), 6);
                IndexEntry e;
                e.arch = f[0];
                e.zespol = f[1];
                e.seria = f[2];
                e.jedn = f[3];
                e.picid = f[4];
                e.picnum = ToInt16(f[5]);
                e.merge = ToInt16(f[6]);
                e.wpisnum = ToInt16(f[7]);
                e.year = f[8];
                e.nodata = ToInt16(f[9]);
                e.user_id = f[10];
                e.datatype = f[11];
                e.lastmod = f[12];
                e.unit_szwa_id = unitSzwaId;
                if (fixed == 14) {
                    e.age_prim_type = -1;
                    e.age_sec_type = -1;
                    e.other_names = CodePageStep(f[13]);
                } else if (fixed == 16) {
                    e.age_prim_type = ToInt16(f[13]);
                    e.age_sec_type = ToInt16(f[14]);
                    e.other_names = CodePageStep(f[15]);
                }
                e.changed = false;
                e.scan_file = PortalScanFileName(e.picnum);
                e.unit_key = MakeUnitKey(e.arch, e.zespol, e.seria, e.jedn);
                for (qsizetype c = fixed; c < f.size(); ++c)
                    e.data[c - fixed] = CodePageStep(f[c]);
                r.entries.append(e);
            }
        }
    } catch (...) {
        const MeroError e = CurrentError();
        r.error = QStringLiteral("Błąd odczytu pliku - Readfile\r\n") + QString::number(e.location) +
                  QStringLiteral("\r\n") + QString::number(e.number) + QStringLiteral(" - ") + e.description;
        r.entries.clear();
    }
    if (r.entries.isEmpty()) r.entries.append(IndexEntry{});
    return r;
}

QList<IndexEntry> Readfile(const QString& path) {
    IndexReadResult r = ReadIndexFile(path);
    for (const QString& w : r.warnings)
        Notify(w, QString(), Notifier::Icon::Warning);
    if (!r.error.isEmpty()) Notify(r.error, QString(), Notifier::Icon::Critical);
    return r.entries;
}

} // namespace mero
