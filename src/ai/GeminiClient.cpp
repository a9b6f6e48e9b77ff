/*
 * Builds Gemini requests, sends them and turns the replies into either the model's answer text or
 * a Polish message. A single read goes AiReadImage → BuildRequestBody → GenerateContent →
 * ExtractAnswerText, or GeminiErrorText when the request fails. GenerateContent repeats a request
 * only after a 500 or 503, with the delay chosen by SingleReadRetryDelayMs, and asks the caller's
 * GeminiRetryWait to report and wait between attempts. GeminiErrorText without a status reads
 * LastHttpStatus(), so it must run before another request is made. ListGeminiModels uses the same
 * key header and the same error texts for the model list.
 */
#include "ai/GeminiClient.h"

#include "ai/AiImage.h"
#include "ai/AiSettings.h"
#include "model/modJson.h"
#include "model/modLog.h"
#include "net/ServerConfig.h"
#include "net/WinInetModule.h"
#include "net/modBusy.h"

#include <QElapsedTimer>
#include <QUrl>

namespace mero {

namespace {

// Each header line ends with CR LF, so header blocks can simply be joined one after another.
const QString kCrLf = QStringLiteral("\r\n");

// "models/" is 7 characters, so "models/gemini-x" becomes "gemini-x". The prefix is matched in any
// letter case.
QString WithoutModelsPrefix(const QString& name) {
    return name.startsWith(QStringLiteral("models/"), Qt::CaseInsensitive) ? name.mid(7) : name;
}

// A value that is not an object gives false, so callers can test any JsonValue without checking
// its type first.
bool HasMember(const JsonValue& object, const QString& key) {
    return object.isObject() && object.object()->has(key);
}

// Only text that begins with '{' is parsed, so leading spaces give false. A parse error is caught
// and reported as false, not thrown.
bool IsWholeJsonObject(const QString& text) {
    if (!text.startsWith(QLatin1Char('{'))) return false;
    try {
        return ParseJson(text).isObject();
    } catch (const JsonParseError&) {
        return false;
    }
}

QString Status(int status) {
    return QString::number(status);
}

} // namespace

// Each UTF-16 unit below 0x20 (CR, LF, tab and the rest) and DEL 0x7F is dropped, and everything
// else is kept. For example "ab\r\nX: y" becomes "abX: y", which stays on the one header line.
QString CleanApiKey(const QString& key) {
    QString clean;
    clean.reserve(key.size());
    for (const QChar c : key)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F) clean += c;
    return clean;
}

QString GeminiKeyHeader(const QString& key) {
    return QStringLiteral("x-goog-api-key: ") + CleanApiKey(key) + kCrLf;
}

QString GeminiHeaders(const QString& key) {
    return QStringLiteral("Content-Type: application/json; charset=utf-8") + kCrLf + GeminiKeyHeader(key);
}

// toPercentEncoding also escapes '/', '?' and '#', so "a/b" becomes "a%2Fb" and the name stays a
// single path segment.
QString GenerateContentPath(const QString& model) {
    return QStringLiteral("/v1beta/models/") + QString::fromLatin1(QUrl::toPercentEncoding(model)) +
           QStringLiteral(":generateContent");
}

// Joined as text: the prompt goes through JsonQuote and the image through Base64Line inside
// quotes. The schema is appended raw, so it must already be valid JSON. The final "}}" closes
// generationConfig and then the root object.
QString BuildRequestBody(const QString& prompt, const QByteArray& jpeg, const QString& schema) {
    return QStringLiteral("{\"contents\":[{\"role\":\"user\",\"parts\":[{\"text\":") + JsonQuote(prompt) +
           QStringLiteral("},{\"inline_data\":{\"mime_type\":\"image/jpeg\",\"data\":\"") +
           QString::fromLatin1(Base64Line(jpeg)) +
           QStringLiteral(
               "\"}}]}],\"generationConfig\":{\"temperature\":0,\"responseMimeType\":\"application/"
               "json\",\"responseSchema\":") +
           schema + QStringLiteral("}}");
}

// Both outputs are cleared first, so a failure never leaves old names behind. The key is trimmed
// before it is cleaned. A failed request takes its text from GeminiErrorText(body), which reads
// the last HTTP status. Any exception, including a JsonParseError from GenerativeGeminiModels,
// clears the names and reports the description from CurrentError().
bool ListGeminiModels(const QString& key, QStringList& names, QString& error) {
    names.clear();
    error.clear();
    try {
        QByteArray body;
        qint64 length = 0;
        if (!HttpsRequestStrict(QStringLiteral("Gemini"), ServerFor(ServerRole::Gemini),
                                QStringLiteral("GET"), QStringLiteral("/v1beta/models?pageSize=1000"),
                                GeminiKeyHeader(key.trimmed()), RequestBody(), kModelListTimeoutMs, body,
                                length)) {
            error = GeminiErrorText(body);
            return false;
        }
        names = GenerativeGeminiModels(body);
        return true;
    } catch (...) {
        names.clear();
        error = CurrentError().description;
        return false;
    }
}

// A model is kept when its name contains "gemini" and one of its methods is "generateContent". The
// break makes sure each model is appended at most once. Example:
// {"name":"models/gemini-x","supportedGenerationMethods":["countTokens","generateContent"]} gives
// "gemini-x".
QStringList GenerativeGeminiModels(const QByteArray& response) {
    QStringList names;
    const JsonValue root = ParseJson(QString::fromUtf8(response));
    const auto models = JsonGet(root, QStringLiteral("models")).array();
    if (!models) return names;
    for (const JsonValue& m : *models) {
        const QString name = WithoutModelsPrefix(JsonGet(m, QStringLiteral("name")).toString());
        if (!name.contains(QStringLiteral("gemini"), Qt::CaseInsensitive)) continue;
        const auto methods = JsonGet(m, QStringLiteral("supportedGenerationMethods")).array();
        if (!methods) continue;
        for (const JsonValue& method : *methods)
            if (method.toString() == QStringLiteral("generateContent")) {
                names.append(name);
                break;
            }
    }
    return names;
}

// Only the first candidate counts. Its parts that have "text" and no "thought" member are joined
// in order. The checks then run in a fixed order: no text, MAX_TOKENS, cutting out the JSON, and
// finally another finish reason with an incomplete object.
QString ExtractAnswerText(const QString& response) {
    const JsonValue root = ParseJson(response);
    const auto candidates = JsonGet(root, QStringLiteral("candidates")).array();
    if (candidates && candidates->count() > 0) {
        const JsonValue first = candidates->at(0);
        QString text;
        const auto parts =
            JsonGet(JsonGet(first, QStringLiteral("content")), QStringLiteral("parts")).array();
        if (parts)
            for (const JsonValue& part : *parts)
                if (HasMember(part, QStringLiteral("text")) && !HasMember(part, QStringLiteral("thought")))
                    text += JsonGet(part, QStringLiteral("text")).toString();
        const JsonValue reason = JsonGet(first, QStringLiteral("finishReason"));
        // An empty text reports the finish reason. "nieznany" is used only when the candidate has
        // no finishReason member at all.
        if (text.isEmpty())
            return QStringLiteral("Brak odpowiedzi (powód: ") +
                   (HasMember(first, QStringLiteral("finishReason")) ? reason.toString()
                                                                     : QStringLiteral("nieznany")) +
                   QStringLiteral(")");
        // This runs before the JSON is cut out, so a cut-off answer is reported even when its
        // braces happen to match.
        if (reason.toString() == QStringLiteral("MAX_TOKENS"))
            return QStringLiteral("Odpowiedź została ucięta (za długa).");
        // Example: text x{"a":1}y gives open 1 and close 7, so mid(1, 7) is {"a":1}. Without a '{'
        // that comes before a '}', the whole text is kept.
        const qsizetype open = text.indexOf(QLatin1Char('{'));
        const qsizetype close = text.lastIndexOf(QLatin1Char('}'));
        const QString answer = open >= 0 && close > open ? text.mid(open, close - open + 1) : text;
        // The model stopped for another reason (RECITATION, SAFETY ...): what it wrote so far is
        // a piece of an answer, which is no use unless it is whole.
        const QString why = reason.toString();
        // An empty reason or "STOP" passes the answer through. Any other reason passes it only
        // when the cut text parses as a complete JSON object.
        if (!why.isEmpty() && why != QStringLiteral("STOP") && !IsWholeJsonObject(answer))
            return QStringLiteral("Model przerwał odpowiedź (powód: ") + why + QStringLiteral(").");
        return answer;
    }
    // With no candidates, a promptFeedback member means the prompt was blocked, and its
    // blockReason is shown. Anything else gives the "empty response" message.
    if (HasMember(root, QStringLiteral("promptFeedback")))
        return QStringLiteral("Zapytanie odrzucone (") +
               JsonGet(JsonGet(root, QStringLiteral("promptFeedback")), QStringLiteral("blockReason"))
                   .toString() +
               QStringLiteral(")");
    return QStringLiteral("Pusta odpowiedź.");
}

QString GeminiErrorText(const QByteArray& body, int status, const QString& model) {
    QString message;
    QString errorStatus;
    // Only error.message and error.status are read. A body that is not JSON, or has no "error",
    // leaves both empty.
    if (!body.isEmpty()) {
        try {
            const JsonValue root = ParseJson(QString::fromUtf8(body));
            if (HasMember(root, QStringLiteral("error"))) {
                const JsonValue e = JsonGet(root, QStringLiteral("error"));
                message = JsonGet(e, QStringLiteral("message")).toString();
                errorStatus = JsonGet(e, QStringLiteral("status")).toString();
            }
        } catch (const JsonParseError&) {
        }
    }
    // Google's message goes on a new line under the Polish one. An empty message leaves only a
    // trailing CR LF.
    const QString then = kCrLf + message;
    switch (status) {
    // Status 0 ignores the body entirely.
    case 0:
        return QStringLiteral("Brak połączenia z serwerem Google (sprawdź internet).");
    case 400:
        if (message.contains(QStringLiteral("API key"), Qt::CaseInsensitive))
            return QStringLiteral("Nieprawidłowy klucz API.") + then;
        // Google refuses the country the request comes from with a 400 FAILED_PRECONDITION.
        if (message.contains(QStringLiteral("location is not supported"), Qt::CaseInsensitive))
            return QStringLiteral("Brak dostępu (usługa Gemini niedostępna w tym kraju).") + then;
        // A 400 with any other message falls through to the general text below.
        break;
    case 403:
        return QStringLiteral("Brak dostępu (klucz bez uprawnień albo usługa niedostępna w tym kraju).") +
               then;
    case 404:
        return QStringLiteral("Nie ma modelu \"") + model +
               QStringLiteral("\" - wybierz inny w Plik > Opcje.") + then;
    case 429:
        return QStringLiteral("Przekroczony limit zapytań (np. darmowy limit dzienny) - spróbuj później.") +
               then;
    case 500:
    case 503:
        return QStringLiteral("Serwer Gemini jest przeciążony - spróbuj za chwilę.") + then;
    default:
        break;
    }
    // Any other status shows Google's message alone. Failing that, "Błąd HTTP" with the number,
    // plus the error status when there is one. For example, 401 with an empty body gives "Błąd
    // HTTP 401".
    if (!message.isEmpty()) return message;
    return QStringLiteral("Błąd HTTP ") + Status(status) +
           (errorStatus.isEmpty() ? QString() : QStringLiteral(" (") + errorStatus + QStringLiteral(")"));
}

QString GeminiErrorText(const QByteArray& body) {
    return GeminiErrorText(body, LastHttpStatus(), AiModel());
}

GeminiRetryWait DefaultRetryWait() {
    // The status text is dropped, and waiting is handed to WaitMs.
    return GeminiRetryWait{[](const QString&) {}, [](int ms) { WaitMs(ms); }};
}

int SingleReadRetryDelayMs(int attempt, int status) {
    // Example: attempt 1 with 503 gives 4000 and attempt 2 gives 8000. Attempt 3 gives 0, because
    // kSingleReadAttempts is 3. A 429 gives 0 at any attempt.
    if (attempt >= kSingleReadAttempts || (status != 500 && status != 503)) return 0;
    return attempt == 1 ? 4000 : 8000;
}

bool GenerateContent(const QByteArray& body, QByteArray& response, const GeminiRetryWait& waits) {
    // The server address is resolved once for all attempts. Each attempt overwrites `response`, so
    // the caller gets the last body.
    const ServerAddress server = ServerFor(ServerRole::Gemini);
    for (int attempt = 1; attempt <= kSingleReadAttempts; ++attempt) {
        qint64 length = 0;
        // Key and model are read for each attempt: a change in the settings applies at once.
        if (HttpsRequestStrict(QStringLiteral("Gemini"), server, QStringLiteral("POST"),
                               GenerateContentPath(AiModel()), GeminiHeaders(AiKey()), RequestBody(body),
                               kGenerateTimeoutMs, response, length))
            return true;
        // Read right after the failed attempt, before anything else can change the last status.
        const int delay = SingleReadRetryDelayMs(attempt, LastHttpStatus());
        // Stopped (the user gave the read up, or the program is closing): no more attempts.
        if (delay == 0 || RequestsStopped()) return false;
        // Both callbacks are optional, and an empty one is skipped. The shown counter is the next
        // attempt's number out of 3.
        if (waits.status)
            waits.status(QStringLiteral("Serwer Gemini przeciążony - ponowienie (") +
                         QString::number(attempt + 1) + QStringLiteral("/3)..."));
        if (waits.wait) waits.wait(delay);
        // Checked again after the wait, so a stop asked for during the pause ends the read without
        // another request.
        if (RequestsStopped()) return false;
    }
    return false;
}

AiReadResult AiReadImage(const QString& prompt, const QByteArray& jpeg, const QString& schema,
                         const GeminiRetryWait& waits) {
    // The time measured covers every attempt and every wait.
    QElapsedTimer clock;
    clock.start();
    QByteArray response;
    if (!GenerateContent(BuildRequestBody(prompt, jpeg, schema).toUtf8(), response, waits))
        return AiReadResult{false, GeminiErrorText(response)};
    // A JsonParseError thrown here is not caught, so it reaches the caller. Also, `ok` is true
    // even when the answer is one of ExtractAnswerText's Polish reasons.
    const QString answer = ExtractAnswerText(QString::fromUtf8(response));
    LogWrite(QStringLiteral("AI: odpowiedź ") + QString::number(answer.size()) + QStringLiteral(" znaków, ") +
             QString::number(clock.elapsed()) + QStringLiteral(" ms"));
    return AiReadResult{true, answer};
}

} // namespace mero
