#pragma once

#include <string>

namespace httplib {
class Server;
}

namespace demo {

// Answer texts a test writes itself, for cases the made-up records do not cover (units the
// model wrote its own way, odd boxes, values with line breaks, blanks in words): POST
// /_demo/gemini/canned with "text" queues one answer text for the next generateContent
// request that gets past the key and status checks; "reset" empties the queue. Register
// before any catch-all route.
void RegisterGeminiCannedAnswers(httplib::Server& server);

// The next queued answer text, taken off the queue; false when none is queued.
bool TakeCannedAnswer(std::string& text);

} // namespace demo
