/*
 * Runs advisory checks over one unit's index and returns findings tied to a scan, an entry and a
 * form box. The Checker keeps only entries with data, ordered by scan and entry number, and checks
 * neighbours in that order. It runs three whole-book passes (years, types, duplicates), then
 * per-entry checks of ages, surnames and name sexes. Each pass appends a kind-tagged finding
 * through Add. Run then sorts the findings by scan, entry, kind and slot, so the order of the
 * passes and of hash iteration never shows in the result.
 */
#include "check/IndexChecks.h"

#include "check/NameSexes.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>

namespace mero {

namespace {

// 365.25 × 86400 seconds; ages arrive as seconds and are divided by this to get years.
constexpr double kSecondsPerYear = 31557600.0; // 365.25 days, as ages are stored
// Both limits are compared in years, whatever unit the age was typed in.
constexpr double kOldestAge = 110.0;
constexpr double kYoungestSpouse = 14.0;
// Line ending of the details block, so every line there ends with CR LF.
const QString kCrLf = QStringLiteral("\r\n");

// Each value indexes CheckCodes and is the third sort key of findings, so this order must match
// the codes list: rok, wiek, duplikat, typ, nazwisko, imie.
enum Kind { Rok, Wiek, Duplikat, Typ, Nazwisko, Imie, KindCount };

// A value as one line of a message: no line breaks or tabs (the tool writes tab-separated lines).
QString OneLine(const QString& text) {
    // Breaks and tabs become spaces first, so simplified() then collapses them with other runs of
    // whitespace into single spaces.
    QString t = text;
    for (QChar& c : t)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t')) c = QLatin1Char(' ');
    return t.simplified();
}

QString Quoted(const QString& text) {
    return QStringLiteral("„") + OneLine(text) + QStringLiteral("”");
}

// Numbers in messages are written the Polish way whatever the system's format: a decimal comma,
// at most two decimals, no grouping.
QString Number(double value) {
    // The C locale gives a dot and no grouping whatever the system format; trailing zeros are then
    // stripped only while a dot remains, e.g. 12.50 gives "12,5", 3.00 gives "3", and -0.001 gives
    // "-0.00", then "-0", then "0".
    QString s = QLocale::c().toString(value, 'f', 2);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// A known type code shows its form label; an empty code shows "(brak)", and any other code is
// shown as typed, on one line.
QString TypeLabel(const QString& code) {
    const int row = DocTypeRow(code);
    if (row >= 0) return DocTypes().at(row).label;
    return code.isEmpty() ? QStringLiteral("(brak)") : OneLine(code);
}

// A year of four digits or fewer; false for any other text.
bool YearNumber(const QString& text, int& year) {
    const QString t = text.trimmed();
    // At most six characters, all ASCII digits, so signs, spaces inside and decimals all fail.
    if (t.isEmpty() || t.size() > 6) return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    year = t.toInt();
    return true;
}

// slot is the data box with the age; secondPerson picks age_sec_type instead of age_prim_type as
// its unit; spouse enables the lower age limit of 14 years.
struct AgeSlot {
    int slot;
    bool secondPerson;
    const char* who;
    bool spouse;
};

QList<AgeSlot> AgeSlots(FieldGroup g) {
    switch (g) {
    case GroupB:
        return {{2, false, "małż. 1", true}, {8, true, "małż. 2", true}};
    case GroupC:
        return {{2, false, "zmarłego", false}};
    case GroupREG:
        return {{2, false, "osoby", false}};
    default:
        return {};
    }
}

// Data slots of a person's given name and surname, with the wording used for that person in
// messages.
struct SurnamePair {
    int given;
    int surname;
    const char* who;
};

QList<SurnamePair> MainPersons(FieldGroup g) {
    switch (g) {
    case GroupA:
        return {{0, 1, "ojca"}, {2, 3, "matki"}};
    case GroupB:
        return {{0, 1, "małż. 1"}, {6, 7, "małż. 2"}};
    case GroupC:
    case GroupREG:
        return {{0, 1, g == GroupC ? "zmarłego" : "osoby"}};
    default:
        return {};
    }
}

// A given-name box and the sex its name is expected to have: 'm' or 'k', as NameSexes::SexOf
// returns them.
struct SexBox {
    int slot;
    char sex;
    const char* caption;
};

QList<SexBox> SexBoxes(FieldGroup g) {
    switch (g) {
    case GroupA:
        return {{0, 'm', "imię ojca"}, {2, 'k', "imię matki"}};
    case GroupB:
        return {{0, 'm', "imię małż. 1"}, {3, 'm', "imię ojca małż. 1"}, {4, 'k', "imię matki małż. 1"},
                {6, 'k', "imię małż. 2"}, {9, 'm', "imię ojca małż. 2"}, {10, 'k', "imię matki małż. 2"}};
    case GroupC:
    case GroupREG:
        // Sets C and REG keep the parents' given names in different slots, hence the slot chosen
        // by set.
        return {{g == GroupC ? 5 : 3, 'm', "imię ojca"}, {g == GroupC ? 7 : 5, 'k', "imię matki"}};
    default:
        return {};
    }
}

// The name boxes of a set: given names and surnames of every person.
const QList<int>& NameSlots(FieldGroup g) {
    // Built once on first use: for each field set, the positions whose tag ends in fname or lname.
    static const auto perSet = [] {
        std::array<QList<int>, kFieldGroups> s;
        for (int g = 0; g < kFieldGroups; ++g) {
            const QStringList& tags = FieldSetTags(FieldGroup(g));
            for (int i = 0; i < tags.size(); ++i)
                if (tags.at(i).endsWith(QLatin1String("fname")) ||
                    tags.at(i).endsWith(QLatin1String("lname")))
                    s[g].append(i);
        }
        return s;
    }();
    return perSet[g];
}

class Checker {
public:
    Checker(const QList<IndexEntry>& entries, const NameSexes& names, int currentYear)
        : entries_(entries), names_(names), currentYear_(currentYear) {
        // Entries marked nodata or holding no data never enter seq_, so they are neither checked
        // nor counted as neighbours.
        for (int i = 0; i < entries.size(); ++i) {
            const IndexEntry& e = entries.at(i);
            if (e.nodata != 1 && EntryHasData(e)) seq_.append(i);
        }
        // Stable, so entries sharing a scan and entry number keep their input order.
        std::stable_sort(seq_.begin(), seq_.end(), [&](int a, int b) {
            const IndexEntry& x = entries_.at(a);
            const IndexEntry& y = entries_.at(b);
            if (x.picnum != y.picnum) return x.picnum < y.picnum;
            return x.wpisnum < y.wpisnum;
        });
    }

    QList<CheckFinding> Run() {
        // The three book-wide passes compare entries along seq_ and need all of it; the per-entry
        // checks follow.
        Years();
        Types();
        Duplicates();
        for (const int i : seq_) {
            const IndexEntry& e = entries_.at(i);
            const FieldGroup g = FieldGroupOfCode(e.datatype);
            Ages(i, e, g);
            Surnames(i, e, g);
            GivenNames(i, e, g);
        }
        // The final order is scan, entry, kind, then slot; being stable, findings equal in all
        // four keep the order they were added in.
        std::stable_sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) {
            if (a.f.picnum != b.f.picnum) return a.f.picnum < b.f.picnum;
            if (a.f.wpisnum != b.f.wpisnum) return a.f.wpisnum < b.f.wpisnum;
            if (a.kind != b.kind) return a.kind < b.kind;
            return a.f.slot < b.f.slot;
        });
        QList<CheckFinding> out;
        out.reserve(found_.size());
        for (const Found& f : found_)
            out.append(f.f);
        return out;
    }

private:
    struct Found {
        Kind kind;
        CheckFinding f;
    };

    // Stores the code text of the kind; the slot is kept only for Data boxes and is -1 for Year
    // and Type.
    void Add(Kind kind, int entry, CheckBox box, int slot, const QString& message) {
        const IndexEntry& e = entries_.at(entry);
        CheckFinding f;
        f.entry = entry;
        f.picnum = e.picnum;
        f.wpisnum = e.wpisnum;
        f.code = CheckCodes().at(kind);
        f.message = message;
        f.box = box;
        f.slot = box == CheckBox::Data ? slot : -1;
        found_.append({kind, f});
    }

    void Years() {
        // Position in seq_ and year of every entry with a plausible year.
        struct Dated {
            int pos;
            int year;
        };
        QList<Dated> dated;
        // Indexed like seq_, so the missing-year check can ask about immediate neighbours in seq_.
        QList<int> yearOf(seq_.size(), 0); // 0: none or implausible
        for (int p = 0; p < seq_.size(); ++p) {
            const IndexEntry& e = entries_.at(seq_.at(p));
            const QString text = e.year.trimmed();
            // An empty year is not flagged here; the last loop handles it when both neighbours
            // have a year.
            if (text.isEmpty()) continue;
            int y = 0;
            if (!YearNumber(text, y)) {
                Add(Rok, seq_.at(p), CheckBox::Year, -1,
                    QStringLiteral("Rok %1 nie jest liczbą").arg(Quoted(text)));
                continue;
            }
            // An implausible year is flagged and then left out of dated, so it never serves as a
            // neighbour in the next loop.
            if (y < kFirstPlausibleYear || y > currentYear_) {
                Add(Rok, seq_.at(p), CheckBox::Year, -1,
                    QStringLiteral("Rok %1 spoza lat %2–%3")
                        .arg(y)
                        .arg(kFirstPlausibleYear)
                        .arg(currentYear_));
                continue;
            }
            yearOf[p] = y;
            dated.append({p, y});
        }
        // Neighbours here are the nearest plausible years, skipping undated entries, so the first
        // and last dated entries are never checked. For example, 1850, 1890, 1851: the neighbours
        // differ by 1 and 1890 is more than 2 off both, so 1890 is flagged.
        for (qsizetype i = 1; i + 1 < dated.size(); ++i) {
            const int before = dated.at(i - 1).year;
            const int after = dated.at(i + 1).year;
            const int y = dated.at(i).year;
            if (std::abs(before - after) <= 1 && std::abs(y - before) > 2 && std::abs(y - after) > 2)
                Add(Rok, seq_.at(dated.at(i).pos), CheckBox::Year, -1,
                    QStringLiteral("Rok %1 odbiega od lat wpisów obok (%2 i %3)")
                        .arg(y)
                        .arg(before)
                        .arg(after));
        }
        // Uses the immediate neighbours in seq_; an empty year is flagged only when both have
        // plausible years, and never at either end.
        for (int p = 1; p + 1 < seq_.size(); ++p) {
            if (!entries_.at(seq_.at(p)).year.trimmed().isEmpty()) continue;
            if (yearOf.at(p - 1) == 0 || yearOf.at(p + 1) == 0) continue;
            Add(Rok, seq_.at(p), CheckBox::Year, -1,
                QStringLiteral("Brak roku, a wpisy obok mają rok %1 i %2")
                    .arg(yearOf.at(p - 1))
                    .arg(yearOf.at(p + 1)));
        }
    }

    void Types() {
        // Needs two entries on each side, so fewer than five entries are never checked. With the
        // types A A B A A, the B in the middle is flagged; A A B B A A flags nothing, because the
        // entry after each B is a B.
        for (int p = 2; p + 2 < seq_.size(); ++p) {
            const QString& t = entries_.at(seq_.at(p)).datatype;
            const QString& u = entries_.at(seq_.at(p - 1)).datatype;
            if (t == u) continue;
            if (entries_.at(seq_.at(p - 2)).datatype != u || entries_.at(seq_.at(p + 1)).datatype != u ||
                entries_.at(seq_.at(p + 2)).datatype != u)
                continue;
            Add(Typ, seq_.at(p), CheckBox::Type, -1,
                QStringLiteral("Rodzaj %1 wśród wpisów rodzaju %2")
                    .arg(Quoted(TypeLabel(t)), Quoted(TypeLabel(u))));
        }
    }

    void Duplicates() {
        QHash<QString, QList<int>> groups; // key -> positions in seq_, in order
        for (int p = 0; p < seq_.size(); ++p) {
            const IndexEntry& e = entries_.at(seq_.at(p));
            const QList<int>& slots = NameSlots(FieldGroupOfCode(e.datatype));
            int filled = 0;
            // Type and year lead the key, so only entries of the same type and year can group; the
            // 0x1f separator between parts keeps box boundaries, so "Ab"+"c" and "A"+"bc" give
            // different keys.
            QString key = e.datatype + QChar(0x1f) + e.year.trimmed();
            key.reserve(key.size() + 12 * slots.size());
            for (const int s : slots) {
                const QString& text = e.data.at(s);
                // Text with no outer spaces and no double space is folded as it stands; any other
                // text is simplified first, so stray spacing does not hide a duplicate.
                const bool plain = text.isEmpty() || (!text.front().isSpace() && !text.back().isSpace() &&
                                                      !text.contains(QStringLiteral("  ")));
                const QString folded = FoldName(plain ? text : text.simplified());
                if (!folded.isEmpty()) ++filled;
                key += QChar(0x1f) + folded;
            }
            // Entries with fewer than two filled name boxes are never checked for duplicates.
            if (filled >= 2) groups[key].append(p);
        }
        // Hash order is arbitrary, which is harmless because Run sorts the findings.
        for (const QList<int>& members : std::as_const(groups)) {
            for (qsizetype j = 1; j < members.size(); ++j) {
                const IndexEntry& later = entries_.at(seq_.at(members.at(j)));
                // Members are in seq_ order, so scan numbers fall going back; once the gap exceeds
                // one scan, every earlier member is farther away. For example, an entry on scan 7
                // can match scans 6 or 7 but never 5.
                for (qsizetype k = j - 1; k >= 0; --k) {
                    const IndexEntry& earlier = entries_.at(seq_.at(members.at(k)));
                    if (later.picnum - earlier.picnum > 1) break;
                    const QList<int>& slots = NameSlots(FieldGroupOfCode(later.datatype));
                    QStringList names;
                    int first = -1;
                    for (const int s : slots) {
                        const QString v = OneLine(later.data.at(s));
                        if (v.isEmpty()) continue;
                        if (first < 0) first = s;
                        names << v;
                    }
                    // The finding points at the first filled name box of the later entry and lists
                    // its names; the earlier entry is named by its entry and scan numbers.
                    Add(Duplikat, seq_.at(members.at(j)), CheckBox::Data, first,
                        QStringLiteral("Te same imiona i nazwiska co wpis %1 na skanie %2 (%3)")
                            .arg(earlier.wpisnum)
                            .arg(earlier.picnum)
                            .arg(names.join(QLatin1Char(' '))));
                    // One finding per later entry, against the nearest earlier match only.
                    break;
                }
            }
        }
    }

    void Ages(int i, const IndexEntry& e, FieldGroup g) {
        for (const AgeSlot& a : AgeSlots(g)) {
            const QString text = e.data.at(a.slot).trimmed();
            if (text.isEmpty()) continue;
            bool ok = false;
            // The C locale always reads the stored number with a dot; text that does not parse, or
            // parses to infinity or NaN, is skipped without a finding.
            const double secs = QLocale::c().toDouble(text, &ok);
            if (!ok || !std::isfinite(secs)) continue;
            const double years = secs / kSecondsPerYear;
            const int unit = a.secondPerson ? e.age_sec_type : e.age_prim_type;
            const QString who = QString::fromUtf8(a.who);
            int recordYear = 0;
            // A year-of-birth age needs a usable record year. The birth year is the record year
            // less the age, rounded; for example, record 1850 and 40 years in seconds give 1810.
            // Otherwise the age is shown as typed.
            if (unit == kAgeUnitYearOfBirth && YearNumber(e.year, recordYear) && recordYear > 0) {
                const long long born = std::llround(recordYear - years);
                QString m;
                if (years < 0)
                    m = QStringLiteral("Rok urodzenia %1 %2 jest późniejszy niż rok aktu %3");
                else if (years > kOldestAge)
                    m = QStringLiteral("Rok urodzenia %1 %2 to ponad 110 lat przed rokiem aktu %3");
                else if (a.spouse && years < kYoungestSpouse)
                    m = QStringLiteral("Rok urodzenia %1 %2 daje mniej niż 14 lat w roku aktu %3");
                if (!m.isEmpty()) Add(Wiek, i, CheckBox::Data, a.slot, m.arg(who).arg(born).arg(recordYear));
                // A year-of-birth age is never also checked by the plain-age rules below.
                continue;
            }
            double shown = years;
            QString unitName = AgeUnits().at(0);
            // Units 0 to 5 divide the seconds by a year, 30 days, a week, a day, an hour and a
            // minute; e.g. 7776000 seconds in unit 1 read as 3 of AgeUnits().at(1). Other units
            // fall back to years.
            if (unit >= 0 && unit <= 5) {
                static const double factors[] = {kSecondsPerYear, 2592000, 604800, 86400, 3600, 60};
                shown = secs / factors[unit];
                unitName = AgeUnits().at(unit);
            }
            const QString age = Number(shown) + QLatin1Char(' ') + unitName;
            // The limits always use years, so 1200 months (100 years) passes and 1400 months does
            // not; only the first limit broken is reported.
            if (years > kOldestAge)
                Add(Wiek, i, CheckBox::Data, a.slot,
                    QStringLiteral("Wiek %1 %2 to ponad 110 lat").arg(who, age));
            else if (years < 0)
                Add(Wiek, i, CheckBox::Data, a.slot, QStringLiteral("Wiek %1 %2 jest ujemny").arg(who, age));
            else if (a.spouse && years < kYoungestSpouse)
                Add(Wiek, i, CheckBox::Data, a.slot,
                    QStringLiteral("Wiek %1 %2 to mniej niż 14 lat").arg(who, age));
        }
    }

    void Surnames(int i, const IndexEntry& e, FieldGroup g) {
        for (const SurnamePair& p : MainPersons(g)) {
            const QString given = e.data.at(p.given).trimmed();
            // Both boxes are trimmed first, so a surname of spaces counts as empty.
            if (given.isEmpty() || !e.data.at(p.surname).trimmed().isEmpty()) continue;
            Add(Nazwisko, i, CheckBox::Data, p.surname,
                QStringLiteral("Brak nazwiska %1 przy imieniu %2")
                    .arg(QString::fromUtf8(p.who), Quoted(given)));
        }
    }

    void GivenNames(int i, const IndexEntry& e, FieldGroup g) {
        for (const SexBox& b : SexBoxes(g)) {
            const QString given = e.data.at(b.slot);
            const QString sex = names_.SexOf(given);
            // An empty sex, meaning an unknown name or one known for both or any sex, gives no
            // finding; so does a match.
            if (sex.isEmpty() || sex.at(0) == QLatin1Char(b.sex)) continue;
            Add(Imie, i, CheckBox::Data, b.slot,
                QStringLiteral("Imię %1 w polu %2 słownik zna tylko jako %3")
                    .arg(Quoted(NameSexes::FirstName(given)), Quoted(QString::fromUtf8(b.caption)),
                         sex == QLatin1String("k") ? QStringLiteral("żeńskie") : QStringLiteral("męskie")));
        }
    }

    const QList<IndexEntry>& entries_;
    const NameSexes& names_;
    const int currentYear_;
    QList<int> seq_; // the entries with data, in scan and entry order
    QList<Found> found_;
};

} // namespace

// Order must match the Kind enum, since Add looks a code up by kind.
const QStringList& CheckCodes() {
    static const QStringList codes = {QStringLiteral("rok"),      QStringLiteral("wiek"),
                                      QStringLiteral("duplikat"), QStringLiteral("typ"),
                                      QStringLiteral("nazwisko"), QStringLiteral("imie")};
    return codes;
}

QList<CheckFinding> CheckIndexEntries(const QList<IndexEntry>& entries, const NameSexes& names,
                                      int currentYear) {
    // Any value of zero or below stands for the year of the system date.
    if (currentYear <= 0) currentYear = QDate::currentDate().year();
    return Checker(entries, names, currentYear).Run();
}

QString FindingLine(const CheckFinding& f) {
    return QStringLiteral("Skan %1, wpis %2 (%3): %4").arg(f.picnum).arg(f.wpisnum).arg(f.code, f.message);
}

QString FindingsDetailsText(const QList<CheckFinding>& findings, int shown) {
    if (findings.isEmpty()) return QString();
    QString t = QStringLiteral("Uwagi do sprawdzenia (%1):").arg(findings.size()) + kCrLf;
    // A negative shown counts as zero; e.g. 25 findings with shown 20 give the header with 25, 20
    // indented lines and "i 5 innych".
    const qsizetype n = std::min<qsizetype>(findings.size(), std::max(shown, 0));
    for (qsizetype i = 0; i < n; ++i)
        t += QStringLiteral("  ") + FindingLine(findings.at(i)) + kCrLf;
    if (findings.size() > n) t += QStringLiteral("  i %1 innych").arg(findings.size() - n) + kCrLf;
    return t;
}

} // namespace mero
