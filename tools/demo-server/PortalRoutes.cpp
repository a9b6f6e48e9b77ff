/*
 * Imitates two versions of an archive portal: a current one whose unit pages list scans under a
 * numbered pager, and an old one whose list pages come by POST, both split into pages of kPerPage
 * scans. Scan images are grey JPEGs made on demand by ScanJpeg and cached, seeded from the unit
 * and the scan number, so a scan gets the same bytes each time. RegisterPortalRoutes wraps each
 * handler so that Misbehave runs first, and each handler then tries ApplyRedirect before
 * answering. Unit 591 has scans that fail in different ways.
 */
#include "PortalRoutes.h"
#include "DemoShared.h"

#include <httplib.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <tuple>

namespace demo {

namespace {

// Scans per list page on both portals: small, so that the demo units have several pages.
constexpr int kPerPage = 2;

// Scan counts of the current portal's units; an unlisted id has 2, and "590" has none.
int CurrentPortalScans(const std::string& id) {
    static const std::map<std::string, int> counts = {
        {"555", 3}, {"556", 2}, {"557", 4}, {"590", 0}, {"591", 4}};
    const auto it = counts.find(id);
    return it == counts.end() ? 2 : it->second;
}

// Keyed by the whole unit path; an unlisted path has no scans.
int OldPortalScans(const std::string& unitPath) {
    static const std::map<std::string, int> counts = {
        {"72/1214/0/0/101", 3}, {"72/1214/0/0/102", 2}, {"39/1845/0/1/13", 2}};
    const auto it = counts.find(unitPath);
    return it == counts.end() ? 0 : it->second;
}

// Returns fallback for empty text, or for text stoi refuses such as "abc" or a number too large
// for int.
int ToInt(const std::string& s, int fallback) {
    try {
        return s.empty() ? fallback : std::stoi(s);
    } catch (...) {
        return fallback;
    }
}

// A grey page with ruled lines and noise, like a photographed register page; cached by size and seed.
std::string ScanJpeg(int width, int height, int seed) {
    // The lock is held while an image is made, so two requests for one scan make it only once.
    static std::mutex mutex;
    static std::map<std::tuple<int, int, int>, std::string> cache;
    std::lock_guard lock(mutex);
    const auto key = std::make_tuple(width, height, seed);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    QImage img(width, height, QImage::Format_RGB32);
    std::minstd_rand rng{unsigned(seed) + 1u};
    std::uniform_int_distribution<int> noise(-24, 24);
    // Background level from 200 to 239, depending on seed.
    const int tone = 200 + seed % 40;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        // Two dark rows in every 48, plus a whole 48-row band picked by seed modulo 7 that repeats
        // every 7 bands.
        const bool ruled = y % 48 < 2 || (y / 48) % 7 == seed % 7;
        for (int x = 0; x < width; ++x) {
            const int v = std::clamp((ruled ? 90 : tone) + noise(rng), 0, 255);
            // Green and blue are lowered by a twelfth and a sixth: v=220 gives 220, 202, 184.
            line[x] = qRgb(v, v - v / 12, v - v / 6);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(img);
    return cache[key] = bytes.toStdString();
}

void SendScan(httplib::Response& res, int width, int height, int seed) {
    res.set_content(ScanJpeg(width, height, seed), "image/jpeg");
}

void NotFound(httplib::Response& res) {
    res.status = 404;
    res.set_content("<html><body><h1>404 Not Found</h1></body></html>", "text/html");
}

// GET jednostka/-/jednostka/<id>?_Jednostka_delta=2000[&_Jednostka_cur=<page>]
void UnitPage(const httplib::Request& req, httplib::Response& res) {
    if (ApplyRedirect(req, res)) return;
    const std::string id = req.matches[1];
    const int scans = CurrentPortalScans(id);
    // Ceiling of scans over kPerPage, at least 1: 3 scans make 2 pages, and 0 scans make 1.
    const int pages = std::max(1, (scans + kPerPage - 1) / kPerPage);
    const int page = ToInt(req.get_param_value("_Jednostka_cur"), 1);
    std::string html = "<!DOCTYPE html>\n<html lang=\"pl\"><head><meta charset=\"utf-8\"><title>Jednostka " +
                       id + " - Szukajwarchiwach</title></head>\n<body>\n<h1>Jednostka " + id + "</h1>\n";
    // A single page gets no pager.
    if (pages > 1) {
        html += "<div class=\"pager\">";
        for (int p = 1; p <= pages; ++p)
            html += p == page ? "<b>" + std::to_string(p) + "</b> "
                              : "<a href=\"/jednostka/-/jednostka/" + id +
                                    "?_Jednostka_delta=2000&amp;_Jednostka_cur=" + std::to_string(p) + "\">" +
                                    std::to_string(p) + "</a> ";
        html += "</div>\n";
    }
    html += "<ul class=\"scans\">\n";
    // Page 2 of 3 scans lists scan 3 only; a page past the end lists none.
    for (int k = (page - 1) * kPerPage + 1; k <= std::min(scans, page * kPerPage); ++k) {
        const std::string path = "/obrazy/" + id + "/" + std::to_string(k) + "/";
        html += "<li><a href=\"" + path + "max\" title=\"Skan " + std::to_string(k) + "\"><img src=\"" +
                path + "min\" alt=\"Skan " + std::to_string(k) + "\"></a></li>\n";
    }
    html += "</ul>\n</body></html>\n";
    res.set_content(html, "text/html; charset=utf-8");
}

// GET obrazy/<id>/<k>/max
void CurrentScan(const httplib::Request& req, httplib::Response& res) {
    if (ApplyRedirect(req, res)) return;
    const std::string id = req.matches[1];
    const int k = ToInt(req.matches[2], 0);
    if (k < 1 || k > CurrentPortalScans(id)) return NotFound(res);
    // Unit 591's scans fail: 2 is an HTML page sent with status 200, 3 is missing, and 4 comes 3
    // seconds late.
    if (id == "591") {
        if (k == 2) {
            res.set_content("<html><body>Przerwa techniczna</body></html>", "text/html");
            return;
        }
        if (k == 3) return NotFound(res);
        if (k == 4) std::this_thread::sleep_for(std::chrono::seconds(3));
    }
    const bool large = id == "557";
    // Seed from the numeric id and the scan, e.g. 555 scan 2 gives 5552; a non-numeric id counts
    // as 0.
    SendScan(res, large ? 2480 : 640, large ? 3508 : 900, ToInt(id, 0) * 10 + k);
}

// POST <arch>/<zespol>/0/<seria>/<jedn>/str/1/<page>/100
void OldListPage(const httplib::Request& req, httplib::Response& res) {
    if (ApplyRedirect(req, res)) return;
    const std::string unit = std::string(req.matches[1]);
    const int scans = OldPortalScans(unit);
    const int pages = std::max(1, (scans + kPerPage - 1) / kPerPage);
    const int page = ToInt(req.matches[2], 1);
    std::string html = "<html><head><meta charset=\"utf-8\"><title>Szukajwarchiwach</title></head><body>\n"
                       "<table class=\"skany\">\n";
    // Scan links carry 700000 + k, and OldScan subtracts it again.
    for (int k = (page - 1) * kPerPage + 1; k <= std::min(scans, page * kPerPage); ++k)
        html += "<tr><td><a href=\"/" + unit + "/skan/img/" + std::to_string(700000 + k) + "\">Skan " +
                std::to_string(k) + "</a></td></tr>\n";
    html += "</table>\n";
    // Unlike UnitPage, the pager shows even for one page, but not for a unit with no scans.
    if (scans > 0) {
        // The pages before the current one, the current one in <strong>, then the next ones.
        html += "<div class=\"pagerBox\">";
        for (int p = 1; p <= pages; ++p)
            html += p == page ? "<strong>" + std::to_string(p) + "</strong>"
                              : "<a href=\"/" + unit + "/str/1/" + std::to_string(p) + "/100\">" +
                                    std::to_string(p) + "</a>";
        html += "</div>\n";
    }
    html += "</body></html>\n";
    res.set_content(html, "text/html; charset=utf-8");
}

// GET <arch>/<zespol>/0/<seria>/<jedn>/skan/img/<id>
void OldScan(const httplib::Request& req, httplib::Response& res) {
    if (ApplyRedirect(req, res)) return;
    const std::string unit = req.matches[1];
    const int k = ToInt(req.matches[2], 0) - 700000;
    if (k < 1 || k > OldPortalScans(unit)) return NotFound(res);
    // The hash of the path modulo 1000 makes the seed differ from unit to unit.
    SendScan(res, 600, 850, int(std::hash<std::string>{}(unit) % 1000) * 10 + k);
}

} // namespace

void RegisterPortalRoutes(httplib::Server& server) {
    // The misbehaviour switches apply to the portal too (a stalled or failing page or scan).
    using Handler = void (*)(const httplib::Request&, httplib::Response&);
    // Handler is a plain function pointer, so the lambda keeps a copy of it. A true from Misbehave
    // means it has already answered, and the handler is skipped.
    auto misbehaving = [](Handler handler) {
        return [handler](const httplib::Request& req, httplib::Response& res) {
            if (!Misbehave(req, res)) handler(req, res);
        };
    };
    server.Get(R"(/jednostka/-/jednostka/([0-9A-Za-z_-]+))", misbehaving(UnitPage));
    server.Get(R"(/obrazy/([0-9A-Za-z_-]+)/([0-9]+)/max)", misbehaving(CurrentScan));
    server.Post(R"(/([^/]+/[^/]+/0/[^/]+/[^/]+)/str/1/([0-9]+)/100)", misbehaving(OldListPage));
    server.Get(R"(/([^/]+/[^/]+/0/[^/]+/[^/]+)/skan/img/([0-9]+))", misbehaving(OldScan));
}

} // namespace demo
