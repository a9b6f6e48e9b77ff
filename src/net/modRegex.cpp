#include "net/modRegex.h"

#include "model/modLog.h"
#include "net/RegexCase.h"
#include "net/RegexCompiler.h"
#include "net/RegexMachine.h"
#include "net/RegexParser.h"

#include <QStringView>
#include <vector>

namespace mero {

namespace {

// The first occurrence of the prefix in the subject at or after `from`, or -1. The first unit is
// found by Qt's vectorised search; the rest is compared where it stands.
qsizetype FindPrefix(QStringView subject, const std::u16string& prefix, qsizetype from) {
    const QChar first(prefix[0]);
    const qsizetype rest = qsizetype(prefix.size()) - 1;
    const char16_t* s = subject.utf16();
    const qsizetype last = subject.size() - rest;
    while (from < last) {
        const qsizetype i = subject.indexOf(first, from);
        if (i < 0 || i >= last) return -1;
        if (std::equal(prefix.begin() + 1, prefix.end(), s + i + 1)) return i;
        from = i + 1;
    }
    return -1;
}

int FindAll(const QString& pattern, const QString& text, bool ignoreCase, QStringList& matches) {
    const RegexProgram prog = RegexCompile(pattern, ignoreCase);
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    std::vector<char16_t> lower;
    const char16_t* subject = units;
    if (ignoreCase) {
        lower.resize(size_t(n) + 1);
        RegexLowerCopy(units, n, lower.data());
        subject = lower.data();
    }
    const QStringView search(subject, n);
    RegexMachine machine(prog, units, subject, n);
    const int want = prog.groupCount > 0 ? 2 : 0;
    int count = 0;
    for (qsizetype start = 0; start <= n;) {
        if (!prog.prefix.empty()) {
            start = FindPrefix(search, prog.prefix, start);
            if (start < 0) break;
        }
        if (!machine.MatchAt(start)) {
            ++start;
            continue;
        }
        const qsizetype from = machine.slot(want), to = machine.slot(want + 1);
        matches.append(from >= 0 && to >= from ? text.mid(from, to - from) : QString());
        ++count;
        const qsizetype end = machine.slot(1);
        start = end > start ? end : start + 1;
    }
    return count;
}

} // namespace

RegexProgram RegexCompile(const QString& pattern, bool ignoreCase) {
    return RegexCompiler::Compile(RegexParser::Parse(pattern), ignoreCase);
}

int RegexFindAllUnlogged(const QString& pattern, const QString& text, bool ignoreCase, QStringList& matches,
                         QString& error) {
    matches.clear();
    try {
        const int count = FindAll(pattern, text, ignoreCase, matches);
        if (count == 0) matches.append(QString());
        return count;
    } catch (...) {
        // A syntax error, the step limit, or anything else (memory): the call fails as a whole.
        error = CurrentError().description;
        matches = QStringList{QString()};
        return -1;
    }
}

int RegexFindAll(const QString& pattern, const QString& text, bool ignoreCase, QStringList& matches,
                 QString* error) {
    QString why;
    const int count = RegexFindAllUnlogged(pattern, text, ignoreCase, matches, why);
    if (count < 0) {
        LogWrite(QStringLiteral("Blad wyrazenia regularnego \"") + pattern + QStringLiteral("\": ") + why);
        if (error) *error = why;
    }
    return count;
}

} // namespace mero
