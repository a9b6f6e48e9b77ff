/*
 * Helpers for the checker tests. DefaultNames loads the default dictionaries, FindingLines turns
 * findings into tab-separated text lines, and PlantMistakes corrupts a sample book in place.
 * PlantMistakes picks entries that carry data with a random generator seeded from `seed`, and
 * applies up to `perKind` mistakes of each of six kinds. It marks a window of `gap` entries around
 * each mistake as used, so mistakes never overlap, and it returns the picnum, wpisnum, code and a
 * short note for every mistake planted.
 */
#include "CheckFixtures.h"

#include "check/SampleBook.h"

#include <QRandomGenerator>
#include <QSet>
#include <cmath>

namespace mero::test {

namespace {

// Seconds in a 365.25-day year; the planted ages are written as a whole number of years in these
// units.
constexpr double kYear = 31557600.0;

// An entry counts only when nodata is not 1 and EntryHasData accepts it.
bool WithData(const IndexEntry& e) {
    return e.nodata != 1 && EntryHasData(e);
}

// The name's letters with their case or diacritics changed, as a second typing often has them.
QString Retyped(const QString& name) {
    static const QString from = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    static const QString to = QStringLiteral("acelnoszzACELNOSZZ");
    QString out = name;
    bool changed = false;
    for (QChar& c : out) {
        const qsizetype i = from.indexOf(c);
        if (i >= 0) {
            c = to.at(i);
            changed = true;
        }
    }
    // Each Polish diacritic is replaced by its plain letter ("Łucja" gives "Lucja"). A name with
    // no diacritics is upper-cased instead ("Anna" gives "ANNA"), so the result always differs in
    // letters or case.
    return changed ? out : name.toUpper();
}

} // namespace

DictStore DefaultNames() {
    DictStore d;
    LoadDefaultNames(d);
    return d;
}

QStringList FindingLines(const QList<CheckFinding>& findings) {
    QStringList lines;
    for (const CheckFinding& f : findings)
        lines << QStringLiteral("%1\t%2\t%3\t%4").arg(f.picnum).arg(f.wpisnum).arg(f.code, f.message);
    return lines;
}

QList<PlantedMistake> PlantMistakes(QList<IndexEntry>& book, quint64 seed, int perKind,
                                    const DictStore& dicts, int gap) {
    // The same seed always gives the same generator, and so the same mistakes in the same places.
    QRandomGenerator rnd(quint32(seed * 2654435761u + 17));
    const NameSexes sexes(dicts);
    // Polish names sorted by the sex NameSexes gives them ("m" or "k"), used by the "imie" kind to
    // put a name of the other sex into a box.
    QStringList men, women;
    for (const DictEntry& e : dicts.NameDict) {
        if (e.lang != QLatin1String("pl")) continue;
        const QString sex = sexes.SexOf(e.text);
        if (sex == QLatin1String("m")) men << e.text;
        if (sex == QLatin1String("k")) women << e.text;
    }
    // The entries with data, in scan and entry order (the sample book is in that order).
    QList<int> seq;
    for (int i = 0; i < book.size(); ++i)
        if (WithData(book.at(i))) seq << i;
    const int n = int(seq.size());
    QList<bool> used(n, false);
    // True only if the whole window p - before .. p + after lies inside `seq` and none of it is
    // already used.
    auto freeAround = [&](int p, int before, int after) {
        if (p - before < 0 || p + after >= n) return false;
        for (int q = p - before; q <= p + after; ++q)
            if (used.at(q)) return false;
        return true;
    };
    auto take = [&](int p, int before, int after) {
        for (int q = p - before; q <= p + after; ++q)
            used[q] = true;
    };
    auto at = [&](int p) -> IndexEntry& { return book[seq.at(p)]; };
    QList<PlantedMistake> planted;
    auto record = [&](int p, const char* code, const QString& what) {
        planted.append({at(p).picnum, at(p).wpisnum, QString::fromLatin1(code), what});
    };

    // The kinds are worked through in this fixed order. Each gets up to `perKind` mistakes within
    // 20000 attempts, so a small book may end up with fewer.
    for (const char* code : {"rok", "wiek", "duplikat", "typ", "nazwisko", "imie"}) {
        const QString kind = QString::fromLatin1(code);
        int done = 0;
        for (int attempt = 0; done < perKind && attempt < 20000; ++attempt) {
            // p runs from 3 to n - 4, so the neighbours read by "typ" (p - 2 .. p + 2) and
            // "duplikat" (p + 1) stay inside `seq`.
            const int p = 3 + int(rnd.bounded(quint32(std::max(1, n - 6))));
            // Mistakes are kept three entries apart, so that each has clean neighbours.
            if (!freeAround(p, gap, gap) || used.at(p)) continue;
            IndexEntry& e = at(p);
            const FieldGroup g = FieldGroupOfCode(e.datatype);
            if (kind == QLatin1String("rok")) {
                const int y = e.year.toInt();
                const int way = int(rnd.bounded(4u));
                // Way 1 swaps the last two digits (1887 gives 1878), way 2 empties the year and
                // way 3 keeps the first three characters.
                if (way == 0)
                    e.year = QString::number(y + 100); // 1887 -> 1987
                else if (way == 1)
                    e.year = QString::number(y / 100 * 100 + (y % 10) * 10 + (y / 10) % 10);
                else if (way == 2)
                    e.year.clear();
                else
                    e.year = QString::number(y).left(3); // a digit left out
                // A swap that changes the year by at most 2 (1888 stays 1888) is replaced by the
                // year minus 10, so every swap plants a visible mistake.
                if (way == 1 && std::abs(e.year.toInt() - y) <= 2) e.year = QString::number(y - 10);
                record(p, code, QStringLiteral("rok %1 -> %2").arg(y).arg(e.year));
            } else if (kind == QLatin1String("wiek")) {
                // Groups B and C get ages of 12, 230 or 300 to 899 years. REG gets a negative year
                // offset with the year-of-birth unit. Any other group is skipped without using the
                // window.
                if (g == GroupB) {
                    const int slot = rnd.bounded(2u) ? 2 : 8;
                    e.data[slot] =
                        QString::number(qint64(std::llround((rnd.bounded(2u) ? 12 : 230) * kYear)));
                    (slot == 2 ? e.age_prim_type : e.age_sec_type) = 0;
                } else if (g == GroupC) {
                    e.data[2] = QString::number(qint64(std::llround((300 + rnd.bounded(600u)) * kYear)));
                    e.age_prim_type = 0;
                } else if (g == GroupREG) {
                    // A year of birth after the record's year.
                    e.data[2] = QString::number(qint64(std::llround(-double(1 + rnd.bounded(20u)) * kYear)));
                    e.age_prim_type = kAgeUnitYearOfBirth;
                } else {
                    continue;
                }
                record(p, code, QStringLiteral("wiek"));
            } else if (kind == QLatin1String("duplikat")) {
                // The record typed again instead of the next one (perhaps on the next page).
                IndexEntry& next = at(p + 1);
                // A copy is planted only onto a next entry of the same type and year, outside
                // group D, and at most one scan later.
                if (next.datatype != e.datatype || next.year != e.year || g == GroupD ||
                    next.picnum - e.picnum > 1)
                    continue;
                // The copy also marks p + 1 as used, so the window is checked and taken one entry
                // wider on that side.
                if (!freeAround(p, gap, gap + 1) || used.at(p + 1)) continue;
                next.data = e.data;
                next.other_names = e.other_names;
                next.age_prim_type = e.age_prim_type;
                next.age_sec_type = e.age_sec_type;
                // The copied value in data[1] is altered with Retyped, so the copy is not
                // byte-for-byte identical to the original.
                next.data[1] = Retyped(next.data.at(1));
                planted.append({next.picnum, next.wpisnum, kind, QStringLiteral("powtórzony wpis")});
                take(p, gap, gap + 1);
                ++done;
                continue;
            } else if (kind == QLatin1String("typ")) {
                bool run = true;
                for (int q = p - 2; q <= p + 2; ++q)
                    run = run && at(q).datatype == e.datatype;
                if (!run) continue;
                const QString prefix = e.datatype.left(4);
                const QString others[] = {prefix + QStringLiteral("a"), prefix + QStringLiteral("b"),
                                          prefix + QStringLiteral("c")};
                QString to;
                do {
                    to = others[rnd.bounded(3u)];
                } while (to == e.datatype);
                // "reg_d" is always changed to "usc_c", overriding the choice from its own prefix.
                if (e.datatype == QLatin1String("reg_d")) to = QStringLiteral("usc_c");
                record(p, code, e.datatype + QStringLiteral(" -> ") + to);
                e.datatype = to;
            } else if (kind == QLatin1String("nazwisko")) {
                int slot = -1;
                if (g == GroupA)
                    slot = e.data.at(0).isEmpty() ? 3 : (rnd.bounded(2u) ? 1 : 3);
                else if (g == GroupB)
                    slot = rnd.bounded(2u) ? 1 : 7;
                else if (g == GroupC || g == GroupREG)
                    slot = 1;
                // A slot is emptied only if the slot before it holds text, and groups with no slot
                // chosen are skipped.
                if (slot < 0 || e.data.at(slot - 1).trimmed().isEmpty()) continue;
                e.data[slot].clear();
                record(p, code, QStringLiteral("bez nazwiska"));
            } else {
                struct Box {
                    int slot;
                    bool man;
                };
                QList<Box> boxes;
                if (g == GroupA)
                    boxes = {{0, true}, {2, false}};
                else if (g == GroupB)
                    boxes = {{0, true}, {3, true}, {6, false}, {10, false}};
                else if (g == GroupC || g == GroupREG)
                    boxes = {{g == GroupC ? 5 : 3, true}, {g == GroupC ? 7 : 5, false}};
                if (boxes.isEmpty()) continue;
                const Box b = boxes.at(int(rnd.bounded(quint32(boxes.size()))));
                if (e.data.at(b.slot).trimmed().isEmpty()) continue;
                const QStringList& other = b.man ? women : men;
                // The name is taken from at most the first 60 names of the other sex; a box that
                // is already empty is skipped.
                e.data[b.slot] = other.at(int(rnd.bounded(quint32(std::min<qsizetype>(other.size(), 60)))));
                record(p, code, e.data.at(b.slot));
            }
            // Only a planted mistake reaches this point and uses its window; the "duplikat" kind
            // has taken its wider window already.
            take(p, gap, gap);
            ++done;
        }
    }
    return planted;
}

} // namespace mero::test
