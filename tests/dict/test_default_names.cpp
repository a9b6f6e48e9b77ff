/*
 * Checks the built-in name list and its loader. The packaged resource must hold at least 1500
 * single-word names, each with a sex and a language. ScrambleNames and UnscrambleNames must undo
 * each other, and a missing resource makes the loader fall back to names.dat in the program
 * folder. A damaged line stops the load, keeping the names before it and writing an error to
 * mero_http.log. LoadDefaultNamesFrom replaces the table instead of adding to it, as the pre-added
 * "stary" entry shows.
 */
#include "TestEnv.h"
#include "dict/modDict.h"
#include "model/Base64Coder.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace mero;

TEST(DefaultNames, ResourceHoldsFifteenHundredNamesWithSexAndLanguage) {
    DictStore d;
    LoadDefaultNames(d);
    ASSERT_GE(d.NameCount(), 1500);
    QSet<QString> combos;
    for (const DictEntry& e : d.NameDict) {
        EXPECT_TRUE(e.sex == "m" || e.sex == "k") << e.text.toStdString();
        EXPECT_TRUE(LangCodes().contains(e.lang) && !e.lang.isEmpty()) << e.text.toStdString();
        EXPECT_FALSE(e.text.contains(' ')) << e.text.toStdString();
        EXPECT_EQ(e.key, e.text.toLower());
        combos.insert(e.lang + e.sex);
    }
    // The expected list below has names in pl, la, de and ru, and four languages times two sexes
    // gives the 8 combinations.
    EXPECT_EQ(combos.size(), 8); // every language has names of both sexes
    const QList<DictEntry> expected = {{"Jan", "jan", "m", "pl"},
                                       {"Stanisław", "stanisław", "m", "pl"},
                                       {"Małgorzata", "małgorzata", "k", "pl"},
                                       {"Joannes", "joannes", "m", "la"},
                                       {"Hedvigis", "hedvigis", "k", "la"},
                                       {"Matthäus", "matthäus", "m", "de"},
                                       {"Jürgen", "jürgen", "m", "de"},
                                       {"Iwan", "iwan", "m", "ru"},
                                       {"Praskowja", "praskowja", "k", "ru"}};
    for (const DictEntry& e : expected)
        EXPECT_TRUE(d.NameDict.contains(e)) << e.text.toStdString();
    // The most frequent names come first within Polish.
    EXPECT_EQ(d.NameDict[0], expected[0]);
}

TEST(DefaultNames, ScrambleAndUnscrambleAreInverse) {
    // The last line has Polish diacritics and an empty language field, to cover non-ASCII text and
    // an empty trailing field.
    const QStringList lines = {"Jan\tm\tpl", "Żaneta\tk\tpl", "Jürgen\tm\tde", "Ęąćłńóśźż\tk\t"};
    const QByteArray bytes = ScrambleNames(lines);
    // The scrambled bytes must not contain the plain name.
    EXPECT_FALSE(bytes.contains("Jan"));
    EXPECT_EQ(UnscrambleNames(bytes), lines);
}

TEST(DefaultNames, FallBackToNamesDatWhenTheResourceIsMissing) {
    test::TempProgramFolder folder;
    DictStore d;
    AddNameEntry(d, "stary", "", "");
    // With no resource at this path and no names.dat yet in the fresh folder, the load leaves the
    // table empty, and "stary" is gone.
    LoadDefaultNamesFrom(d, ":/brak/names.dat");
    EXPECT_EQ(d.NameCount(), 0);

    // Trailing zero bytes are padding, not data.
    test::WriteAll("names.dat", ScrambleNames({"Jan\tm\tpl", "Anna\tk", "Ewa"}) + QByteArray(3, '\0'));
    LoadDefaultNamesFrom(d, ":/brak/names.dat");
    ASSERT_EQ(d.NameCount(), 3);
    EXPECT_EQ(d.NameDict[0], (DictEntry{"Jan", "jan", "m", "pl"}));
    EXPECT_EQ(d.NameDict[1], (DictEntry{"Anna", "anna", "k", ""}));
    EXPECT_EQ(d.NameDict[2], (DictEntry{"Ewa", "ewa", "", ""}));
}

TEST(DefaultNames, DamagedListKeepsTheNamesBeforeTheDamageAndLogs) {
    const QByteArray good = ScrambleNames({"Jan\tm\tpl", "Anna\tk\tpl"});
    const QByteArray after = ScrambleNames({"Ewa\tk\tpl"});
    const struct {
        const char* name;
        QByteArray line; // the line as it reads after complementing
        const char* logged;
    } cases[] = {
        {"length", "QUJ",
         "LoadDefaultNames error: -2147221504 (Length of Base64 encoded input string is not a "
         "multiple of 4.)"},
        {"alphabet", "QU*D",
         "LoadDefaultNames error: -2147221504 (Illegal character in Base64 encoded data.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempProgramFolder folder;
        // Each damaged line sits between two good lines before it and one after. Only the two
        // before it survive, so "Ewa" is lost as well.
        test::WriteAll("names.dat", good + Base64Coder::ComplementBytes(c.line + "\r\n") + after);
        DictStore d;
        LoadDefaultNamesFrom(d, ":/brak/names.dat");
        EXPECT_EQ(d.NameCount(), 2);
        // The logged line carries both the error number and its message.
        EXPECT_TRUE(test::ReadAll("mero_http.log").contains(c.logged));
    }
    // A damaged first line leaves the table empty.
    test::TempProgramFolder folder;
    // Damage on the first line leaves no names at all, and the "stary" entry added beforehand is
    // gone too.
    test::WriteAll("names.dat", Base64Coder::ComplementBytes("QUJ\r\n") + good);
    DictStore d;
    AddNameEntry(d, "stary", "", "");
    LoadDefaultNamesFrom(d, ":/brak/names.dat");
    EXPECT_EQ(d.NameCount(), 0);
}
