#include "UnitStates.h"

#include "model/ValueStates.h"
#include "localunit/LocalUnit.h"
#include "localunit/LocalUnitFile.h"
#include "model/IndexFile.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace mero {

namespace {

void Print(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// As `index read` writes a field: CR, LF and backslash as \r, \n and \\.
QString Field(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return t;
}

// The entries of a unit from disk: its file is read from the program folder above its folder,
// as the program reads it.
bool ReadLocalEntries(const QFileInfo& file, QList<IndexEntry>& entries) {
    const QString before = QDir::currentPath();
    QDir programFolder = file.absoluteDir();
    programFolder.cdUp();
    if (!QDir::setCurrent(programFolder.absolutePath())) return false;
    LocalUnits units;
    const int n = LoadLocalUnit(file.completeBaseName(), units, entries);
    QDir::setCurrent(before);
    return n > 0;
}

} // namespace

int UnitStates(const QString& path) {
    const QFileInfo file(path);
    QList<IndexEntry> entries;
    bool ok = file.isFile();
    if (ok && file.suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) == 0) {
        ok = ReadLocalEntries(file, entries);
    } else if (ok) {
        const IndexReadResult r = ReadIndexFile(path);
        ok = r.error.isEmpty();
        entries = r.entries;
    }
    if (!ok) {
        Print(QStringLiteral("Nie można odczytać pliku ") + path + QLatin1Char('\n'));
        return 1;
    }
    // The states lie where the program keeps them: "AI" in the folder of the unit's file.
    const QString dataFolder = file.absolutePath();
    QHash<QString, StateFileRead> files;
    for (const IndexEntry& e : entries) {
        if (e.picid.isEmpty()) continue;
        const QString stateFile = ValueStateFilePath(e, dataFolder);
        auto read = files.find(stateFile);
        if (read == files.end()) read = files.insert(stateFile, ReadValueStateFile(stateFile));
        const EntryMarks marks = MatchingMarks(e, read->marks.value(ValueStateKey(e)));
        if (marks.isEmpty()) continue;
        for (const QString& tag : EntryValueTags(e)) {
            const auto it = marks.constFind(tag);
            if (it == marks.cend()) continue;
            Print(QString::number(e.picnum) + QLatin1Char('\t') + QString::number(e.wpisnum) +
                  QLatin1Char('\t') + tag + QLatin1Char('\t') + ValueStateWord(it->state) +
                  QLatin1Char('\t') + Field(it->value) + QLatin1Char('\n'));
        }
    }
    return 0;
}

} // namespace mero
