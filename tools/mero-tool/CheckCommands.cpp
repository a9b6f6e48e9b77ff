/*
 * Implements `index checks` and `index sample`, both using a dictionary that holds only the
 * built-in names. checks reads an index file, passes its entries and the name-sex lookup built
 * from those names to CheckIndexEntries, and prints each finding as a tab-separated line. sample
 * makes entries with SampleBook from the scan count and seed, collects them in an EntryTable and
 * saves them as an index file.
 */
#include "CheckCommands.h"

#include "check/IndexChecks.h"
#include "check/NameSexes.h"
#include "check/SampleBook.h"
#include "dict/modDict.h"
#include "model/AppVersion.h"
#include "model/EntryTable.h"
#include "model/IndexFile.h"

#include <QSaveFile>
#include <cstdio>

namespace {

// The program's messages use CR LF; they are turned into LF before the UTF-8 bytes are written.
void Print(FILE* to, const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QByteArray bytes = t.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

// A fresh store with only the default names, so no user dictionary affects the results.
mero::DictStore BuiltInNames() {
    mero::DictStore d;
    mero::LoadDefaultNames(d);
    return d;
}

} // namespace

int IndexChecks(const QString& path) {
    using namespace mero;
    if (!FileExists(path)) {
        Print(stderr, QStringLiteral("Nie można odczytać pliku ") + path + QLatin1Char('\n'));
        return 1;
    }
    const IndexReadResult r = ReadIndexFile(path);
    // Warnings are printed but do not stop the check; only the reader's error ends it with exit 1.
    for (const QString& w : r.warnings)
        Print(stderr, w + QLatin1Char('\n'));
    if (!r.error.isEmpty()) {
        Print(stderr, r.error + QLatin1Char('\n'));
        return 1;
    }
    const QList<CheckFinding> findings = CheckIndexEntries(r.entries, NameSexes(BuiltInNames()));
    QString out;
    for (const CheckFinding& f : findings)
        out += QStringLiteral("%1\t%2\t%3\t%4\n").arg(f.picnum).arg(f.wpisnum).arg(f.code, f.message);
    Print(stdout, out);
    // Any finding gives exit 3, even though the run itself succeeded.
    return findings.isEmpty() ? 0 : 3;
}

int IndexSample(const QStringList& args) {
    using namespace mero;
    // -1 marks `--scans` as not given; an accepted count lies between 1 and 32767.
    int scans = -1;
    quint64 seed = 0;
    bool seedGiven = false;
    QString out;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        bool ok = false;
        if (a == QLatin1String("--scans") && i + 1 < args.size()) {
            scans = args.at(++i).toInt(&ok);
            if (!ok || scans < 1 || scans > 32767) return 2;
        } else if (a == QLatin1String("--seed") && i + 1 < args.size()) {
            seed = args.at(++i).toULongLong(&ok);
            if (!ok) return 2;
            seedGiven = true;
        } else if (out.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            out = a;
        } else {
            return 2;
        }
    }
    if (scans < 0 || !seedGiven || out.isEmpty()) return 2;
    EntryTable table;
    for (const IndexEntry& e : SampleBook(scans, seed, BuiltInNames()))
        table.append(e);
    // The first entry of the table is passed as the second argument.
    const QByteArray bytes = BuildIndexFile(table, table.at(0), AppVer());
    QSaveFile f(out);
    // QSaveFile replaces OUT only on commit, after every byte is written; a short write or failed
    // commit exits 1.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        Print(stderr, QStringLiteral("Nie można zapisać pliku ") + out + QLatin1Char('\n'));
        return 1;
    }
    return 0;
}
