// The whole-book checks, kind by kind: planted mistakes found at their scan and entry with a
// message naming the values, near-misses not reported. Run under the C and the Polish locale:
// the messages write numbers the same way under both.
#include "CheckFixtures.h"

#include "check/SampleBook.h"

#include <QLocale>
#include <functional>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// Seconds per year (365.25 days of 86400 s), the unit the age boxes take.
constexpr double kYear = 31557600.0;
// The upper end of the plausible years, passed to every check; it appears in the range message as
// "1500–2026".
constexpr int kThisYear = 2026;

// Rounds to whole seconds: Secs(13.5) is 426027600. The message turns that back into "13,5 lat".
QString Secs(double years) {
    return QString::number(qint64(std::llround(years * kYear)));
}

DictStore SmallNames() {
    DictStore d;
    for (const char* m : {"Jan", "Józef", "Kazimierz", "Wojciech", "Piotr", "Stanisław"})
        AddNameEntry(d, QString::fromUtf8(m), "m", "pl");
    for (const char* k : {"Maria", "Anna", "Kazimiera", "Zofia", "Agnieszka", "Józefa"})
        AddNameEntry(d, QString::fromUtf8(k), "k", "pl");
    // Known for both sexes, and for any sex: never judged.
    AddNameEntry(d, "Andrea", "m", "la");
    AddNameEntry(d, "Andrea", "k", "de");
    AddNameEntry(d, "Alex", "", "");
    return d;
}

// Six scans of three baptisms of 1887, all sound; each entry's parents differ from the others'.
QList<IndexEntry> Baptisms(const QString& type = QStringLiteral("kat_a")) {
    static const char* fathers[] = {"Jan", "Józef", "Kazimierz", "Wojciech", "Piotr", "Stanisław"};
    static const char* mothers[] = {"Maria", "Anna", "Kazimiera", "Zofia", "Agnieszka", "Józefa"};
    const QStringList& surnames = SampleSurnames();
    QList<IndexEntry> book;
    int n = 0;
    // Entry n (0 to 17) has father fathers[n % 6] with surname n. The mother is mothers[(n + 1) %
    // 6] with the feminine form of surname n + 20. The child (box 4) is mothers[n % 6] for odd n
    // and fathers[(n + 2) % 6] for even n. SampleSurnames must therefore hold at least 38 names.
    for (int scan = 1; scan <= 6; ++scan)
        for (int w = 1; w <= 3; ++w, ++n) {
            IndexEntry e =
                MakeScanEntry("35", "1827", "0", "12", "", QString::number(700 + scan), scan, "ala");
            e.wpisnum = qint16(w);
            e.datatype = type;
            e.year = QStringLiteral("1887");
            e.data[0] = QString::fromUtf8(fathers[n % 6]);
            e.data[1] = surnames.at(n);
            e.data[2] = QString::fromUtf8(mothers[(n + 1) % 6]);
            // For n = 6 this gives the "Wrobel" case's father Lewandowski and child Kazimierz
            // (fathers[2]), as the Duplicates messages show.
            e.data[3] = FeminineSurname(surnames.at(n + 20));
            e.data[4] = QString::fromUtf8(n % 2 ? mothers[n % 6] : fathers[(n + 2) % 6]);
            book << e;
        }
    return book;
}

// The same book as marriages (set B), deaths (set C) or registrations (REG).
QList<IndexEntry> Marriages() {
    QList<IndexEntry> book = Baptisms(QStringLiteral("kat_b"));
    const QStringList& surnames = SampleSurnames();
    // Each entry's boxes are emptied, then filled as a groom Jan (box 0) with surname i and 24
    // years in box 2. The bride is Maria (box 6) with the feminine form of surname i + 30 and 20
    // years in box 8. Age types 0 mean plain ages; the primary type goes with box 2 and the
    // secondary with box 8.
    for (int i = 0; i < book.size(); ++i) {
        IndexEntry& e = book[i];
        e.data = {};
        e.data[0] = QStringLiteral("Jan");
        e.data[1] = surnames.at(i);
        e.data[2] = Secs(24);
        e.data[6] = QStringLiteral("Maria");
        e.data[7] = FeminineSurname(surnames.at(i + 30));
        e.data[8] = Secs(20);
        e.age_prim_type = 0;
        e.age_sec_type = 0;
    }
    return book;
}

QList<IndexEntry> Deaths(const QString& type = QStringLiteral("kat_c")) {
    QList<IndexEntry> book = Baptisms(type);
    const QStringList& surnames = SampleSurnames();
    // Alternates a man, Piotr, and a woman, Anna, with the feminine surname; the deceased's age in
    // box 2 is 40 + i years, from 40 to 57, all plausible.
    for (int i = 0; i < book.size(); ++i) {
        IndexEntry& e = book[i];
        e.data = {};
        e.data[0] = i % 2 ? QStringLiteral("Anna") : QStringLiteral("Piotr");
        e.data[1] = i % 2 ? FeminineSurname(surnames.at(i)) : surnames.at(i);
        e.data[2] = Secs(40 + i);
        e.age_prim_type = 0;
    }
    return book;
}

// On a miss it records a failure and returns a shared static entry, so the case goes on and its
// write lands in that throwaway entry instead of the book.
IndexEntry& At(QList<IndexEntry>& book, int picnum, int wpisnum) {
    for (IndexEntry& e : book)
        if (e.picnum == picnum && e.wpisnum == wpisnum) return e;
    static IndexEntry none;
    ADD_FAILURE() << "no entry " << picnum << "/" << wpisnum;
    return none;
}

// `book` builds a fresh book for each case; `spoil` edits it in place before the check runs.
struct Case {
    const char* name;
    std::function<QList<IndexEntry>()> book;
    std::function<void(QList<IndexEntry>&)> spoil;
    QStringList expected; // as the tool prints them
};

class IndexChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsSet("MERO_EXPECT_LOCALE")) {
            ASSERT_EQ(QLocale().name(), qEnvironmentVariable("MERO_EXPECT_LOCALE"));
        }
    }
    void Run(const QList<Case>& cases) {
        const NameSexes names(SmallNames());
        for (const Case& c : cases) {
            QList<IndexEntry> book = c.book();
            c.spoil(book);
            // The copy taken before the check is compared after it: CheckIndexEntries must leave
            // the book as it found it.
            const QList<IndexEntry> before = book;
            // The whole list is compared in order, so an extra finding, a missing one or another
            // order all fail the case.
            EXPECT_EQ(FindingLines(CheckIndexEntries(book, names, kThisYear)), c.expected) << c.name;
            EXPECT_EQ(book, before) << c.name;
        }
    }
};

TEST_F(IndexChecksTest, SoundBooksGiveNothing) {
    Run({{"baptisms", [] { return Baptisms(); }, [](auto&) {}, {}},
         {"marriages", Marriages, [](auto&) {}, {}},
         {"deaths", [] { return Deaths(); }, [](auto&) {}, {}},
         {"registrations", [] { return Deaths("reg_d"); }, [](auto&) {}, {}}});
}

TEST_F(IndexChecksTest, Years) {
    Run({
        {"outside the plausible years",
         [] { return Baptisms(); },
         [](auto& b) {
             // 2887 is above kThisYear and 1499 below the first plausible year.
             At(b, 3, 2).year = "2887";
             At(b, 5, 1).year = "1499";
         },
         {"3\t2\trok\tRok 2887 spoza lat 1500–2026", "5\t1\trok\tRok 1499 spoza lat 1500–2026"}},
        {"the first plausible year and this year are plausible",
         [] { return Baptisms(); },
         [](auto& b) {
             // Scans 1–3 get 1500 and 4–6 get 2026, so both ends are proved inclusive; the jump
             // between them is too large for a neighbour check. A neighbour check here would only
             // judge an entry whose neighbours agree with each other and differ from it.
             for (IndexEntry& e : b)
                 e.year = e.picnum <= 3 ? "1500" : "2026";
         },
         {}},
        {"a year not a number",
         [] { return Baptisms(); },
         [](auto& b) { At(b, 2, 3).year = "18a7"; },
         {"2\t3\trok\tRok „18a7” nie jest liczbą"}},
        {"a year far from both agreeing neighbours",
         [] { return Baptisms(); },
         [](auto& b) { At(b, 4, 1).year = "1987"; },
         {"4\t1\trok\tRok 1987 odbiega od lat wpisów obok (1887 i 1887)"}},
        {"the neighbours may differ by one at a new year",
         [] { return Baptisms(); },
         [](auto& b) {
             // Entry 3/3's neighbours are 3/2 (1887) and 4/1 (1888). Neighbours one year apart
             // still judge, and 1878 is far from both.
             for (IndexEntry& e : b)
                 if (e.picnum >= 4) e.year = "1888";
             At(b, 3, 3).year = "1878";
         },
         {"3\t3\trok\tRok 1878 odbiega od lat wpisów obok (1887 i 1888)"}},
        {"a year changing by one at a new year is no doubt",
         [] { return Baptisms(); },
         [](auto& b) {
             for (IndexEntry& e : b)
                 if (e.picnum >= 4) e.year = "1888";
             // Small steps of a year or two around the change are not reported.
             At(b, 3, 3).year = "1888"; // the new year starts one entry early
             At(b, 4, 1).year = "1889"; // and a year off by two
         },
         {}},
        {"neighbours that disagree do not judge",
         [] { return Baptisms(); },
         [](auto& b) {
             // Entry 3/1 sits between 1887 and 1884, and 3/2 between 1880 and 1887. Neither pair
             // agrees, so neither entry is judged.
             At(b, 3, 1).year = "1880";
             At(b, 3, 2).year = "1884";
         },
         {}},
        {"a year missing between two years",
         [] { return Baptisms(); },
         [](auto& b) { At(b, 4, 2).year = ""; },
         {"4\t2\trok\tBrak roku, a wpisy obok mają rok 1887 i 1887"}},
        {"entries without data are skipped as neighbours",
         [] { return Baptisms(); },
         [](auto& b) {
             // Entry 4/2 loses all its data and 5/1 is marked as having none; neither is judged,
             // and 4/3 is compared with 4/1 and 5/2 instead.
             IndexEntry& e = At(b, 4, 2);
             e.data = {};
             e.year = "1987";
             At(b, 5, 1).nodata = 1;
             At(b, 5, 1).year = "";
         },
         {}},
    });
}

TEST_F(IndexChecksTest, Ages) {
    Run({
        {"an age above 110 years",
         [] { return Deaths(); },
         [](auto& b) { At(b, 2, 2).data[2] = Secs(350); },
         {"2\t2\twiek\tWiek zmarłego 350 lat to ponad 110 lat"}},
        {"110 years is still an age",
         [] { return Deaths(); },
         [](auto& b) { At(b, 2, 2).data[2] = Secs(110); },
         {}},
        {"an age in months is named in months",
         [] { return Deaths(); },
         [](auto& b) {
             // 1400 months, with type 1 meaning months, is over 116 years and is reported in
             // months. 8 months for an infant is fine.
             At(b, 3, 1).data[2] = QString::number(1400LL * 2592000);
             At(b, 3, 1).age_prim_type = 1;
             At(b, 3, 2).data[2] = QString::number(8LL * 2592000); // an infant
             At(b, 3, 2).age_prim_type = 1;
         },
         {"3\t1\twiek\tWiek zmarłego 1400 miesięcy to ponad 110 lat"}},
        {"a spouse younger than 14, with a decimal comma",
         Marriages,
         [](auto& b) {
             // Box 8 is the second spouse and box 2 the first. Exactly 14 years is allowed, so the
             // bound is strict.
             At(b, 2, 1).data[8] = Secs(12);
             At(b, 5, 3).data[2] = Secs(13.5);
             At(b, 6, 1).data[8] = Secs(14); // fourteen is old enough
         },
         {"2\t1\twiek\tWiek małż. 2 12 lat to mniej niż 14 lat",
          "5\t3\twiek\tWiek małż. 1 13,5 lat to mniej niż 14 lat"}},
        {"a dead child is no spouse",
         [] { return Deaths(); },
         [](auto& b) { At(b, 2, 1).data[2] = Secs(3); },
         {}},
        {"years of birth after the record or over 110 years before it",
         [] { return Deaths("reg_d"); },
         [](auto& b) {
             IndexEntry& late = At(b, 2, 1);
             // With type 6 the value is the record year minus the birth year. Here 1887 - 1902
             // gives -15 (born after the record), 1887 - 1770 gives 117 (over 110) and 1887 - 1800
             // gives 87, which passes.
             late.data[2] = Secs(1887 - 1902); // typed as born 1902
             late.age_prim_type = 6;
             IndexEntry& early = At(b, 4, 3);
             early.data[2] = Secs(1887 - 1770);
             early.age_prim_type = 6;
             IndexEntry& fine = At(b, 5, 1);
             fine.data[2] = Secs(1887 - 1800);
             fine.age_prim_type = 6;
         },
         {"2\t1\twiek\tRok urodzenia osoby 1902 jest późniejszy niż rok aktu 1887",
          "4\t3\twiek\tRok urodzenia osoby 1770 to ponad 110 lat przed rokiem aktu 1887"}},
        {"a bride born too late for her wedding",
         Marriages,
         [](auto& b) {
             // 1887 - 1878 leaves the bride 9 years old, below 14.
             At(b, 3, 3).data[8] = Secs(1887 - 1878);
             At(b, 3, 3).age_sec_type = 6;
         },
         {"3\t3\twiek\tRok urodzenia małż. 2 1878 daje mniej niż 14 lat w roku aktu 1887"}},
        {"an age box of set A is no age",
         [] { return Baptisms(); },
         [](auto& b) { At(b, 3, 3).data[2] = Secs(300); },
         {}},
    });
}

TEST_F(IndexChecksTest, Duplicates) {
    Run({
        {"typed again on the same scan, case and diacritics aside",
         [] { return Baptisms(); },
         [](auto& b) {
             // The copy of 3/1 differs in case, in the mother's surname without its diacritic and
             // in box 5. It is still a duplicate, and the message lists its names as typed,
             // without box 5.
             IndexEntry& again = At(b, 3, 3);
             again.data = At(b, 3, 1).data;
             again.data[0] = "JAN";
             again.data[1] = "LEWANDOWSKI";
             again.data[3] = "Wrobel";
             again.data[5] = "another comment";
         },
         {"3\t3\tduplikat\tTe same imiona i nazwiska co wpis 1 na skanie 3 (JAN LEWANDOWSKI Anna Wrobel "
          "Kazimierz)"}},
        {"typed again across a page break",
         [] { return Baptisms(); },
         [](auto& b) { At(b, 5, 1).data = At(b, 4, 3).data; },
         {"5\t1\tduplikat\tTe same imiona i nazwiska co wpis 3 na skanie 4 (Stanisław Kozłowski Maria "
          "Malinowska Józefa)"}},
        {"two brothers with the same parents on one scan",
         [] { return Baptisms(); },
         [](auto& b) {
             // Brothers differ in box 4, the child's name, which is enough to keep them apart.
             At(b, 3, 2).data = At(b, 3, 1).data;
             At(b, 3, 2).data[4] = "Józef";
         },
         {}},
        {"the same names two scans apart, of another year or type",
         [] { return Baptisms(); },
         [](auto& b) {
             // Entry 5/1 copies 3/1 two scans away; 4/1 copies its neighbour 3/3 but with another
             // year; 6/1 copies 5/3 but with another type. None is a duplicate, but 6/1's lone
             // type is still reported as "typ".
             At(b, 5, 1).data = At(b, 3, 1).data;
             At(b, 4, 1).data = At(b, 3, 3).data;
             At(b, 4, 1).year = "1888";
             At(b, 6, 1).data = At(b, 5, 3).data;
             At(b, 6, 1).datatype = "usc_a";
         },
         {"6\t1\ttyp\tRodzaj „USC - akt urodzenia (A)” wśród wpisów rodzaju „Parafia rzymskokatolicka - akt "
          "chrztu”"}},
        {"one name alone does not make a duplicate",
         [] { return Baptisms(); },
         [](auto& b) {
             // Entries holding only a child's name Jan do not count as duplicates, and with no
             // father named no surname is expected either.
             for (const int w : {1, 2}) {
                 IndexEntry& e = At(b, 2, w);
                 e.data = {};
                 e.data[4] = "Jan";
             }
         },
         {}},
    });
}

TEST_F(IndexChecksTest, Types) {
    Run({
        {"one type among two before and two after",
         [] { return Baptisms(); },
         [](auto& b) { At(b, 4, 2).datatype = "kat_c"; },
         {"4\t2\ttyp\tRodzaj „Parafia rzymskokatolicka - akt zgonu” wśród wpisów rodzaju „Parafia "
          "rzymskokatolicka - akt chrztu”"}},
        {"two entries of another type in a row",
         [] { return Baptisms(); },
         [](auto& b) {
             // Two in a row are not reported, so one other-typed neighbour is enough to silence
             // it.
             At(b, 4, 2).datatype = "kat_c";
             At(b, 4, 3).datatype = "kat_c";
         },
         {}},
        {"a run ending is no doubt",
         [] { return Baptisms(); },
         [](auto& b) {
             // A lasting change of type from scan 4 on is not reported.
             for (IndexEntry& e : b)
                 if (e.picnum >= 4) e.datatype = "kat_d";
         },
         {}},
    });
}

TEST_F(IndexChecksTest, Surnames) {
    Run({
        {"the father's surname left out",
         [] { return Baptisms(); },
         [](auto& b) { At(b, 2, 2).data[1] = ""; },
         {"2\t2\tnazwisko\tBrak nazwiska ojca przy imieniu „Piotr”"}},
        {"the bride's and the deceased's surnames",
         Marriages,
         [](auto& b) { At(b, 6, 2).data[7] = " "; },
         {"6\t2\tnazwisko\tBrak nazwiska małż. 2 przy imieniu „Maria”"}},
        {"the deceased",
         [] { return Deaths(); },
         [](auto& b) { At(b, 1, 3).data[1] = ""; },
         {"1\t3\tnazwisko\tBrak nazwiska zmarłego przy imieniu „Piotr”"}},
        {"no father named, or a child's names without a surname box",
         [] { return Baptisms(); },
         [](auto& b) {
             // With no father's first name, a missing surname is not reported. A surname without a
             // first name (3/2) is not reported either.
             At(b, 2, 2).data[0] = "";
             At(b, 2, 2).data[1] = "";
             At(b, 3, 2).data[0] = "";
         },
         {}},
    });
}

TEST_F(IndexChecksTest, GivenNamesBySex) {
    Run({
        {"a woman's name for the father, a man's for the mother",
         [] { return Baptisms(); },
         [](auto& b) {
             // Only the first word of "józef Maria" is judged, lower case included, and the
             // message quotes just that word.
             At(b, 2, 1).data[0] = "Maria";
             At(b, 5, 2).data[2] = "józef Maria";
         },
         {"2\t1\timie\tImię „Maria” w polu „imię ojca” słownik zna tylko jako żeńskie",
          "5\t2\timie\tImię „józef” w polu „imię matki” słownik zna tylko jako męskie"}},
        {"the groom and the bride",
         Marriages,
         [](auto& b) {
             // The groom's name is box 0 and the bride's box 6.
             At(b, 2, 1).data[0] = "Zofia";
             At(b, 2, 2).data[6] = "Stanisław";
         },
         {"2\t1\timie\tImię „Zofia” w polu „imię małż. 1” słownik zna tylko jako żeńskie",
          "2\t2\timie\tImię „Stanisław” w polu „imię małż. 2” słownik zna tylko jako męskie"}},
        {"compound names by the first, unknown names and names of both sexes not judged",
         [] { return Baptisms(); },
         [](auto& b) {
             // "Jan Maria" is judged by Jan, a man's name in the father's box. Xawery is not in
             // the dictionary, Andrea is known for both sexes, and Alex has no sex.
             At(b, 2, 1).data[0] = "Jan Maria";
             At(b, 2, 2).data[0] = "Xawery";
             At(b, 2, 3).data[0] = "Andrea";
             At(b, 3, 1).data[0] = "Alex";
         },
         {}},
        {"Latin, German and Russian forms by their group's sex",
         [] { return Baptisms(); },
         [](auto& b) {
             // Of the five, only the three in the box of the other sex are reported: Adalbertus as
             // a father and Hedwig as a mother pass.
             At(b, 2, 1).data[0] = "Hedwigis";
             At(b, 2, 2).data[2] = "Adalbertus";
             At(b, 3, 1).data[2] = "Иосифъ";
             At(b, 3, 2).data[0] = "Adalbertus";
             At(b, 3, 3).data[2] = "Hedwig";
         },
         {"2\t1\timie\tImię „Hedwigis” w polu „imię ojca” słownik zna tylko jako żeńskie",
          "2\t2\timie\tImię „Adalbertus” w polu „imię matki” słownik zna tylko jako męskie",
          "3\t1\timie\tImię „Иосифъ” w polu „imię matki” słownik zna tylko jako męskie"}},
        {"boxes of no fixed sex: the child, the deceased, the persons' rows",
         [] { return Baptisms(); },
         [](auto& b) {
             // The child's name and the rows of other persons are never judged by sex.
             At(b, 2, 1).data[4] = "Maria";
             At(b, 2, 2).other_names = EncodeOtherNames({{"Maria", "Nowak", "ojciec chrzestny"}});
         },
         {}},
    });
}

// Every kind planted into a generated book is found at its scan and entry.
TEST_F(IndexChecksTest, PlantedIntoASampleBook) {
    const DictStore dicts = DefaultNames();
    const NameSexes names(dicts);
    QList<IndexEntry> book = SampleBook(300, 7, dicts);
    // The generated book must be clean before planting, so every finding after it comes from the
    // planted mistakes.
    EXPECT_TRUE(CheckIndexEntries(book, names, kThisYear).isEmpty());
    const QList<PlantedMistake> planted = PlantMistakes(book, 7, 3, dicts);
    // Three of each of the six kinds the planter makes: 18.
    ASSERT_EQ(planted.size(), 18);
    const QList<CheckFinding> found = CheckIndexEntries(book, names, kThisYear);
    for (const PlantedMistake& m : planted) {
        const bool hit = std::any_of(found.begin(), found.end(), [&](const CheckFinding& f) {
            return f.picnum == m.picnum && f.wpisnum == m.wpisnum && f.code == m.code;
        });
        EXPECT_TRUE(hit) << m.code.toStdString() << " " << m.picnum << "/" << m.wpisnum << " "
                         << m.what.toStdString();
    }
}

} // namespace
