#pragma once

namespace httplib {
class Server;
struct Response;
} // namespace httplib

namespace demo {

// The Gemini API as the demo plays it: the model list and generateContent (the key only in the
// x-goog-api-key header, the request's shape checked, answers made from fixtures for the field
// set the schema asks for), and its own switches: POST /_demo/gemini with "statuses" (Google's
// error answers, one per request), "answers" (fixture names, one per generateContent),
// "stall-ms", "key", "location-refused" ("1": every request gets Google's 400 FAILED_PRECONDITION
// "User location is not supported for the API use.") and "reset"; GET
// /_demo/gemini/last-request gives the last request whole.
// Register before any catch-all route.
void RegisterGeminiRoutes(httplib::Server& server);

// Google's answer to a request from a country the service does not serve.
void LocationRefused(httplib::Response& res);

// The key the demo accepts until told another.
inline constexpr const char* kDemoGeminiKey = "demo-gemini-key";

} // namespace demo
