/*
 * Handles index uploads to mero/upload_v2.php. PrepareUploadRequest runs before routing and moves
 * the multipart Content-Type aside, so Upload gets the raw body and splits it with ParseMultipart,
 * using the boundary from X-Demo-Content-Type. For a known user, Upload keeps the body, a header
 * summary and the file part in dataDir/uploads under the next g_uploadCount number, with MakeRoom
 * deleting the oldest uploads to stay under the byte cap. Only then do the shared misbehaviour
 * switches get their turn, followed by the boundary, login and CheckUpload answers.
 * RegisterUploadRoutes seeds g_uploadCount from files an earlier run kept.
 */
#include "UploadRoutes.h"

#include "DemoShared.h"
#include "FaultRoutes.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace demo {

namespace {

// The last upload number used. It is atomic because handlers run on several threads, and ++ gives
// each upload its own number.
std::atomic<int> g_uploadCount{0};

// One multipart part. hasFileName tells a part with filename="" apart from one with no filename
// parameter at all.
struct Part {
    std::map<std::string, std::string> headers; // lower-case names
    std::string name;
    std::string fileName;
    std::string content;
    bool hasFileName = false;
};

std::string ParamOf(const std::string& header, const std::string& key) {
    // Returns the text between key=" and the next quote, or everything to the end when no closing
    // quote follows. An absent key gives an empty string.
    const std::string needle = key + "=\"";
    const auto at = header.find(needle);
    if (at == std::string::npos) return {};
    const auto end = header.find('"', at + needle.size());
    return header.substr(at + needle.size(),
                         end == std::string::npos ? std::string::npos : end - at - needle.size());
}

std::vector<Part> ParseMultipart(const std::string& body, const std::string& boundary) {
    // Walks from delimiter to delimiter. After each --boundary it expects either -- (the end) or
    // CRLF, then headers up to a blank line, then content up to the next CRLF--boundary. Any step
    // that does not match stops the walk and returns the parts found so far, so a truncated body
    // yields fewer parts rather than an error.
    std::vector<Part> parts;
    const std::string delim = "--" + boundary;
    size_t pos = body.find(delim);
    while (pos != std::string::npos) {
        pos += delim.size();
        if (body.compare(pos, 2, "--") == 0) break;
        if (body.compare(pos, 2, "\r\n") != 0) break;
        pos += 2;
        const size_t headEnd = body.find("\r\n\r\n", pos);
        if (headEnd == std::string::npos) break;
        // Content ends before the CRLF that precedes the next delimiter, so that CRLF is not part
        // of it. Binary content is kept byte for byte.
        const size_t next = body.find("\r\n" + delim, headEnd + 4);
        if (next == std::string::npos) break;
        Part p;
        std::stringstream hs(body.substr(pos, headEnd - pos));
        std::string line;
        while (std::getline(hs, line)) {
            // getline splits only on LF, so the CR left at the end of each header line is removed
            // here.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string key = line.substr(0, colon);
            for (auto& c : key)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ')
                value.erase(0, 1);
            // A repeated header keeps its last value.
            p.headers[key] = value;
        }
        const std::string disp = p.headers["content-disposition"];
        p.name = ParamOf(disp, "name");
        p.hasFileName = disp.find("filename=\"") != std::string::npos;
        p.fileName = ParamOf(disp, "filename");
        p.content = body.substr(headEnd + 4, next - headEnd - 4);
        parts.push_back(std::move(p));
        // pos moves past that CRLF onto the next delimiter, which the loop then steps over.
        pos = next + 2;
    }
    return parts;
}

std::string SafeName(const std::string& name) {
    // Each byte that is not alphanumeric, _, - or . becomes _. A leading dot or an empty name gets
    // a _ prefix, so "../x" becomes "_.._x".
    std::string out;
    for (char c : name)
        out += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.') ? c : '_';
    if (out.empty() || out[0] == '.') out = "_" + out;
    return out;
}

bool IsMd5Text(const std::string& s) {
    // Only lower-case hex passes, matching what Md5 produces. An upper-case sum is refused as
    // malformed.
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The checks a server makes before it takes an index: an empty text when it is whole.
std::string CheckUpload(const std::map<std::string, std::string>& fields, const Part* file) {
    // The checks run in a fixed order, and the first failure is the answer. from_chars must
    // consume the whole size text, so "12 " or "12kB" is refused, and a negative size parses but
    // never matches the byte count.
    if (!file) return "Brak pliku w przesyłce";
    const auto size = fields.find("size");
    const auto md5 = fields.find("md5");
    if (size == fields.end() || md5 == fields.end()) return "Brak pól size i md5";
    long long n = -1;
    const std::string& v = size->second;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
    if (r.ec != std::errc() || r.ptr != v.data() + v.size()) return "Pole size nie jest liczbą: " + v;
    if (n != static_cast<long long>(file->content.size()))
        return "Rozmiar pliku " + std::to_string(file->content.size()) + " B nie zgadza się z polem size (" +
               v + ")";
    // The sum itself is not repeated: an answer holding it would read as a confirmation.
    if (!IsMd5Text(md5->second)) return "Pole md5 nie jest sumą MD5 (32 małe cyfry szesnastkowe)";
    if (md5->second != Md5(file->content)) return "Suma MD5 pliku nie zgadza się z polem md5";
    return {};
}

// The number of a kept upload's file ("0007.body", "0007-name"), -1 for any other file.
int UploadNumber(const std::string& name) {
    // "0007.body", "0007.headers" and "0007-a.txt" all give 7. "12345.body" gives -1 because its
    // fifth character is a digit.
    if (name.size() < 5 || (name[4] != '.' && name[4] != '-')) return -1;
    for (int i = 0; i < 4; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    return std::atoi(name.substr(0, 4).c_str());
}

// Removes the oldest kept uploads until `incoming` more bytes fit under the cap. False when
// they cannot fit even in an empty folder.
bool MakeRoom(const std::string& dir, unsigned long long incoming, unsigned long long cap) {
    // Adds up the sizes of all numbered files, groups them by upload number, and deletes whole
    // uploads in rising number order until the new bytes fit. With a cap of 100, uploads 1 (40
    // bytes) and 2 (50 bytes) kept, and 30 incoming, upload 1 goes and the total becomes 50 + 30 =
    // 80.
    if (incoming > cap) return false;
    std::map<int, std::vector<fs::path>> byNumber;
    unsigned long long total = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const int n = UploadNumber(entry.path().filename().string());
        if (n < 0) continue;
        total += entry.file_size(ec);
        byNumber[n].push_back(entry.path());
    }
    for (auto it = byNumber.begin(); it != byNumber.end() && total + incoming > cap; ++it)
        for (const fs::path& p : it->second) {
            const auto size = fs::file_size(p, ec);
            // A file that cannot be removed still counts. The subtraction is clamped so total
            // cannot wrap below zero.
            if (fs::remove(p, ec)) total -= std::min<unsigned long long>(total, size);
        }
    return total + incoming <= cap;
}

void Upload(const httplib::Request& req, httplib::Response& res) {
    // A snapshot of the settings, so one request sees a single configuration throughout.
    const Settings settings = CurrentSettings();
    const std::string& body = req.body;
    const std::string type = req.get_header_value("X-Demo-Content-Type");
    const auto b = type.find("boundary=");
    const std::vector<Part> parts =
        b == std::string::npos ? std::vector<Part>() : ParseMultipart(body, type.substr(b + 9));
    std::map<std::string, std::string> fields;
    const Part* file = nullptr;
    for (const Part& p : parts) {
        // Only a part named file that has a filename parameter is the file, and the last such part
        // wins. Every other part becomes a field by its name, with a later duplicate replacing an
        // earlier one.
        if (p.hasFileName && p.name == "file")
            file = &p;
        else
            fields[p.name] = p.content;
    }
    // An upload of a known user is kept whole, whatever the answer, so tests and curious users
    // can see exactly what came; one that fails the login is never written anywhere, and all
    // that is kept stays under a total cap.
    const bool known = CheckUser(fields["user"], fields["pass"]);
    if (known) {
        const std::string dir = settings.dataDir + "/uploads";
        std::error_code ec;
        fs::create_directories(dir, ec);
        const std::string summary = RequestSummary(req);
        // The cap is checked against all three files this upload writes: the raw body, the summary
        // and the file part again.
        const unsigned long long bytes = body.size() + summary.size() + (file ? file->content.size() : 0);
        if (MakeRoom(dir, bytes, settings.uploadKeepBytes)) {
            char num[16];
            // The number is taken only once the upload fits. Numbers continue after the highest
            // kept at startup, so a kept 0007.body makes the next one 0008.
            std::snprintf(num, sizeof num, "%04d", ++g_uploadCount);
            const std::string seq = num;
            WriteFile(dir + "/" + seq + ".body", body);
            WriteFile(dir + "/" + seq + ".headers", summary);
            if (file) WriteFile(dir + "/" + seq + "-" + SafeName(file->fileName), file->content);
        }
    }

    // The switches run after the upload has been read and kept, so a test can see what arrived
    // even when the answer is a fault.
    if (Misbehave(req, res)) return;
    if (settings.misbehaviour.uploadDrop && DropConnection(req)) return;
    if (b == std::string::npos) {
        res.set_content("400\r\nBrak granicy multipart", kText);
        return;
    }
    if (!known) {
        // Each answer is a status line and a message joined by CRLF.
        res.set_content("300\r\nBłędna nazwa użytkownika lub hasło", kText);
        return;
    }
    const std::string problem = CheckUpload(fields, file);
    if (!problem.empty()) {
        res.set_content("400\r\n" + problem, kText);
        return;
    }
    // file cannot be null here, because CheckUpload returned no problem.
    std::string answer =
        "200\r\nPrzyjęto indeks " + file->fileName + ": " + std::to_string(file->content.size()) + " B";
    if (!settings.uploadNoMd5) answer += ", MD5 " + Md5(file->content);
    res.set_content(answer, kText);
}

} // namespace

httplib::Server::HandlerResponse PrepareUploadRequest(const httplib::Request& req, httplib::Response&) {
    // Acts only on the upload path. It moves the original Content-Type to X-Demo-Content-Type and
    // substitutes application/octet-stream, and RequestSummary shows the original under
    // Content-Type again. Returning Unhandled lets normal routing go on.
    if (req.path == "/mero/upload_v2.php" && req.has_header("Content-Type")) {
        // The const_cast edits the request in place before any handler sees it.
        auto& headers = const_cast<httplib::Request&>(req).headers;
        const auto it = headers.find("Content-Type");
        const std::string type = it->second;
        headers.erase(it);
        headers.emplace("X-Demo-Content-Type", type);
        headers.emplace("Content-Type", "application/octet-stream");
    }
    return httplib::Server::HandlerResponse::Unhandled;
}

void RegisterUploadRoutes(httplib::SSLServer& server, const std::string& dataDir) {
    // Uploads are numbered on from those an earlier run of the same folder kept.
    std::error_code ec;
    // Only names of exactly nine characters ending in .body count, so "0042.body" raises the
    // counter to at least 42.
    if (fs::is_directory(dataDir + "/uploads", ec))
        for (const auto& entry : fs::directory_iterator(dataDir + "/uploads", ec)) {
            const std::string name = entry.path().filename().string();
            if (name.size() == 9 && name.compare(4, 5, ".body") == 0)
                g_uploadCount = std::max(g_uploadCount.load(), std::atoi(name.substr(0, 4).c_str()));
        }
    server.Post("/mero/upload_v2.php", Upload);
}

} // namespace demo
