/*
 * Tests the dictionary module apart from the editor: how language and sex codes are normalized
 * from the forms a user or file may give, the built-in word table, adding entries, writing
 * "slownik.txt" and reading it back leniently, the failures of load and save, and the remembered
 * completion language. File tests run inside a test::TempProgramFolder, so a relative
 * "slownik.txt" and an empty save path resolve to that folder. Loaded writes given bytes there and
 * returns the tables LoadDictionariesFromFile made of them. Settings are written and read through
 * WriteDictSetting and ReadDictSetting.
 */
#include "TestEnv.h"
#include "dict/DictSettings.h"
#include "dict/modDict.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

using namespace mero;

namespace mero {
// Lets gtest print an entry as text|sex|lang when an equality check fails; the key is not printed.
void PrintTo(const DictEntry& e, std::ostream* os) {
    *os << e.text.toStdString() << '|' << e.sex.toStdString() << '|' << e.lang.toStdString();
}
} // namespace mero

namespace {

QStringList Texts(const QList<DictEntry>& table) {
    QStringList out;
    for (const DictEntry& e : table)
        out << e.text;
    return out;
}

// The folder lives only for this call; a load that reports false fails the calling test, and only
// the tables are returned.
DictStore Loaded(const QByteArray& content) {
    test::TempProgramFolder folder;
    test::WriteAll("slownik.txt", content);
    DictStore d;
    EXPECT_TRUE(LoadDictionariesFromFile(d, "slownik.txt"));
    return d;
}

} // namespace

// NormalizeLang takes codes, Polish names with or without diacritics and short forms, trimmed and
// in any case. "*", blanks and anything unlisted, such as "angielski" or "p l", give "" for any
// language.
TEST(DictCodes, NormalizeLanguageAndSexByTheirTables) {
    const struct {
        const char* input;
        const char* lang;
    } langs[] = {{"pl", "pl"},     {" POLSKI ", "pl"}, {"pol", "pl"},       {"la", "la"},
                 {"Łacina", "la"}, {"lacina", "la"},   {"lat", "la"},       {"de", "de"},
                 {"ger", "de"},    {"niem", "de"},     {"Niemiecki", "de"}, {"ru", "ru"},
                 {"ros", "ru"},    {"rus", "ru"},      {"rosyjski", "ru"},  {"*", ""},
                 {"", ""},         {"angielski", ""},  {"p l", ""}};
    for (const auto& c : langs)
        EXPECT_EQ(NormalizeLang(QString::fromUtf8(c.input)), c.lang) << c.input;

    // NormalizeSex works the same way; "f" also maps to "k", and "*", "x" and "" give "".
    const struct {
        const char* input;
        const char* sex;
    } sexes[] = {{"m", "m"}, {"M", "m"}, {"męskie", "m"},  {"meskie", "m"},  {"Mężczyzna", "m"},
                 {"k", "k"}, {"f", "k"}, {"żeńskie", "k"}, {"zenskie", "k"}, {" kobieta ", "k"},
                 {"*", ""},  {"x", ""},  {"", ""}};
    for (const auto& c : sexes)
        EXPECT_EQ(NormalizeSex(QString::fromUtf8(c.input)), c.sex) << c.input;
}

// The language list puts "any" with the empty code at index 0. An unknown code maps to index 0,
// and an index outside 0 to 4 gives the empty code.
TEST(DictCodes, LabelsAndListIndexes) {
    EXPECT_EQ(LangLabels(), QStringList({"dowolny", "polski", "łacina", "niemiecki", "rosyjski"}));
    const QStringList codes = {"", "pl", "la", "de", "ru"};
    for (int i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(LangCodeFromIndex(i), codes[i]);
        EXPECT_EQ(LangIndexFromCode(codes[i]), i);
        EXPECT_EQ(LangLabel(codes[i]), LangLabels()[i]);
    }
    EXPECT_EQ(LangIndexFromCode("xx"), 0);
    EXPECT_EQ(LangCodeFromIndex(-1), "");
    EXPECT_EQ(LangCodeFromIndex(5), "");
    EXPECT_EQ(SexLabel("m"), "męskie");
    EXPECT_EQ(SexLabel("k"), "żeńskie");
    EXPECT_EQ(SexLabel(""), "dowolna");
}

// The marks fix the block boundaries: 0 to 62 pl, 63 to 116 la, 117 to 164 de and 165 to 204 ru.
TEST(DictDefaults, TwoHundredFiveWordsInFourBlocksInOrder) {
    DictStore d;
    LoadDefaultWords(d);
    ASSERT_EQ(d.WordCount(), 205);
    const struct {
        int index;
        const char* text;
        const char* lang;
    } marks[] = {{0, "zgłaszający", "pl"},  {8, "ojciec chrzestny", "pl"}, {61, "martwo urodzone", "pl"},
                 {62, "z domu", "pl"},      {63, "patrinus", "la"},        {116, "olim", "la"},
                 {117, "Zeuge", "de"},      {148, "Großvater", "de"},      {164, "weiland", "de"},
                 {165, "swidietiel", "ru"}, {175, "akuszerka", "ru"},      {204, "niezakonnyj", "ru"}};
    for (const auto& m : marks) {
        EXPECT_EQ(d.WordDict[m.index].text, QString::fromUtf8(m.text)) << m.index;
        EXPECT_EQ(d.WordDict[m.index].lang, m.lang) << m.index;
    }
    int perLang[5] = {};
    for (const DictEntry& e : d.WordDict) {
        // Counted by list index; the four language counts sum to 205, so no entry lands in bucket
        // 0, the one without a language.
        ++perLang[LangIndexFromCode(e.lang)];
        EXPECT_EQ(e.key, e.text.toLower());
        EXPECT_EQ(e.sex, "");
    }
    EXPECT_EQ(perLang[1], 63);
    EXPECT_EQ(perLang[2], 54);
    EXPECT_EQ(perLang[3], 48);
    EXPECT_EQ(perLang[4], 40);
    // Reloading replaces instead of appending.
    LoadDefaultWords(d);
    EXPECT_EQ(d.WordCount(), 205);
}

// Adding trims the text, normalizes "POL" to pl, and skips text that is blank or empty. Names get
// "męskie" as m and "*" as no language, and a second "Jan" is kept because only the language
// differs.
TEST(DictEntries, AddTrimsSpacesNormalizesAndKeepsDuplicates) {
    DictStore d;
    AddWordEntry(d, "  Ojciec Chrzestny ", "POL");
    AddWordEntry(d, "   ", "pl");
    AddWordEntry(d, "", "pl");
    AddNameEntry(d, " Jan", "męskie", "*");
    AddNameEntry(d, "Jan", "m", "pl");
    ASSERT_EQ(d.WordCount(), 1);
    EXPECT_EQ(d.WordDict[0], (DictEntry{"Ojciec Chrzestny", "ojciec chrzestny", "", "pl"}));
    ASSERT_EQ(d.NameCount(), 2);
    EXPECT_EQ(d.NameDict[0], (DictEntry{"Jan", "jan", "m", ""}));
    EXPECT_EQ(d.NameDict[1], (DictEntry{"Jan", "jan", "m", "pl"}));
    ClearWords(d);
    ClearNames(d);
    EXPECT_EQ(d.WordCount() + d.NameCount(), 0);
}

// An empty path saves to "slownik.txt" in the program folder. The bytes are compared whole: CRLF
// line ends, "#" comment lines, the words section, then the names section, and an empty language
// or sex written as "*".
TEST(DictFile, WrittenByteForByte) {
    test::TempProgramFolder folder;
    DictStore d;
    AddWordEntry(d, "ojciec chrzestny", "pl");
    AddWordEntry(d, "Zeuge", "");
    AddNameEntry(d, "Jan", "m", "pl");
    AddNameEntry(d, "Łucja", "", "");
    // An entry made blank in the editor is not written.
    d.NameDict.append(DictEntry{"  ", "  ", "", ""});
    ASSERT_TRUE(SaveDictionariesToFile(d, ""));
    const QByteArray expected = "# S\xc5\x82ownik autouzupe\xc5\x82niania MERO 2.0 (kodowanie UTF-8)\r\n"
                                "# J\xc4\x99zyki: * (dowolny), pl (polski), la (\xc5\x82"
                                "acina), de (niemiecki), "
                                "ru (rosyjski)\r\n"
                                "# P\xc5\x82"
                                "e\xc4\x87 (dla imion): m (m\xc4\x99skie), k (\xc5\xbc"
                                "e\xc5\x84skie), * (dowolna)\r\n"
                                "\r\n"
                                "[SLOWA]\r\n"
                                "ojciec chrzestny\tpl\r\n"
                                "Zeuge\t*\r\n"
                                "\r\n"
                                "[IMIONA]\r\n"
                                "Jan\tm\tpl\r\n"
                                "\xc5\x81ucja\t*\t*\r\n";
    EXPECT_EQ(test::ReadAll(folder.file("slownik.txt")), expected);

    // "*" reads back as any.
    DictStore back;
    // Read back, the words match exactly, the blank name is gone and "Łucja" returns with empty
    // sex and language.
    ASSERT_TRUE(LoadDictionariesFromFile(back, "slownik.txt"));
    EXPECT_EQ(back.WordDict, d.WordDict);
    ASSERT_EQ(back.NameCount(), 2);
    EXPECT_EQ(back.NameDict[1], (DictEntry{"Łucja", "łucja", "", ""}));

    // Saved through the safe save: a second save keeps the first one as a backup.
    AddWordEntry(d, "syn", "pl");
    ASSERT_TRUE(SaveDictionariesToFile(d, ""));
    EXPECT_EQ(test::ReadAll(folder.file("Kopia/slownik.txt")), expected);
}

// The built-in tables, saved to an explicit path and reloaded, come back entry for entry, keys
// included.
TEST(DictFile, DefaultTablesSurviveARoundTrip) {
    test::TempProgramFolder folder;
    DictStore d;
    LoadDefaultWords(d);
    LoadDefaultNames(d);
    ASSERT_TRUE(SaveDictionariesToFile(d, folder.file("copy.txt")));
    DictStore back;
    ASSERT_TRUE(LoadDictionariesFromFile(back, folder.file("copy.txt")));
    EXPECT_EQ(back.WordDict, d.WordDict);
    EXPECT_EQ(back.NameDict, d.NameDict);
}

// A table whose section is missing, or present without entries, falls back to its defaults.
// Headers match in any case and "SŁOWA" is accepted. Lines before any header, or under an unknown
// one, are words. "#" and ";" lines, blank lines and surrounding spaces are skipped, a lone CR
// ends a line, a leading byte-order mark is skipped, and a words section after the names is still
// read.
TEST(DictFile, ReadLeniently) {
    const struct {
        const char* name;
        QByteArray content;
        QStringList words; // empty: the default words
        QStringList names; // empty: the default names
    } cases[] = {
        {"only names: default words", "[IMIONA]\r\nJan\tm\tpl\r\nAnna\tk\r\n", {}, {"Jan", "Anna"}},
        {"lower-case header", "[imiona]\nJan\tm\tpl\n", {}, {"Jan"}},
        {"SŁOWA with Polish letter", "[SŁOWA]\r\nkum\tpl\r\n[IMIONA]\r\nJan\r\n", {"kum"}, {"Jan"}},
        {"lines before a section are words", "ojciec\n[IMIONA]\nJan\n", {"ojciec"}, {"Jan"}},
        {"unknown section counts as words", "[INNE]\nsyn\tpl\n[IMIONA]\nJan\n", {"syn"}, {"Jan"}},
        {"comments, blanks and spaces",
         "# x\n; y\n\n   [SLOWA]   \n  brat \tpl\n#z\n[IMIONA]\n Jan \tm\n",
         {"brat"},
         {"Jan"}},
        {"lone CR ends lines", "[SLOWA]\rsyn\r[IMIONA]\rJan\r", {"syn"}, {"Jan"}},
        {"byte-order mark", "\xef\xbb\xbf[SLOWA]\nsyn\n[IMIONA]\nJan\n", {"syn"}, {"Jan"}},
        {"empty word section: default words", "[SLOWA]\n\n[IMIONA]\nJan\n", {}, {"Jan"}},
        {"no names section: default names", "[SLOWA]\nsyn\n", {"syn"}, {}},
        {"names section without names: default names", "[SLOWA]\nsyn\n[IMIONA]\n# none\n", {"syn"}, {}},
        {"a later words section after names", "[IMIONA]\nJan\n[SLOWA]\nsyn\n", {"syn"}, {"Jan"}},
    };
    DictStore defaults;
    LoadDefaultWords(defaults);
    LoadDefaultNames(defaults);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DictStore d = Loaded(c.content);
        EXPECT_EQ(Texts(d.WordDict), c.words.isEmpty() ? Texts(defaults.WordDict) : c.words);
        EXPECT_EQ(Texts(d.NameDict), c.names.isEmpty() ? Texts(defaults.NameDict) : c.names);
    }
}

// An unknown language ("łac") becomes "", a third field on a word line is ignored, and missing
// fields are empty. A name's "*" sex reads as empty while its language is still taken.
TEST(DictFile, FieldsAndMissingFields) {
    const DictStore d =
        Loaded("[SLOWA]\npater\tłac\nfilius\tla\textra\nsyn\n[IMIONA]\nJan\tm\tpl\nAnna\tk\nEwa\n"
               "Maria\t*\tla\n");
    ASSERT_EQ(d.WordCount(), 3);
    EXPECT_EQ(d.WordDict[0].lang, "");
    EXPECT_EQ(d.WordDict[1].lang, "la");
    EXPECT_EQ(d.WordDict[2].lang, "");
    ASSERT_EQ(d.NameCount(), 4);
    EXPECT_EQ(d.NameDict[0], (DictEntry{"Jan", "jan", "m", "pl"}));
    EXPECT_EQ(d.NameDict[1], (DictEntry{"Anna", "anna", "k", ""}));
    EXPECT_EQ(d.NameDict[2], (DictEntry{"Ewa", "ewa", "", ""}));
    EXPECT_EQ(d.NameDict[3], (DictEntry{"Maria", "maria", "", "la"}));
}

// A file of white space only makes the load return false and leave the tables already loaded
// untouched.
TEST(DictFile, BlankFileGivesFalseAndLeavesTablesAlone) {
    test::TempProgramFolder folder;
    DictStore d;
    AddWordEntry(d, "syn", "pl");
    AddNameEntry(d, "Jan", "m", "pl");
    test::WriteAll("slownik.txt", " \r\n\t\r\n");
    EXPECT_FALSE(LoadDictionariesFromFile(d, "slownik.txt"));
    EXPECT_EQ(Texts(d.WordDict), QStringList({"syn"}));
    EXPECT_EQ(Texts(d.NameDict), QStringList({"Jan"}));
}

// A folder stands where the file should be, so opening it for reading fails; the load returns
// false and writes an error line to "mero_http.log".
TEST(DictFile, UnreadableFileLogsAndGivesFalse) {
    test::TempProgramFolder folder;
    QDir().mkdir("slownik.txt");
    DictStore d;
    EXPECT_FALSE(LoadDictionariesFromFile(d, "slownik.txt"));
    EXPECT_TRUE(test::ReadAll("mero_http.log").contains("  LoadDictionariesFromFile error: "));
}

// Saving into the missing folder "brak" fails. A folder made read-only makes the save fail too,
// leaving the old content. Write permission is restored at the end.
TEST(DictFile, FailedSaveGivesFalseAndKeepsTheOldFile) {
    test::TempProgramFolder folder;
    DictStore d;
    AddWordEntry(d, "syn", "pl");
    EXPECT_FALSE(SaveDictionariesToFile(d, folder.file("brak/slownik.txt")));
    QDir().mkdir("ro");
    test::WriteAll("ro/slownik.txt", "stary");
    QFile::setPermissions("ro", QFile::ReadOwner | QFile::ExeOwner);
    const bool writable = QFile(folder.file("ro/x")).open(QIODevice::WriteOnly); // root ignores modes
    if (!writable) {
        EXPECT_FALSE(SaveDictionariesToFile(d, folder.file("ro/slownik.txt")));
        EXPECT_EQ(test::ReadAll("ro/slownik.txt"), "stary");
    }
    QFile::setPermissions("ro", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// LoadDictionaries normalizes the stored "Łacina" to la. Without a file it loads the defaults: 205
// words and at least 1500 names.
TEST(DictLoad, StartUpTakesTheFileOrTheDefaultsAndTheLanguageSetting) {
    test::TempProgramFolder folder;
    WriteDictSetting("Settings", "DictLang", "Łacina");
    DictStore d;
    LoadDictionaries(d);
    EXPECT_EQ(d.CurrentDictLang, "la");
    EXPECT_EQ(d.WordCount(), 205);
    EXPECT_GE(d.NameCount(), 1500);

    // With a file, both tables come from it, and the setting "*" gives the empty code for any
    // language.
    test::WriteAll("slownik.txt", "[SLOWA]\nsyn\tpl\n[IMIONA]\nJan\tm\tpl\n");
    WriteDictSetting("Settings", "DictLang", "*");
    LoadDictionaries(d);
    EXPECT_EQ(d.CurrentDictLang, "");
    EXPECT_EQ(Texts(d.WordDict), QStringList({"syn"}));
    EXPECT_EQ(Texts(d.NameDict), QStringList({"Jan"}));

    // An empty file gives both defaults.
    test::WriteAll("slownik.txt", "");
    LoadDictionaries(d);
    EXPECT_EQ(d.WordCount(), 205);
    EXPECT_GE(d.NameCount(), 1500);
}

// SetDictLang normalizes the language and stores it globally and under "JednostkiJezyk" for the
// unit. An empty unit changes only the global setting, so the unit's "de" survives.
TEST(DictLang, RememberedGloballyAndPerUnit) {
    DictStore d;
    SetDictLang(d, "niemiecki", "AP1_12_3_45");
    EXPECT_EQ(d.CurrentDictLang, "de");
    EXPECT_EQ(ReadDictSetting("Settings", "DictLang", "?"), "de");
    EXPECT_EQ(ReadDictSetting("JednostkiJezyk", "AP1_12_3_45", "?"), "de");

    SetDictLang(d, "", "");
    EXPECT_EQ(d.CurrentDictLang, "");
    EXPECT_EQ(ReadDictSetting("Settings", "DictLang", "?"), "");
    EXPECT_EQ(ReadDictSetting("JednostkiJezyk", "AP1_12_3_45", "?"), "de");

    // LoadUnitDictLang takes a unit's remembered language; an unknown or empty unit leaves the
    // current one as it was.
    LoadUnitDictLang(d, "AP1_12_3_45");
    EXPECT_EQ(d.CurrentDictLang, "de");
    d.CurrentDictLang = "ru";
    LoadUnitDictLang(d, "nieznana");
    EXPECT_EQ(d.CurrentDictLang, "ru");
    LoadUnitDictLang(d, "");
    EXPECT_EQ(d.CurrentDictLang, "ru");
    // A unit remembered with "any" language takes it.
    SetDictLang(d, "dowolny", "AP2_1_1_1");
    d.CurrentDictLang = "pl";
    LoadUnitDictLang(d, "AP2_1_1_1");
    EXPECT_EQ(d.CurrentDictLang, "");
}

// Reading and writing agree on what is blank: a word of white space other than blanks is
// neither read nor lost by a save, and what was read comes back after a save.
TEST(DictFile, WhiteSpaceOnlyWordsAreNeitherReadNorLostBySaving) {
    // Words made only of white space other than plain blanks are skipped, like blank words. A word
    // that merely begins with a vertical tab is kept as it is, not trimmed, and a save followed by
    // a load gives the same tables.
    test::TempProgramFolder folder;
    const QByteArray content = "[SLOWA]\r\n"
                               "\v\tpl\r\n"
                               "\xC2\xA0\t*\r\n"
                               " \xC2\xA0 \t*\r\n"
                               "chrzest\tpl\r\n"
                               "\vsyn\tpl\r\n"
                               "[IMIONA]\r\n"
                               "\xE2\x80\x83\tm\tpl\r\n"
                               "Jan\tm\tpl\r\n";
    test::WriteAll("slownik.txt", content);
    DictStore d;
    ASSERT_TRUE(LoadDictionariesFromFile(d, "slownik.txt"));
    EXPECT_EQ(Texts(d.WordDict), (QStringList{"chrzest", "\vsyn"}));
    EXPECT_EQ(Texts(d.NameDict), (QStringList{"Jan"}));
    ASSERT_TRUE(SaveDictionariesToFile(d, "slownik.txt"));
    DictStore back;
    ASSERT_TRUE(LoadDictionariesFromFile(back, "slownik.txt"));
    EXPECT_EQ(Texts(back.WordDict), Texts(d.WordDict));
    EXPECT_EQ(Texts(back.NameDict), Texts(d.NameDict));
}
