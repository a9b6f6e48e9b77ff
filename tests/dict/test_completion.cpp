/*
 * Tests the completion functions directly on a DictStore, with no widgets: separator scanning, the
 * case of the first letter, and tables of cases for CompleteNameText and CompleteWordText. The
 * builders Names, Words and DefaultWordTable fill a store in list order and set its current
 * language. ExpectCompletion then checks the optional Completion for its text, caret and selected
 * tail, and kAtEnd stands for a caret at the end of the typed text.
 */
#include "dict/modDict.h"

#include <gtest/gtest.h>

using namespace mero;

namespace {

// One row of a builder's list, as raw UTF-8. Words ignores sex.
struct Entry {
    const char* text;
    const char* sex;
    const char* lang;
};

// Entries go in through AddNameEntry in list order, which the "first in table order" case relies
// on. An empty lang leaves CurrentDictLang empty.
DictStore Names(std::initializer_list<Entry> entries, const char* lang = "") {
    DictStore d;
    for (const Entry& e : entries)
        AddNameEntry(d, QString::fromUtf8(e.text), e.sex, e.lang);
    d.CurrentDictLang = lang;
    return d;
}

DictStore Words(std::initializer_list<Entry> entries, const char* lang = "") {
    DictStore d;
    for (const Entry& e : entries)
        AddWordEntry(d, QString::fromUtf8(e.text), e.lang);
    d.CurrentDictLang = lang;
    return d;
}

// The tests that use the built-in word table depend on what it holds, for example "Zg" finding
// "zgłaszający" and "syn" being an exact word.
DictStore DefaultWordTable(const char* lang = "") {
    DictStore d;
    LoadDefaultWords(d);
    d.CurrentDictLang = lang;
    return d;
}

// What a box shows after a completion: its text, and the selected tail after the caret.
struct Shown {
    const char* text;
    int caret;
    const char* selected;
};

// Presence is asserted first, so nothing is read from an empty optional. For Janina with caret 4
// and selLength 2, mid(4, 2) is "na", and 4 + 2 equals the length 6.
void ExpectCompletion(const std::optional<Completion>& got, const std::optional<Shown>& want) {
    ASSERT_EQ(got.has_value(), want.has_value()) << (got ? got->text.toStdString() : std::string("nothing"));
    if (!got) return;
    EXPECT_EQ(got->text, QString::fromUtf8(want->text));
    EXPECT_EQ(got->caret, want->caret);
    EXPECT_EQ(got->text.mid(got->caret, got->selLength), QString::fromUtf8(want->selected));
    EXPECT_EQ(got->caret + got->selLength, got->text.size()); // the tail runs to the end
}

// -1 is never a real caret, so both loops turn it into text.size().
constexpr int kAtEnd = -1;

} // namespace

// LastSeparatorPos gives the index just after the last separator, or 0 when there is none. "Anna
// Ma" has its space at 4, so it gives 5. In "x y, z" the last separator is the space at 4, which
// gives 5, and in "end " it gives 4, the full length. Space, comma, semicolon, slash, '(',
// newline, CR and tab count as separators, while ')', '.' and '-' do not.
TEST(Completion, LastSeparatorPosition) {
    const struct {
        const char* text;
        int pos;
    } cases[] = {{"", 0},    {"Jan", 0}, {"Anna Ma", 5}, {"a,b", 2},    {"a;b", 2},
                 {"a/b", 2}, {"a(b", 2}, {"a\nb", 2},    {"a\rb", 2},   {"a\tb", 2},
                 {"a)b", 0}, {"a.b", 0}, {"a-b", 0},     {"x y, z", 5}, {"end ", 4}};
    for (const auto& c : cases)
        EXPECT_EQ(LastSeparatorPos(QString::fromUtf8(c.text)), c.pos) << c.text;
    // A position counts as a word start at 0 and right after a space. Position 6 lies past the end
    // of the five-character "ab cd" and is false.
    EXPECT_TRUE(IsWordStart("ab cd", 0));
    EXPECT_TRUE(IsWordStart("ab cd", 3));
    EXPECT_FALSE(IsWordStart("ab cd", 1));
    EXPECT_FALSE(IsWordStart("ab cd", 6));
}

// Only the case of the first typed letter is copied. An upper-case start capitalises the display
// text's first letter, and a lower-case start leaves the display text as it is, so "Zeuge" keeps
// its capital. A digit or empty input leaves it unchanged, and "OJ" changes only the first letter.
TEST(Completion, MatchInitialCase) {
    const struct {
        const char* display;
        const char* typed;
        const char* result;
    } cases[] = {{"chrzestny", "Ch", "Chrzestny"},
                 {"chrzestny", "ch", "chrzestny"},
                 {"Zeuge", "z", "Zeuge"},
                 {"żona", "Ż", "Żona"},
                 {"abc", "1", "abc"},
                 {"abc", "", "abc"},
                 {"ojciec chrzestny", "OJ", "Ojciec chrzestny"}};
    for (const auto& c : cases)
        EXPECT_EQ(MatchInitialCase(QString::fromUtf8(c.display), QString::fromUtf8(c.typed)),
                  QString::fromUtf8(c.result))
            << c.typed;
}

// A name is offered only when the caret is at the end, the last word after a separator is not
// empty, and no entry passing the filters equals that word ignoring case. The first passing entry
// in table order then replaces the word with its dictionary spelling. An entry passes when its sex
// is empty, the box's sex is empty, or the two are equal. A language filter works the same way,
// with an entry of empty language accepted under any current language. Letters with diacritics
// never fold to plain ones, in either direction.
TEST(Completion, Names) {
    const struct {
        const char* name;
        DictStore dict;
        const char* text;
        int caret;
        const char* sex;
        std::optional<Shown> shown;
    } cases[] = {
        {"exact match stops", Names({{"Jan", "", ""}, {"Janina", "", ""}}), "jan", kAtEnd, "", std::nullopt},
        {"longer prefix completes", Names({{"Jan", "", ""}, {"Janina", "", ""}}), "jani", kAtEnd, "",
         Shown{"Janina", 4, "na"}},
        {"dictionary spelling wins", Names({{"Janina", "", ""}}), "JANI", kAtEnd, "",
         Shown{"Janina", 4, "na"}},
        {"only the last word", Names({{"Anna", "", ""}, {"Maria", "", ""}}), "Anna Ma", kAtEnd, "",
         Shown{"Anna Maria", 7, "ria"}},
        {"after a comma", Names({{"Maria", "", ""}}), "Anna,ma", kAtEnd, "", Shown{"Anna,Maria", 7, "ria"}},
        {"after a parenthesis", Names({{"Maria", "", ""}}), "x(ma", kAtEnd, "", Shown{"x(Maria", 4, "ria"}},
        {"after a slash", Names({{"Maria", "", ""}}), "Ewa/ma", kAtEnd, "", Shown{"Ewa/Maria", 6, "ria"}},
        {"hyphen is not a separator", Names({{"Maria", "", ""}}), "Anna-ma", kAtEnd, "", std::nullopt},
        {"caret inside", Names({{"Janina", "", ""}}), "jani", 2, "", std::nullopt},
        {"nothing typed after a separator", Names({{"Janina", "", ""}}), "Anna ", kAtEnd, "", std::nullopt},
        {"empty table", Names({}), "jan", kAtEnd, "", std::nullopt},
        {"first in table order", Names({{"Józefa", "", ""}, {"Józef", "", ""}}), "jó", kAtEnd, "",
         Shown{"Józefa", 2, "zefa"}},
        {"sex filter skips", Names({{"Janina", "k", ""}, {"Janusz", "m", ""}}), "ja", kAtEnd, "m",
         Shown{"Janusz", 2, "nusz"}},
        {"any-sex entry passes", Names({{"Janina", "", ""}}), "ja", kAtEnd, "m", Shown{"Janina", 2, "nina"}},
        {"box of any sex takes both", Names({{"Janina", "k", ""}, {"Janusz", "m", ""}}), "ja", kAtEnd, "",
         Shown{"Janina", 2, "nina"}},
        {"exact match of the other sex does not stop", Names({{"Jan", "m", ""}, {"Janina", "k", ""}}), "jan",
         kAtEnd, "k", Shown{"Janina", 3, "ina"}},
        {"exact match of the same sex stops", Names({{"Jan", "m", ""}, {"Janusz", "m", ""}}), "jan", kAtEnd,
         "m", std::nullopt},
        {"language filter", Names({{"Joanna", "k", "pl"}, {"Joannes", "m", "la"}}, "la"), "joa", kAtEnd, "",
         Shown{"Joannes", 3, "nnes"}},
        {"any-language entry passes", Names({{"Joanna", "k", ""}, {"Joannes", "m", "la"}}, "pl"), "joa",
         kAtEnd, "", Shown{"Joanna", 3, "nna"}},
        {"exact match in another language does not stop",
         Names({{"Anna", "k", "de"}, {"Annamaria", "k", "pl"}}, "pl"), "anna", kAtEnd, "",
         Shown{"Annamaria", 4, "maria"}},
        {"diacritics are distinct letters", Names({{"Lucjan", "", ""}, {"Łukasz", "", ""}}), "łu", kAtEnd, "",
         Shown{"Łukasz", 2, "kasz"}},
        {"no folding the other way", Names({{"Łukasz", "", ""}}), "lu", kAtEnd, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        ExpectCompletion(
            CompleteNameText(c.dict, text, c.caret == kAtEnd ? int(text.size()) : c.caret, c.sex), c.shown);
    }
}

// Unlike names, a word keeps the case of the first typed letter and takes the rest from the
// dictionary. A phrase may match the last two typed words ("Ojciec ch") or complete from its first
// word ("Ma"). It must begin at a word start, so "xojciec ch" gets nothing. With the built-in
// table, "Matka ch" completes only the last word. An exact word stops completion ignoring case,
// and under "la" the language-less "patria" passes ahead of "pater" because it comes first in the
// table.
TEST(Completion, Words) {
    const struct {
        const char* name;
        DictStore dict;
        const char* text;
        int caret;
        std::optional<Shown> shown;
    } cases[] = {
        {"capital kept, rest from the dictionary", DefaultWordTable(), "Zg", kAtEnd,
         Shown{"Zgłaszający", 2, "łaszający"}},
        {"lower case stays", DefaultWordTable(), "zg", kAtEnd, Shown{"zgłaszający", 2, "łaszający"}},
        {"single word earlier than the phrase wins", DefaultWordTable(), "Matka ch", kAtEnd,
         Shown{"Matka chrzestny", 8, "rzestny"}},
        {"phrase over the last two words", Words({{"ojciec chrzestny", "", "pl"}}), "Ojciec ch", kAtEnd,
         Shown{"Ojciec chrzestny", 9, "rzestny"}},
        {"phrase after earlier text", Words({{"ojciec chrzestny", "", "pl"}}), "Jan, ojciec chrz", kAtEnd,
         Shown{"Jan, ojciec chrzestny", 16, "estny"}},
        {"phrase from its first word", Words({{"matka chrzestna", "", "pl"}}), "Ma", kAtEnd,
         Shown{"Matka chrzestna", 2, "tka chrzestna"}},
        {"phrase tail must start a word", Words({{"ojciec chrzestny", "", "pl"}}), "xojciec ch", kAtEnd,
         std::nullopt},
        {"phrase not matching the typed words", Words({{"ojciec chrzestny", "", "pl"}}), "matka ch", kAtEnd,
         std::nullopt},
        {"phrase fully typed", Words({{"z domu", "", "pl"}}), "z domu", kAtEnd, std::nullopt},
        {"exact word stops", DefaultWordTable(), "syn", kAtEnd, std::nullopt},
        {"exact word stops in any case", DefaultWordTable(), "Syn", kAtEnd, std::nullopt},
        {"word after separators", DefaultWordTable(), "Jan (świ", kAtEnd, Shown{"Jan (świadek", 8, "adek"}},
        {"caret inside", DefaultWordTable(), "zg", 1, std::nullopt},
        {"language filter skips other languages",
         Words({{"patron", "", "pl"}, {"patria", "", ""}, {"pater", "", "la"}}, "la"), "pat", kAtEnd,
         Shown{"patria", 3, "ria"}},
        {"language filter picks the language", Words({{"patron", "", "pl"}, {"pater", "", "la"}}, "la"),
         "pat", kAtEnd, Shown{"pater", 3, "er"}},
        {"word of another language never offered", Words({{"patron", "", "pl"}}, "la"), "pat", kAtEnd,
         std::nullopt},
        {"exact word of another language does not stop",
         Words({{"mat", "", "ru"}, {"matka", "", "pl"}}, "pl"), "mat", kAtEnd, Shown{"matka", 3, "ka"}},
        {"German capital stays for a lower-case start", DefaultWordTable("de"), "zeu", kAtEnd,
         Shown{"Zeuge", 3, "ge"}},
        {"empty table", Words({}), "zg", kAtEnd, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        ExpectCompletion(CompleteWordText(c.dict, text, c.caret == kAtEnd ? int(text.size()) : c.caret),
                         c.shown);
    }
}
