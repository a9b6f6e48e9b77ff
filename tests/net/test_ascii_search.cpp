// The case-blind byte search that judges downloaded pages: only ASCII letters fold, every other
// byte matches itself, and a match is found wherever it lies, also after near misses that a
// skipping search could jump over.
#include "net/AsciiSearch.h"

#include <QByteArray>
#include <QList>
#include <gtest/gtest.h>

using mero::ContainsAsciiNoCase;

TEST(AsciiSearch, FindsExactlyTheCaseBlindMatches) {
    struct Case {
        const char* what;
        QByteArray haystack;
        QByteArray needle;
        bool found;
    };
    const QByteArray pad(5000, 'x');
    const QList<Case> cases = {
        {"empty needle", "abc", "", true},
        {"needle longer than text", "inc", "incapsula", false},
        {"whole text", "Incapsula Incident", "incapsula incident", true},
        {"at the start", "INCAPSULA INCIDENTxxxx", "incapsula incident", true},
        {"at the very end", pad + "incapsula Incident", "incapsula incident", true},
        {"one byte short at the end", pad + "incapsula incide", "incapsula incident", false},
        {"after a near miss", "incapsula incidenincapsula incident", "incapsula incident", true},
        {"overlapping starts", "aaab", "AAB", true},
        {"repeated letters", "abababac", "ABAC", true},
        {"last byte differs", "incapsula incidenT", "incapsula incidenx", false},
        // '_' and DEL differ only in the bit that folds ASCII case; '@' and '`' likewise.
        {"DEL is not an underscore", "\x7fincapsula\x7fresource", "_incapsula_resource", false},
        {"underscore stays itself", "x_INCAPSULA_Resource", "_incapsula_resource", true},
        {"backquote is not at-sign", "mail`host", "mail@host", false},
        // Bytes above 127 fold to nothing: 0xC9 is not 0xE9, nor a letter.
        {"high bytes match only themselves", "caf\xC9", "caf\xE9", false},
        {"high bytes equal", "a caf\xE9 b", "CAF\xE9", true},
        {"digits are exact", "id 1234", "ID 1234", true},
        {"digits differ", "id 1235", "id 1234", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContainsAsciiNoCase(c.haystack, c.needle), c.found) << c.what;
}

// Every position of a long text: the needle placed at each offset in turn is found, and the
// text without it is not.
TEST(AsciiSearch, FindsTheNeedleAtEveryOffset) {
    const QByteArray needle = "_incapsula_resource";
    const QByteArray base = QByteArray("ince_incapsula_resourc incapsul ").repeated(4);
    EXPECT_FALSE(ContainsAsciiNoCase(base, needle));
    for (qsizetype at = 0; at + needle.size() <= base.size(); ++at) {
        QByteArray text = base;
        text.replace(at, needle.size(), QByteArray("_InCaPsUlA_ReSoUrCe"));
        EXPECT_TRUE(ContainsAsciiNoCase(text, needle)) << at;
    }
}
