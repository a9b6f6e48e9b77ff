// A local stand-in for the indexing server (and, as their parts arrive, the portal and the
// Gemini API): HTTPS on 127.0.0.1 only, with certificates it makes itself, and switches
// that make it misbehave so the program's error paths can be tried over loopback.
#include "Certificates.h"
#include "DemoCatalogue.h"
#include "DemoShared.h"
#include "DemoState.h"
#include "FaultRoutes.h"
#include "GeminiCannedAnswers.h"
#include "GeminiRoutes.h"
#include "InputWatch.h"
#include "PortalRoutes.h"
#include "ScriptedGemini.h"
#include "UpdateOffers.h"
#include "UploadRoutes.h"

#include <httplib.h>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace demo;

namespace {

std::mutex g_mutex; // guards g_settings, g_lastRequest and g_requestCounts; handlers run on several threads
Settings g_settings;
std::string g_lastRequest;
// Requests that reached the server, by path (control requests not counted): what went over
// the wire, whatever the client's log says.
std::map<std::string, int> g_requestCounts;

} // namespace

namespace demo {

// Returns a copy, so the caller reads it without the lock while Configure may replace g_settings.
Settings CurrentSettings() {
    std::lock_guard lock(g_mutex);
    return g_settings;
}

std::string ReadFile(const std::string& path) {
    // A missing file reads as an empty string.
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    // Truncates and writes in place. Returns false when opening or writing fails.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
    return bool(f);
}

std::string Md5(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())),
                                    QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

std::string UsersPath() {
    std::lock_guard lock(g_mutex);
    // --users-file wins over DIR/users.txt. CheckUser asks again on every call, so edits to the
    // file apply to the next request.
    return g_settings.usersFile.empty() ? g_settings.dataDir + "/users.txt" : g_settings.usersFile;
}

// Lines "user:password" (UTF-8); blank lines and lines starting with '#' are skipped.
bool CheckUser(const std::string& user, const std::string& pass) {
    // The file is read anew for every check, and a missing file matches no one. The first colon
    // splits the user from the password, so a password may itself hold colons, and the CR of a
    // CRLF line is dropped.
    std::ifstream f(UsersPath(), std::ios::binary);
    std::string line;
    while (std::getline(f, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        if (line.substr(0, colon) == user && line.substr(colon + 1) == pass) return true;
    }
    return false;
}

std::string CrLf(const std::vector<std::string>& lines) {
    // Every line ends in CRLF, the last one included.
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

std::string RequestSummary(const httplib::Request& req) {
    std::string s = req.method + " " + req.target + "\r\n";
    for (const auto& [k, v] : req.headers) {
        // Leaves out the address headers the library adds, and shows the client's own Content-Type
        // in place of the one PrepareUploadRequest substituted.
        if (k == "REMOTE_ADDR" || k == "REMOTE_PORT" || k == "LOCAL_ADDR" || k == "LOCAL_PORT") continue;
        if (k == "Content-Type" && req.has_header("X-Demo-Content-Type")) continue;
        s += (k == "X-Demo-Content-Type" ? std::string("Content-Type") : k) + ": " + v + "\r\n";
    }
    // Body-Size is added by the server and does not come from the client.
    s += "Body-Size: " + std::to_string(req.body.size()) + "\r\n";
    return s;
}

std::string PageWithMarker(int size, const std::string& marker) {
    // Pads with x so that the page is exactly size bytes when size can hold the head and the
    // 14-byte tail. Otherwise the unpadded page is cut to size.
    std::string head = "<html><head><script src=\"/" + marker + "/x.js\"></script></head><body>";
    const std::string tail = "</body></html>";
    std::string page = head;
    if (int(head.size() + tail.size()) < size) page += std::string(size - head.size() - tail.size(), 'x');
    page += tail;
    if (int(page.size()) > size) page.resize(size); // a tiny size cuts the page; the marker may go
    return page;
}

bool ApplyRedirect(const httplib::Request& req, httplib::Response& res) {
    // Copies the switches under the lock and builds the answer without it. redirectStatus 0 means
    // off.
    Misbehaviour m;
    {
        std::lock_guard lock(g_mutex);
        m = g_settings.misbehaviour;
    }
    if (m.redirectStatus == 0) return false;
    // only limits the switch to paths whose text after the leading slash starts with it.
    if (!m.only.empty() && req.path.substr(1).rfind(m.only, 0) != 0) return false;
    std::string to = m.redirectTo;
    // A target ending in * has the star replaced by the request target, so "/alt*" with target
    // "/mero/login.php?a=1" gives "/alt/mero/login.php?a=1".
    if (!to.empty() && to.back() == '*') {
        to.pop_back();
        to += req.target;
    }
    res.status = m.redirectStatus;
    res.set_header("Location", to);
    res.set_content("<html><body>Przeniesiono: " + to + "</body></html>", "text/html");
    return true;
}

// The misbehaviour switches, applied by every handler after it has read the request (an
// unread body would be taken for the next request on a kept-alive connection). True when
// the answer is made.
bool Misbehave(const httplib::Request& req, httplib::Response& res) {
    // The order is: record the request, faults, redirect, the only filter, then the remaining
    // switches. A status from the list is popped under the lock, so each is used by one request
    // only; a 200 is used up but lets the request go on.
    Misbehaviour m;
    int status = 0;
    {
        std::lock_guard lock(g_mutex);
        g_lastRequest = RequestSummary(req);
    }
    if (ApplyFault(req, res)) return true;
    if (ApplyRedirect(req, res)) return true;
    {
        std::lock_guard lock(g_mutex);
        const Misbehaviour& cur = g_settings.misbehaviour;
        const std::string path = req.path.substr(1);
        // Returning here leaves statuses untouched, so requests for other paths do not use them
        // up.
        if (!cur.only.empty() && path.rfind(cur.only, 0) != 0) return false;
        m = cur;
        if (!g_settings.misbehaviour.statuses.empty()) {
            status = g_settings.misbehaviour.statuses.front();
            g_settings.misbehaviour.statuses.pop_front();
        }
    }
    // The delay runs outside the lock, so other requests are not held up.
    if (m.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m.delayMs));
    if (m.longHeaders) {
        // Twelve headers of 900 bytes each, 10800 bytes in all.
        for (int i = 0; i < 12; ++i)
            res.set_header("X-Demo-Padding-" + std::to_string(i), std::string(900, 'a' + i));
    }
    if (status != 0 && status != 200) {
        res.status = status;
        res.set_content("<html><body><h1>" + std::to_string(status) + "</h1></body></html>", "text/html");
        return true;
    }
    if (m.emptyBody) {
        res.status = 200;
        res.set_content("", "text/html");
        return true;
    }
    if (m.blockingPage) {
        res.status = 200;
        res.set_content("<html><head><title>Request unsuccessful</title></head><body>Request unsuccessful. "
                        "Incapsula incident ID: 000000000000000000-000000000000000000</body></html>",
                        "text/html");
        return true;
    }
    if (m.challengePageSize > 0) {
        res.status = 200;
        res.set_content(PageWithMarker(m.challengePageSize, "_Incapsula_Resource"), "text/html");
        return true;
    }
    return false;
}

} // namespace demo

namespace {

void Login(const httplib::Request& req, httplib::Response& res) {
    // A set loginAnswer replaces the whole answer, even for a wrong user. Success gives 200, a
    // greeting, the three pattern lines and an optional Alert line.
    if (Misbehave(req, res)) return;
    {
        std::lock_guard lock(g_mutex);
        if (g_settings.misbehaviour.loginAnswerSet) {
            res.set_content(g_settings.misbehaviour.loginAnswer, kText);
            return;
        }
    }
    const std::string user = req.get_param_value("user");
    const std::string pass = req.get_param_value("pass");
    // An empty user is refused before the file is read.
    if (user.empty() || !CheckUser(user, pass)) {
        res.set_content("300\r\n", kText);
        return;
    }
    std::lock_guard lock(g_mutex);
    std::vector<std::string> lines = {"200", "Zalogowano: " + user, "RegexIDs=" + g_settings.regexIds,
                                      "RegexPagesNum=" + g_settings.regexPagesNum,
                                      "RegexPictures=" + g_settings.regexPictures};
    if (!g_settings.alert.empty()) lines.push_back("Alert=" + g_settings.alert);
    res.set_content(CrLf(lines), kText);
}

void Sources(const httplib::Request& req, httplib::Response& res) {
    // Zespol and Seria choose the level. Both together give units and Zespol alone gives series;
    // anything else, Seria alone included, gives the fonds of Archiwum.
    if (Misbehave(req, res)) return;
    if (!CheckUser(req.get_param_value("user"), req.get_param_value("pass"))) {
        res.set_content("300\r\n", kText);
        return;
    }
    const std::string arch = req.get_param_value("Archiwum");
    const bool hasFonds = req.has_param("Zespol");
    const bool hasSeries = req.has_param("Seria");
    std::vector<std::string> lines = {"200"};
    if (hasFonds && hasSeries)
        for (const auto& l : UnitLines(arch, req.get_param_value("Zespol"), req.get_param_value("Seria")))
            lines.push_back(l);
    else if (hasFonds)
        for (const auto& l : SeriesLines(arch, req.get_param_value("Zespol")))
            lines.push_back(l);
    else
        for (const auto& l : FondsLines(arch))
            lines.push_back(l);
    res.set_content(CrLf(lines), kText);
}

void Archives(const httplib::Request& req, httplib::Response& res) {
    // Needs no login. Answers a JSON array of {id, name}.
    if (Misbehave(req, res)) return;
    QJsonArray list;
    for (const auto& [id, name] : ArchiveList()) {
        QJsonObject o;
        o.insert(QStringLiteral("id"), QString::fromStdString(id));
        o.insert(QStringLiteral("name"), QString::fromUtf8(name.c_str()));
        list.append(o);
    }
    res.set_content(QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString(),
                    "application/json; charset=utf-8");
}

void Version(const httplib::Request& req, httplib::Response& res) {
    // Copies the settings under the lock, so MakeVersionAnswer, which may write files, runs
    // unlocked.
    if (Misbehave(req, res)) return;
    Settings copy;
    {
        std::lock_guard lock(g_mutex);
        copy = g_settings;
    }
    const VersionAnswer answer = MakeVersionAnswer(copy);
    res.set_content(answer.body, answer.contentType);
}

void Configure(const httplib::Request& req, httplib::Response& res) {
    // Changes go to a copy, which is stored only if every parameter passes, so one bad option
    // leaves all settings as they were. Options allowed only at start are refused outright.
    std::lock_guard lock(g_mutex);
    Settings copy = g_settings;
    for (const auto& [name, value] : req.params) {
        std::string error;
        if (IsStartOption(name)) {
            res.status = 400;
            res.set_content("--" + name + " can only be given when the server starts\n", kText);
            return;
        }
        if (!ApplyOption(copy, name, value, true, error)) {
            res.status = 400;
            res.set_content(error + "\n", kText);
            return;
        }
    }
    g_settings = copy;
    res.set_content("OK\n", kText);
}

std::string ContentTypeOf(const std::string& path) {
    // Uses the text after the last dot, lower-cased. SCAN.JPG gives image/jpeg, while an unknown
    // or missing extension gives application/octet-stream.
    const auto dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (auto& c : ext)
        c = char(std::tolower(uchar(c)));
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "png") return "image/png";
    if (ext == "gif") return "image/gif";
    if (ext == "html" || ext == "htm") return "text/html; charset=utf-8";
    if (ext == "json") return "application/json; charset=utf-8";
    if (ext == "zip") return "application/zip";
    if (ext == "txt") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

// Any other path: a file of DIR/downloads (update packages) or DIR/www (fixtures), as it is.
void Files(const httplib::Request& req, httplib::Response& res) {
    if (Misbehave(req, res)) return;
    const std::string& path = req.path;
    // Any path holding ".." or a backslash is 404 before the disk is touched.
    if (path.find("..") != std::string::npos || path.find('\\') != std::string::npos) {
        res.status = 404;
        res.set_content("<html><body>404</body></html>", "text/html");
        return;
    }
    std::string dataDir;
    {
        std::lock_guard lock(g_mutex);
        dataDir = g_settings.dataDir;
    }
    // /downloads/... maps to DIR/downloads/... and any other path to DIR/www plus the path, so
    // /a/b.png reads DIR/www/a/b.png.
    const std::string file = path.rfind("/downloads/", 0) == 0 ? dataDir + path : dataDir + "/www" + path;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        res.status = 404;
        res.set_content("<html><body><h1>404 Not Found</h1></body></html>", "text/html");
        return;
    }
    res.set_content(ReadFile(file), ContentTypeOf(file));
}

void EnsureUsersFile(const std::string& path) {
    // The file is created only when absent, so an existing users file is never overwritten.
    if (fs::exists(path)) return;
    WriteFile(path, "# user:password, one a line (UTF-8)\ndemo:demo\nŁucja:żółw 1\n");
}

} // namespace

int main(int argc, char** argv) {
    // A client that gave up (a time-out test) closes its end while a delayed answer is still
    // to be written; that must end the write, not the server.
    std::signal(SIGPIPE, SIG_IGN);
    Settings s;
    // Options come as --name=value or as --name value. The second form applies only to names
    // OptionTakesValue accepts and only when another argument follows; otherwise ApplyOption gets
    // hasValue false.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(UsageText().c_str(), stdout);
            return 0;
        }
        // An argument that does not start with -- ends the run with exit code 2.
        if (arg.rfind("--", 0) != 0) {
            std::fprintf(stderr, "unexpected argument %s\n%s", arg.c_str(), UsageText().c_str());
            return 2;
        }
        std::string name = arg.substr(2), value;
        bool hasValue = false;
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        } else if (OptionTakesValue(name) && i + 1 < argc) {
            value = argv[++i];
            hasValue = true;
        }
        std::string error;
        if (!ApplyOption(s, name, value, hasValue, error)) {
            std::fprintf(stderr, "%s\n%s", error.c_str(), UsageText().c_str());
            return 2;
        }
    }
    std::error_code ec;
    fs::create_directories(s.dataDir, ec);
    // dataDir is made absolute, so every path built from it stays valid whatever the working
    // directory.
    s.dataDir = fs::absolute(s.dataDir).string();
    CertificateFiles certs;
    std::string error;
    if (!EnsureCertificates(s.dataDir, certs, error)) {
        std::fprintf(stderr, "mero-demo-server: %s\n", error.c_str());
        return 1;
    }
    EnsureUsersFile(s.usersFile.empty() ? s.dataDir + "/users.txt" : s.usersFile);
    fs::create_directories(s.dataDir + "/downloads", ec);
    fs::create_directories(s.dataDir + "/www", ec);
    // g_settings is set before the server runs, so this write needs no lock.
    g_settings = s;

    // certMode picks one of three pairs. Any other value uses the normal server certificate.
    const std::string cert = s.certMode == "wrong-name" ? certs.wrongCert
                             : s.certMode == "expired"  ? certs.expiredCert
                                                        : certs.serverCert;
    const std::string key = s.certMode == "wrong-name" ? certs.wrongKey
                            : s.certMode == "expired"  ? certs.expiredKey
                                                       : certs.serverKey;
    httplib::SSLServer server(cert.c_str(), key.c_str());
    if (!server.is_valid()) {
        std::fprintf(stderr, "mero-demo-server: cannot load %s\n", cert.c_str());
        return 1;
    }
    // httplib tries a method's routes in the order they were registered, so the fixed paths must
    // come before the .* routes at the end.
    server.Post("/mero/login.php", Login);
    server.Post("/mero/sources.php", Sources);
    server.Get("/mero/archiwa.php", Archives);
    RegisterUploadRoutes(server, s.dataDir);
    // Runs before routing for every request. It counts each path not under /_demo/, including ones
    // that end in 404, then lets PrepareUploadRequest rewrite the upload headers.
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (req.path.rfind("/_demo/", 0) != 0) {
            std::lock_guard lock(g_mutex);
            ++g_requestCounts[req.path];
        }
        return PrepareUploadRequest(req, res);
    });
    server.Get("/downloads/wersja.json", Version);
    RegisterPortalRoutes(server);
    // Control requests for tests; they never misbehave.
    server.Post("/_demo/config", Configure);
    server.Get("/_demo/last-request", [](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(g_mutex);
        res.set_content(g_lastRequest, kText);
    });
    // "GET /_demo/requests?path=/mero/login.php": how many requests for that path came (all
    // paths together without "path"); "reset=1" starts counting again.
    server.Get("/_demo/requests", [](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(g_mutex);
        // reset=1 clears the counts before counting, so that request itself answers 0.
        if (req.get_param_value("reset") == "1") g_requestCounts.clear();
        int n = 0;
        for (const auto& [path, count] : g_requestCounts)
            if (!req.has_param("path") || path == req.get_param_value("path")) n += count;
        res.set_content(std::to_string(n) + "\n", kText);
    });
    server.Post("/_demo/quit", [&server](const httplib::Request&, httplib::Response& res) {
        res.set_content("OK\n", kText);
        // stop is called from another thread so that this handler can return and its answer be
        // sent. server is a local of main and outlives listen_after_bind.
        std::thread([&server] { server.stop(); }).detach();
    });
    // The scripted Gemini routes come before the general ones, and every route here precedes the
    // catch-all Files routes.
    RegisterScriptedGeminiRoutes(server);
    RegisterGeminiRoutes(server);
    RegisterFaultRoutes(server);
    RegisterGeminiCannedAnswers(server);
    server.Get(".*", Files);
    server.Post(".*", Files);
    // The request body limit is 256 * 1024 * 1024 = 268435456 bytes.
    server.set_payload_max_length(256u * 1024 * 1024);

    int port = s.port;
    // Port 0 takes any free port, which is printed below. A fixed port that cannot be bound
    // becomes -1 and exits with code 1.
    if (port == 0) {
        port = server.bind_to_any_port("127.0.0.1");
    } else if (!server.bind_to_port("127.0.0.1", port)) {
        port = -1;
    }
    if (port <= 0) {
        std::fprintf(stderr, "mero-demo-server: cannot listen on 127.0.0.1:%d\n", s.port);
        return 1;
    }
    std::fprintf(stderr, "mero-demo-server: https://127.0.0.1:%d  CA certificate: %s\n", port,
                 certs.caCert.c_str());
    if (s.endWithInput) EndWhenInputCloses(server);
    // LISTENING and the port are printed and flushed only after binding has succeeded, so a parent
    // process that reads this line gets a port this server already holds.
    std::fprintf(stdout, "LISTENING %d\n", port);
    std::fflush(stdout);
    std::fflush(stderr);
    return server.listen_after_bind() ? 0 : 1;
}
