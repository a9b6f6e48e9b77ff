// mero-tool: reads and writes index files, checks JSON files and runs portal patterns with the
// program's own readers and matcher, for server administrators and support. Output is UTF-8
// with LF line ends. Exit codes: 0 done, 1 the reader refused the input or the output could not
// be written whole, 2 wrong usage (and 3 for an index not ready to be sent).
#include "AiCommand.h"
#include "CheckCommands.h"
#include "IndexAnalyse.h"
#include "NamesCommand.h"
#include "RegexCommand.h"
#include "UnitStates.h"
#include "localunit/LocalUnitFile.h"
#include "model/IndexFile.h"
#include "model/modJson.h"
#include "model/modLog.h"
#include "model/modSafeSave.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

using namespace mero;

namespace {

const char* kUsage =
    "usage:\n"
    "  mero-tool json FILE           check FILE with the program's JSON reader\n"
    "  mero-tool index decode FILE   print an index file's header and decoded lines\n"
    "  mero-tool index encode        turn that text (standard input) back into the file\n"
    "  mero-tool index read FILE     print the entries the program reads from FILE\n"
    "  mero-tool index check FILE    say whether the program can use FILE\n"
    "  mero-tool index analyse FILE  say how complete the index in FILE is (exit 3: not ready)\n"
    "  mero-tool index checks FILE   list the doubts about the index in FILE (exit 3: some)\n"
    "  mero-tool index sample --scans N --seed S OUT\n"
    "                                write a made-up index of N scans to OUT\n"
    "  mero-tool unit info FILE      describe the unit from disk in FILE\n"
    "  mero-tool regex PATTERN FILE  run a portal pattern over a saved page\n";

void Out(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// A message of the program (CR LF lines) as one output line ending in LF.
void OutMessage(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Out(t.toUtf8() + '\n');
}

int Usage() {
    std::fputs(kUsage, stderr);
    std::fputs(kNamesUsage, stderr);
    std::fputs(kUnitStatesUsage, stderr);
    std::fputs(kAiUsage, stderr);
    return 2;
}

bool ReadFile(const QString& path, QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        OutMessage(QStringLiteral("Nie można odczytać pliku ") + path);
        return false;
    }
    bytes = f.readAll();
    return true;
}

int Json(const QString& path) {
    QByteArray bytes;
    if (!ReadFile(path, bytes)) return 1;
    try {
        ParseJson(JsonTextFromUtf8(bytes));
    } catch (const JsonParseError& e) {
        OutMessage(e.description);
        return 1;
    }
    OutMessage(QStringLiteral("OK"));
    return 0;
}

int IndexDecode(const QString& path) {
    QByteArray bytes;
    if (!ReadFile(path, bytes)) return 1;
    const qsizetype bodyStart = IndexBodyStart(bytes);
    QStringList body;
    try {
        body = DecodeIndexLine(bytes.mid(bodyStart));
    } catch (const MeroError& e) {
        OutMessage(QString::number(e.number) + QStringLiteral(" - ") + e.description);
        return 1;
    }
    QByteArray out;
    if (bodyStart > 0)
        for (const QByteArray& line : bytes.left(bodyStart - 4).split('\n')) {
            // Header lines end in CR LF; the last one lost its CR LF with the blank line.
            out += line.endsWith('\r') ? line.chopped(1) : line;
            out += '\n';
        }
    out += '\n';
    for (const QString& line : body)
        out += line.toUtf8() + '\n';
    Out(out);
    return 0;
}

// Splits the decoded text into lines: a line ends at an LF that has no CR before it, since line
// breaks inside texts (multi-line comments) are CR LF and belong to their line.
QList<QByteArray> DecodedLines(const QByteArray& text) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != '\n' || (i > 0 && text.at(i - 1) == '\r')) continue;
        lines.append(text.mid(start, i - start));
        start = i + 1;
    }
    if (start < text.size()) lines.append(text.mid(start));
    return lines;
}

int IndexEncode() {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) return Usage();
    const QList<QByteArray> lines = DecodedLines(in.readAll());
    QByteArray out;
    qsizetype i = 0;
    for (; i < lines.size() && !lines.at(i).isEmpty(); ++i)
        out += lines.at(i) + "\r\n";
    if (!out.isEmpty()) out += "\r\n";
    for (++i; i < lines.size(); ++i)
        if (!lines.at(i).isEmpty()) out += EncodeIndexLine(QString::fromUtf8(lines.at(i)));
    Out(out);
    return 0;
}

// One field of `index read`: CR, LF and backslash written as \r, \n and \\ so that every
// entry stays on one line.
QString Field(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return t;
}

int IndexRead(const QString& path) {
    if (!FileExists(path)) {
        OutMessage(QStringLiteral("Nie można odczytać pliku ") + path);
        return 1;
    }
    const IndexReadResult r = ReadIndexFile(path);
    for (const QString& w : r.warnings) {
        QString t = w;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        std::fputs((t + QLatin1Char('\n')).toUtf8().constData(), stderr);
    }
    if (!r.error.isEmpty()) {
        OutMessage(r.error);
        return 1;
    }
    QByteArray out;
    for (const IndexEntry& e : r.entries) {
        QStringList f = {Field(e.user_id),
                         Field(e.arch),
                         Field(e.zespol),
                         Field(e.seria),
                         Field(e.jedn),
                         Field(e.unit_szwa_id),
                         Field(e.picid),
                         QString::number(e.picnum),
                         QString::number(e.merge),
                         QString::number(e.wpisnum),
                         Field(e.year),
                         Field(e.unit_key),
                         Field(e.scan_file),
                         QString::number(e.nodata),
                         Field(e.datatype),
                         e.changed ? QStringLiteral("1") : QStringLiteral("0"),
                         Field(e.local_dir),
                         Field(e.lastmod)};
        for (const QString& d : e.data)
            f << Field(d);
        f << Field(e.other_names) << QString::number(e.age_prim_type) << QString::number(e.age_sec_type);
        out += f.join(QLatin1Char('\t')).toUtf8() + '\n';
    }
    Out(out);
    return 0;
}

int IndexCheck(const QString& path) {
    if (!IsValidDataFile(path)) {
        OutMessage(QStringLiteral("Plik indeksu ") + SplitDataFileName(path).name +
                   QStringLiteral(" jest uszkodzony albo pusty."));
        return 1;
    }
    const IndexReadResult r = ReadIndexFile(path);
    bool ok = r.error.isEmpty() && r.warnings.isEmpty();
    for (const QString& w : r.warnings)
        OutMessage(w);
    if (!r.error.isEmpty()) OutMessage(r.error);
    if (ok) OutMessage(QStringLiteral("OK"));
    return ok ? 0 : 1;
}

// The description the open dialog shows for a unit from disk.
int UnitInfo(const QString& path) {
    QString text;
    const bool ok = LocalUnitInfoTextOfFile(path, text);
    OutMessage(text);
    return ok ? 0 : 1;
}

int Run(const QStringList& args) {
    if (args.size() == 2 && args[0] == QLatin1String("json")) return Json(args[1]);
    if (args.size() >= 2 && args[0] == QLatin1String("index")) {
        if (args.size() == 2 && args[1] == QLatin1String("encode")) return IndexEncode();
        if (args.size() == 3) {
            if (args[1] == QLatin1String("decode")) return IndexDecode(args[2]);
            if (args[1] == QLatin1String("read")) return IndexRead(args[2]);
            if (args[1] == QLatin1String("check")) return IndexCheck(args[2]);
            if (args[1] == QLatin1String("analyse")) return IndexAnalyse(args[2]);
            if (args[1] == QLatin1String("checks")) return IndexChecks(args[2]);
        }
        if (args[1] == QLatin1String("sample")) {
            const int rc = IndexSample(args.mid(2));
            return rc == 2 ? Usage() : rc;
        }
    }
    if (args.size() == 3 && args[0] == QLatin1String("unit") && args[1] == QLatin1String("info"))
        return UnitInfo(args[2]);
    if (args.size() == 3 && args[0] == QLatin1String("unit") && args[1] == QLatin1String("states"))
        return UnitStates(args[2]);
    if ((args.size() == 2 || args.size() == 3) && args[0] == QLatin1String("names"))
        return NamesCommand(args[1], args.value(2));
    if (!args.isEmpty() && args[0] == QLatin1String("ai")) return AiCommand(args.mid(1));
    if (args.size() == 3 && args[0] == QLatin1String("regex")) return RegexCommand(args[1], args[2]);
    return Usage();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const int rc = Run(QCoreApplication::arguments().mid(1));
    // Output that did not reach its file whole (a full disk, a closed pipe) is a failure: a cut
    // index file can even look sound when the cut falls between two lines.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int err = errno;
        std::fprintf(stderr, "mero-tool: nie udało się zapisać wyniku%s%s\n", err ? ": " : "",
                     err ? std::strerror(err) : "");
        return 1;
    }
    return rc;
}
