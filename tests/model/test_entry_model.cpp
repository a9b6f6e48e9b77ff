/*
 * Checks the entry table and the helpers that build, name and locate index entries. An EntryTable
 * starts with one blank placeholder, which the first append overwrites. Later entries of a scan
 * are appended at the end and located with find by an existing entry of the scan and an entry
 * number. MakeScanEntry and MakeNextEntry build first and follow-up entries whose fields, file
 * names and paths are checked. The document type tables map codes to field groups and slot counts,
 * and other persons are encoded with <person> and <col> separators and decoded back.
 */
#include "TestEnv.h"
#include "model/EntryTable.h"
#include "model/IndexEntry.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace mero;

namespace {

// ScanEntry builds a first entry for scan picnum of unit 1/2/3/jedn, so only the scan number and
// the unit code vary. The picid is "p" followed by the number, e.g. p3 for scan 3, as ScanIdentity
// shows in PathsAndIdentity.
IndexEntry ScanEntry(int picnum, const QString& jedn = "1") {
    return MakeScanEntry("1", "2", "3", jedn, "77", QStringLiteral("p%1").arg(picnum), picnum, "ala");
}

} // namespace

TEST(EntryTable, BlankEntryIsOverwrittenByFirstRealOne) {
    EntryTable t;
    // A fresh table already holds one entry yet reports isEmpty, so size 1 together with isEmpty
    // true means the lone slot is the blank placeholder.
    ASSERT_EQ(t.size(), 1);
    EXPECT_TRUE(t.isEmpty());
    // The first real append returns index 0, replacing the placeholder rather than adding after
    // it, so size stays 1; the second append goes to index 1.
    EXPECT_EQ(t.append(ScanEntry(1)), 0);
    EXPECT_FALSE(t.isEmpty());
    EXPECT_EQ(t.size(), 1);
    EXPECT_EQ(t.append(ScanEntry(2)), 1);
    // reset goes back to the starting state of one blank entry, not to zero entries.
    t.reset();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(t.size(), 1);
}

TEST(EntryTable, LaterEntryOfAScanIsFoundByItsTupleAtTheEnd) {
    EntryTable t;
    for (int i = 1; i <= 6; ++i)
        t.append(ScanEntry(i));
    // Scan 5 sits at index 4; its entry 2 and then entry 3 are appended after all six scans, so
    // they live at the end of the table, not next to their scan.
    const int second = t.append(MakeNextEntry(t[4]));
    const int third = t.append(MakeNextEntry(t[second]));
    EXPECT_EQ(third, t.size() - 1);
    // find takes an entry of the scan and a wanted entry number: entry 3 asked from entry 2 gives
    // the last index, entry 2 asked from scan 5 gives second, and entry 4, never made, gives -1.
    EXPECT_EQ(t.find(t[second], 3), third);
    EXPECT_EQ(t.find(t[4], 2), second);
    EXPECT_EQ(t.find(t[4], 4), -1);
    // Same number on another unit is another scan.
    EXPECT_EQ(t.find(ScanEntry(5, "9"), 1), -1);
}

TEST(IndexEntry, ScanAndNextEntryFields) {
    // The portal file name is "scan" plus the number padded to four digits plus .jpg; unit_key
    // joins the archive, collection, series and unit codes with underscores.
    const IndexEntry e = ScanEntry(7);
    EXPECT_EQ(e.scan_file, "scan0007.jpg");
    EXPECT_EQ(e.unit_key, "1_2_3_1");
    EXPECT_EQ(e.wpisnum, 1);
    EXPECT_EQ(e.age_prim_type, -1);
    EXPECT_TRUE(e.changed);
    // Four digits is a minimum width only: 10000 and 32767 keep all five digits instead of being
    // cut.
    for (const auto& [number, name] :
         std::initializer_list<std::pair<int, const char*>>{{0, "scan0000.jpg"},
                                                            {7, "scan0007.jpg"},
                                                            {999, "scan0999.jpg"},
                                                            {9999, "scan9999.jpg"},
                                                            {10000, "scan10000.jpg"},
                                                            {32767, "scan32767.jpg"}})
        EXPECT_EQ(PortalScanFileName(number), name);

    // Fields of both kinds are set to see which ones MakeNextEntry carries over: merge and year
    // are kept, while datatype, data, nodata and other_names start empty.
    IndexEntry shown = e;
    shown.merge = 1;
    shown.year = "1850";
    shown.datatype = "kat_a";
    shown.data[0] = "Jan";
    shown.nodata = 1;
    shown.other_names = "x";
    // wpisnum goes from 1 to 2, and the age types start at -1 as in a scan entry.
    const IndexEntry n = MakeNextEntry(shown);
    EXPECT_EQ(n.wpisnum, 2);
    EXPECT_EQ(n.merge, 1);
    EXPECT_EQ(n.year, "1850");
    EXPECT_TRUE(n.datatype.isEmpty());
    EXPECT_TRUE(n.data[0].isEmpty());
    EXPECT_EQ(n.nodata, 0);
    EXPECT_TRUE(n.other_names.isEmpty());
    EXPECT_EQ(n.age_sec_type, -1);

    // A default-constructed entry has age type 0, unlike the -1 of built entries, so this field
    // tells the two apart.
    const IndexEntry blank;
    EXPECT_EQ(blank.age_prim_type, 0);
}

TEST(IndexEntry, PathsAndIdentity) {
    IndexEntry e = ScanEntry(3);
    // Without local_dir the relative path is Skany/unit_key/scan_file and the absolute one puts
    // the program folder in front; ScanIdentity joins the four unit codes, picid and picnum with
    // '|'.
    EXPECT_EQ(ScanRelPath(e), "Skany/1_2_3_1/scan0003.jpg");
    EXPECT_EQ(ScanAbsPath(e, "/prog"), "/prog/Skany/1_2_3_1/scan0003.jpg");
    EXPECT_EQ(ScanIdentity(e), "1|2|3|1|p3|3");
    // Once local_dir is set it replaces the Skany/unit_key part and the program folder is ignored,
    // so both calls give the same local file path.
    e.local_dir = "/home/u/skany";
    e.scan_file = "IMG_1.jpg";
    EXPECT_EQ(ScanRelPath(e), "/home/u/skany/IMG_1.jpg");
    EXPECT_EQ(ScanAbsPath(e, "/prog"), "/home/u/skany/IMG_1.jpg");
}

TEST(IndexEntry, EntryHasDataIgnoresBlanks) {
    IndexEntry e;
    // Slot 20 stands for a far data slot. Text made only of spaces, there or in other_names, does
    // not count as data, but one visible character between spaces does.
    e.data[20] = "   ";
    e.other_names = " ";
    EXPECT_FALSE(EntryHasData(e));
    e.data[20] = " x ";
    EXPECT_TRUE(EntryHasData(e));
}

TEST(IndexEntry, FileAndFolderTests) {
    // TempProgramFolder makes a scratch folder the working folder for this test, so the relative
    // names below resolve inside it.
    test::TempProgramFolder folder;
    ASSERT_TRUE(test::WriteAll("f.txt", "x"));
    QDir().mkdir("d");
    EXPECT_TRUE(FileExists("f.txt"));
    // FileExists is false for a folder and for an empty path; IsFolder is its mirror, true only
    // for the folder.
    EXPECT_FALSE(FileExists("d"));
    EXPECT_FALSE(FileExists("nope"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(IsFolder("d"));
    EXPECT_FALSE(IsFolder("f.txt"));
    EXPECT_FALSE(IsFolder(""));
}

TEST(DocTypes, CodesAndFieldSets) {
    // There are sixteen document types, indexed from 0, and each one's field_group must agree with
    // FieldGroupOfCode. An empty or unknown code falls back to GroupD, whose set has one slot.
    ASSERT_EQ(DocTypes().size(), 16);
    EXPECT_EQ(DocTypes()[7].code, "kat_z");
    EXPECT_EQ(DocTypes()[14].label, "Inne - księga meldunkowa");
    for (const DocType& t : DocTypes())
        EXPECT_EQ(FieldGroupOfCode(t.code), t.field_group) << t.code.toStdString();
    EXPECT_EQ(FieldGroupOfCode(""), GroupD);
    EXPECT_EQ(FieldGroupOfCode("xyz"), GroupD);
    EXPECT_EQ(FieldSetSlots(GroupA), 7);
    EXPECT_EQ(FieldSetSlots(GroupB), 15);
    EXPECT_EQ(FieldSetSlots(GroupC), 10);
    EXPECT_EQ(FieldSetSlots(GroupD), 1);
    EXPECT_EQ(FieldSetSlots(GroupREG), 8);
    // SlotOfTag gives a slot index within the group's set, so sec_flname is the last of GroupB's
    // 15 slots (index 14); an empty tag has no slot and gives -1.
    EXPECT_EQ(SlotOfTag(GroupB, "sec_flname"), 14);
    EXPECT_EQ(SlotOfTag(GroupA, ""), -1);
    EXPECT_EQ(AgeUnits().size(), 7);
    // kAgeUnitYearOfBirth is an index into the seven age unit labels.
    EXPECT_EQ(AgeUnits()[kAgeUnitYearOfBirth], "rok. ur.");
}

TEST(OtherNames, EncodeEscapesAndDecodeKeepsEveryNonEmptyPiece) {
    // The first person has a separator inside the surname and the second has a tab. The third has
    // all three parts empty and is left out of the encoding.
    const QList<OtherPerson> persons = {
        {"Jan", "Kowal<col>ski", ""}, {"", "", "świadek\tchrzestny"}, {"", "", ""}};
    const QString enc = EncodeOtherNames(persons);
    // Encoding puts <person> before each kept person and <col> between its three parts. A
    // separator inside a text gets spaces inside its brackets and a tab becomes a space, so the
    // text can no longer split a person or a part.
    EXPECT_EQ(enc, "<person>Jan<col>Kowal< col >ski<col><person><col><col>świadek chrzestny");
    const QList<OtherPerson> back = DecodeOtherNames(enc);
    // Decoding yields two persons, and the spaced forms stay as they are rather than turning back
    // into separators.
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].surname, "Kowal< col >ski");
    EXPECT_EQ(back[1].description, "świadek chrzestny");

    EXPECT_EQ(EncodeOtherNames({{"a<person>b", "", ""}}), "<person>a< person >b<col><col>");
    // Nothing a file holds is dropped: only empty pieces are skipped.
    using P = QList<OtherPerson>;
    // Decoding splits on <person> and then on <col>, dropping empty pieces. A person with fewer
    // parts fills from the first name, and a fourth part stays joined to the description together
    // with its <col>.
    const struct {
        const char* value;
        P persons;
    } cases[] = {
        {"A<col>B<col>C", P{{"A", "B", "C"}}},
        {"Anna<col>Nowak<col>matka<person>Jan<col>Nowak<col>ojciec",
         P{{"Anna", "Nowak", "matka"}, {"Jan", "Nowak", "ojciec"}}},
        {"<person>A<col>B", P{{"A", "B", ""}}},
        {"<person>tylko opis", P{{"tylko opis", "", ""}}},
        {"<person>A<col>B<col>C<col>D", P{{"A", "B", "C<col>D"}}},
        {"<person><person>A<col>B<col>C<person>", P{{"A", "B", "C"}}},
        {"", P{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeOtherNames(QString::fromUtf8(c.value)), c.persons) << c.value;
    // What is read comes back whole at the next store.
    const QString before = "Anna<col>Nowak<col>matka<person>Jan<col>Nowak<col>ojciec";
    // A stored value without a leading <person> decodes and re-encodes to the same text with
    // <person> put in front.
    EXPECT_EQ(EncodeOtherNames(DecodeOtherNames(before)), "<person>" + before);
}
