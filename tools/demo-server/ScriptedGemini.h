#pragma once

namespace httplib {
class Server;
}

namespace demo {

// A Gemini model whose answers follow a script, for the background reading of whole scans:
// generateContent of the model "gemini-scripted" answers each request with the next step of
// the script set by POST /_demo/gemini/script ("steps", comma-separated; "reset"):
//   akty:N     an answer with N records (0: an empty list), values "<key> <request>.<record>"
//   http:NNN   Google's error answer with that status (400, 429, 500, 502, 503, 504 ...)
//   stall:MS   no answer for MS milliseconds (or until the script is set again), then akty:1
//   deaths:N   N records of a death (a year and the deceased), whatever type was asked for
//   death+akty a record of a death, then one record of the schema (numbered 1)
//   no-akty    an object without "akty" (only a year)
//   location   Google's 400 FAILED_PRECONDITION for a country the service does not serve
//   recitation the model stopped part way (finish reason RECITATION): a piece of akty:1
//   text       an answer that holds no JSON
//   html       status 200 with a page instead of a response (a proxy's)
// With the script used up, every request gets akty:1. The demo's own key is required.
// GET /_demo/gemini/script gives "served N" and the steps still waiting, one per line.
// Register before the other Gemini routes, so that this model's path is matched first.
void RegisterScriptedGeminiRoutes(httplib::Server& server);

} // namespace demo
