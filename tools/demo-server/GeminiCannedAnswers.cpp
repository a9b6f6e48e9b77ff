/*
 * Keeps a first-in, first-out queue of answer texts under one mutex, filled by the
 * /_demo/gemini/canned route and emptied one text per TakeCannedAnswer call.
 */
#include "GeminiCannedAnswers.h"

#include <httplib.h>

#include <deque>
#include <mutex>

namespace demo {

namespace {

std::mutex g_cannedMutex;
std::deque<std::string> g_canned;

} // namespace

bool TakeCannedAnswer(std::string& text) {
    std::lock_guard lock(g_cannedMutex);
    if (g_canned.empty()) return false;
    text = g_canned.front();
    g_canned.pop_front();
    return true;
}

void RegisterGeminiCannedAnswers(httplib::Server& server) {
    server.Post("/_demo/gemini/canned", [](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(g_cannedMutex);
        // Params come ordered by name, so a reset in the same request runs before its texts; an
        // unknown name answers 400 after the names sorted before it have already acted.
        for (const auto& [name, value] : req.params) {
            if (name == "reset") {
                g_canned.clear();
            } else if (name == "text") {
                g_canned.push_back(value);
            } else {
                res.status = 400;
                return res.set_content("unknown option " + name + "\n", "text/plain");
            }
        }
        res.set_content("OK\n", "text/plain");
    });
}

} // namespace demo
