/*
 * Keeps one shared set of fault counters under a mutex: ConfigureFaults, behind POST
 * /_demo/faults, replaces them, and ApplyFault reads a copy and spends one count for each request
 * it is called for. Drop and garbage act on the raw connection, which ConnectionSocket finds by
 * matching the request's local and remote ports against the process's open sockets. Noise and huge
 * bodies go out as ordinary answers.
 */
#include "FaultRoutes.h"

#include "DemoShared.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace demo {

namespace {

struct Faults {
    int drop = 0;
    int garbage = 0;
    int noise = 0;
    int hugeMb = 0;
    bool hugeChunked = false;
};

std::mutex g_faultMutex;
Faults g_faults;

// Ports are turned from network order to host order; the -1 returned for any other family can
// never equal a request's port.
int PortOf(const sockaddr_storage& a) {
    if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
    if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
    return -1;
}

bool ReadCount(const httplib::Request& req, const char* name, int& out, std::string& error) {
    if (!req.has_param(name)) return true;
    const std::string v = req.get_param_value(name);
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    // strtol stops at the first non-digit, so "5x" leaves end on "x" and is refused; the empty
    // string is checked on its own because strtol would report 0 for it.
    if (v.empty() || *end != '\0' || n < 0 || n > 1000000) {
        error = std::string("bad value of ") + name + ": " + v;
        return false;
    }
    out = int(n);
    return true;
}

void ConfigureFaults(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(g_faultMutex);
    // Works on a copy so that a bad field leaves the stored faults untouched; with reset=1, the
    // other fields of the same request apply on top of the cleared set.
    Faults f = req.get_param_value("reset") == "1" ? Faults{} : g_faults;
    std::string error;
    int chunkedMb = -1;
    const bool ok = ReadCount(req, "drop", f.drop, error) && ReadCount(req, "garbage", f.garbage, error) &&
                    ReadCount(req, "noise", f.noise, error) && ReadCount(req, "huge-mb", f.hugeMb, error) &&
                    ReadCount(req, "huge-chunked-mb", chunkedMb, error);
    if (!ok) {
        res.status = 400;
        res.set_content(error + "\n", kText);
        return;
    }
    // huge-mb alone switches back to an announced length; huge-chunked-mb is read last, so when
    // both are given it wins.
    if (req.has_param("huge-mb")) f.hugeChunked = false;
    if (chunkedMb >= 0) {
        f.hugeMb = chunkedMb;
        f.hugeChunked = true;
    }
    g_faults = f;
    res.set_content("OK\n", kText);
}

// A body of `bytes` bytes, written only as far as the client reads it.
void HugeBody(httplib::Response& res, size_t bytes, bool chunked) {
    // Shared so that the providers, which run after HugeBody returns, keep the 64 KiB block alive.
    // The chunked provider sends the whole block until fewer bytes remain, so 1 MiB goes out as 16
    // chunks.
    const auto block = std::make_shared<std::string>(64 * 1024, 'A');
    if (chunked) {
        res.set_chunked_content_provider("text/plain",
                                         [block, left = bytes](size_t, httplib::DataSink& sink) mutable {
                                             if (left == 0) {
                                                 sink.done();
                                                 return true;
                                             }
                                             const size_t n = std::min(left, block->size());
                                             left -= n;
                                             return sink.write(block->data(), n);
                                         });
    } else {
        res.set_content_provider(bytes, "text/plain",
                                 [block](size_t offset, size_t length, httplib::DataSink& sink) {
                                     (void)offset;
                                     return sink.write(block->data(), std::min(length, block->size()));
                                 });
    }
}

} // namespace

int ConnectionSocket(const httplib::Request& req) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        sockaddr_storage local{}, peer{};
        socklen_t ll = sizeof local, pl = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) != 0) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &pl) != 0) continue;
        if (PortOf(local) == req.local_port && PortOf(peer) == req.remote_port) return fd;
    }
    return -1;
}

bool DropConnection(const httplib::Request& req) {
    const int fd = ConnectionSocket(req);
    if (fd < 0) return false;
    shutdown(fd, SHUT_RDWR);
    return true;
}

bool ApplyFault(const httplib::Request& req, httplib::Response& res) {
    Faults f;
    {
        std::lock_guard lock(g_faultMutex);
        // Only one counter is spent per request, in the order drop, garbage, noise: with drop=1
        // and garbage=2, the first request is dropped and the next two get garbage. hugeMb is
        // never counted down and holds until reset.
        f = g_faults;
        if (g_faults.drop > 0)
            --g_faults.drop;
        else if (g_faults.garbage > 0)
            --g_faults.garbage;
        else if (g_faults.noise > 0)
            --g_faults.noise;
    }
    // Decisions use the copy taken before the decrement; when the socket is not found, the count
    // is still spent and false lets the request be answered.
    if (f.drop > 0) return DropConnection(req);
    if (f.garbage > 0) {
        const int fd = ConnectionSocket(req);
        if (fd < 0) return false;
        static const char junk[] = "\x17\x03\x03\xff\xffNIE-HTTP \x00\x01\x02 smieci smieci smieci\r\n\r\n";
        [[maybe_unused]] const auto n = send(fd, junk, sizeof junk - 1, MSG_NOSIGNAL);
        // shutdown ends both directions without closing the descriptor the library still holds.
        shutdown(fd, SHUT_RDWR);
        return true;
    }
    if (f.noise > 0) {
        std::mt19937 rng(std::random_device{}());
        std::string body(64 * 1024, '\0');
        for (char& c : body)
            c = char(rng() & 0xff);
        res.status = 200;
        res.set_content(body, "text/html");
        return true;
    }
    if (f.hugeMb > 0) {
        res.status = 200;
        HugeBody(res, size_t(f.hugeMb) * 1024 * 1024, f.hugeChunked);
        return true;
    }
    return false;
}

void RegisterFaultRoutes(httplib::SSLServer& server) {
    server.Post("/_demo/faults", ConfigureFaults);
}

} // namespace demo
