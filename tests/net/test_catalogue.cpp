// The catalogue's answers, the progress strip and the reading of portal pages.
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "localunit/ScanDownload.h"
#include "net/CatalogueAnswer.h"
#include "net/Login.h"
#include "net/PortalPages.h"
#include "net/ProgressStrip.h"
#include "net/ServerConfig.h"
#include "net/WinInetModule.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

// Lets gtest show a QString as quoted text in failure messages instead of raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace mero;

namespace {

TEST(Catalogue, FondsLinesSplitAtTheirFirstDash) {
    QStringList lines;
    QList<CodePair> pairs;
    // Each line is trimmed and split at its first dash only: "1845 - Urząd Stanu Cywilnego - obwód
    // miejski" gives code "1845" and a name that keeps the second dash, while blank lines and "bez
    // kreski" give no entry.
    ASSERT_TRUE(ReadCodeList("200\r\n1845 - Urząd Stanu Cywilnego - obwód miejski\r\n  \r\n"
                             "bez kreski\r\n 2125 - Akta parafii  \r\n",
                             lines, pairs));
    EXPECT_EQ(lines, (QStringList{"1845 - Urząd Stanu Cywilnego - obwód miejski", "2125 - Akta parafii"}));
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_EQ(pairs[0].code, "1845");
    EXPECT_EQ(pairs[0].name, "Urząd Stanu Cywilnego - obwód miejski");
    EXPECT_EQ(pairs[1].code, "2125");

    // The answer must open with exactly "200": an empty text, status 300, a space before or after
    // the status, or HTML is refused, and no pairs are added.
    for (const char* wrong : {"", "300\r\n1 - a", " 200\r\n1 - a", "200 \r\n1 - a", "<html>"}) {
        lines.clear();
        pairs.clear();
        EXPECT_FALSE(ReadCodeList(wrong, lines, pairs)) << wrong;
        EXPECT_TRUE(pairs.isEmpty());
    }
    lines.clear();
    // A bare "200" with no lines is a valid, empty list.
    EXPECT_TRUE(ReadCodeList("200", lines, pairs));
    EXPECT_TRUE(lines.isEmpty());
}

TEST(Catalogue, SeriesAnswerGivesTheHashValuesToTheNextUnit) {
    QStringList lines;
    QList<UnitRow> units;
    ASSERT_TRUE(
        ReadUnitList("200\r\n#year=1890\r\n#datatype=kat_a\r\n#jedn_szwa_id=555\r\n12 - Księga chrztów\r\n"
                     "13 - Księga ślubów\r\n#inne=x\r\n#bez znaku\r\n#year=1901\r\n14 - Zgony\r\n",
                     lines, units));
    // The hash lines are not units, so three of the ten lines become units.
    ASSERT_EQ(units.size(), 3);
    EXPECT_EQ(lines[0], "12 - Księga chrztów");
    EXPECT_EQ(units[0].code, "12");
    EXPECT_EQ(units[0].name, "Księga chrztów");
    EXPECT_EQ(units[0].year, "1890");
    EXPECT_EQ(units[0].datatype, "kat_a");
    EXPECT_EQ(units[0].portalId, "555");
    EXPECT_EQ(units[1].code, "13");
    EXPECT_TRUE(units[1].year.isEmpty());
    EXPECT_TRUE(units[1].datatype.isEmpty());
    EXPECT_TRUE(units[1].portalId.isEmpty());
    EXPECT_EQ(units[2].year, "1901");
}

TEST(Catalogue, RequestBodyEncodesEveryValue) {
    LoginValues login;
    login.userBytes = Utf8ByteText("Łucja");
    login.passBytes = Utf8ByteText("a&b");
    // Each value is percent-encoded as UTF-8, so Ł becomes %C5%81 and the &, / and = in a series
    // code become %26, %2F and %3D and cannot start a field of their own; appver always comes
    // last.
    EXPECT_EQ(CatalogueRequestBody(login, "39"),
              "user=%C5%81ucja&pass=a%26b&Archiwum=39&appver=" + QStringLiteral("2000019"));
    EXPECT_EQ(CatalogueRequestBody(login, "39", "1845", "III/12&x=1"),
              "user=%C5%81ucja&pass=a%26b&Archiwum=39&Zespol=1845&Seria=III%2F12%26x%3D1&appver=2000019");
}

TEST(ProgressStrip, Captions) {
    // The fraction is rounded half up to a whole percent: 0.455 gives 45.5 and so 46, 0.004 gives
    // 0 and 0.005 gives 1.
    EXPECT_EQ(ProgressPercent(0.455), 46);
    EXPECT_EQ(ProgressPercent(0.004), 0);
    EXPECT_EQ(ProgressPercent(0.005), 1);
    // With an empty text the caption is "Postęp" and the percent whatever the flag; a given text
    // gets the percent only when the flag is true.
    EXPECT_EQ(ProgressStripCaption(0.455, "", true), "Postęp 46%");
    EXPECT_EQ(ProgressStripCaption(0.455, "", false), "Postęp 46%");
    EXPECT_EQ(ProgressStripCaption(0.455, "Pobieranie indeksu dla jednostki 12.. ", true),
              "Pobieranie indeksu dla jednostki 12.. 46%");
    EXPECT_EQ(ProgressStripCaption(1, "Gotowe", false), "Gotowe");
}

// The bar is the fore colour where it covers white and white where it covers the caption.
TEST(ProgressStrip, BarCoversTheFractionInReverseColours) {
    // at10 to at95 are the pixels at 10, 40, 60 and 95 percent of the 200-pixel width (x = 20, 80,
    // 120, 190); a fraction of 0.455 ends the bar at x = 91, between the second and the third.
    const QRgb blue = qRgb(0, 0, 128), grey = qRgb(119, 119, 119), white = qRgb(255, 255, 255);
    struct Case {
        double fraction;
        bool enabled;
        QRgb at10, at40, at60, at95;
    };
    const Case cases[] = {
        {0.455, true, blue, blue, white, white},  {1, true, blue, blue, blue, blue},
        {0, true, white, white, white, white},    {-0.5, true, white, white, white, white},
        {0.455, false, grey, grey, white, white},
    };
    for (const Case& c : cases) {
        QImage img(200, 20, QImage::Format_RGB32);
        // The red fill makes a pixel the strip did not paint fail every case.
        img.fill(Qt::red);
        QPainter p(&img);
        DrawProgressStrip(p, img.rect(), c.enabled, c.fraction, "Gotowe", false);
        p.end();
        // Row 1 is above any caption text.
        EXPECT_EQ(img.pixel(20, 1), c.at10) << c.fraction;
        EXPECT_EQ(img.pixel(80, 1), c.at40) << c.fraction;
        EXPECT_EQ(img.pixel(120, 1), c.at60) << c.fraction;
        EXPECT_EQ(img.pixel(190, 1), c.at95) << c.fraction;
    }
    // The caption under a full bar is white on the fore colour: both colours are in the middle row.
    QImage img(200, 20, QImage::Format_RGB32);
    QPainter p(&img);
    DrawProgressStrip(p, img.rect(), true, 1, "Gotowe", false);
    p.end();
    // The middle row from x = 60 to 140 crosses the caption, so a white pixel there is caption
    // text drawn over the blue of a full bar.
    bool sawWhite = false;
    for (int x = 60; x < 140; ++x)
        sawWhite |= img.pixel(x, 10) == white;
    EXPECT_TRUE(sawWhite);
}

TEST(PortalPages, PagerBlockOfTheOldPortal) {
    struct Case {
        const char* page;
        const char* next;
        int total;
    };
    // Each case gives the expected next-page link text and image total: the total follows the page
    // links inside the pagerBox block and is 1 when there is no block, no link, only a link after
    // the block or an unclosed link; the strong current page is not counted, so links 1 and 2 with
    // current page 3 give 2.
    const Case cases[] = {
        {R"(<div class="pagerBox"><strong>1</strong> <a href="/x/str/1/2/100">2</a> <a href="y">3</a></div>)",
         "2", 3},
        {R"(<div class="pagerBox"><a href="a">1</a> <a href="b">2</a> <strong>3</strong></div>)", "", 2},
        {R"(<div class="pagerBox"><strong>1</strong></div>)", "", 1},
        {R"(<div class=pagerBox><strong>1</strong> <a href="b">2</a></div>)", "", 2},
        {R"(<p>no pager</p> <a href="b">2</a>)", "", 1},
        {R"(<div class="pagerBox"><strong>1</strong></div><a href="b">7</a>)", "", 1},
        {R"(<div class="pagerBox"><strong>4</strong><a href="n">5)", "", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OldPortalNextPage(c.page), c.next) << c.page;
        EXPECT_EQ(GetImgsTotal(c.page), c.total) << c.page;
    }
}

TEST(PortalPages, PageCountAndImageLists) {
    test::TempProgramFolder folder;
    const QString pattern = "_Jednostka_cur=([0-9]+)";
    EXPECT_EQ(
        PortalPageCount(R"(<a href="?_Jednostka_cur=2">2</a><a href="?_Jednostka_cur=3">3</a>)", pattern), 3);
    EXPECT_EQ(PortalPageCount("no pages", pattern), 1);
    EXPECT_EQ(PortalPageCount("_Jednostka_cur=x", "_Jednostka_cur=(x)"), 0);
    EXPECT_EQ(PortalPageCount("anything", "(ab"), 1) << "a faulty pattern counts as no match";
    // PortalNumber reads the digits after leading spaces and stops at the first letter, so "
    // 12abc" gives 12 and text without digits gives 0.
    EXPECT_EQ(PortalNumber(" 12abc"), 12);
    EXPECT_EQ(PortalNumber("abc"), 0);
    // Each match's first capture is returned in page order, here the path before "max".
    EXPECT_EQ(GetNewImgList(R"(<img src="/a/1/max"><img src="/a/2/max">)", R"re("(/[^"]*?/)max")re"),
              (QStringList{"/a/1/", "/a/2/"}));
    EXPECT_TRUE(GetImgList("nothing", "skan/img/([0-9]+)").isEmpty());
}

TEST(PortalPages, Addresses) {
    test::TempProgramFolder folder;
    // The image server comes from this variable, which fixes the host of the expected addresses;
    // it is unset at the end so later tests do not see it.
    qputenv("MERO_PORTAL_IMAGE_SERVER", "https://img.example");
    IndexEntry e;
    e.arch = "72";
    e.zespol = "1214";
    e.seria = "0";
    e.jedn = "101";
    // Page 1 has no _Jednostka_cur parameter; later pages add it.
    EXPECT_EQ(CurrentPortalUnitPath("555", 1), "jednostka/-/jednostka/555?_Jednostka_delta=2000");
    EXPECT_EQ(CurrentPortalUnitPath("555", 2),
              "jednostka/-/jednostka/555?_Jednostka_delta=2000&_Jednostka_cur=2");
    EXPECT_EQ(OldPortalListPath(e, 3), "72/1214/0/0/101/str/1/3/100");
    e.picid = "4711";
    EXPECT_EQ(PortalImagePath(e), "/72/1214/0/0/101/skan/img/4711");
    test::RecordingNotifier notes;
    // Without unit_szwa_id the scan counts as one from the old portal: no address, and one
    // Information notice.
    EXPECT_EQ(ScanWebAddress(e), QString());
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_EQ(notes.calls[0].text,
              "Skan pobrany ze starej wersji serwisu Szukajwarchiwach - jego adres już nie działa.");
    EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Information);
    e.unit_szwa_id = "555";
    e.picid = "/a/b/";
    // With unit_szwa_id set, picid is a path to which "max" is added; a leading slash is optional,
    // as the next address shows.
    EXPECT_EQ(PortalImagePath(e), "/a/b/max");
    EXPECT_EQ(ScanWebAddress(e), "https://img.example/a/b/max");
    e.picid = "a/b/";
    EXPECT_EQ(ScanWebAddress(e), "https://img.example/a/b/max");
    // A scan with local_dir set has no web address whatever its picid, and raises its own notice.
    e.local_dir = "C:/skany";
    EXPECT_EQ(ScanWebAddress(e), QString());
    ASSERT_EQ(notes.calls.size(), 2);
    EXPECT_EQ(notes.calls[1].text, "Ten skan pochodzi z dysku - nie ma adresu w Szukajwarchiwach.");
    qunsetenv("MERO_PORTAL_IMAGE_SERVER");
}

TEST(ScanDownload, CodesThatCannotBeFileNamesAreRefused) {
    EXPECT_TRUE(UnsafeUnitCodeMessage("39", "1845", "1", "III/12").isEmpty())
        << "a slash is made safe, not refused";
    // Refused: "..", any code containing "..", a drive name such as "C:", and codes with a tab, a
    // newline or the DEL character; the archive code is checked the same way.
    for (const char* jedn : {"..", "a..b", "C:", "x\ty", "\n", "a\x7f"})
        EXPECT_FALSE(UnsafeUnitCodeMessage("39", "1845", "1", jedn).isEmpty()) << jedn;
    EXPECT_FALSE(UnsafeUnitCodeMessage("..", "1845", "1", "12").isEmpty());
    // No scans and no failures give "Gotowe"; failures add a count and point to mero_http.log.
    EXPECT_EQ(DownloadSummary(0, 0), "Gotowe");
    EXPECT_EQ(DownloadSummary(3, 0), "Pobrano skany: 3");
    EXPECT_EQ(DownloadSummary(3, 1), "Pobrano skany: 3 - nie pobrano: 1 (szczegóły w mero_http.log)");
}

} // namespace
