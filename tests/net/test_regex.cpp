// The pattern matcher as the portal reader uses it: RegexFindAll's counts and texts, every syntax
// error with its position, and the step limit.
#include "NetTestLog.h"
#include "TestEnv.h"
#include "net/RegexCase.h"
#include "net/modRegex.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace mero;

namespace {

// Checks RegexFindAll row by row: a MatchCase gives a pattern, a subject, the case flag and the
// count and texts the call must return, where each text is group 1 when the pattern has a capture
// group (empty when that group took no part) and the whole match otherwise. ErrorCase rows pair a
// pattern that must be refused with its exact message and 1-based position, which must also reach
// the log as one line. Single tests then probe the nesting limit, the step limit shared by every
// start of one call, half-million-unit matches, the lower-case copy and a compiled program's
// literal prefix.
struct MatchCase {
    const char* pattern;
    QString text;
    bool ignoreCase;
    int count;
    QStringList elements; // empty = the one empty element of "no match"
};

// Every non-ASCII pattern and subject goes through fromUtf8, so each Polish letter reaches the
// matcher as its own single UTF-16 unit.
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Found by gtest through argument lookup, so a failing row is named by its pattern and subject
// instead of a dump of its bytes.
void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.pattern << " on \"" << c.text.toStdString() << '"';
}

class Matches : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Matches, CountAndElements) {
    const MatchCase& c = GetParam();
    // Seeded with a leftover entry: the expectation below holds only if RegexFindAll replaces the
    // list rather than appending to it.
    QStringList matches{"stale"};
    QString error;
    // The error text is printed only when the count is off, so a row whose pattern was refused
    // shows the reason.
    EXPECT_EQ(RegexFindAll(U(c.pattern), c.text, c.ignoreCase, matches, &error), c.count)
        << error.toStdString();
    // No match leaves exactly one empty string, not an empty list; rows with a count of 0 keep
    // their elements empty and rely on this branch.
    EXPECT_EQ(matches, c.count == 0 ? QStringList{QString()} : c.elements);
}

const QString k40a(40, QLatin1Char('a'));

// Rows are grouped by feature. Empty matches step one unit on: "a*" on "baa" matches "" at 0, then
// "aa" from 1 to 3, then "" at the end, so the count is 3. Alternation is leftmost-first, not
// longest: "a|ab" on "ab" gives "a". Case-insensitive rows return the subject's own letters, so
// "ABC" finds "abc".
INSTANTIATE_TEST_SUITE_P(
    Table, Matches,
    ::testing::Values(
        // group 1 or the whole match
        MatchCase{R"((\d+))", "a12b345", true, 2, {"12", "345"}},
        MatchCase{R"(\d+)", "a12b345", true, 2, {"12", "345"}}, MatchCase{"(a)|b", "b", true, 1, {""}},
        MatchCase{"(a)(b)", "ab", true, 1, {"a"}}, MatchCase{"(?:a)(b)", "ab", true, 1, {"b"}},
        MatchCase{"(?:ab)+", "ababx", true, 1, {"abab"}}, MatchCase{"((a)b)", "ab", true, 1, {"ab"}},
        // empty matches move on by one
        MatchCase{"x*", "ab", true, 3, {"", "", ""}}, MatchCase{"", "ab", false, 3, {"", "", ""}},
        MatchCase{"a*", "baa", true, 3, {"", "aa", ""}},
        MatchCase{R"(\b)", "ab cd", true, 4, {"", "", "", ""}}, MatchCase{R"(\B)", "ab", true, 1, {""}},
        // anchors: the whole text only, no multi-line
        MatchCase{"^a", "ba", true, 0, {}}, MatchCase{"^a", "ab\na", true, 1, {"a"}},
        MatchCase{"a$", "a\n", true, 0, {}}, MatchCase{"a$", "a\na", true, 1, {"a"}},
        MatchCase{"^$", "", true, 1, {""}},
        // "." and the line ends
        MatchCase{".", "\n", true, 0, {}}, MatchCase{".", "\r", true, 1, {"\r"}},
        MatchCase{"a.c", "a\nc a\rc", true, 1, {"a\rc"}},
        // case-insensitive literals and classes, Polish letters included; the texts come from
        // the subject as it is
        MatchCase{"ABC", "xabcx", true, 1, {"abc"}}, MatchCase{"ABC", "xabcx", false, 0, {}},
        MatchCase{"[A-C]+", "abcd", true, 1, {"abc"}}, MatchCase{"[A-C]+", "abcd", false, 0, {}},
        MatchCase{"[a-c]+", "ABCD", true, 1, {"ABC"}},
        MatchCase{"ŁÓDŹ", U("Łódź, ŁÓDŹ"), true, 2, {U("Łódź"), U("ŁÓDŹ")}},
        MatchCase{"żółw", U("ŻÓŁW"), true, 1, {U("ŻÓŁW")}}, MatchCase{"żółw", U("ŻÓŁW"), false, 0, {}},
        MatchCase{"[ĄĆĘŁŃÓŚŹŻ]+", U("zażółć gęślą jaźń"), true, 4, {U("żółć"), U("ęś"), U("ą"), U("źń")}},
        MatchCase{"[ąćęłńóśźż]+", U("ZAŻÓŁĆ"), true, 1, {U("ŻÓŁĆ")}},
        MatchCase{"[^ąćęłńóśźż]+", U("aŻb"), true, 2, {"a", "b"}},
        MatchCase{"[^ąćęłńóśźż]+", U("aŻb"), false, 1, {U("aŻb")}},
        MatchCase{R"(\u0104)", U("ą"), true, 1, {U("ą")}}, MatchCase{"ss", U("ß"), true, 0, {}},
        MatchCase{"ẞ", U("aßb"), true, 1, {U("ß")}},
        MatchCase{R"(\w+)", U("zażółć ab_1"), true, 2, {"za", "ab_1"}},
        // lazy and greedy
        MatchCase{"<.+>", "<a><b>", true, 1, {"<a><b>"}},
        MatchCase{"<.+?>", "<a><b>", true, 2, {"<a>", "<b>"}},
        MatchCase{"<.*?>", "<><b>", true, 2, {"<>", "<b>"}},
        MatchCase{"a+?", "aaa", true, 3, {"a", "a", "a"}}, MatchCase{"(a*?)b", "aab", true, 1, {"aa"}},
        MatchCase{"a??b", "ab", true, 1, {"ab"}}, MatchCase{"a{2,3}?", "aaaa", true, 2, {"aa", "aa"}},
        MatchCase{"a{2,3}", "aaaa", true, 1, {"aaa"}}, MatchCase{"a{2,}?", "aaaaa", true, 2, {"aa", "aa"}},
        MatchCase{"(a|ab)(c|bcd)(d*)", "abcd", true, 1, {"a"}}, MatchCase{"a|ab", "ab", true, 1, {"a"}},
        MatchCase{"(a|)+b", "aab", true, 1, {"a"}}, MatchCase{"(a*)*b", "aab", true, 1, {"aa"}},
        MatchCase{"(a*)+$", "aa", true, 2, {"aa", ""}},
        // counts
        MatchCase{R"(\d{3})", "12 345 6789", true, 2, {"345", "678"}},
        MatchCase{R"(\d{3,})", "12 345 6789", true, 2, {"345", "6789"}},
        MatchCase{R"(\d{2,3})", "1 12 123 1234", true, 3, {"12", "123", "123"}},
        MatchCase{"x{0}y", "xy", true, 1, {"y"}},
        MatchCase{"(?:ab){2}{2}", "abababab", true, 1, {"abababab"}},
        MatchCase{"a+{2}", "aaa", true, 1, {"aaa"}},
        // braces that are literals
        MatchCase{"a{", "xa{y", true, 1, {"a{"}}, MatchCase{"a{x}", "a{x}", true, 1, {"a{x}"}},
        MatchCase{"a{,2}", "aa a{,2}", true, 1, {"a{,2}"}}, MatchCase{"a{1,2", "a{1,2", true, 1, {"a{1,2"}},
        MatchCase{"a{1x}", "a{1x}", true, 1, {"a{1x}"}}, MatchCase{"{2}", "{2}", true, 1, {"{2}"}},
        MatchCase{"a}]", "a}]", true, 1, {"a}]"}},
        // \x and \u with and without their digits
        MatchCase{R"(\x41)", "bAb", false, 1, {"A"}}, MatchCase{R"(\x4g)", "x4g", true, 1, {"x4g"}},
        MatchCase{R"(\x)", "x", true, 1, {"x"}}, MatchCase{R"(\x4)", "x4", true, 1, {"x4"}},
        MatchCase{R"(\u017c)", U("aż"), true, 1, {U("ż")}}, MatchCase{R"(\u017)", "u017", true, 1, {"u017"}},
        MatchCase{R"(\u017g)", "u017g", true, 1, {"u017g"}},
        MatchCase{R"([\x41-\x43]+)", "ABCD", false, 1, {"ABC"}},
        // other escapes
        MatchCase{R"(\t\n\r\v\f)", "\t\n\r\v\f", true, 1, {"\t\n\r\v\f"}},
        MatchCase{R"(\0)", QString(QChar(0)), true, 1, {QString(QChar(0))}},
        MatchCase{R"(\.\*\(\\)", R"(a.*(\)", true, 1, {R"(.*(\)"}}, MatchCase{R"(\q)", "q", true, 1, {"q"}},
        // classes: ranges, "-" placements, predefined classes, \b
        MatchCase{"[a-c]+", "abcd", false, 1, {"abc"}}, MatchCase{"[-a]+", "b-a-", true, 1, {"-a-"}},
        MatchCase{"[a-]+", "b-a-", true, 1, {"-a-"}}, MatchCase{R"([a\-z]+)", "a-mz", true, 2, {"a-", "z"}},
        MatchCase{"[a-c-e]+", "b-ed", true, 1, {"b-e"}}, MatchCase{"[^a-c]+", "abxyc", true, 1, {"xy"}},
        MatchCase{"[]a]+", "]a]b", true, 1, {"]a]"}}, MatchCase{"[^]a]+", "]ab", true, 1, {"b"}},
        MatchCase{R"([a-\d]+)", "a-5b", false, 1, {"a-5"}},
        MatchCase{R"([\d-z]+)", "5-zy", false, 1, {"5-z"}},
        MatchCase{R"([\b]+)", "a\b\bb", true, 1, {"\b\b"}},
        MatchCase{R"([\w.]+)", "a_b.c d", true, 2, {"a_b.c", "d"}},
        MatchCase{R"([^\d\s]+)", "ab1 c", true, 2, {"ab", "c"}},
        MatchCase{R"([\t]+)", "a\t\tb", true, 1, {"\t\t"}},
        MatchCase{R"(\s+)", U("a \t\r\n\v\f\u00a0\ufeffb"), true, 1, {U(" \t\r\n\v\f\u00a0\ufeff")}},
        MatchCase{R"(\S+)", U("a\u00a0b"), true, 2, {"a", "b"}},
        MatchCase{R"(\D+)", "a1b", true, 2, {"a", "b"}}, MatchCase{R"(\W+)", "a-+b", true, 1, {"-+"}},
        MatchCase{R"(\bab\b)", "ab cab ab_ ab", true, 2, {"ab", "ab"}},
        MatchCase{R"(\Bab)", "ab cab", true, 1, {"ab"}},
        // the literal prefix: partial occurrences, the end of the text
        MatchCase{"aab", "aaab", true, 1, {"aab"}}, MatchCase{"abc", "xab", true, 0, {}},
        MatchCase{"abc", "ABCabc", true, 2, {"ABC", "abc"}},
        MatchCase{R"re("(/[^"]*?/[0-9a-f]{8,})")re",
                  R"re(<a href="/a/b/0123abcd">x</a><img src="/skan/img/DEADBEEF99"/><a href="/c/1234">)re",
                  true,
                  2,
                  {"/a/b/0123abcd", "/skan/img/DEADBEEF99"}}));

// A pattern that must be refused and the description the error and the log must carry. The
// position counts from 1 and names the offending unit, or one past the end when something is
// missing: "ab)" gives 3 for the stray bracket, and "(ab" gives 4.
struct ErrorCase {
    const char* pattern;
    const char* description;
};

// Names a failing row by its pattern alone.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.pattern;
}

class SyntaxErrors : public ::testing::TestWithParam<ErrorCase> {};

// A refused pattern gives -1, sets the error to the description, leaves the one empty element, and
// writes a single log line made of the fixed prefix, the quoted pattern and the description.
TEST_P(SyntaxErrors, MinusOneWithTheDescriptionInTheLog) {
    const ErrorCase& c = GetParam();
    // A new program folder for each row, so the log compared below holds this row's line alone.
    test::TempProgramFolder folder;
    QStringList matches;
    QString error;
    EXPECT_EQ(RegexFindAll(U(c.pattern), "abc", true, matches, &error), -1);
    EXPECT_EQ(error, U(c.description));
    EXPECT_EQ(matches, QStringList{QString()});
    EXPECT_EQ(test::LogLines(),
              QStringList{"Blad wyrazenia regularnego \"" + U(c.pattern) + "\": " + U(c.description)});
}

// Each position traces to a single unit. In "x(a{12,3})" the closing brace of the bad quantifier
// is unit 9, and in "[\x42-\x41]" the closing bracket is unit 11. In "x(a{1000}){1000}" the size
// check fires at the second opening brace, unit 11, where a thousand copies of a thousand would be
// made.
INSTANTIATE_TEST_SUITE_P(
    Table, SyntaxErrors,
    ::testing::Values(
        ErrorCase{"a{2,1}", "Niepoprawny kwantyfikator {n,m} (znak 6)"},
        ErrorCase{"x(a{12,3})", "Niepoprawny kwantyfikator {n,m} (znak 9)"},
        ErrorCase{"ab)", "Nadmiarowy nawias ) (znak 3)"}, ErrorCase{"(a))", "Nadmiarowy nawias ) (znak 4)"},
        ErrorCase{"(ab", "Brak nawiasu ) (znak 4)"}, ErrorCase{"((a)|b", "Brak nawiasu ) (znak 7)"},
        ErrorCase{"*a", "Kwantyfikator bez elementu (znak 1)"},
        ErrorCase{"a|+b", "Kwantyfikator bez elementu (znak 3)"},
        ErrorCase{"(?a", "Nieobslugiwana konstrukcja (? (znak 2)"},
        ErrorCase{"(?:?)", "Kwantyfikator bez elementu (znak 4)"},
        ErrorCase{"a**", "Podwojny kwantyfikator (znak 3)"},
        ErrorCase{"a*?+", "Podwojny kwantyfikator (znak 4)"},
        ErrorCase{"a{2}*", "Podwojny kwantyfikator (znak 5)"},
        ErrorCase{"a???", "Podwojny kwantyfikator (znak 4)"},
        ErrorCase{R"(\1)", R"(Odwolania wsteczne \1..\9 nie sa obslugiwane (znak 2))"},
        ErrorCase{R"((a)b\9)", R"(Odwolania wsteczne \1..\9 nie sa obslugiwane (znak 6))"},
        ErrorCase{R"([\2])", R"(Odwolania wsteczne \1..\9 nie sa obslugiwane (znak 3))"},
        ErrorCase{"[z-a]", "Odwrocony zakres w klasie znakow (znak 5)"},
        ErrorCase{R"([\x42-\x41])", "Odwrocony zakres w klasie znakow (znak 11)"},
        ErrorCase{"[abc", "Brak nawiasu ] (znak 5)"}, ErrorCase{"[]", "Brak nawiasu ] (znak 3)"},
        ErrorCase{"[^]", "Brak nawiasu ] (znak 4)"}, ErrorCase{"[a-", "Brak nawiasu ] (znak 4)"},
        ErrorCase{"(?=a)", "Nieobslugiwana konstrukcja (? (znak 2)"},
        ErrorCase{"a(?", "Nieobslugiwana konstrukcja (? (znak 3)"},
        ErrorCase{"(?<n>a)", "Nieobslugiwana konstrukcja (? (znak 2)"},
        ErrorCase{R"(ab\)", R"(Znak \ na koncu wzorca (znak 4))"},
        ErrorCase{R"([a\)", R"(Znak \ na koncu wzorca (znak 4))"},
        ErrorCase{R"([\B])", R"(\B w klasie znakow (znak 3))"},
        // a program too large for memory, and nesting too deep for the descent
        ErrorCase{"ba{99999999999}", "Wzorzec zbyt duzy (znak 3)"},
        ErrorCase{"x(a{1000}){1000}", "Wzorzec zbyt duzy (znak 11)"},
        ErrorCase{"a{2000000,}", "Wzorzec zbyt duzy (znak 2)"}));

// Both kinds of nesting stop at the same depth. The 201st open bracket is refused at position 201.
// In "a" followed by 300 copies of "{1}", the brace of the 201st quantifier sits at 1 + 200×3 + 1
// = 602. 150 levels still compile.
TEST(Regex, NestingDeeperThanTheParserAllowsIsRefused) {
    test::TempProgramFolder folder;
    QStringList matches;
    QString error;
    const QString deep = QString(250, QLatin1Char('(')) + "a" + QString(250, QLatin1Char(')'));
    EXPECT_EQ(RegexFindAll(deep, "a", true, matches, &error), -1);
    EXPECT_EQ(error, "Zbyt gleboko zagniezdzone wyrazenie (znak 201)");
    const QString chain = "a" + QString("{1}").repeated(300);
    EXPECT_EQ(RegexFindAll(chain, "a", true, matches, &error), -1);
    EXPECT_EQ(error, "Zbyt gleboko zagniezdzone wyrazenie (znak 602)");
    const QString fits = QString(150, QLatin1Char('(')) + "a" + QString(150, QLatin1Char(')'));
    // With 150 nested groups, group 1 is the outermost and holds the "a" found at unit 2 of "xa".
    EXPECT_EQ(RegexFindAll(fits, "xa", true, matches), 1);
    EXPECT_EQ(matches, QStringList{"a"});
}

// Each pattern would try exponentially or polynomially many ways before failing: "(a|a)*b" on 40
// letters has two branches per letter, 2 to the 40th paths. The call must instead give up at the
// step limit with -1, its own message and the one empty element.
TEST(Regex, CatastrophicPatternsStopAtTheStepLimit) {
    test::TempProgramFolder folder;
    const struct {
        const char* pattern;
        QString text;
    } cases[] = {
        {"(a|a)*b", QString(40, QLatin1Char('a'))},
        {"(x+x+)+y", QString(40, QLatin1Char('x'))},
        {"(?:a*)*(?:a*)*(?:a*)*c", QString(3000, QLatin1Char('a'))},
    };
    for (const auto& c : cases) {
        QStringList matches;
        QString error;
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(RegexFindAll(c.pattern, c.text, true, matches, &error), -1) << c.pattern;
        ::testing::Test::RecordProperty(c.pattern, int(timer.elapsed()));
        EXPECT_EQ(error, "Przekroczony limit krokow dopasowania");
        EXPECT_EQ(matches, QStringList{QString()});
    }
    const QStringList log = test::LogLines();
    // Each refused call writes one log line, so the three rows give three lines, the first naming
    // its own pattern.
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0], "Blad wyrazenia regularnego \"(a|a)*b\": Przekroczony limit krokow dopasowania");
}

// "a*b" costs about six steps per "a" from each start: no single start comes near the limit,
// but together the starts of 5000 letters do, and those of 3000 do not.
TEST(Regex, TheStepLimitCountsEveryStartOfOneCall) {
    test::TempProgramFolder folder;
    QStringList matches;
    // There is no "b" anywhere, so every start fails; 3000 letters stay under the limit, and the
    // count is 0, not -1.
    EXPECT_EQ(RegexFindAll("a*b", QString(3000, QLatin1Char('a')), true, matches), 0);
    EXPECT_EQ(RegexFindAll("a*b", QString(3000, QLatin1Char('a')), true, matches), 0)
        << "each call starts with a full budget";
    EXPECT_EQ(RegexFindAll("a*b", QString(5000, QLatin1Char('a')), true, matches), -1);
}

// A match half a million units long leaves a million entries on the backtrack stack; the machine
// keeps them in its own array, not on the call stack.
TEST(Regex, LongMatchesDoNotUseTheCallStack) {
    // Half a million letters plus the closing "!" that both patterns need.
    const QString text = QString(500000, QLatin1Char('a')) + "!";
    QStringList matches;
    // [\s\S]* takes every unit, newlines included. It runs to the end and backs off one unit to
    // find "!", so group 1 then holds all 500000 letters.
    EXPECT_EQ(RegexFindAll(R"(([\s\S]*)!)", text, true, matches), 1);
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches[0].size(), 500000);
    // There is no group here, so the element is the whole match with its "!": 500001 units. Each
    // lazy step first tries "!" and only then the alternation, so every letter leaves entries
    // behind.
    EXPECT_EQ(RegexFindAll("(?:a|b)+?!", text, true, matches), 1);
    EXPECT_EQ(matches[0].size(), 500001);
}

// The lower-case copy is made four units at a time; every unit, at every place in a word, must
// come out as the unit-by-unit mapping gives it, and a unit never becomes two.
TEST(Regex, LowerCaseCopyMapsEveryUnitAsItsOwnLowerCase) {
    // Every 16-bit unit once, from 0 to 0xFFFF.
    std::u16string all;
    for (int c = 0; c < 0x10000; ++c)
        all += char16_t(c);
    // 65536 is a multiple of four, so rotating by 0 to 3 puts every unit into each of the four
    // places of a group in turn.
    for (size_t shift = 0; shift < 4; ++shift) {
        const std::u16string src = all.substr(shift) + all.substr(0, shift);
        // The copy writes exactly one unit per source unit, so the output is as long as the
        // source.
        std::u16string dst(src.size(), u'\0');
        RegexLowerCopy(src.data(), qsizetype(src.size()), dst.data());
        for (size_t i = 0; i < src.size(); ++i)
            ASSERT_EQ(int(dst[i]), int(RegexLowerUnit(src[i]))) << "unit " << int(src[i]) << " shift " << shift;
    }
    EXPECT_EQ(RegexLowerUnit(u'A'), u'a');
    EXPECT_EQ(RegexLowerUnit(u'Z'), u'z');
    // The units just before "A" and just after "Z" sit at the edges of the range that is lowered
    // and must stay as they are.
    EXPECT_EQ(RegexLowerUnit(u'@'), u'@');
    EXPECT_EQ(RegexLowerUnit(u'['), u'[');
    EXPECT_EQ(RegexLowerUnit(u'Ż'), u'ż');
    EXPECT_EQ(RegexLowerUnit(u'ż'), u'ż');
    EXPECT_EQ(RegexUpperUnit(u'ł'), u'Ł');
    // Sharp s has no one-unit upper case, so it maps to itself. Capital sharp s still lowers to
    // it, while "ss" never matches it, since no unit becomes two.
    EXPECT_EQ(RegexUpperUnit(u'ß'), u'ß');
    EXPECT_EQ(RegexLowerUnit(u'\u1e9e'), u'ß');
}

// The prefix is the run of literal units a match must begin with, read past SAVE instructions and
// lower-cased when case is ignored. It is empty when the first element may match nothing, as in
// "a*b". It stops before an optional part, as in "(ab)c?", which gives "ab".
TEST(Regex, CompiledProgramOfAPortalPattern) {
    // SAVE 0, CHAR ", SAVE 2, CHAR /: the literal prefix skips the SAVE between the two.
    const RegexProgram p = RegexCompile(R"re("(/[^"]*?/[0-9a-f]{8,})")re", true);
    EXPECT_EQ(QString::fromStdU16String(p.prefix), "\"/");
    EXPECT_EQ(p.groupCount, 1);
    ASSERT_EQ(p.code.front().op, RegexProgram::SAVE);
    EXPECT_EQ(p.code.back().op, RegexProgram::MATCH);
    EXPECT_EQ(RegexCompile("PAGERbox", true).prefix, u"pagerbox");
    EXPECT_EQ(RegexCompile("PAGERbox", false).prefix, u"PAGERbox");
    EXPECT_TRUE(RegexCompile("a*b", true).prefix.empty());
    EXPECT_EQ(RegexCompile("(ab)c?", true).prefix, u"ab");
}

} // namespace
