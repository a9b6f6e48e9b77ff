/*
 * Generates a synthetic index book from a seed and the name dictionary, for trying the checks on.
 * BookWriter gathers single-word Polish names per sex, dropping those of both sexes, and picks a
 * type prefix from the seed. Book generates whole years of records (births, marriages, deaths, and
 * at times other notes and registrations) until there are seven per scan, then Pour lays them onto
 * numbered scans with covers and title pages. All draws come from one seeded generator in a fixed
 * order, so the same seed and dictionary give the same book, and reordering draws changes it.
 */
#include "check/SampleBook.h"

#include "dict/modDict.h"

#include <QRandomGenerator>
#include <array>
#include <cmath>

namespace mero {

namespace {

// Ages are stored as seconds, with the same 365.25-day year the checks divide by.
constexpr double kSecondsPerYear = 31557600.0;

// Rounds to whole seconds; e.g. 3 months with factor 2592000 gives "7776000".
QString AgeText(double amount, double factor) {
    return QString::number(std::llround(amount * factor));
}

class BookWriter {
    // Splits the 64-bit seed into two 32-bit words, low word first, for the generator's seed
    // sequence.
    static std::array<quint32, 2> Seed(quint64 seed) { return {quint32(seed), quint32(seed >> 32)}; }

public:
    BookWriter(quint64 seed, const DictStore& dicts) : rnd_(Seed(seed).data(), 2) {
        for (const DictEntry& e : dicts.NameDict) {
            // Only "pl" names of one word are kept, and each is listed once per sex.
            if (e.lang != QLatin1String("pl") || e.text.contains(QLatin1Char(' '))) continue;
            if (e.sex == QLatin1String("m") && !men_.contains(e.text)) men_.append(e.text);
            if (e.sex == QLatin1String("k") && !women_.contains(e.text)) women_.append(e.text);
        }
        // Names of both sexes would make a sample wrong whichever box they go into.
        for (qsizetype i = men_.size() - 1; i >= 0; --i)
            if (women_.contains(men_.at(i))) {
                // A name listed for both sexes is dropped from both lists.
                women_.removeAll(men_.at(i));
                men_.removeAt(i);
            }
        // Ranked reads names.at(n - 1), so each list keeps at least one name.
        if (men_.isEmpty()) men_ << QStringLiteral("Jan");
        if (women_.isEmpty()) women_ << QStringLiteral("Maria");
        static const char* prefixes[] = {"kat", "usc", "ewa"};
        // The seed picks one of three type prefixes, which Record joins to suffixes such as "_a";
        // seed 4 gives "usc_a".
        prefix_ = QString::fromLatin1(prefixes[seed % 3]);
    }

    QList<IndexEntry> Book(int scans) {
        // The first year falls in 1800–1889; years then run on one by one.
        int year = 1800 + int(rnd_.bounded(90));
        QList<IndexEntry> records;
        // Whole years are generated, so the total can pass scans × 7.
        const int wanted = scans * 7;
        while (records.size() < wanted) {
            Year(year, records);
            ++year;
        }
        return Pour(records, scans);
    }

private:
    // Both ends are inclusive: Between(4, 10) returns 4 to 10.
    int Between(int low, int high) { return low + int(rnd_.bounded(high - low + 1)); }
    bool Chance(double p) { return rnd_.generateDouble() < p; }

    // Names ranked by the dictionary's order, the first ones the most frequent.
    QString Ranked(const QStringList& names) {
        // Only the first 120 names can be drawn. Rank r has weight 1/(r + 2), so the first name is
        // drawn 1.5 times as often as the second.
        const int n = int(std::min<qsizetype>(names.size(), 120));
        // Zipf-like: rank r with weight 1 / (r + 2).
        double total = 0;
        for (int r = 0; r < n; ++r)
            total += 1.0 / (r + 2);
        double x = rnd_.generateDouble() * total;
        for (int r = 0; r < n; ++r) {
            x -= 1.0 / (r + 2);
            if (x <= 0) return names.at(r);
        }
        // Reached only when rounding leaves x just above zero after all ranks.
        return names.at(n - 1);
    }
    QString Man() { return Ranked(men_); }
    QString Woman() { return Ranked(women_); }
    // One child in seven or so gets a second name of the same sex, kept only when it differs from
    // the first.
    QString Child(bool boy) {
        QString n = boy ? Man() : Woman();
        if (Chance(0.15)) {
            const QString second = boy ? Man() : Woman();
            if (second != n) n += QLatin1Char(' ') + second;
        }
        return n;
    }
    QString Surname() {
        const QStringList& all = SampleSurnames();
        return all.at(int(rnd_.bounded(quint32(all.size()))));
    }
    // One other person: a man's name and a surname (drawn in this order).
    QString Person(const QString& role) {
        const QString given = Man();
        return EncodeOtherNames({{given, Surname(), role}});
    }

    IndexEntry Record(const QString& type, int year) {
        IndexEntry e;
        e.datatype = prefix_ + type;
        e.year = QString::number(year);
        // -1 for both units marks the record as having no age until one is set.
        e.age_prim_type = -1;
        e.age_sec_type = -1;
        return e;
    }

    void Year(int year, QList<IndexEntry>& out) {
        // E.g. size 100 with 50% births and 15% marriages gives 50 births, 15 marriages and 35
        // deaths; marriages and deaths are at least 2 each. Types come in runs (births, maybe
        // notes, marriages, deaths, maybe registrations), the pattern the type check compares
        // against.
        const int size = Between(60, 140);
        const int births = size * Between(40, 55) / 100;
        const int marriages = std::max(2, size * Between(10, 18) / 100);
        const int deaths = std::max(2, size - births - marriages);
        for (int i = 0; i < births; ++i)
            out.append(Birth(year));
        if (Chance(0.3)) Others(year, out);
        for (int i = 0; i < marriages; ++i)
            out.append(Marriage(year));
        for (int i = 0; i < deaths; ++i)
            out.append(Death(year));
        if (Chance(0.15)) Registrations(year, out);
    }

    IndexEntry Birth(int year) {
        IndexEntry e = Record(QStringLiteral("_a"), year);
        const QString surname = Surname();
        // One birth in twenty has no father; the mother then carries the child's surname in its
        // feminine form.
        const bool legitimate = !Chance(0.05);
        if (legitimate) {
            e.data[0] = Man();
            e.data[1] = surname;
        }
        e.data[2] = Woman();
        e.data[3] = legitimate ? FeminineSurname(Surname()) : FeminineSurname(surname);
        e.data[4] = Child(Chance(0.51));
        if (!legitimate)
            e.data[5] = QStringLiteral("nieślubne");
        else if (Chance(0.04))
            e.data[5] = QStringLiteral("bliźnięta");
        // Godparents are drawn for every birth, even when the 80% chance then leaves them out.
        QList<OtherPerson> godparents = {{Man(), Surname(), QStringLiteral("chrzestny")},
                                         {Woman(), FeminineSurname(Surname()), QStringLiteral("chrzestna")}};
        if (Chance(0.8)) e.other_names = EncodeOtherNames(godparents);
        return e;
    }

    IndexEntry Marriage(int year) {
        IndexEntry e = Record(QStringLiteral("_b"), year);
        const QString groom = Surname();
        const QString bride = Surname();
        e.data[0] = Man();
        e.data[1] = groom;
        if (Chance(0.85)) {
            // Unit 0 is years; the groom is 19–45 and the bride 16–38, above the checks' 14-year
            // limit.
            e.data[2] = AgeText(Between(19, 45), kSecondsPerYear);
            e.age_prim_type = 0;
        }
        e.data[3] = Man();
        // The groom's surname is written to slot 13 as well, and the bride's to slot 14 below.
        e.data[13] = groom;
        e.data[4] = Woman();
        e.data[5] = FeminineSurname(Surname());
        e.data[6] = Woman();
        e.data[7] = FeminineSurname(bride);
        if (Chance(0.85)) {
            e.data[8] = AgeText(Between(16, 38), kSecondsPerYear);
            e.age_sec_type = 0;
        }
        e.data[9] = Man();
        e.data[14] = bride;
        e.data[10] = Woman();
        e.data[11] = FeminineSurname(Surname());
        if (Chance(0.7))
            e.other_names = EncodeOtherNames({{Man(), Surname(), QStringLiteral("świadek")},
                                              {Man(), Surname(), QStringLiteral("świadek")}});
        // In one marriage in five, slot 12 gets "wdowiec" or "wdowa", chosen with even odds.
        if (Chance(0.2)) e.data[12] = Chance(0.5) ? QStringLiteral("wdowiec") : QStringLiteral("wdowa");
        return e;
    }

    IndexEntry Death(int year) {
        IndexEntry e = Record(QStringLiteral("_c"), year);
        const bool man = Chance(0.5);
        const QString surname = Surname();
        e.data[0] = man ? Man() : Woman();
        e.data[1] = man ? surname : FeminineSurname(surname);
        // One draw splits deaths: below 0.35 an infant, 0.35–0.5 a child of 1–14 years, above that
        // an adult of 20–95.
        const double kind = rnd_.generateDouble();
        if (kind < 0.35) {
            // An infant: days, weeks or months; the parents are named.
            if (Chance(0.5)) {
                // Units 1 and 3 match the 30-day and one-day divisors the age check uses for
                // display.
                e.data[2] = AgeText(Between(1, 11), 2592000);
                e.age_prim_type = 1;
            } else {
                e.data[2] = AgeText(Between(1, 28), 86400);
                e.age_prim_type = 3;
            }
        } else if (kind < 0.5) {
            e.data[2] = AgeText(Between(1, 14), kSecondsPerYear);
            e.age_prim_type = 0;
        } else {
            e.data[2] = AgeText(Between(20, 95), kSecondsPerYear);
            e.age_prim_type = 0;
            if (Chance(0.6)) {
                e.data[3] = man ? Woman() : Man();
                e.data[4] = man ? FeminineSurname(Surname()) : surname;
            }
        }
        // Parents are always named for infants and children, and for adults three times in ten;
        // the father gets the deceased's surname.
        if (kind < 0.5 || Chance(0.3)) {
            e.data[5] = Man();
            e.data[6] = surname;
            e.data[7] = Woman();
            e.data[8] = FeminineSurname(Surname());
        }
        if (Chance(0.3)) e.other_names = Person(QStringLiteral("zgłaszający"));
        return e;
    }

    void Others(int year, QList<IndexEntry>& out) {
        static const char* notes[] = {"Wizytacja dziekańska", "Spis parafian", "Alegata do aktów",
                                      "Sprostowanie aktu", "Zapowiedzi z innej parafii"};
        const int n = Between(2, 4);
        for (int i = 0; i < n; ++i) {
            IndexEntry e = Record(QStringLiteral("_d"), year);
            // Two to four notes per year, each a title from this list under type "_d".
            e.data[0] = QString::fromUtf8(notes[rnd_.bounded(5u)]);
            if (Chance(0.5)) e.other_names = Person(QStringLiteral("proboszcz"));
            out.append(e);
        }
    }

    void Registrations(int year, QList<IndexEntry>& out) {
        const int n = Between(3, 8);
        for (int i = 0; i < n; ++i) {
            IndexEntry e = Record(QString(), year);
            // Registrations take the fixed type "reg_d" in place of the seed's prefix.
            e.datatype = QStringLiteral("reg_d");
            const bool man = Chance(0.5);
            const QString surname = Surname();
            e.data[0] = man ? Man() : Woman();
            e.data[1] = man ? surname : FeminineSurname(surname);
            const int age = Between(1, 80);
            if (Chance(0.3)) {
                // Typed as the year of birth.
                e.data[2] = AgeText(age, kSecondsPerYear);
                // Either way the seconds of the age are stored, and only the unit differs; the
                // checks read a year-of-birth age as record year less age, e.g. age 30 in 1850
                // gives 1820.
                e.age_prim_type = kAgeUnitYearOfBirth;
            } else {
                e.data[2] = AgeText(age, kSecondsPerYear);
                e.age_prim_type = 0;
            }
            e.data[3] = Man();
            e.data[4] = surname;
            e.data[5] = Woman();
            e.data[6] = FeminineSurname(Surname());
            out.append(e);
        }
    }

    // Lays the records onto scans: a cover, title pages now and then, a few records per page.
    QList<IndexEntry> Pour(const QList<IndexEntry>& records, int scans) {
        const QString arch = QStringLiteral("35");
        const QString zespol = QString::number(1000 + rnd_.bounded(8000u));
        const QString jedn = QString::number(1 + rnd_.bounded(400u));
        QList<IndexEntry> out;
        qsizetype next = 0;
        int lastYear = 0;
        for (int picnum = 1; picnum <= scans; ++picnum) {
            IndexEntry scan =
                MakeScanEntry(arch, zespol, QStringLiteral("0"), jedn, QString(),
                              QString::number(500000 + picnum), picnum, QStringLiteral("proba"));
            // A fixed modification time, so the same seed gives the same book.
            scan.lastmod = QStringLiteral("2024-03-01 12:00:00");
            // Scans 1, 2 and the last are covers; a title page is drawn at even odds whenever the
            // next record's year differs from the last one laid.
            const bool cover = picnum <= 2 || picnum == scans;
            const bool title =
                next < records.size() && records.at(next).year.toInt() != lastYear && Chance(0.5);
            if (cover || title || next >= records.size() || Chance(0.015)) {
                scan.nodata = 1;
                // A nodata scan takes the first record's type and the next record's year, which
                // also updates lastYear so a title page is not repeated.
                scan.datatype = records.isEmpty() ? QStringLiteral("other") : records.at(0).datatype;
                if (next < records.size()) {
                    scan.year = records.at(next).year;
                    lastYear = scan.year.toInt();
                }
                out.append(scan);
                continue;
            }
            const int onPage = Between(4, 10);
            for (int w = 1; w <= onPage && next < records.size(); ++w) {
                IndexEntry e = scan;
                const IndexEntry& r = records.at(next++);
                // Entry numbers restart at 1 on each scan.
                e.wpisnum = qint16(w);
                e.datatype = r.datatype;
                e.year = r.year;
                e.data = r.data;
                e.other_names = r.other_names;
                e.age_prim_type = r.age_prim_type;
                e.age_sec_type = r.age_sec_type;
                lastYear = e.year.toInt();
                out.append(e);
            }
        }
        return out;
    }

    QRandomGenerator rnd_;
    QStringList men_;
    QStringList women_;
    QString prefix_;
};

} // namespace

// The list is split once, on spaces, into single surnames.
const QStringList& SampleSurnames() {
    static const QStringList names =
        QString::fromUtf8(
            "Nowak Kowalski Wiśniewski Wójcik Kowalczyk Kamiński Lewandowski Zieliński Szymański Woźniak "
            "Dąbrowski Kozłowski Jankowski Mazur Wojciechowski Kwiatkowski Krawczyk Kaczmarek Piotrowski "
            "Grabowski Zając Pawłowski Michalski Król Wieczorek Jabłoński Wróbel Nowakowski Majewski "
            "Olszewski Stępień Malinowski Jaworski Adamczyk Dudek Nowicki Pawlak Górski Witkowski Walczak "
            "Sikora Baran Rutkowski Michalak Szewczyk Ostrowski Tomaszewski Pietrzak Zalewski Wróblewski "
            "Marciniak Jasiński Zawadzki Bąk Jakubowski Sadowski Duda Włodarczyk Wilk Chmielewski Borkowski "
            "Sokołowski Szczepański Sawicki Lis Kucharski Kalinowski Wysocki Mazurek Kubiak Kołodziej "
            "Czarnecki Sobczak Konieczny Urbański Głowacki Wasilewski Zakrzewski Sikorski Krajewski Gajewski "
            "Szulc Krupa Laskowski Ziółkowski Makowski Przybylski Domański Nowacki Jóźwiak Kaczmarczyk "
            "Kurek Borowski Kołodziejczyk Cieślak Kasprzak Czerwiński Szczepaniak Kaźmierczak Żak "
            "Maciejewski "
            "Michalik Dziedzic Kozieł Mroczek Banaś Rogalski Bielecki Kubacki Lipiński Ryba Gołębiowski "
            "Kowal Bednarek Sowa Kuczyński Pająk Stachowiak Leśniak Drozd Ciesielski Żukowski Wrona "
            "Matuszewski Grzelak Skowroński Gąsior Kubicki Gil Fijałkowski Kmieć Szafrański Bieniek Cichoń "
            "Rybak Kaczor Bukowski Bogusz Chrzanowski Łukasik Filipek Kurowski Janik Dziuba Gruszka")
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return names;
}

QString FeminineSurname(const QString& surname) {
    for (const char* end : {"ski", "cki", "dzki"})
        if (surname.endsWith(QLatin1String(end))) return surname.chopped(1) + QLatin1Char('a');
    return surname;
}

QList<IndexEntry> SampleBook(int scans, quint64 seed, const DictStore& dicts) {
    // A scan count of zero or below gives an empty book.
    if (scans <= 0) return {};
    return BookWriter(seed, dicts).Book(scans);
}

} // namespace mero
