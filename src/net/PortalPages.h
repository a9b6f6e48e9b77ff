#pragma once

#include "model/IndexEntry.h"

#include <QString>
#include <QStringList>

namespace mero {

// Reading the portal's pages and naming its addresses. The current portal serves a unit by
// its portal id; the old portal by the unit's codes.

// The image paths of one current-portal page (RegexPictures), in page order; empty when there
// is none or the pattern fails.
QStringList GetNewImgList(const QString& page, const QString& regexPictures);
// The scan identifiers of one old-portal list page (RegexIDs).
QStringList GetImgList(const QString& page, const QString& regexIDs);
// The number of pages of a current-portal unit: the numeric value of the last RegexPagesNum
// match on its first page (leading digits; none give 0), or 1 when nothing matches.
int PortalPageCount(const QString& page1, const QString& regexPagesNum);
// The leading whole number of a text after blanks (the rest ignored), 0 when there is none.
int PortalNumber(const QString& text);

// The next list page named by the pager block of an old-portal page: after a double quote and
// "pagerBox", then "</strong>" and then "</div>", a '">' between "</strong>" and "</div>"
// starts the number, which runs to the next "<". Empty when the unit has no further page.
QString OldPortalNextPage(const QString& page);
// The number of list pages the pager block shows: the text of its last link ("</a>") before
// its "</div>"; 1 without a pager block or without links in it.
int GetImgsTotal(const QString& page);

// "jednostka/-/jednostka/" + id + "?_Jednostka_delta=2000", from page 2 on with
// "&_Jednostka_cur=" + page.
QString CurrentPortalUnitPath(const QString& portalId, int page);
// arch/zespol/0/seria/jedn/str/1/page/100 (a POST with an empty body).
QString OldPortalListPath(const IndexEntry& unit, int page);
// The scan image: picid + "max" on the image host (current portal), or
// "/" + arch/zespol/0/seria/jedn + "/skan/img/" + picid on the old portal.
QString PortalImagePath(const IndexEntry& e);

// The address of a scan on the portal for the "Kopiuj link do schowka" items; empty, after a
// message, for a scan from disk or from the old portal.
QString ScanWebAddress(const IndexEntry& e);

} // namespace mero
