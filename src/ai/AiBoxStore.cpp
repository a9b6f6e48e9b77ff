/*
 * Keeps each unit's AI region boxes in an append-only file, with an in-memory cache for one file.
 * Reading replays lines in order: a "*" line drops the entry's boxes and later lines override
 * earlier ones. Saving goes through CacheFor, which points the cache at the entry's unit file and
 * loads it. It then appends to that file and updates the cache only after the write succeeds. The
 * file also keeps the batch's uncertain lists for the program's run.
 */
#include "ai/AiBoxStore.h"

#include "model/ValueStates.h"
#include "model/modLog.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mero {

namespace {

// A single static instance, shared by loads and saves of every unit.
struct BoxCache {
    QString file; // absolute path of the file read last; empty: nothing cached
    AiBoxMap boxes;
};

BoxCache& Cache() {
    static BoxCache cache;
    return cache;
}

QString BoxFileName(const IndexEntry& e) {
    return UnitSideFileName(e) + QStringLiteral(".txt");
}

// A file that cannot be opened leaves the map empty. Lines without a tab, two-field lines other
// than "*", and fields beyond the third are ignored.
void ReadBoxFile(const QString& path, AiBoxMap& boxes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    while (!f.atEnd()) {
        QByteArray raw = f.readLine();
        if (raw.isEmpty() && f.error() != QFileDevice::NoError) return; // keep what was read
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        // Lines are decoded from the file's code page before splitting.
        const QStringList fields = FromAnsi(raw).split(QLatin1Char('\t'));
        if (fields.size() < 2) continue;
        if (fields[1] == QStringLiteral("*")) {
            boxes.remove(fields[0]);
            continue;
        }
        if (fields.size() < 3) continue;
        boxes[fields[0]][fields[1]] = fields[2];
    }
}

// The cache holding the file of this entry's unit, read when another file was cached.
BoxCache& CacheFor(const IndexEntry& entry) {
    BoxCache& cache = Cache();
    // Compared as an absolute path, so the same file is not read again because its path is spelled
    // another way.
    const QString path = QFileInfo(AiBoxFilePath(entry)).absoluteFilePath();
    if (cache.file != path) {
        cache.file = path;
        cache.boxes.clear();
        ReadBoxFile(path, cache.boxes);
    }
    return cache;
}

} // namespace

QString AiEntryKey(const IndexEntry& entry) {
    QString picid = entry.picid;
    for (QChar& c : picid)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    // Example: picid "A<TAB>B", picnum 12 and wpisnum 2 give "A B|12|2".
    const QString key = picid + QLatin1Char('|') + QString::number(entry.picnum) + QLatin1Char('|') +
                        QString::number(entry.wpisnum);
    return FromAnsi(ToAnsi(key));
}

QString AiBoxFilePath(const IndexEntry& entry) {
    return QString::fromLatin1(kAiBoxFolder) + QLatin1Char('/') + BoxFileName(entry);
}

void SaveEntryBoxes(const IndexEntry& entry, const QString& boxLines, bool replaceAll) {
    QList<QPair<QString, QString>> set; // field key, box
    // "t4<TAB>0.1 0.2 0.3 0.4" stores box "0.1 0.2 0.3 0.4" under "t4". A tab at position 0, or no
    // tab, skips the line. A box holding a tab is skipped because reading it back would split it.
    for (QString line : boxLines.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0) continue; // an empty line, or no field key to store the box under
        const QString box = line.mid(tab + 1);
        if (box.isEmpty() || box.contains(QLatin1Char('\t'))) continue;
        set.append({line.left(tab), box});
    }
    // With replaceAll, even no lines still write the "*" line, so the old boxes are forgotten.
    if (set.isEmpty() && !replaceAll) return;
    try {
        // Called first, so cache.file names this entry's unit file and the cache holds that file
        // before it is updated.
        BoxCache& cache = CacheFor(entry);
        const QString key = AiEntryKey(entry);
        if (!QDir().mkpath(QString::fromLatin1(kAiBoxFolder)))
            throw MeroError(75, QStringLiteral("nie można utworzyć katalogu ") +
                                    QString::fromLatin1(kAiBoxFolder));
        QString text;
        // The "*" line goes before the new lines, so replaying the file drops the old boxes and
        // keeps the new ones.
        if (replaceAll) text += key + QStringLiteral("\t*\r\n");
        for (const auto& [field, box] : set)
            text += key + QLatin1Char('\t') + field + QLatin1Char('\t') + box + QStringLiteral("\r\n");
        QFile f(cache.file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            throw MeroError(75, f.errorString() + QStringLiteral(" (") + cache.file + QLatin1Char(')'));
        const QByteArray bytes = ToAnsi(text);
        if (f.write(bytes) != bytes.size() || !f.flush())
            throw MeroError(61, f.errorString() + QStringLiteral(" (") + cache.file + QLatin1Char(')'));
        f.close();
        // Reached only after a full write and flush, so the cache never holds boxes the file
        // lacks.
        if (replaceAll) cache.boxes.remove(key);
        for (const auto& [field, box] : set)
            cache.boxes[key][field] = box;
    } catch (const MeroError& e) {
        LogWrite(QStringLiteral("BLAD: SaveEntryBoxes: ") + e.description);
    } catch (const std::exception& e) {
        LogWrite(QStringLiteral("BLAD: SaveEntryBoxes: ") + QString::fromLocal8Bit(e.what()));
    }
}

const AiBoxMap& LoadEntryBoxes(const IndexEntry& entry) {
    // The returned map's contents change when another unit's file is loaded or the cache is
    // dropped.
    return CacheFor(entry).boxes;
}

QString EntryBox(const IndexEntry& entry, const QString& fieldKey) {
    const AiBoxMap& boxes = LoadEntryBoxes(entry);
    const auto it = boxes.constFind(AiEntryKey(entry));
    return it == boxes.constEnd() ? QString() : it->value(fieldKey);
}

void DropAiBoxCache() {
    // Clearing the path forces the next CacheFor to read the file again.
    Cache() = BoxCache{};
}

QHash<QString, QString>& AiBatchUncertainLists() {
    // A function-local static, filled by FillEntryFromRecord and never cleared here.
    static QHash<QString, QString> lists;
    return lists;
}

QString AiBatchKey(const IndexEntry& entry) {
    return ScanIdentity(entry) + QLatin1Char('|') + QString::number(entry.wpisnum);
}

} // namespace mero
