#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace mero {

// The Gemini REST interface: requests go to the address of the settings section "Serwery"
// (key "Gemini"), the key only in the x-goog-api-key header.

inline constexpr int kGenerateTimeoutMs = 120000;
inline constexpr int kModelListTimeoutMs = 30000;
inline constexpr int kSingleReadAttempts = 3;

// "Content-Type: application/json; charset=utf-8" CR LF "x-goog-api-key: " + key CR LF. Control
// characters are taken out of the key, so that no text typed as a key can add a header.
QString GeminiHeaders(const QString& key);
// The key without control characters, so that no text typed as a key can add a header.
QString CleanApiKey(const QString& key);
// The key's line alone (the model list sends no body).
QString GeminiKeyHeader(const QString& key);
// "/v1beta/models/" + model + ":generateContent", the model percent-encoded so that no typed
// name can lead the request to another path.
QString GenerateContentPath(const QString& model);

// The request body, one line without spaces: the prompt, the JPEG image in Base64 and the
// response schema (inserted as it is), temperature 0, a JSON answer.
QString BuildRequestBody(const QString& prompt, const QByteArray& jpeg, const QString& schema);

// The models of the key that can generate content and are Gemini models, without "models/",
// in the server's order (one page). False with the error text when the request failed.
bool ListGeminiModels(const QString& key, QStringList& names, QString& error);
// The filtering of a model list response: names containing "gemini" (any letter case) whose
// supportedGenerationMethods hold "generateContent"; empty without a member "models". Throws
// JsonParseError when the response is no JSON.
QStringList GenerativeGeminiModels(const QByteArray& response);

// The model's answer in a response: the text of the first candidate's parts that are no
// thoughts, from the first "{" to the last "}" when there are both; else a Polish reason.
// Throws JsonParseError when the response is no JSON.
QString ExtractAnswerText(const QString& response);

// The Polish message for a failed request by its HTTP status (0: no answer came) and the
// response body (Google's {"error": {"message", "status"}}).
QString GeminiErrorText(const QByteArray& body, int status, const QString& model);
// The same for the last request made: its status, and the configured model.
QString GeminiErrorText(const QByteArray& body);

// How a single read waits between attempts. The program shows `status` in the status bar and
// waits with the window alive; tests record both and skip the time.
struct GeminiRetryWait {
    std::function<void(const QString& text)> status;
    std::function<void(int ms)> wait;
};
// Shows nothing and waits in 50 ms steps while the busy animation turns.
GeminiRetryWait DefaultRetryWait();

// The wait after failed attempt `attempt` (1-based) with that HTTP status before the next one;
// 0 when no further attempt is made. Only an overloaded server (500, 503) is asked again:
// 4 s after the first attempt, 8 s after the second.
int SingleReadRetryDelayMs(int attempt, int status);

// Sends a generateContent body (UTF-8) for the configured model and key: up to three
// attempts, as above. Gives the response body of the last attempt; LastHttpStatus() tells its
// status.
bool GenerateContent(const QByteArray& body, QByteArray& response, const GeminiRetryWait& waits);

// The result of a single read.
struct AiReadResult {
    bool ok = false; // the request succeeded (the answer may still be a reason, see ExtractAnswerText)
    QString text;    // the answer text, or the error message
};

// A single read: the prompt, the image and the schema sent with GenerateContent; on success the
// answer text (and the log line "AI: odpowiedź N znaków, M ms"), else GeminiErrorText. A
// response that is no JSON throws JsonParseError.
AiReadResult AiReadImage(const QString& prompt, const QByteArray& jpeg, const QString& schema,
                         const GeminiRetryWait& waits);

} // namespace mero
