/*
 * Holds a fixed tree of archives, fonds, series and units, built once on first use, and answers
 * one level of it at a time as text lines. Each public function finds the parent by a linear
 * search over the tree and formats that parent's children. An unknown archive, fonds or series
 * code gives an empty list, just as a known one with no children does.
 */
#include "DemoCatalogue.h"

namespace demo {

namespace {

struct Unit {
    std::string code, name, year, datatype, portalId;
};
struct Series {
    std::string code, name;
    std::vector<Unit> units;
};
struct Fonds {
    std::string code, name;
    std::vector<Series> series;
};
struct Archive {
    std::string id, name;
    std::vector<Fonds> fonds;
};

// A function-local static, so the tree is built on the first call and the pointers FindArchive and
// FindFonds return stay valid for the rest of the run.
const std::vector<Archive>& Catalogue() {
    // Archive 53 has no fonds yet on purpose: the program says so.
    static const std::vector<Archive> archives = {
        {"39",
         "Archiwum Państwowe w Łodzi",
         {{"1845",
           "Urząd Stanu Cywilnego - obwód miejski",
           {{"1",
             "Akta stanu cywilnego parafii rzymskokatolickiej",
             {{"12", "Księga chrztów", "1890", "kat_a", "555"},
              {"13", "Księga ślubów", "", "", ""},
              {"14", "Księga zgonów", "1891", "kat_c", "556"}}},
            {"2",
             "Akta stanu cywilnego parafii ewangelickiej",
             {{"7", "Księga urodzeń", "1895", "ewa_a", "557"}}}}},
          {"2125", "Akta stanu cywilnego Parafii Rzymskokatolickiej w Zgierzu", {}}}},
        {"53", "Archiwum Państwowe w Poznaniu", {}},
        {"72",
         "Archiwum Państwowe w Warszawie",
         {{"1214",
           "Akta stanu cywilnego Parafii Rzymskokatolickiej Wszystkich Świętych w Warszawie",
           {{"0",
             "Księgi metrykalne",
             {{"101", "Księga urodzeń 1870", "1870", "kat_a", ""},
              {"102", "Księga małżeństw 1870", "1870", "kat_b", ""}}}}}}},
    };
    return archives;
}

const Archive* FindArchive(const std::string& id) {
    for (const auto& a : Catalogue())
        if (a.id == id) return &a;
    return nullptr;
}

// Null both when the archive is unknown and when it has no fonds of that code, so callers cannot
// tell the two apart.
const Fonds* FindFonds(const std::string& archive, const std::string& code) {
    if (const Archive* a = FindArchive(archive))
        for (const auto& f : a->fonds)
            if (f.code == code) return &f;
    return nullptr;
}

} // namespace

// Keeps the tree's order, so archive 53 is listed even though FondsLines gives nothing for it.
std::vector<std::pair<std::string, std::string>> ArchiveList() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& a : Catalogue())
        out.emplace_back(a.id, a.name);
    return out;
}

std::vector<std::string> FondsLines(const std::string& archive) {
    std::vector<std::string> out;
    if (const Archive* a = FindArchive(archive))
        for (const auto& f : a->fonds)
            out.push_back(f.code + " - " + f.name);
    return out;
}

std::vector<std::string> SeriesLines(const std::string& archive, const std::string& fonds) {
    std::vector<std::string> out;
    if (const Fonds* f = FindFonds(archive, fonds))
        for (const auto& s : f->series)
            out.push_back(s.code + " - " + s.name);
    return out;
}

std::vector<std::string> UnitLines(const std::string& archive, const std::string& fonds,
                                   const std::string& series) {
    std::vector<std::string> out;
    if (const Fonds* f = FindFonds(archive, fonds))
        for (const auto& s : f->series) {
            if (s.code != series) continue;
            // Meta lines come before their unit and only for fields that are set: unit 12 gives
            // "#year=1890", "#datatype=kat_a", "#jedn_szwa_id=555" and then "12 - Księga chrztów",
            // while unit 13 gives its code line alone.
            for (const auto& u : s.units) {
                if (!u.year.empty()) out.push_back("#year=" + u.year);
                if (!u.datatype.empty()) out.push_back("#datatype=" + u.datatype);
                if (!u.portalId.empty()) out.push_back("#jedn_szwa_id=" + u.portalId);
                out.push_back(u.code + " - " + u.name);
            }
        }
    return out;
}

} // namespace demo
