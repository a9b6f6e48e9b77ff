/*
 * Builds sample index entries for tests. SampleScan makes one scan entry of a fixed portal unit,
 * with a time stamp taken from its picture number. SampleUnitTable builds seven entries across
 * several record types, with Polish text, other names, a no-data scan and two follow-up entries
 * made by MakeNextEntry.
 */
#include "IndexSamples.h"

namespace mero::test {

IndexEntry SampleScan(const QString& jedn, int picnum, const QString& user) {
    IndexEntry e =
        MakeScanEntry("54", "1234", "1", jedn, "9876543", QStringLiteral("pic%1").arg(picnum), picnum, user);
    // The minute is picnum modulo 60 padded to two digits, so picture 5 gets 10:05:00, and picture
    // 65 would get the same stamp.
    e.lastmod = QStringLiteral("2026-03-14 10:%1:00").arg(picnum % 60, 2, 10, QLatin1Char('0'));
    return e;
}

EntryTable SampleUnitTable() {
    EntryTable t;
    IndexEntry a = SampleScan("77", 1);
    a.datatype = "kat_a";
    a.year = "1887";
    a.data[0] = "Józef";
    a.data[1] = "Wiśniewski";
    a.data[2] = "Zofia";
    a.data[3] = "Łęcka";
    a.data[4] = "Stanisław Ignacy";
    a.data[5] = "Pierwsza linia uwagi\r\nDruga linia: żółć, gęś";
    // The second person has empty first and last names and only the description.
    a.other_names = EncodeOtherNames({{"Jan", "Kowalski", "chrzestny"}, {"", "", "akuszerka Ździsława"}});
    t.append(a);

    IndexEntry b = SampleScan("77", 2);
    b.datatype = "kat_z";
    b.data[0] = "Wojciech";
    b.data[1] = "Nowak";
    b.data[2] = "788400000";
    b.data[6] = "Agnieszka";
    b.data[7] = "Śliwińska";
    b.data[8] = "662256000";
    b.data[12] = "zapowiedź trzecia";
    b.data[14] = "Nowakowa";
    b.data[15] = "ukryta kolumna";
    b.age_prim_type = 0;
    b.age_sec_type = 0;
    t.append(b);

    IndexEntry c = SampleScan("77", 3);
    c.datatype = "usc_c";
    c.data[0] = "Marianna";
    c.data[1] = "Kaczmarek";
    c.data[2] = "2592000";
    c.data[9] = "zmarła w Żyrardowie";
    c.age_prim_type = 1;
    t.append(c);

    IndexEntry d = SampleScan("77", 4);
    d.datatype = "other";
    d.nodata = 1;
    d.merge = 1;
    t.append(d);

    IndexEntry r = SampleScan("77", 5);
    r.datatype = "reg_d";
    r.data[0] = "Helena";
    r.data[1] = "Dąbrowska";
    r.data[7] = "zameldowana ul. Piękna 5";
    r.age_prim_type = 6;
    t.append(r);

    // Entries 2 of scans 1 and 5, made after all entries 1: one typed, one left empty.
    IndexEntry a2 = MakeNextEntry(t.at(0));
    // The stamps 11:00 and 11:01 come after every scan's 10:0x stamp, so these entries are the
    // latest.
    a2.lastmod = "2026-03-14 11:00:00";
    a2.datatype = "kat_a";
    a2.data[4] = "Bliźnię";
    a2.age_prim_type = 0;
    a2.age_sec_type = 0;
    t.append(a2);
    // Apart from its time stamp, r2 keeps only what MakeNextEntry gives it.
    IndexEntry r2 = MakeNextEntry(t.at(4));
    r2.lastmod = "2026-03-14 11:01:00";
    t.append(r2);
    return t;
}

} // namespace mero::test
