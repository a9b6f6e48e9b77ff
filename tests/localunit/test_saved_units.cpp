// The archive list with its local copy, and the list of saved units of the open dialog:
// what is listed, how it is shown, searched and filtered.
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "UnitFixtures.h"
#include "localunit/ArchiveList.h"
#include "localunit/LocalUnitFile.h"
#include "localunit/SavedUnits.h"
#include "localunit/modLocalUnit.h"
#include "model/ArchiveTable.h"
#include "model/modLog.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// Five objects, of which three survive parsing: the two with string ids and the one whose id is
// the number 29, which comes back as "29" with an empty name. The object without an id and the one
// whose id is empty are dropped. The same text serves as the server's answer, as the saved
// archiwa.json and as the source of archive names.
const QByteArray kArchives = R"([{"id": "53", "name": "Archiwum Państwowe w Poznaniu"},
 {"id": "1", "name": "Archiwum Główne Akt Dawnych"}, {"name": "bez id"}, {"id": ""}, {"id": 29}])";

// An index file's plain header; its coded body is never read by the list.
void WriteIndexFile(const QString& id, const QByteArray& archive, const QByteArray& unit) {
    // The relative folder "Dane" is where ListSavedUnits looks, as the expected filePath
    // "Dane/53_302_1_12.mero" shows.
    QDir().mkpath(QStringLiteral("Dane"));
    // Each header line starts with "# " and the header ends at the first empty line.
    // IndexFileInfoText returns these lines without their "# ", so "# Unit: Łódź 12" is read back
    // as "Unit: Łódź 12".
    WriteAll(QStringLiteral("Dane/") + id + QStringLiteral(".mero"),
             "# MERO - Talwendor\r\n# Version: 2000019\r\n# Filename: " + id.toUtf8() +
                 ".mero\r\n# Author: jan\r\n# Archive: " + archive +
                 "\r\n# Collection: 302\r\n# Series: 1\r\n# Unit: " + unit + "\r\n\r\n\x01\x02\x03 body");
}

// The archive code and the location are pasted into the JSON as raw text, so they must not contain
// quotes or backslashes. The document type "ewa_k" is what the search key shows as "parafia
// ewangelicka - konfirmacja".
void WriteLocalUnit(const QString& id, const QByteArray& archive, const QByteArray& location) {
    QDir().mkpath(QStringLiteral("Dane"));
    WriteAll(LocalUnitFilePath(id),
             "{\"format\": \"MERO-jednostka-z-dysku\", \"unit\": {\"archive\": \"" + archive +
                 "\", \"collection\": \"Akta parafii\", \"series\": \"-\", \"unit\": \"7\", "
                 "\"location\": \"" +
                 location +
                 "\", \"documentType\": \"ewa_k\"},\r\n"
                 "  \"records\": [{\"fields\": {}}]}");
}

} // namespace

TEST(ArchiveList, ParsesObjectsWithAnIdentifier) {
    QStringList ids, names;
    EXPECT_EQ(ParseArchiveList(QString::fromUtf8(kArchives), ids, names), 3);
    EXPECT_EQ(ids, (QStringList{"53", "1", "29"}));
    EXPECT_EQ(names, (QStringList{"Archiwum Państwowe w Poznaniu", "Archiwum Główne Akt Dawnych", ""}));
    // Each input here is rejected as a whole: an empty text, a single object instead of an array,
    // a cut-off array and plain words. The three ids left over from the call above must be
    // cleared, not kept.
    for (const char* bad : {"", "{\"id\": \"1\"}", "[{\"id\": \"1\"},", "nie json"}) {
        EXPECT_EQ(ParseArchiveList(QString::fromUtf8(bad), ids, names), 0) << bad;
        EXPECT_TRUE(ids.isEmpty());
    }
}

TEST(ArchiveList, BuiltInTableHoldsTheEightyArchivesInTheirOrder) {
    const QList<ArchiveRow>& rows = BuiltInArchives();
    ASSERT_EQ(rows.size(), 80);
    struct Case {
        int row;
        const char* code;
        const char* name;
    };
    // Row positions and codes differ because the codes skip numbers: row 35 holds code 53, and
    // BuiltInArchiveIndex must map each code back to its row.
    const Case cases[] = {
        {0, "1", "Archiwum Główne Akt Dawnych"},
        {3, "4", "Archiwum Państwowe w Białymstoku"},
        {23, "36", "Archiwum Państwowe w Lublinie. Oddział w Chełmie"},
        {26, "39", "Archiwum Państwowe w Łodzi"},
        {35, "53", "Archiwum Państwowe w Poznaniu"},
        {48, "72", "Archiwum Państwowe w Warszawie"},
        {58, "93", "Archiwum Państwowe w Gdańsku Oddział w Gdyni"},
        {62, "347", "Archiwum Komisji Krajowej NSZZ Solidarność"},
        {79, "804", "Archiwum Muzeum Zamoyskich w Kozłówce"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rows[c.row].code, QString::fromUtf8(c.code)) << c.row;
        EXPECT_EQ(rows[c.row].name, QString::fromUtf8(c.name)) << c.row;
        EXPECT_EQ(BuiltInArchiveIndex(QString::fromUtf8(c.code)), c.row) << c.code;
    }
    // Numbers rise through the table, each name is a plain trimmed text.
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_LT(rows[i - 1].code.toInt(), rows[i].code.toInt()) << i;
    for (const ArchiveRow& r : rows)
        EXPECT_EQ(r.name, r.name.trimmed()) << r.code.toStdString();
    EXPECT_EQ(BuiltInArchiveIndex(QStringLiteral("5")), -1);

    // Without a saved copy, names come from the table.
    TempProgramFolder folder;
    // The fresh temporary folder has no archiwa.json, so ArchiveNames resolves the code from the
    // built-in table.
    ArchiveNames names;
    EXPECT_EQ(names.nameOf(QStringLiteral("53")), QStringLiteral("Archiwum Państwowe w Poznaniu"));
}

TEST(ArchiveList, KeepsACopyOfTheServersListAndFallsBackToIt) {
    TempProgramFolder folder;
    QStringList ids, names;
    // Nothing from the server and no copy: the built-in archives, said so in the log.
    EXPECT_EQ(LoadArchiveList([] { return QString(); }, ids, names), 80);
    EXPECT_EQ(ids.first(), QStringLiteral("1"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("archiwa.json")));
    EXPECT_TRUE(ReadAll(QString::fromLatin1(kLogFileName))
                    .contains("Lista archiwow wbudowana w program (serwer niedostepny, brak pliku "
                              "archiwa.json)\r\n"));
    // The log is deleted so that the check after the next call sees only what that call wrote.
    QFile::remove(QString::fromLatin1(kLogFileName));

    // A usable answer is stored byte for byte as archiwa.json and logs nothing; the next call
    // falls back to this copy.
    EXPECT_EQ(LoadArchiveList([] { return QString::fromUtf8(kArchives); }, ids, names), 3);
    EXPECT_EQ(ReadAll(QStringLiteral("archiwa.json")), kArchives);
    EXPECT_FALSE(ReadAll(QString::fromLatin1(kLogFileName)).contains("Lista archiwow"));

    // The server answers with something unusable: the copy is used, and said so in the log.
    EXPECT_EQ(LoadArchiveList([] { return QStringLiteral("<html>błąd</html>"); }, ids, names), 3);
    EXPECT_EQ(ids.first(), QStringLiteral("53"));
    EXPECT_EQ(ReadAll(QStringLiteral("archiwa.json")), kArchives);
    EXPECT_TRUE(ReadAll(QString::fromLatin1(kLogFileName))
                    .contains("Lista archiwow z pliku archiwa.json (serwer niedostepny)\r\n"));
    // ReadArchiveListFile reads the kept copy directly, with no fetch function involved.
    EXPECT_EQ(ReadArchiveListFile(ids, names), 3);
}

TEST(SavedUnits, ListsIndexFilesThenLocalUnits) {
    TempProgramFolder folder;
    WriteAll(QStringLiteral("archiwa.json"), kArchives);
    WriteLocalUnit(QStringLiteral("53_Akta parafii_-_7"), "53", "Poznań");
    WriteLocalUnit(QStringLiteral("1_x_-_2"), "1", "");
    WriteIndexFile(QStringLiteral("53_302_1_12"), "53", "12");
    WriteIndexFile(QStringLiteral("29_1_1_1"), "29", "1");
    // The .txt file is left out, while the broken .json file is still listed as a local unit with
    // no archive and no location (units[4]).
    WriteAll(QStringLiteral("Dane/notatki.txt"), "x");
    WriteAll(QStringLiteral("Dane/uszkodzony.json"), "{");

    ArchiveNames names;
    const QList<SavedUnitItem> units = ListSavedUnits(names);
    QStringList shown;
    for (const SavedUnitItem& u : units)
        shown << u.display;
    // Index files come first, then local units, each group in ascending id order ("29..." before
    // "53...", "1_..." before "53_..."). Local rows add "  (dysk)" and, when the location is not
    // empty, " - " followed by the location.
    EXPECT_EQ(shown, (QStringList{"29_1_1_1", "53_302_1_12", "1_x_-_2  (dysk)",
                                  "53_Akta parafii_-_7  (dysk) - Poznań", "uszkodzony  (dysk)"}));
    EXPECT_FALSE(units[1].isLocal);
    EXPECT_EQ(units[1].archive, QStringLiteral("53"));
    EXPECT_EQ(units[1].filePath(), QStringLiteral("Dane/53_302_1_12.mero"));
    EXPECT_TRUE(units[3].isLocal);
    EXPECT_EQ(units[3].filePath(), QStringLiteral("Dane/53_Akta parafii_-_7.json"));
    EXPECT_EQ(units[3].searchKey,
              QStringLiteral("53_akta parafii_-_7 53 archiwum panstwowe w poznaniu akta parafii - 7 poznan "
                             "parafia ewangelicka - konfirmacja"));
    // Search keys are lower case with Polish marks folded ("Państwowe" becomes "panstwowe"), and
    // their fields are joined by single spaces. Empty fields still leave their spaces, as at the
    // end of this key.
    EXPECT_EQ(units[1].searchKey, QStringLiteral("53_302_1_12 53 archiwum panstwowe w poznaniu 302 1 12  "));
    EXPECT_TRUE(units[4].archive.isEmpty());

    QStringList filterIds;
    // There is one filter item per archive code, in order of first appearance among the units (29,
    // 53, 1). The text is "name  (code)", or the bare code when the name is empty. The unit with
    // no archive adds no item.
    EXPECT_EQ(ArchiveFilterItems(units, names, filterIds),
              (QStringList{"29", "Archiwum Państwowe w Poznaniu  (53)", "Archiwum Główne Akt Dawnych  (1)"}));
    EXPECT_EQ(filterIds, (QStringList{"29", "53", "1"}));

    struct Case {
        const char* archive;
        const char* search;
        QList<int> shown;
    } cases[] = {
        {"", "", {0, 1, 2, 3, 4}},  {"", "poznan", {1, 3}},  {"", "  POZNAŃ ", {1, 3}},    {"53", "", {1, 3}},
        {"53", "konfirmacja", {3}}, {"1", "poznan", {}},     {"", "akta parafii", {2, 3}}, {"29", "", {0}},
        {"", "Głów", {2}},          {"", "nic takiego", {}},
    };
    // FilterSavedUnits returns row indexes. The search is trimmed and folded like the keys, so "
    // POZNAŃ " equals "poznan", and "Głów" finds row 2 through the name of its archive. Archive
    // and search filters combine: "1" with "poznan" gives nothing.
    for (const Case& c : cases)
        EXPECT_EQ(FilterSavedUnits(units, QString::fromUtf8(c.archive), QString::fromUtf8(c.search)), c.shown)
            << c.archive << " / " << c.search;
}

TEST(SavedUnits, IndexFileInformationIsItsHeader) {
    TempProgramFolder folder;
    WriteIndexFile(QStringLiteral("53_302_1_12"), "53", "Łódź 12");
    EXPECT_EQ(
        IndexFileInfoText(QStringLiteral("Dane/53_302_1_12.mero")),
        QStringLiteral("MERO - Talwendor\r\nVersion: 2000019\r\nFilename: 53_302_1_12.mero\r\nAuthor: jan\r\n"
                       "Archive: 53\r\nCollection: 302\r\nSeries: 1\r\nUnit: Łódź 12"));
    // A file that cannot be read gives an empty text, not an error.
    EXPECT_EQ(IndexFileInfoText(QStringLiteral("Dane/brak.mero")), QString());
}
