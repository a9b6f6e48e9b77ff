// The editor's steps on a copy of one table: the filters and the count, the swap, the removal
// with the line to select afterwards, adding without duplicates and changing.
#include "dict/DictEditing.h"

#include <gtest/gtest.h>

using namespace mero;

namespace {

// Builds a word entry whose key is the lower-cased text, with no sex and an optional language;
// Word("Ojciec") gets the key "ojciec".
DictEntry Word(const QString& text, const QString& lang = QString()) {
    return DictEntry{text, text.toLower(), QString(), lang};
}

// Same as Word but with a sex code, which only name entries carry; the key is still the
// lower-cased text.
DictEntry Name(const QString& text, const QString& sex, const QString& lang) {
    return DictEntry{text, text.toLower(), sex, lang};
}

// Copies the built-in word table out of a fresh DictStore, so each test edits its own list and
// never the defaults.
QList<DictEntry> DefaultWordTable() {
    DictStore d;
    LoadDefaultWords(d);
    return d.WordDict;
}

// Collects the text of each filtered line, the tab-separated form shown in the list.
QStringList Lines(const QList<DictListLine>& lines) {
    QStringList out;
    for (const DictListLine& l : lines)
        out << l.text;
    return out;
}

// Collects each line's index into the table it was filtered from, so a test can check which
// entries are shown, whatever their text.
QList<int> Indexes(const QList<DictListLine>& lines) {
    QList<int> out;
    for (const DictListLine& l : lines)
        out << l.index;
    return out;
}

QStringList Texts(const QList<DictEntry>& table) {
    QStringList out;
    for (const DictEntry& e : table)
        out << e.text;
    return out;
}

// Eight names that mix the languages pl, la, de and ru with no language, the sexes m and k with
// none, and Polish and German letters; the filter cases below refer to them by position 0 to 7.
const QList<DictEntry> kNames = {
    Name("Jan", "m", "pl"),       Name("Łucja", "k", "pl"),  Name("Żaneta", "k", ""),
    Name("Joannes", "m", "la"),   Name("Maria", "", ""),     Name("Jürgen", "m", "de"),
    Name("Ekaterina", "k", "ru"), Name("Janina", "k", "pl"),
};

} // namespace

// An empty filter shows every entry in table order as "text<TAB>language label". The count reads
// "N poz." when all entries are shown and "N z M" when some are hidden.
TEST(DictEditorList, DefaultWordsCountAndTextFilter) {
    const QList<DictEntry> words = DefaultWordTable();
    ASSERT_EQ(words.size(), 205);
    const QList<DictListLine> all = FilterDictEntries(words, false, {});
    EXPECT_EQ(all.size(), 205);
    EXPECT_EQ(DictCountText(int(all.size()), int(words.size())), "205 poz.");
    EXPECT_EQ(all.first().text, "zgłaszający\tpolski");

    // The text is trimmed and matched without regard to case anywhere in the entry, so "  OJCIEC "
    // finds both entries containing "ojciec", in table order.
    const QList<DictListLine> father = FilterDictEntries(words, false, {"  OJCIEC ", "", ""});
    EXPECT_EQ(Lines(father), QStringList({"ojciec chrzestny\tpolski", "ojciec\tpolski"}));
    EXPECT_EQ(DictCountText(int(father.size()), int(words.size())), "2 z 205");
    // Zero shown out of zero counts as all shown, so it reads "0 poz." and not "0 z 0".
    EXPECT_EQ(DictCountText(0, 0), "0 poz.");
}

TEST(DictEditorList, FiltersByTextLanguageAndSex) {
    const struct {
        const char* text;
        int lang; // index in "Wszystkie", "dowolny", "polski", "łacina", "niemiecki", "rosyjski"
        int sex;  // index in "Wszystkie", "męskie", "żeńskie", "dowolna"
        bool names;
        QList<int> shown;
    } cases[] = {
        {"", 0, 0, true, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"jan", 0, 0, true, {0, 7}},
        {"ŁUC", 0, 0, true, {1}},    // Polish capitals match the lower-case key
        {"żan", 0, 0, true, {2}},    // letters with diacritics are letters of their own
        {"zan", 0, 0, true, {}},     // no folding of diacritics
        {"ür", 0, 0, true, {5}},     //
        {"", 1, 0, true, {2, 4}},    // "dowolny": entries without a language only
        {"", 2, 0, true, {0, 1, 7}}, // polski
        {"", 3, 0, true, {3}},
        {"", 4, 0, true, {5}},
        {"", 5, 0, true, {6}},
        {"", 0, 1, true, {0, 3, 5}},                 // męskie
        {"", 0, 2, true, {1, 2, 6, 7}},              // żeńskie
        {"", 0, 3, true, {4}},                       // dowolna: entries without a sex only
        {"a", 2, 2, true, {1, 7}},                   // the three filters together
        {"", 0, 1, false, {0, 1, 2, 3, 4, 5, 6, 7}}, // words: the sex filter does not apply
    };
    for (const auto& c : cases) {
        // The combo indexes become filter codes: "" filters nothing, while "*" keeps only entries
        // whose field is empty, as the "dowolny" and "dowolna" cases show.
        const DictListFilter f{QString::fromUtf8(c.text), LangFilterFromIndex(c.lang),
                               SexFilterFromIndex(c.sex)};
        EXPECT_EQ(Indexes(FilterDictEntries(kNames, c.names, f)), c.shown)
            << c.text << " lang " << c.lang << " sex " << c.sex << " names " << c.names;
    }
    // Name lines get a third column with the sex label and word lines do not, even for the same
    // entry; an empty language or sex shows as "dowolny" or "dowolna".
    EXPECT_EQ(FilterDictEntries(kNames, true, {"Żan", "", ""}).first().text, "Żaneta\tdowolny\tżeńskie");
    EXPECT_EQ(FilterDictEntries(kNames, false, {"Żan", "", ""}).first().text, "Żaneta\tdowolny");
    EXPECT_EQ(FilterDictEntries(kNames, true, {"maria", "", ""}).first().text, "Maria\tdowolny\tdowolna");
}

// Twenty words with matches only at indexes 3 and 17. Moving the second shown line up swaps it
// with the first shown line across the hidden entries, not with entry 16.
TEST(DictEditorList, MovingWithAFilterSwapsTheTwoShownEntries) {
    QList<DictEntry> words;
    for (int i = 0; i < 20; ++i)
        words << Word(i == 3 || i == 17 ? QStringLiteral("świadek %1").arg(i)
                                        : QStringLiteral("słowo %1").arg(i));
    const QList<DictListLine> lines = FilterDictEntries(words, false, {"świad", "", ""});
    ASSERT_EQ(Indexes(lines), QList<int>({3, 17}));
    // The key travels with the text, so entry 3 ends up with key "świadek 17" and both neighbours
    // of 17 stay put.
    SwapDictEntries(words, lines[1].index, lines[0].index);
    EXPECT_EQ(words[3].text, "świadek 17");
    EXPECT_EQ(words[17].text, "świadek 3");
    EXPECT_EQ(words[3].key, "świadek 17");
    EXPECT_EQ(words[16].text, "słowo 16");
    EXPECT_EQ(words[18].text, "słowo 18");
}

// Each case gives the filter, the position in the shown list to remove, the texts left and the
// text expected to be selected afterwards.
TEST(DictEditorList, RemovingChoosesTheNextLineElseThePreviousOne) {
    const struct {
        const char* filter;
        int line;
        QStringList left;
        const char* selected; // entry to select afterwards, "" for none
    } cases[] = {
        {"", 0, {"b", "ca", "d", "ea"}, "b"},  {"", 2, {"a", "b", "d", "ea"}, "d"},
        {"", 4, {"a", "b", "ca", "d"}, "d"},   // the last line: the one before
        {"a", 1, {"a", "b", "d", "ea"}, "ea"}, // next shown line, its index lowered by one
        {"a", 2, {"a", "b", "ca", "d"}, "ca"}, // last shown line: the previous shown one
        {"ea", 0, {"a", "b", "ca", "d"}, ""},  // the only line
    };
    for (const auto& c : cases) {
        QList<DictEntry> words = {Word("a"), Word("b"), Word("ca"), Word("d"), Word("ea")};
        const QList<DictListLine> lines = FilterDictEntries(words, false, {c.filter, "", ""});
        const int next = RemoveShownEntry(words, lines, c.line);
        EXPECT_EQ(Texts(words), c.left) << c.filter << " " << c.line;
        EXPECT_EQ(next < 0 ? QString() : words.at(next).text, c.selected) << c.filter << " " << c.line;
    }
}

TEST(DictEditorList, AddingNeverMakesASecondEntryWithTheSameKeyAndLanguage) {
    const struct {
        bool names;
        const char* word;
        const char* lang;
        const char* sex;
        int index;
        int size;
        DictEntry result;
    } cases[] = {
        // 'jan' (polski, dowolna) takes the spelling and the sex.
        {true, "Jan", "pl", "m", 1, 3, Name("Jan", "m", "pl")},
        // Another language is another entry.
        {true, "Jan", "la", "m", 3, 4, Name("Jan", "m", "la")},
        {true, "JAN", "", "", 2, 3, Name("JAN", "", "")},
        {true, "Łukasz", "pl", "m", 3, 4, Name("Łukasz", "m", "pl")},
        // Words keep no sex.
        {false, "Świadek", "pl", "m", 0, 3, DictEntry{"Świadek", "świadek", "", "pl"}},
        {false, "świadek", "la", "k", 3, 4, Word("świadek", "la")},
    };
    for (const auto& c : cases) {
        // The name table holds "jan" twice, as pl with no sex and with no language as m. Adding
        // "Jan" pl m matches key and language at index 1, taking the new spelling and sex, and the
        // size stays 3. "JAN" with no language replaces index 2, including its sex. A new key or
        // language is appended.
        QList<DictEntry> table =
            c.names ? QList<DictEntry>{Name("Anna", "k", "pl"), Name("jan", "", "pl"), Name("jan", "m", "")}
                    : QList<DictEntry>{Word("świadek", "pl"), Word("żona", "pl"), Word("uxor", "la")};
        // AddDictEntry returns the index of the entry it overwrote or appended; for words the
        // typed sex is dropped.
        const int index = AddDictEntry(table, c.names, QString::fromUtf8(c.word), c.lang, c.sex);
        EXPECT_EQ(index, c.index) << c.word << " " << c.lang;
        EXPECT_EQ(table.size(), c.size) << c.word << " " << c.lang;
        EXPECT_EQ(table.at(index), c.result) << c.word << " " << c.lang;
    }
}

// ChangeDictEntry rewrites the entry at the index and recomputes the key from the new text; for
// words the sex is dropped, and an exact duplicate of another entry is allowed.
TEST(DictEditorList, ChangingOverwritesTheEntryWithoutADuplicateCheck) {
    QList<DictEntry> names = {Name("Anna", "k", "pl"), Name("Jan", "m", "pl")};
    ChangeDictEntry(names, 0, true, "Jan", "pl", "m");
    EXPECT_EQ(names, QList<DictEntry>({Name("Jan", "m", "pl"), Name("Jan", "m", "pl")}));
    QList<DictEntry> words = {Word("żona", "pl")};
    ChangeDictEntry(words, 0, false, "Uxor", "la", "k");
    EXPECT_EQ(words, QList<DictEntry>({DictEntry{"Uxor", "uxor", "", "la"}}));
}

// CleanDictWord trims the text and turns TAB, CR and LF each into one space, so "a\r\nb" becomes
// "a  b"; input of white space only, a no-break space included, becomes empty.
TEST(DictEditorList, TypedWordsAreCleanedForTheFile) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"  ojciec chrzestny  ", "ojciec chrzestny"},
        {"Jan\tm\tpl", "Jan m pl"}, // a TAB would split the file's line
        {"a\r\nb", "a  b"},
        {"\t", ""},
        {"   ", ""},
        {"\u00a0", ""},
        {"Żółć", "Żółć"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanDictWord(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
}

// In the filter combos index 0 means no filter and "*" means "only without a value"; sex edit
// indexes 0 to 2 round-trip through their codes, and an unknown code such as "x" maps to edit
// index 2.
TEST(DictEditorList, ListIndexesOfTheFilterAndEditLists) {
    EXPECT_EQ(QStringList({LangFilterFromIndex(0), LangFilterFromIndex(1), LangFilterFromIndex(2),
                           LangFilterFromIndex(3), LangFilterFromIndex(4), LangFilterFromIndex(5)}),
              QStringList({"", "*", "pl", "la", "de", "ru"}));
    EXPECT_EQ(QStringList({SexFilterFromIndex(0), SexFilterFromIndex(1), SexFilterFromIndex(2),
                           SexFilterFromIndex(3)}),
              QStringList({"", "m", "k", "*"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(EditIndexFromSexCode(SexCodeFromEditIndex(i)), i);
    EXPECT_EQ(EditIndexFromSexCode("x"), 2);
}
