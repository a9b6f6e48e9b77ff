#pragma once

#include "DemoState.h"

#include <httplib.h>

#include <string>

// What the routes of the demo server share; defined in main.cpp.
namespace demo {

inline constexpr const char* kText = "text/plain; charset=utf-8";

// A copy of the settings in force (they change at run time through /_demo/config).
Settings CurrentSettings();
// True when a line "user:password" of the users file matches.
bool CheckUser(const std::string& user, const std::string& pass);
// The method, path and headers of a request, as /_demo/last-request shows them.
std::string RequestSummary(const httplib::Request& req);
// Applies the misbehaviour switches after a handler has read its request; true when the
// answer is made.
bool Misbehave(const httplib::Request& req, httplib::Response& res);
// The redirect switches alone (--redirect-status, --redirect-to, --only); true when the answer
// is made.
bool ApplyRedirect(const httplib::Request& req, httplib::Response& res);
bool WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// Lower-case hexadecimal MD5.
std::string Md5(const std::string& bytes);

} // namespace demo
