/*
 * Reads the two portals' HTML pages and builds their addresses. On the current portal, images and
 * page counts come from the patterns the login answer supplied. On the old portal, the pager block
 * is found by fixed markers. The path builders take an IndexEntry and choose the portal by whether
 * unit_szwa_id is set; ScanWebAddress also refuses scans that came from disk.
 */
#include "net/PortalPages.h"

#include "model/Notifier.h"
#include "net/ServerConfig.h"
#include "net/modRegex.h"

namespace mero {

namespace {

// A count of zero or below, including a failed pattern, gives an empty list even if entries were
// left in m.
QStringList Matches(const QString& page, const QString& pattern) {
    QStringList m;
    if (RegexFindAll(pattern, page, true, m) <= 0) return {};
    return m;
}

} // namespace

QStringList GetNewImgList(const QString& page, const QString& regexPictures) {
    return Matches(page, regexPictures);
}

QStringList GetImgList(const QString& page, const QString& regexIDs) {
    return Matches(page, regexIDs);
}

// Only spaces and tabs are skipped, and only ASCII digits count, so a non-ASCII digit ends the
// number. The value is capped at 1000000 while it is built, so "99999999" gives 1000000 without
// overflow; "  12ab" gives 12.
int PortalNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    long long v = 0;
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i)
        v = std::min<long long>(v * 10 + (text.at(i).unicode() - '0'), 1000000);
    return int(v);
}

int PortalPageCount(const QString& page1, const QString& regexPagesNum) {
    const QStringList m = Matches(page1, regexPagesNum);
    // The last match is used. No match gives 1, but a match without leading digits gives 0.
    return m.isEmpty() ? 1 : PortalNumber(m.last());
}

// For '"pagerBox"><strong>2</strong><a href="x">3</a></div>' the '">' after "</strong>" is found,
// and the text up to the next "<" gives "3".
QString OldPortalNextPage(const QString& page) {
    const qsizetype box = page.indexOf(QStringLiteral("\"pagerBox"));
    if (box < 0) return {};
    const qsizetype strong = page.indexOf(QStringLiteral("</strong>"), box);
    if (strong < 0) return {};
    const qsizetype end = page.indexOf(QStringLiteral("</div>"), strong);
    if (end < 0) return {};
    const qsizetype link = page.indexOf(QStringLiteral("\">"), strong);
    // A '">' beyond "</div>" belongs to later markup, meaning no link follows the current page
    // inside the pager.
    if (link < 0 || link > end) return {};
    const qsizetype from = link + 2;
    const qsizetype to = page.indexOf(QLatin1Char('<'), from);
    return page.mid(from, to < 0 ? -1 : to - from);
}

int GetImgsTotal(const QString& page) {
    // The marker here has no leading quote, unlike OldPortalNextPage.
    const qsizetype box = page.indexOf(QStringLiteral("pagerBox"));
    if (box < 0) return 1;
    const qsizetype end = page.indexOf(QStringLiteral("</div>"), box);
    // Without "</div>" the search for "</a>" starts from the end of the page. A "</a>" found
    // before the pager, or none at all, fails the check below.
    const qsizetype close = page.lastIndexOf(QStringLiteral("</a>"), end < 0 ? -1 : end);
    if (close < box) return 1;
    const qsizetype gt = page.lastIndexOf(QLatin1Char('>'), close);
    // The number is the text between the last ">" and "</a>": with "<a>1</a><a>7</a></div>" it is
    // "7". Zero or no digits give 1.
    const int n = PortalNumber(page.mid(gt + 1, close - gt - 1));
    return n > 0 ? n : 1;
}

QString CurrentPortalUnitPath(const QString& portalId, int page) {
    QString path =
        QStringLiteral("jednostka/-/jednostka/") + portalId + QStringLiteral("?_Jednostka_delta=2000");
    // Page 1 carries no page parameter.
    if (page > 1) path += QStringLiteral("&_Jednostka_cur=") + QString::number(page);
    return path;
}

// With arch "1", zespol "2", seria "3", jedn "4" and page 5 the path is "1/2/0/3/4/str/1/5/100".
QString OldPortalListPath(const IndexEntry& u, int page) {
    return u.arch + QLatin1Char('/') + u.zespol + QStringLiteral("/0/") + u.seria + QLatin1Char('/') +
           u.jedn + QStringLiteral("/str/1/") + QString::number(page) + QStringLiteral("/100");
}

QString PortalImagePath(const IndexEntry& e) {
    if (!e.unit_szwa_id.isEmpty()) return e.picid + QStringLiteral("max");
    return QLatin1Char('/') + e.arch + QLatin1Char('/') + e.zespol + QStringLiteral("/0/") + e.seria +
           QLatin1Char('/') + e.jedn + QStringLiteral("/skan/img/") + e.picid;
}

QString ScanWebAddress(const IndexEntry& e) {
    // A scan from disk is refused before any portal test, even if it also has a portal id.
    if (!e.local_dir.isEmpty()) {
        Notify(QStringLiteral("Ten skan pochodzi z dysku - nie ma adresu w Szukajwarchiwach."),
               QStringLiteral("MERO"), Notifier::Icon::Information);
        return {};
    }
    if (!e.unit_szwa_id.isEmpty()) {
        // A leading slash on picid is dropped so the address has a single "/" after the host.
        const QString path = e.picid.startsWith(QLatin1Char('/')) ? e.picid.mid(1) : e.picid;
        // "https://" + the image host, with its port when it is not the usual one.
        return ServerFor(ServerRole::PortalImages).ToText() + QLatin1Char('/') + path + QStringLiteral("max");
    }
    Notify(
        QStringLiteral("Skan pobrany ze starej wersji serwisu Szukajwarchiwach - jego adres już nie działa."),
        QStringLiteral("MERO"), Notifier::Icon::Information);
    return {};
}

} // namespace mero
