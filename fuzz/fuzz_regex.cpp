// The pattern compiler and matcher. The input is a flag byte, then the pattern, a NUL byte and
// the text searched (UTF-8). A faulty pattern or a search out of steps gives -1, never a crash
// or a hang; a search that succeeds gives as many texts as matches.
#include "FuzzSupport.h"

#include "net/RegexError.h"
#include "net/modRegex.h"

#include <cstddef>
#include <cstdint>

using namespace mero;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    if (size < 1) return 0;
    const bool ignoreCase = data[0] & 1;
    const QByteArray rest = fuzz::Bytes(data + 1, size - 1);
    const qsizetype nul = rest.indexOf('\0');
    const QString pattern = QString::fromUtf8(nul < 0 ? rest : rest.left(nul));
    const QString text = nul < 0 ? QString() : QString::fromUtf8(rest.mid(nul + 1));

    bool compiled = true;
    try {
        (void)RegexCompile(pattern, ignoreCase);
    } catch (const RegexError& e) {
        if (e.kind != RegexError::Kind::Syntax) fuzz::Fail("compiling ran out of steps", pattern);
        compiled = false;
    }
    QStringList matches;
    QString error;
    const int n = RegexFindAllUnlogged(pattern, text, ignoreCase, matches, error);
    if (!compiled && n != -1) fuzz::Fail("a faulty pattern searched", pattern);
    if (n < -1) fuzz::Fail("a count below -1", pattern);
    if (n == -1 && error.isEmpty()) fuzz::Fail("-1 without a reason", pattern);
    if (n > 0 && matches.size() != n) fuzz::Fail("matches and count differ", pattern);
    if (n <= 0 && matches != QStringList{QString()}) fuzz::Fail("no match but texts", pattern);
    if (n > text.size() + 1) fuzz::Fail("more matches than places in the text", pattern);
    return 0;
}
