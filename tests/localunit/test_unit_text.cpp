// The small text helpers of units from disk: identifiers, search folding, coordinates, scan
// files and their natural order, type labels, UTF-8 files and the table of known units.
#include "TestEnv.h"
#include "localunit/LocalUnit.h"
#include "localunit/modLocalUnit.h"
#include "model/modLog.h"
#include "platform/Process.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace mero;
using mero::test::ReadAll;
using mero::test::TempProgramFolder;
using mero::test::WriteAll;

// MakeLocalUnitId trims each of the four parts, passes it through SanitizeFileName and joins the
// parts with '_'. Inner blanks and Polish letters stay. Trace: " 53 ", "  1234", "-" and "12  "
// trim to 53, 1234, - and 12, which gives "53_1234_-_12", while "4/5" becomes "4-5".
TEST(LocalUnitId, JoinsTrimsAndSanitises) {
    struct Case {
        const char* archive;
        const char* collection;
        const char* series;
        const char* unit;
        const char* id;
    } cases[] = {
        {"1", "23", "-", "4/5", "1_23_-_4-5"},
        {" 53 ", "  1234", "-", "12  ", "53_1234_-_12"},
        {"1", "Akta stanu cywilnego", "2", "Łódź 1", "1_Akta stanu cywilnego_2_Łódź 1"},
        {"1", "a\\b:c", "d*e?f", "\"g<h>i|j", "1_a-b-c_d-e-f_-g-h-i-j"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeLocalUnitId(QString::fromUtf8(c.archive), QString::fromUtf8(c.collection),
                                  QString::fromUtf8(c.series), QString::fromUtf8(c.unit)),
                  QString::fromUtf8(c.id))
            << c.id;
}

TEST(LocalUnitId, SanitizeKeepsEverythingButTheNineCharacters) {
    EXPECT_EQ(SanitizeFileName(QStringLiteral("\\/:*?\"<>|")), QStringLiteral("---------"));
    EXPECT_EQ(SanitizeFileName(QStringLiteral(" Żółć .,;'[]{}_ ")), QStringLiteral(" Żółć .,;'[]{}_ "));
}

// Lower-casing comes first, so "POZNAŃ" becomes "poznań" and then the ń folds to n, giving
// "poznan".
TEST(FoldForSearch, FoldsPolishLettersAfterLowerCasing) {
    EXPECT_EQ(FoldForSearch(QStringLiteral("Poznań")), QStringLiteral("poznan"));
    EXPECT_EQ(FoldForSearch(QStringLiteral("POZNAŃ")), QStringLiteral("poznan"));
    EXPECT_EQ(FoldForSearch(QStringLiteral("ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż")), QStringLiteral("acelnoszz acelnoszz"));
    // Only the nine Polish letters are folded.
    EXPECT_EQ(FoldForSearch(QStringLiteral("Müller")), QStringLiteral("müller"));
}

// The accepted separators are ", ", a blank, ';' and a tab. With a blank between the numbers, each
// may use a decimal comma. In every case the output has six decimals and drops a leading '+'. The
// bounds ±90 and ±180 themselves pass.
TEST(ParseCoordinates, AcceptsTheUsualWaysOfWritingThem) {
    struct Case {
        const char* text;
        const char* lat;
        const char* lon;
    } cases[] = {
        {"52.40640, 16.92520", "52.406400", "16.925200"}, {"52,4064 16,9252", "52.406400", "16.925200"},
        {"52.4064;16.9252", "52.406400", "16.925200"},    {"  -33.9 151.2 ", "-33.900000", "151.200000"},
        {"52.4064\t16.9252", "52.406400", "16.925200"},   {"90 180", "90.000000", "180.000000"},
        {"-90 -180", "-90.000000", "-180.000000"},        {"+52 +16", "52.000000", "16.000000"},
    };
    for (const Case& c : cases) {
        QString lat, lon;
        ASSERT_TRUE(ParseCoordinates(QString::fromUtf8(c.text), lat, lon)) << c.text;
        EXPECT_EQ(lat, QString::fromLatin1(c.lat)) << c.text;
        EXPECT_EQ(lon, QString::fromLatin1(c.lon)) << c.text;
    }
}

// The refused inputs are: nothing, one number or three, latitude beyond ±90 or longitude beyond
// ±180 (even -90.5), letters after the degrees, a non-number, an empty or lone-dot half, and
// trailing text. On refusal the outputs keep their earlier text, as the latitude check shows.
TEST(ParseCoordinates, RefusesWhatIsNotAPairOfValidDegrees) {
    const char* bad[] = {
        "",        "52.4064",    "52.4 16.9 7.1", "95 16",  "52 181",     "-90.5 10",
        "52N 16E", "abc, 16.92", "52.4, ",        ". 16.9", "52.4 16.9x",
    };
    for (const char* t : bad) {
        QString lat = QStringLiteral("keep"), lon = QStringLiteral("keep");
        EXPECT_FALSE(ParseCoordinates(QString::fromUtf8(t), lat, lon)) << t;
        EXPECT_EQ(lat, QStringLiteral("keep")) << t;
    }
}

// The Polish locale writes decimals with a comma, and the dot must still be read as the decimal
// point.
TEST(ParseCoordinates, IgnoresTheLocale) {
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    QString lat, lon;
    EXPECT_TRUE(ParseCoordinates(QStringLiteral("52.4064, 16.9252"), lat, lon));
    EXPECT_EQ(lat, QStringLiteral("52.406400"));
    // The default locale is global, so the C locale is put back for the tests that follow.
    QLocale::setDefault(QLocale::c());
}

// IsScanFile looks only at the text after the last dot and compares it, ignoring case, with jpg,
// jpeg, png, tif, tiff, bmp and gif. So "x.jpg.txt" fails on txt, "jpg" has no dot, "jpg|png" is
// none of the names, and ".jpg" passes.
TEST(ScanFiles, RecognisesImagesByExtension) {
    struct Case {
        const char* name;
        bool scan;
    } cases[] = {
        {"a.jpg", true},      {"A.JPG", true},      {"b.jpeg", true}, {"c.png", true},
        {"d.tif", true},      {"e.TIFF", true},     {"f.bmp", true},  {"g.Gif", true},
        {"x.jpg.txt", false}, {"notes.txt", false}, {"jpg", false},   {"scan.webp", false},
        {"a.jpg|png", false}, {".jpg", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsScanFile(QString::fromUtf8(c.name)), c.scan) << c.name;
}

// NaturalSortKey lower-cases the name and left-pads each run of digits with zeros to ten digits,
// so "2" in "Skan2.jpg" becomes "0000000002".
TEST(ScanFiles, NaturalOrderPadsDigitRuns) {
    EXPECT_EQ(NaturalSortKey(QStringLiteral("Skan2.jpg")), QStringLiteral("skan0000000002.jpg"));
    // Longer runs stay whole.
    EXPECT_EQ(NaturalSortKey(QStringLiteral("a123456789012b")), QStringLiteral("a123456789012b"));
    // Keys compare as text. "img_99" pads to img_0000000099, which sorts before the img_0000000100
    // of both "IMG_0100" names. Those two then differ at _a and _b. skan1, Skan2 and skan10 pad in
    // numeric order, with case ignored.
    QStringList names = {"skan10.jpg",     "Skan2.jpg",      "skan1.jpg",
                         "IMG_0100_b.png", "IMG_0100_a.png", "img_99.png"};
    SortNatural(names);
    EXPECT_EQ(names, (QStringList{"img_99.png", "IMG_0100_a.png", "IMG_0100_b.png", "skan1.jpg", "Skan2.jpg",
                                  "skan10.jpg"}));
}

// ListScanFiles replaces the list's contents ("stale" is gone) and returns how many names it put
// there.
TEST(ScanFiles, ListsOnlyScanFilesOfTheFolderInNaturalOrder) {
    TempProgramFolder folder;
    const QString dir = folder.file(QStringLiteral("skany"));
    // This creates skany and a subfolder inside it named sub.jpg. A folder with a scan extension
    // must not be listed.
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/sub.jpg")));
    // Only the first three are listed: opis.txt has the wrong extension, and .ukryty.jpg is left
    // out even though its extension matches.
    for (const char* n : {"skan10.jpg", "Skan2.jpg", "skan1.TIF", "opis.txt", ".ukryty.jpg"})
        ASSERT_TRUE(WriteAll(dir + QLatin1Char('/') + QString::fromLatin1(n), "x"));
    QStringList names = {"stale"};
    EXPECT_EQ(ListScanFiles(dir, names), 3);
    EXPECT_EQ(names, (QStringList{"skan1.TIF", "Skan2.jpg", "skan10.jpg"}));
    // A folder that does not exist gives 0 and an emptied list rather than an error.
    EXPECT_EQ(ListScanFiles(folder.file(QStringLiteral("brak")), names), 0);
    EXPECT_TRUE(names.isEmpty());
}

// DocTypeLabel turns a code into a label such as "USC - akt urodzenia (A)". SplitDocTypeLabel cuts
// the label at " - ", capitalises the document part and drops a final bracketed group. An unknown
// code comes back unchanged, and the split then yields "Inne" plus the capitalised code, as "xyz"
// gives "Inne" and "Xyz".
TEST(DocTypeLabels, SplitIntoOrganisationAndDocument) {
    struct Case {
        const char* code;
        const char* org;
        const char* doc;
    } cases[] = {
        {"usc_a", "USC", "Akt urodzenia"},
        {"usc_d", "USC", "Inne"},
        {"kat_z", "Parafia rzymskokatolicka", "Zapowiedzi"},
        {"ewa_k", "Parafia ewangelicka", "Konfirmacja"},
        {"reg_d", "Inne", "Księga meldunkowa"},
        {"other", "Inne", "Pozostałe"},
        {"xyz", "Inne", "Xyz"},
    };
    for (const Case& c : cases) {
        QString org, doc;
        SplitDocTypeLabel(DocTypeLabel(QString::fromUtf8(c.code)), org, doc);
        EXPECT_EQ(org, QString::fromUtf8(c.org)) << c.code;
        EXPECT_EQ(doc, QString::fromUtf8(c.doc)) << c.code;
    }
    EXPECT_EQ(DocTypeLabel(QStringLiteral("usc_a")), QStringLiteral("USC - akt urodzenia (A)"));
    EXPECT_EQ(DocTypeLabel(QStringLiteral("nieznany")), QStringLiteral("nieznany"));
    QString org, doc;
    // Only the last bracketed group is dropped, and only when it ends the label: "(c) (d)" keeps
    // "(c)", while "(c) d" is kept whole.
    SplitDocTypeLabel(QStringLiteral("A - b (c) (d)"), org, doc);
    EXPECT_EQ(doc, QStringLiteral("B (c)"));
    SplitDocTypeLabel(QStringLiteral("A - b (c) d"), org, doc);
    EXPECT_EQ(doc, QStringLiteral("B (c) d"));
}

// ReadUtf8File keeps a byte order mark as U+FEFF at the start of the text. An empty file gives an
// empty string, and a missing file throws MeroError.
TEST(Utf8Files, ReadKeepsTheByteOrderMarkAndWriteOmitsIt) {
    TempProgramFolder folder;
    ASSERT_TRUE(WriteAll(QStringLiteral("bom.txt"), QByteArray("\xEF\xBB\xBF") + "Łódź"));
    EXPECT_EQ(ReadUtf8File(QStringLiteral("bom.txt")), QString(QChar(0xFEFF)) + QStringLiteral("Łódź"));
    ASSERT_TRUE(WriteAll(QStringLiteral("empty.txt"), QByteArray()));
    EXPECT_EQ(ReadUtf8File(QStringLiteral("empty.txt")), QString());
    EXPECT_THROW(ReadUtf8File(QStringLiteral("missing.txt")), MeroError);

    // The second write replaces the whole file. The longer first text and its CRLF are gone, and
    // only the two UTF-8 bytes of ż remain, with no byte order mark.
    WriteUtf8File(QStringLiteral("out.txt"), QStringLiteral("długi tekst\r\n"));
    WriteUtf8File(QStringLiteral("out.txt"), QStringLiteral("ż"));
    EXPECT_EQ(ReadAll(QStringLiteral("out.txt")), QByteArray("\xC5\xBC"));
    // Errors are swallowed: a folder in the way is not a reason to fail.
    QDir().mkdir(QStringLiteral("adir"));
    WriteUtf8File(QStringLiteral("adir"), QStringLiteral("x"));
}

// CurrentUserName uses the logged-in-user source when one is set and it returns non-empty text. An
// unset source or an empty answer falls back to USERNAME.
TEST(CurrentUser, PrefersTheLoggedInUser) {
    qputenv("USERNAME", "jan");
    SetLoggedInUserSource({});
    EXPECT_EQ(CurrentUserName(), QStringLiteral("jan"));
    SetLoggedInUserSource([] { return QString(); });
    EXPECT_EQ(CurrentUserName(), QStringLiteral("jan"));
    SetLoggedInUserSource([] { return QStringLiteral("anna.k"); });
    EXPECT_EQ(CurrentUserName(), QStringLiteral("anna.k"));
    // The source is global, so it is cleared for the tests that follow.
    SetLoggedInUserSource({});
}

// The fallback order is USERNAME, then USER, then LOGNAME, then ProcessAccountName. An empty value
// is skipped, and so is a value of blanks only, as the " " case lands on the account.
TEST(CurrentUser, FallsBackThroughTheEnvironmentToTheAccount) {
    struct Case {
        const char* username;
        const char* user;
        const char* logname;
        const char* expected; // nullptr: the process's account
    };
    const Case cases[] = {
        {"jan", "ola", "ewa", "jan"},         {"", "ola", "ewa", "ola"},
        {nullptr, nullptr, "ewa", "ewa"},     {"", " ", "", nullptr},
        {nullptr, nullptr, nullptr, nullptr},
    };
    // qgetenv gives a null array for an unset variable, which lets the restore below tell unset
    // apart from set-but-empty.
    const QByteArray saved[] = {qgetenv("USERNAME"), qgetenv("USER"), qgetenv("LOGNAME")};
    SetLoggedInUserSource({});
    const QString account = ProcessAccountName();
    EXPECT_FALSE(account.isEmpty());
    for (const Case& c : cases) {
        const char* values[] = {c.username, c.user, c.logname};
        const char* names[] = {"USERNAME", "USER", "LOGNAME"};
        for (int i = 0; i < 3; ++i) {
            // A nullptr in the table removes the variable instead of setting it to empty.
            if (values[i])
                qputenv(names[i], values[i]);
            else
                qunsetenv(names[i]);
        }
        EXPECT_EQ(CurrentUserName(), c.expected ? QString::fromUtf8(c.expected) : account)
            << (c.expected ? c.expected : "account");
    }
    const char* names[] = {"USERNAME", "USER", "LOGNAME"};
    for (int i = 0; i < 3; ++i) {
        if (saved[i].isNull())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved[i]);
    }
}

// Each scan name becomes one entry. picnum counts from 1 by position, so the second name has
// picnum 2, and wpisnum 1 marks the first entry on that picture.
TEST(ScanEntries, AreFirstEntriesOfTheUnit) {
    // user_id comes from CurrentUserName, which falls back to USERNAME here because no
    // logged-in-user source is set.
    qputenv("USERNAME", "jan");
    LocalUnit u;
    u.id = QStringLiteral("1_23_-_4-5");
    u.archive = QStringLiteral("1");
    u.collection = QStringLiteral("23");
    u.series = QStringLiteral("-");
    u.unit = QStringLiteral("4/5");
    u.documentType = QStringLiteral("kat_a");
    u.scansFolder = QStringLiteral("/home/jan/skany");
    u.yearFrom = u.yearTo = QStringLiteral("1850");
    const QList<IndexEntry> entries = BuildEntriesFromScans(u, {"a.jpg", "b.jpg"});
    ASSERT_EQ(entries.size(), 2);
    const IndexEntry& e = entries[1];
    EXPECT_EQ(e.picnum, 2);
    EXPECT_EQ(e.wpisnum, 1);
    EXPECT_EQ(e.picid, QStringLiteral("b.jpg"));
    EXPECT_EQ(e.scan_file, QStringLiteral("b.jpg"));
    EXPECT_EQ(e.unit_key, u.id);
    EXPECT_EQ(e.jedn, QStringLiteral("4/5"));
    EXPECT_EQ(e.datatype, QStringLiteral("kat_a"));
    EXPECT_EQ(e.year, QStringLiteral("1850"));
    EXPECT_EQ(e.user_id, QStringLiteral("jan"));
    EXPECT_TRUE(e.changed);
    EXPECT_EQ(e.age_prim_type, 0);
    EXPECT_EQ(e.age_sec_type, 0);
    // ScanRelPath joins scansFolder and scan_file with '/'.
    EXPECT_EQ(ScanRelPath(e), QStringLiteral("/home/jan/skany/b.jpg"));
    EXPECT_TRUE(EntryBelongsTo(e, u.id));

    // year is filled only when yearFrom equals yearTo, so 1850 to 1851 leaves it empty.
    u.yearTo = QStringLiteral("1851");
    EXPECT_TRUE(NewScanEntry(u, QStringLiteral("c.jpg"), 3).year.isEmpty());
}

// RegisterLocalUnit replaces the unit with the same id in place and otherwise appends.
// FindLocalUnit copies a match into its out parameter and reports whether one was found.
// Registering a, then b, then a changed keeps two units, with a first and now in Poznań.
TEST(KnownUnits, ReplaceByIdOrAppendInOrder) {
    LocalUnits units;
    LocalUnit a, b, found;
    a.id = QStringLiteral("a");
    b.id = QStringLiteral("b");
    EXPECT_FALSE(units.FindLocalUnit(QStringLiteral("a"), found));
    units.RegisterLocalUnit(a);
    units.RegisterLocalUnit(b);
    a.location = QStringLiteral("Poznań");
    units.RegisterLocalUnit(a);
    ASSERT_EQ(units.units().size(), 2);
    EXPECT_EQ(units.units()[0].location, QStringLiteral("Poznań"));
    EXPECT_TRUE(units.FindLocalUnit(QStringLiteral("a"), found));
    EXPECT_EQ(found, a);
}
