/*
 * Holds the built-in list of archives as a compile-time table of UTF-16 literals, turned into a
 * list of ArchiveRow on first use. BuiltInArchives builds that list once and returns a reference
 * to the same object on every call. BuiltInArchiveIndex searches that list by archive number. The
 * list is never changed after it is built, so callers may keep the reference and the row positions
 * for the whole run.
 */
#include "model/ArchiveTable.h"

#include <iterator>

namespace mero {

namespace {

// A row as raw UTF-16 literals, so the whole table can be constexpr and needs no QString
// construction at start-up; the pointers refer to string literals, which live for the whole run.
struct Row {
    // The archive number as text, compared exactly by BuiltInArchiveIndex.
    const char16_t* code;
    const char16_t* name;
};

// clang-format off
constexpr Row kArchives[] = {
    {u"1", u"Archiwum Główne Akt Dawnych"},
    {u"2", u"Archiwum Akt Nowych"},
    {u"3", u"Narodowe Archiwum Cyfrowe"},
    {u"4", u"Archiwum Państwowe w Białymstoku"},
    {u"6", u"Archiwum Państwowe w Bydgoszczy"},
    {u"7", u"Archiwum Państwowe w Bydgoszczy Oddział w Inowrocławiu"},
    {u"8", u"Archiwum Państwowe w Częstochowie"},
    {u"10", u"Archiwum Państwowe w Gdańsku"},
    {u"11", u"Archiwum Państwowe w Kaliszu"},
    {u"12", u"Archiwum Państwowe w Katowicach"},
    {u"13", u"Archiwum Państwowe w Katowicach Oddział w Bielsku-Białej"},
    {u"14", u"Archiwum Państwowe w Katowicach Oddział w Cieszynie"},
    {u"15", u"Archiwum Państwowe w Katowicach Oddział w Gliwicach"},
    {u"18", u"Archiwum Państwowe w Katowicach Oddział w Raciborzu"},
    {u"21", u"Archiwum Państwowe w Kielcach"},
    {u"24", u"Archiwum Państwowe w Kielcach Oddział w Sandomierzu"},
    {u"26", u"Archiwum Państwowe w Koszalinie"},
    {u"27", u"Archiwum Państwowe w Koszalinie Oddział w Słupsku"},
    {u"29", u"Archiwum Narodowe w Krakowie"},
    {u"31", u"Archiwum Narodowe w Krakowie Oddział w Nowym Sączu"},
    {u"33", u"Archiwum Narodowe w Krakowie Oddział w Tarnowie"},
    {u"34", u"Archiwum Państwowe w Lesznie"},
    {u"35", u"Archiwum Państwowe w Lublinie"},
    {u"36", u"Archiwum Państwowe w Lublinie. Oddział w Chełmie"},
    {u"37", u"Archiwum Państwowe w Lublinie. Oddział w Kraśniku"},
    {u"38", u"Archiwum Państwowe w Lublinie. Oddział w Radzyniu Podlaskim"},
    {u"39", u"Archiwum Państwowe w Łodzi"},
    {u"41", u"Archiwum Państwowe w Łodzi Oddział w Sieradzu"},
    {u"42", u"Archiwum Państwowe w Olsztynie"},
    {u"45", u"Archiwum Państwowe w Opolu"},
    {u"48", u"Archiwum Państwowe w Piotrkowie Trybunalskim"},
    {u"49", u"Archiwum Państwowe w Piotrkowie Trybunalskim Oddział w Tomaszowie Mazowieckim"},
    {u"50", u"Archiwum Państwowe w Płocku"},
    {u"51", u"Archiwum Państwowe w Płocku Oddział w Kutnie"},
    {u"52", u"Archiwum Państwowe w Płocku Oddział w Łęczycy"},
    {u"53", u"Archiwum Państwowe w Poznaniu"},
    {u"54", u"Archiwum Państwowe w Poznaniu Oddział w Koninie"},
    {u"55", u"Archiwum Państwowe w Poznaniu Oddział w Pile"},
    {u"56", u"Archiwum Państwowe w Przemyślu"},
    {u"58", u"Archiwum Państwowe w Radomiu"},
    {u"59", u"Archiwum Państwowe w Rzeszowie"},
    {u"62", u"Archiwum Państwowe w Siedlcach"},
    {u"63", u"Archiwum Państwowe w Suwałkach"},
    {u"64", u"Archiwum Państwowe w Suwałkach Oddział w Ełku"},
    {u"65", u"Archiwum Państwowe w Szczecinie"},
    {u"66", u"Archiwum Państwowe w Gorzowie Wielkopolskim"},
    {u"69", u"Archiwum Państwowe w Toruniu"},
    {u"71", u"Archiwum Państwowe w Toruniu Oddział we Włocławku"},
    {u"72", u"Archiwum Państwowe w Warszawie"},
    {u"78", u"Archiwum Państwowe w Warszawie Oddział w Otwocku"},
    {u"79", u"Archiwum Państwowe w Warszawie Oddział w Pułtusku"},
    {u"82", u"Archiwum Państwowe we Wrocławiu"},
    {u"83", u"Archiwum Państwowe we Wrocławiu Oddział w Jeleniej Górze"},
    {u"84", u"Archiwum Państwowe we Wrocławiu Oddział w Kamieńcu Ząbkowickim"},
    {u"85", u"Archiwum Państwowe we Wrocławiu Oddział w Legnicy"},
    {u"88", u"Archiwum Państwowe w Zamościu"},
    {u"89", u"Archiwum Państwowe w Zielonej Górze"},
    {u"92", u"Archiwum Państwowe w Poznaniu Oddział w Gnieźnie"},
    {u"93", u"Archiwum Państwowe w Gdańsku Oddział w Gdyni"},
    {u"302", u"Polska Akademia Nauk Archiwum w Warszawie"},
    {u"345", u"Archiwum Fundacji Kultury i Dziedzictwa Ormian Polskich"},
    {u"346", u"Centralne Muzeum Jeńców Wojennych"},
    {u"347", u"Archiwum Komisji Krajowej NSZZ Solidarność"},
    {u"356", u"Archiwum Zamku Królewskiego w Warszawie"},
    {u"364", u"Europejskie Centrum Solidarności"},
    {u"365", u"Muzeum Romantyzmu w Opinogórze"},
    {u"373", u"Fundacja Sztuki Współczesnej In Situ"},
    {u"375", u"Uniwersytet Jana Kochanowskiego w Kielcach"},
    {u"412", u"Fundacja im. Zofii i Jana Włodków"},
    {u"467", u"Muzeum w Gliwicach"},
    {u"480", u"Fundacja Urban Forms"},
    {u"528", u"Archiwum Polskiej Prowincji Dominikanów"},
    {u"529", u"Archiwum Akt Dawnych Diecezji Toruńskiej"},
    {u"540", u"Archiwum Diecezjalne w Zielonej Górze"},
    {u"702", u"Polski Instytut Naukowy w Ameryce"},
    {u"713", u"Archiwum Biblioteki Polskiej im. Ignacego Domeyki"},
    {u"716", u"Fundacja Archivum Helveto-Polonicum"},
    {u"721", u"Archiwum Zgromadzenia Zmartwychwstania Pańskiego w Rzymie"},
    {u"800", u"Archiwum Instytutu Hoovera"},
    {u"804", u"Archiwum Muzeum Zamoyskich w Kozłówce"},
};
// clang-format on

} // namespace

const QList<ArchiveRow>& BuiltInArchives() {
    // Built by a lambda in a static local: C++ runs it once, on the first call, and every later
    // call returns the same list.
    static const QList<ArchiveRow> rows = [] {
        QList<ArchiveRow> out;
        // Sized from the table up front, so the appends below never reallocate.
        out.reserve(qsizetype(std::size(kArchives)));
        // Keeps the table's order, so a row's position here is the index that BuiltInArchiveIndex
        // returns.
        for (const Row& r : kArchives)
            out.append({QString::fromUtf16(r.code), QString::fromUtf16(r.name)});
        return out;
    }();
    return rows;
}

// A linear scan with exact text comparison: "1" finds the first row, while "01" or " 1" finds
// nothing. The table is short, so no lookup map is kept.
int BuiltInArchiveIndex(const QString& code) {
    const QList<ArchiveRow>& rows = BuiltInArchives();
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows.at(i).code == code) return int(i);
    // Also the result for an empty code, since no row in the table has an empty code.
    return -1;
}

} // namespace mero
