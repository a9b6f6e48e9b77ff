/*
 * Implements `index analyse`: it reads an index file, prints the report of AnalyseEntries with an
 * added line counting AI-read values that nobody checked, and derives the exit code from the
 * blocking count of the analysis.
 */
#include "IndexAnalyse.h"

#include "model/IndexEntry.h"
#include "model/IndexFile.h"
#include "model/ValueStates.h"
#include "net/modExport.h"

#include <QFileInfo>
#include <cstdio>

namespace {

void Print(FILE* to, const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QByteArray bytes = t.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

} // namespace

int IndexAnalyse(const QString& path) {
    using namespace mero;
    if (!FileExists(path)) {
        // A read failure is printed to stdout, while the reader's warnings go to stderr.
        Print(stdout, QStringLiteral("Nie można odczytać pliku ") + path + QLatin1Char('\n'));
        return 1;
    }
    const IndexReadResult r = ReadIndexFile(path);
    for (const QString& w : r.warnings)
        Print(stderr, w + QLatin1Char('\n'));
    if (!r.error.isEmpty()) {
        Print(stdout, r.error + QLatin1Char('\n'));
        return 1;
    }
    IndexAnalysis a = AnalyseEntries(r.entries);
    // Values the AI read and nobody checked are told, but do not keep the index back.
    const QString unchecked =
        UncheckedAiLine(CountUncheckedAiValues(r.entries, QFileInfo(path).absolutePath()));
    if (!unchecked.isEmpty()) a.report += unchecked + QStringLiteral("\r\n");
    Print(stdout, a.report);
    // Any blocking item gives 3; the unchecked line never changes the code.
    return a.blocking > 0 ? 3 : 0;
}
