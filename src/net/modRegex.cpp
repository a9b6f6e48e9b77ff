#include "net/modRegex.h"

#include "model/modLog.h"
#include "net/RegexCase.h"
#include "net/RegexCompiler.h"
#include "net/RegexMachine.h"
#include "net/RegexParser.h"

#include <QStringView>
#include <array>
#include <memory>
#include <vector>

namespace mero {

namespace {

// Finds the literal prefix of a program in the subject. A short prefix is found by its first unit
// with Qt's vectorised search and compared where it stands; a longer one by Horspool's skipping,
// with the skips kept by the low byte of a unit (units sharing it take the smallest skip).
class PrefixSearch {
public:
    PrefixSearch(QStringView subject, const std::u16string& prefix) : subject_(subject), prefix_(prefix) {
        const qsizetype m = qsizetype(prefix.size());
        if (m < kSkipFrom) return;
        skip_.fill(m);
        for (qsizetype i = 0; i + 1 < m; ++i)
            skip_[prefix[size_t(i)] & 0xFF] = m - 1 - i;
    }

    // The first occurrence at or after `from`, or -1.
    qsizetype Next(qsizetype from) const {
        const qsizetype m = qsizetype(prefix_.size());
        const char16_t* s = subject_.utf16();
        const qsizetype last = subject_.size() - m; // the last position where the prefix fits
        if (m >= kSkipFrom) {
            const char16_t tail = prefix_.back();
            for (qsizetype p = from; p <= last; p += skip_[s[p + m - 1] & 0xFF])
                if (s[p + m - 1] == tail && std::equal(prefix_.begin(), prefix_.end() - 1, s + p)) return p;
            return -1;
        }
        const QChar first(prefix_.front());
        while (from <= last) {
            const qsizetype i = subject_.indexOf(first, from);
            if (i < 0 || i > last) return -1;
            if (std::equal(prefix_.begin() + 1, prefix_.end(), s + i + 1)) return i;
            from = i + 1;
        }
        return -1;
    }

private:
    static constexpr qsizetype kSkipFrom = 4;
    QStringView subject_;
    const std::u16string& prefix_;
    std::array<qsizetype, 256> skip_{};
};

int FindAll(const QString& pattern, const QString& text, bool ignoreCase, QStringList& matches) {
    const RegexProgram prog = RegexCompile(pattern, ignoreCase);
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    std::unique_ptr<char16_t[]> lower;
    const char16_t* subject = units;
    if (ignoreCase) {
        lower.reset(new char16_t[size_t(n) + 1]);
        RegexLowerCopy(units, n, lower.get());
        subject = lower.get();
    }
    const PrefixSearch prefix(QStringView(subject, n), prog.prefix);
    RegexMachine machine(prog, units, subject, n);
    const int want = prog.groupCount > 0 ? 2 : 0;
    int count = 0;
    for (qsizetype start = 0; start <= n;) {
        if (!prog.prefix.empty()) {
            start = prefix.Next(start);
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
