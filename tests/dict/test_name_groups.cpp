// The name groups: which Polish name a written form stands for, the completion list with its
// hints, the user's groups in the dictionary file, and `mero-tool names`.
#include "TestEnv.h"
#include "dict/NameGroups.h"
#include "dict/modDict.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace mero;

namespace {

// Collects each suggestion's label in list order, so a test can ask whether a label is present
// without matching the form, language and Polish name as well.
QStringList Labels(const QList<NameSuggestion>& list) {
    QStringList out;
    for (const NameSuggestion& s : list)
        out << s.label;
    return out;
}

} // namespace

// Each row asks PolishFormsOf for one written form and the sex of the box. The last rows show the
// sex at work: "Maria" with "m" finds no group, while an empty sex accepts it. An unknown form
// gives an empty string rather than an error.
TEST(NameGroups, FormsGiveTheirPolishName) {
    const auto index = NameGroupsOf(DictStore());
    const struct {
        const char* form;
        const char* sex;
        const char* polish;
    } cases[] = {
        // Polish forms stand for themselves, old spellings for the name.
        {"Jan", "m", "Jan"},
        {"Maryanna", "k", "Marianna"},
        {"Juljan", "m", "Julian"},
        // Latin: nominatives, genitives (also of the third and first declension), other cases.
        {"Joannes", "m", "Jan"},
        {"Joannis", "m", "Jan"},
        {"Joannem", "m", "Jan"},
        {"Adalberti", "m", "Wojciech"},
        {"Thomae", "m", "Tomasz"},
        {"Brunonis", "m", "Brunon"},
        {"Felicis", "m", "Feliks"},
        {"Alexandri", "m", "Aleksander"},
        {"Hedwigis", "k", "Jadwiga"},
        {"Catharinae", "k", "Katarzyna"},
        {"Agnetis", "k", "Agnieszka / Jagna"},
        // German.
        {"Johann", "m", "Jan"},
        {"Hedwig", "k", "Jadwiga"},
        // Russian in Latin letters as indexers write it, and in Cyrillic with and without the
        // hard sign and the old letters.
        {"Iosif", "m", "Józef"},
        {"Iwan", "m", "Jan"},
        {"Michaił", "m", "Michał"},
        {"Stanisław", "m", "Stanisław"},
        {"Jekatierina", "k", "Katarzyna"},
        {"Іосифъ", "m", "Józef"},
        {"Иосифъ", "m", "Józef"},
        {"Иосиф", "m", "Józef"},
        {"иосифъ", "m", "Józef"},
        {"Войцехъ", "m", "Wojciech"},
        {"Войцех", "m", "Wojciech"},
        {"Ѳома", "m", "Tomasz"},
        {"Фома", "m", "Tomasz"},
        {"Ядвига", "k", "Jadwiga"},
        // Forms of two names: both, the more usual reading first.
        {"Albertus", "m", "Wojciech / Albert"},
        {"Albert", "m", "Wojciech / Albert"},
        {"Adalbert", "m", "Wojciech"},
        // The sex of the box decides; unknown forms have no group.
        {"Maria", "k", "Maria"},
        {"Maria", "m", ""},
        {"Maria", "", "Maria"},
        {"Xyzzy", "", ""},
    };
    // One loop covers every row, so the form and sex are streamed into the failure message to name
    // the row that failed.
    for (const auto& c : cases)
        EXPECT_EQ(index->PolishFormsOf(QString::fromUtf8(c.form), QString::fromUtf8(c.sex)),
                  QString::fromUtf8(c.polish))
            << c.form << " " << c.sex;
}

// Checks every built-in group by the language and note of its forms. "la" marks Latin. "ru" with
// an empty note and no Cyrillic text marks the Russian name written in Latin letters. "ru" with
// the note "cyrylica" and Cyrillic text marks the Cyrillic spelling.
TEST(NameGroups, EveryBuiltInGroupHasLatinRussianAndCyrillicForms) {
    const QList<NameGroup>& groups = BuiltInNameGroups();
    // At least 400 groups must be built in, whatever the per-group checks find.
    EXPECT_GE(groups.size(), 400);
    for (const NameGroup& g : groups) {
        bool latin = false, genitive = false, russian = false, cyrillic = false;
        for (const NameForm& f : g.forms) {
            latin |= f.lang == u"la";
            // A Latin form counts as the genitive when its note contains "dopełniacz".
            genitive |= f.lang == u"la" && f.note.contains(u"dopełniacz");
            russian |= f.lang == u"ru" && f.note.isEmpty() && !IsCyrillic(f.text);
            cyrillic |= f.lang == u"ru" && f.note == u"cyrylica" && IsCyrillic(f.text);
        }
        // Each group must have a non-empty Polish form and a sex of exactly "m" or "k". The Polish
        // form is printed on failure to name the group.
        EXPECT_FALSE(g.PolishForm().isEmpty());
        EXPECT_TRUE(g.sex == u"m" || g.sex == u"k") << g.PolishForm().toStdString();
        EXPECT_TRUE(latin && russian && cyrillic) << g.PolishForm().toStdString();
        // A name that is not declined says so with "="; all others carry a genitive.
        if (!genitive) {
            // A group with no genitive passes only if one of its Latin forms is in this list of
            // undeclined names, e.g. "Abraham" or "Elisabeth".
            bool undeclined = false;
            for (const NameForm& f : g.forms)
                undeclined |= f.lang == u"la" && QStringList({"Abraham", "Isaac", "Benjamin", "Josaphat",
                                                              "Ephraim", "Abel", "Noemi", "Elisabeth"})
                                                     .contains(f.text);
            EXPECT_TRUE(undeclined) << g.PolishForm().toStdString();
        }
    }
}

// Both Cyrillic functions drop a final hard sign, as in "Объ" giving "Ob" and "Об". Old letters
// are replaced in both outputs, as in "Ѳеодоръ" giving "Fieodor" and "Феодор". "Марья" has no old
// letter and keeps its modern spelling.
TEST(NameGroups, DerivedSpellings) {
    const struct {
        const char* in;
        const char* latin;
        const char* modern;
    } cyr[] = {{"Войцехъ", "Wojcech", "Войцех"},
               {"Іосифъ", "Iosif", "Иосиф"},
               {"Станиславъ", "Stanisław", "Станислав"},
               {"Людвикъ", "Ludwik", "Людвик"},
               {"Яковъ", "Jakow", "Яков"},
               {"Алексѣй", "Aleksiej", "Алексей"},
               {"Марья", "Marja", "Марья"},
               {"Францишекъ", "Francyszek", "Францишек"},
               {"Ѳеодоръ", "Fieodor", "Феодор"},
               {"Объ", "Ob", "Об"}};
    for (const auto& c : cyr) {
        EXPECT_EQ(CyrillicToLatin(QString::fromUtf8(c.in)), QString::fromUtf8(c.latin)) << c.in;
        EXPECT_EQ(ModernCyrillic(QString::fromUtf8(c.in)), QString::fromUtf8(c.modern)) << c.in;
    }
    const struct {
        const char* nom;
        const char* gen;
        const char* dat;
        const char* acc;
    } latin[] = {{"Joannes", "Joannis", "Joanni", "Joannem"},
                 {"Petrus", "Petri", "Petro", "Petrum"},
                 {"Ignatius", "Ignatii", "Ignatio", "Ignatium"},
                 {"Maria", "Mariae", "Mariae", "Mariam"},
                 {"Thomas", "Thomae", "Thomae", "Thomam"},
                 {"Bruno", "Brunonis", "Brunoni", "Brunonem"},
                 {"Felix", "Felicis", "Felici", "Felicem"},
                 {"Michael", "Michaelis", "Michaeli", "Michaelem"},
                 {"Hedwigis", "Hedwigis", "Hedwigi", "Hedwigem"},
                 {"Maria Anna", "Mariae Annae", "Mariae Annae", "Mariam Annam"}};
    // The dative and accusative are built from the nominative and the genitive that LatinGenitive
    // returns, so a wrong genitive can show in all three columns. For example, "Bruno" gives
    // "Brunonis", "Brunoni" and "Brunonem". "Maria Anna" is declined word by word.
    for (const auto& c : latin) {
        const QString nom = QString::fromUtf8(c.nom);
        const QString gen = LatinGenitive(nom);
        EXPECT_EQ(gen, QString::fromUtf8(c.gen)) << c.nom;
        EXPECT_EQ(LatinDative(nom, gen), QString::fromUtf8(c.dat)) << c.nom;
        EXPECT_EQ(LatinAccusative(nom, gen), QString::fromUtf8(c.acc)) << c.nom;
    }
}

// The number passed to SuggestNames is the caret position in the text, and only the word that ends
// at the caret is matched. With the store's default language, the Latin "Adalbertus" comes first
// with the hint "→ Wojciech", and the German "Adalbert" is still listed.
TEST(NameGroups, SuggestionsPutTheListLanguageFirstWithThePolishFormAsHint) {
    DictStore d;
    const QList<NameSuggestion> any = SuggestNames(d, QStringLiteral("Adalb"), 5, QStringLiteral("m"));
    ASSERT_FALSE(any.isEmpty());
    EXPECT_EQ(any[0], (NameSuggestion{"Adalbertus", "la", "Wojciech", "Adalbertus → Wojciech"}));
    EXPECT_TRUE(Labels(any).contains("Adalbert → Wojciech"));

    // Setting the list language to "de" moves the German form ahead of the Latin one.
    d.CurrentDictLang = QStringLiteral("de");
    EXPECT_EQ(SuggestNames(d, QStringLiteral("Adalb"), 5, QStringLiteral("m")).value(0).label,
              "Adalbert → Wojciech");
    d.CurrentDictLang = QStringLiteral("ru");
    // With the caret at 7, after "Jan Ios", only "Ios" is matched. The "ru" language puts the
    // Russian form written in Latin letters first.
    const auto ru = SuggestNames(d, QStringLiteral("Jan Ios"), 7, QStringLiteral("m"));
    ASSERT_FALSE(ru.isEmpty());
    EXPECT_EQ(ru[0].lang, "ru");
    EXPECT_EQ(ru[0].label, "Iosif → Józef");

    // Polish forms need no hint; the box's sex filters; only the word before the caret counts.
    d.CurrentDictLang = QStringLiteral("pl");
    // A Polish form is its own Polish name, so its label carries no "→" hint.
    EXPECT_EQ(SuggestNames(d, QStringLiteral("Wojc"), 4, QStringLiteral("m")).value(0).label, "Wojciech");
    // With sex "m", none of the female names beginning with "Mar" may appear.
    for (const NameSuggestion& s : SuggestNames(d, QStringLiteral("Mar"), 3, QStringLiteral("m")))
        EXPECT_TRUE(s.form != "Maria" && s.form != "Marianna" && s.form != "Marta") << s.label.toStdString();
    // With the caret right after a space, the word before the caret is empty, so nothing is
    // suggested.
    EXPECT_TRUE(SuggestNames(d, QStringLiteral("Jan "), 4, QString()).isEmpty());
    // With the caret at 5, inside a complete word, only "Adalb" is matched, and "Adalbertus" still
    // comes first.
    EXPECT_EQ(SuggestNames(d, QStringLiteral("Adalbertus"), 5, QStringLiteral("m")).value(0).form,
              "Adalbertus");
}

// In "Jan Adalbert" the caret at 9 sits right after "Adalb". The whole word is replaced, including
// the tail "ert" past the caret, giving "Jan Adalbertus". The returned caret is 14: the 4
// characters of "Jan " plus the 10 of the suggestion, so it lands at the end of the inserted word.
TEST(NameGroups, ChoosingReplacesOnlyTheTypedWordAndItsCompletedTail) {
    int caret = -1;
    EXPECT_EQ(InsertSuggestion(QStringLiteral("Jan Adalbert"), 9, QStringLiteral("Adalbertus"), &caret),
              "Jan Adalbertus");
    EXPECT_EQ(caret, 14);
    // The typed lower-case prefix is replaced by the suggestion in its own case.
    EXPECT_EQ(InsertSuggestion(QStringLiteral("adalb"), 5, QStringLiteral("Adalbertus")), "Adalbertus");
    // The comma ends the word, so ", Jan" after the caret is kept as it is.
    EXPECT_EQ(InsertSuggestion(QStringLiteral("Adalb, Jan"), 5, QStringLiteral("Adalbertus")),
              "Adalbertus, Jan");
}

// A reading is the box text, " = ", and the Polish name of each word joined by spaces, as in
// "Joannes Adalbertus = Jan Wojciech". The test expects no reading for "Albert", although
// PolishFormsOf gives "Wojciech / Albert" for it. A surname gives no reading, and Cyrillic text is
// read even with an empty sex.
TEST(NameGroups, PolishReadingOfABox) {
    const DictStore d;
    const struct {
        const char* text;
        const char* sex;
        const char* reading;
    } cases[] = {{"Adalbertus", "m", "Adalbertus = Wojciech"},
                 {"Joannes Adalbertus", "m", "Joannes Adalbertus = Jan Wojciech"},
                 {"Albertus", "m", "Albertus = Wojciech / Albert"},
                 {"Jan", "m", ""},
                 {"Albert", "m", ""},
                 {"Kowalski", "", ""},
                 {"Иосифъ", "", "Иосифъ = Józef"},
                 {"Hedwigis", "k", "Hedwigis = Jadwiga"}};
    for (const auto& c : cases)
        EXPECT_EQ(PolishReading(d, QString::fromUtf8(c.text), QString::fromUtf8(c.sex)),
                  QString::fromUtf8(c.reading))
            << c.text;
}

// Saves words, names and two user groups to a file, loads them into a fresh store, and compares
// all three. The index is then built from the loaded store.
TEST(NameGroupFile, UserGroupsRoundTripAndExtendTheBuiltInOnes) {
    test::TempProgramFolder folder;
    DictStore d;
    LoadDefaultWords(d);
    LoadDefaultNames(d);
    // Each group is a sex followed by its forms, and each form is text, language and note.
    d.UserNameGroups = {
        NameGroup{"m", {{"Wojciech", "pl", ""}, {"Woytek", "de", ""}}},
        NameGroup{"k", {{"Bożena", "pl", ""}, {"Boźena", "la", ""}, {"Божена", "ru", "cyrylica"}}},
    };
    ASSERT_TRUE(SaveDictionariesToFile(d, "slownik.txt"));
    DictStore back;
    ASSERT_TRUE(LoadDictionariesFromFile(back, "slownik.txt"));
    EXPECT_EQ(back.UserNameGroups, d.UserNameGroups);
    EXPECT_EQ(back.WordDict, d.WordDict);
    EXPECT_EQ(back.NameDict, d.NameDict);

    const auto index = NameGroupsOf(back);
    // The user form "Woytek" reaches the built-in Polish name, and the built-in "Adalbertus" still
    // does too.
    EXPECT_EQ(index->PolishFormsOf("Woytek"), "Wojciech");
    EXPECT_EQ(index->PolishFormsOf("Adalbertus"), "Wojciech");
    EXPECT_EQ(index->PolishFormsOf("Божена"), "Bożena");
    // Two user groups add only one group to the count. The group that shares the Polish form
    // "Wojciech" extends the built-in one instead of standing alone.
    EXPECT_EQ(index->Groups().size(), BuiltInNameGroups().size() + 1);
}

// A file with no group lines loads with an empty user group list. It is written back byte for
// byte, header comments and CR LF endings included.
TEST(NameGroupFile, FilesWithoutGroupsReadAndWriteAsBefore) {
    test::TempProgramFolder folder;
    const QByteArray old =
        "# Słownik autouzupełniania MERO 2.0 (kodowanie UTF-8)\r\n"
        "# Języki: * (dowolny), pl (polski), la (łacina), de (niemiecki), ru (rosyjski)\r\n"
        "# Płeć (dla imion): m (męskie), k (żeńskie), * (dowolna)\r\n"
        "\r\n[SLOWA]\r\nświadek\tpl\r\n\r\n[IMIONA]\r\nJan\tm\tpl\r\nAdalbertus\tm\tla\r\n";
    ASSERT_TRUE(test::WriteAll("slownik.txt", old));
    DictStore d;
    ASSERT_TRUE(LoadDictionariesFromFile(d, "slownik.txt"));
    EXPECT_TRUE(d.UserNameGroups.isEmpty());
    EXPECT_EQ(DictionaryFileBytes(d), old);
}

// A program that knows nothing of groups reads the new file: it skips lines that begin with "#"
// or ";" and takes every other line of an unknown section for a word. Every line the groups add
// must therefore be such a comment, and what the file holds besides stays as it was.
TEST(NameGroupFile, ReadersWithoutGroupsSkipTheGroupLines) {
    test::TempProgramFolder folder;
    DictStore d;
    AddWordEntry(d, "świadek", "pl");
    AddNameEntry(d, "Jan", "m", "pl");
    d.UserNameGroups = {NameGroup{"m", {{"Wojciech", "pl", ""}, {"Woytek", "de", ""}}}};
    const QByteArray withGroups = DictionaryFileBytes(d);
    DictStore plain = d;
    plain.UserNameGroups.clear();
    const QByteArray without = DictionaryFileBytes(plain);
    // The group lines must come after everything else the file holds, so the file without them is
    // an exact prefix.
    ASSERT_TRUE(withGroups.startsWith(without));
    // The tail is split on LF and each line trimmed, so the CR of each CR LF pair does not count
    // as text.
    const QList<QByteArray> added = withGroups.mid(without.size()).split('\n');
    int groupLines = 0;
    for (QByteArray line : added) {
        line = line.trimmed();
        if (line.isEmpty()) continue;
        EXPECT_TRUE(line.startsWith(';') || line.startsWith('#')) << line.toStdString();
        groupLines += line.startsWith(kNameGroupLinePrefix);
    }
    // The single user group gives exactly one line with the group prefix.
    EXPECT_EQ(groupLines, 1);

    // The new lines placed under every kind of section, as an older file layout might put them,
    // still add no word and no name.
    for (const char* section : {"[SLOWA]", "[IMIONA]", "[INNE]"}) {
        // The group tail is placed under an extra section header. Under each kind of section, the
        // loaded words and names must equal those of the original store.
        QByteArray file = without + section + "\r\n" + withGroups.mid(without.size());
        ASSERT_TRUE(test::WriteAll("slownik.txt", file));
        DictStore back;
        ASSERT_TRUE(LoadDictionariesFromFile(back, "slownik.txt"));
        EXPECT_EQ(back.WordDict, d.WordDict) << section;
        EXPECT_EQ(back.NameDict, d.NameDict) << section;
    }
}

// Three lines start with ";=". The first gives a sex and no forms. The second gives an unknown
// language "xx" and a field "la" with no text. The third is valid. Only the third becomes a group,
// and the damaged second line adds none of its forms. The Cyrillic form gets the note "cyrylica"
// although the line gives no note.
TEST(NameGroupFile, DamagedGroupLinesAreSkipped) {
    test::TempProgramFolder folder;
    ASSERT_TRUE(test::WriteAll("slownik.txt", "[IMIONA]\r\nJan\tm\tpl\r\n;=\tm\r\n;=\tk\txx:Foo\tla\r\n"
                                              ";=\tk\tpl:Bożena\tru:Божена\r\n"));
    DictStore d;
    ASSERT_TRUE(LoadDictionariesFromFile(d, "slownik.txt"));
    ASSERT_EQ(d.UserNameGroups.size(), 1);
    EXPECT_EQ(d.UserNameGroups[0], (NameGroup{"k", {{"Bożena", "pl", ""}, {"Божена", "ru", "cyrylica"}}}));
}

TEST(NameGroupTool, PrintsTheGroupsOfAForm) {
    // Runs the built tool with the given arguments, waits up to 30 seconds, and returns the exit
    // code with standard output decoded as UTF-8.
    const auto run = [](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(MERO_TOOL), args);
        EXPECT_TRUE(p.waitForFinished(30000));
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
    };
    const auto [code, out] = run({"names", "Adalberti"});
    EXPECT_EQ(code, 0);
    const QStringList lines = out.trimmed().split('\n');
    // Each line is tab-separated: form, language name, sex, and the note if there is one. The
    // Polish form comes first.
    EXPECT_EQ(lines.value(0), "Wojciech\tpolski\tmęskie");
    EXPECT_TRUE(lines.contains("Adalberti\tłacina\tmęskie\tdopełniacz"));
    EXPECT_TRUE(lines.contains("Войцехъ\trosyjski\tmęskie\tcyrylica"));
    EXPECT_TRUE(lines.contains("Wojcech\trosyjski\tmęskie"));
    // A form of one group prints one block, so no empty line appears between its lines.
    EXPECT_FALSE(lines.contains(""));

    const auto [twoCode, two] = run({"names", "Albertus"});
    EXPECT_EQ(twoCode, 0);
    EXPECT_TRUE(two.startsWith("Wojciech\t"));
    // A form of two groups prints one block per group, separated by an empty line, with the more
    // usual "Wojciech" block first.
    EXPECT_TRUE(two.contains("\n\nAlbert\tpolski\tmęskie\n"));

    const auto [noneCode, none] = run({"names", "Xyzzy"});
    // An unknown form exits with 3 and prints nothing.
    EXPECT_EQ(noneCode, 3);
    EXPECT_TRUE(none.isEmpty());

    test::TempProgramFolder folder;
    ASSERT_TRUE(test::WriteAll("slownik.txt", "[IMIONA]\r\n;=\tk\tpl:Bożena\tla:Boźena\r\n"));
    // With a dictionary file as the third argument, the tool also finds the user groups and prints
    // exactly that group's forms.
    const auto [userCode, user] = run({"names", "Boźena", "slownik.txt"});
    EXPECT_EQ(userCode, 0);
    EXPECT_EQ(user, "Bożena\tpolski\tżeńskie\nBoźena\tłacina\tżeńskie\n");
}
