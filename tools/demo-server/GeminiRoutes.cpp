/*
 * Plays the Gemini API for the demo, with the model list, generateContent and two control routes
 * all sharing one GeminiState under g_geminiMutex. Each Gemini request first passes Gate, which
 * records it, sleeps, applies faults and redirects, checks the key and pops one queued status.
 * Generate then checks the model and the body's shape through ShapeProblem, pops one queued
 * fixture name and wraps the answer text in Response. The answer text comes from TakeCannedAnswer
 * when it yields one, else from AnswerText, which fills the schema's keys from the Values table.
 * Configure replaces the state only when every option it is given is valid.
 */
#include "GeminiRoutes.h"

#include "DemoShared.h"
#include "FaultRoutes.h"
#include "GeminiCannedAnswers.h"

#include <httplib.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace demo {

namespace {

// State that the control route sets and the Gemini routes read; every access holds g_geminiMutex.
// statuses and answers are queues from which each matching request pops the front; when they are
// empty, a request passes and gets the "json" fixture.
struct GeminiState {
    // The only x-goog-api-key value that passes Gate; any other gets the 400 "API key not valid"
    // answer.
    std::string key = kDemoGeminiKey;
    std::deque<int> statuses;
    std::deque<std::string> answers;
    // Sleep before each Gemini request is answered; 0 or less means none.
    int stallMs = 0;
    // Every request refused as coming from a country the service does not serve.
    bool locationRefused = false;
    // Summary of the latest Gemini request; Configure keeps it across a reset.
    std::string lastRequest;
};

std::mutex g_geminiMutex;
GeminiState g_gemini;

// Content type of every JSON answer.
const char* kJson = "application/json; charset=utf-8";

// One-line JSON, used for the answer text that goes inside a text part.
std::string Compact(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// Google's error answer: {"error":{"code":N,"message":"...","status":"..."}}.
void Error(httplib::Response& res, int code, const std::string& message, const std::string& status) {
    QJsonObject e;
    e.insert(QStringLiteral("code"), code);
    e.insert(QStringLiteral("message"), QString::fromStdString(message));
    e.insert(QStringLiteral("status"), QString::fromStdString(status));
    QJsonObject o;
    o.insert(QStringLiteral("error"), e);
    // The HTTP status is the same as the code in the body.
    res.status = code;
    res.set_content(QJsonDocument(o).toJson(QJsonDocument::Indented).toStdString(), kJson);
}

// Maps a status to Google's error body for it. model only fills the 404 message, so an empty one
// gives "models/ is not found ...". Codes without a case, such as 418, get that status with an
// empty body.
void StatusAnswer(httplib::Response& res, int code, const std::string& model) {
    switch (code) {
    case 400:
        return Error(res, 400, "API key not valid. Please pass a valid API key.", "INVALID_ARGUMENT");
    case 401:
        return Error(res, 401, "Request had invalid authentication credentials.", "UNAUTHENTICATED");
    case 403:
        return Error(res, 403, "The caller does not have permission", "PERMISSION_DENIED");
    case 404:
        return Error(res, 404,
                     "models/" + model +
                         " is not found for API version v1beta, or is not supported for generateContent.",
                     "NOT_FOUND");
    case 429:
        return Error(res, 429, "You exceeded your current quota, please check your plan and billing details.",
                     "RESOURCE_EXHAUSTED");
    case 500:
        return Error(res, 500, "An internal error has occurred. Please retry.", "INTERNAL");
    case 503:
        return Error(res, 503, "The model is overloaded. Please try again later.", "UNAVAILABLE");
    default:
        res.status = code;
        res.set_content("", kJson);
    }
}

} // namespace

// The same 400 FAILED_PRECONDITION body that Gate sends while locationRefused is set.
void LocationRefused(httplib::Response& res) {
    Error(res, 400, "User location is not supported for the API use.", "FAILED_PRECONDITION");
}

namespace {

// One entry of the model list: the name exactly as listed, and its supportedGenerationMethods.
struct ModelRow {
    const char* name;
    std::vector<const char*> methods;
};

// Besides the models that read images, the list holds others a client must leave out: models
// that are no Gemini, Gemini models that only embed or stream, and names in other letter cases.
const std::vector<ModelRow>& Models() {
    // Built once, on first call; ListModels sends the rows in this order.
    static const std::vector<ModelRow> rows = {
        {"models/gemini-2.5-flash",
         {"generateContent", "countTokens", "createCachedContent", "batchGenerateContent"}},
        {"models/embedding-001", {"embedContent"}},
        {"models/gemini-2.5-pro", {"generateContent", "countTokens"}},
        {"models/gemini-embedding-001", {"embedContent", "countTextTokens"}},
        {"models/imagen-4.0-generate-001", {"predict"}},
        {"Models/Gemini-2.5-Flash-Lite", {"countTokens", "generateContent"}},
        {"models/gemma-3-27b-it", {"generateContent", "countTokens"}},
        {"models/gemini-2.0-flash-live-001", {"bidiGenerateContent"}},
        {"models/gemini-1.5-flash-stream", {"streamGenerateContent"}},
        {"models/aqa", {"generateAnswer"}},
        {"gemini-exp-1206", {"generateContent"}},
        {"models/learnlm-2.0-flash-experimental", {"generateContent"}},
    };
    return rows;
}

// True when a listed model matches and lists generateContent. A match means its name, with a
// leading "models/" removed in any letter case, equals model exactly.
// "Models/Gemini-2.5-Flash-Lite" thus matches only "Gemini-2.5-Flash-Lite", not its lower-case
// form. "gemini-exp-1206" has no prefix and matches as it is. "embedding-001" is found but lacks
// the method, so the answer is false.
bool CanGenerate(const std::string& model) {
    for (const ModelRow& m : Models()) {
        std::string name = m.name;
        // size > 7 keeps a bare "models/" from becoming an empty name.
        if (name.size() > 7 && QByteArray::fromStdString(name.substr(0, 7)).toLower() == "models/")
            name = name.substr(7);
        if (name != model) continue;
        for (const char* method : m.methods)
            if (std::string(method) == "generateContent") return true;
    }
    return false;
}

// Request line, headers and body as text for last-request, each line ended by CRLF, with a blank
// line before the body.
std::string Summary(const httplib::Request& req) {
    std::string s = req.method + " " + req.target + "\r\n";
    for (const auto& [k, v] : req.headers) {
        // These names carry the connection's addresses and ports rather than sent headers, so they
        // are left out.
        if (k == "REMOTE_ADDR" || k == "REMOTE_PORT" || k == "LOCAL_ADDR" || k == "LOCAL_PORT") continue;
        s += k + ": " + v + "\r\n";
    }
    return s + "\r\n" + req.body;
}

// What every Gemini request goes through first: recorded, stalled, the key checked, and the
// next queued status. True when the answer is made.
bool Gate(const httplib::Request& req, httplib::Response& res, const std::string& model) {
    // Read under the lock and acted on after it, so a stall does not hold up Configure or other
    // requests.
    int status = 0;
    int stall = 0;
    bool location = false;
    std::string key;
    {
        std::lock_guard lock(g_geminiMutex);
        g_gemini.lastRequest = Summary(req);
        stall = g_gemini.stallMs;
        location = g_gemini.locationRefused;
        key = g_gemini.key;
        // A queued status is used up by this request even when a later check (fault, redirect, bad
        // key) answers instead.
        if (!g_gemini.statuses.empty()) {
            status = g_gemini.statuses.front();
            g_gemini.statuses.pop_front();
        }
    }
    if (stall > 0) std::this_thread::sleep_for(std::chrono::milliseconds(stall));
    // The faults and redirects of the other routes (a connection closed before any answer, an
    // answer that sends the request elsewhere) apply here too.
    if (ApplyFault(req, res) || ApplyRedirect(req, res)) return true;
    // A key in the address ends up in every proxy's and server's log: refused outright.
    if (req.has_param("key")) {
        // Checked before the header, so a request that has both is still refused.
        Error(res, 400, "The demo refuses an API key in the address; send it in the x-goog-api-key header.",
              "INVALID_ARGUMENT");
        return true;
    }
    if (!req.has_header("x-goog-api-key")) {
        Error(res, 403,
              "Method doesn't allow unregistered callers (callers without established identity). Please use "
              "API Key or other form of API consumer identity to call this API.",
              "PERMISSION_DENIED");
        return true;
    }
    // A wrong key gets Google's 400 invalid-key body, not the 403 given for a missing key.
    if (req.get_header_value("x-goog-api-key") != key) {
        StatusAnswer(res, 400, model);
        return true;
    }
    // Checked after the key, so only a caller with the right key sees the location refusal.
    if (location) {
        LocationRefused(res);
        return true;
    }
    // 0 (nothing queued) and 200 both let the request through to its handler.
    if (status != 0 && status != 200) {
        StatusAnswer(res, status, model);
        return true;
    }
    return false;
}

// Lists every row of Models with version "001". Gate gets an empty model, since the list names
// none.
void ListModels(const httplib::Request& req, httplib::Response& res) {
    if (Gate(req, res, std::string())) return;
    QJsonArray list;
    for (const ModelRow& m : Models()) {
        QJsonObject o;
        o.insert(QStringLiteral("name"), QString::fromLatin1(m.name));
        o.insert(QStringLiteral("version"), QStringLiteral("001"));
        QJsonArray methods;
        for (const char* method : m.methods)
            methods.append(QString::fromLatin1(method));
        o.insert(QStringLiteral("supportedGenerationMethods"), methods);
        list.append(o);
    }
    QJsonObject o;
    o.insert(QStringLiteral("models"), list);
    res.set_content(QJsonDocument(o).toJson(QJsonDocument::Indented).toStdString(), kJson);
}

// ---- The answer's record, made from the keys the schema asks for ----

// Values for the keys of the five field sets; the records of a whole page take them in turn.
const std::map<std::string, std::vector<const char*>>& Values() {
    // A field whose value here is an empty string is blank on that record, and its box is left
    // empty.
    static const std::map<std::string, std::vector<const char*>> v = {
        {"dziecko_imiona", {"Jan Kanty", "Marianna", "Stanisław"}},
        {"ojciec_imiona", {"Józef", "Wojciech", "Antoni"}},
        {"ojciec_nazwisko", {"Kowalski", "Nowak", "Wiśniewski"}},
        {"matka_imiona", {"Franciszka", "Agnieszka", "Katarzyna"}},
        {"matka_nazwisko", {"Zielińska", "Wójcik", "Mazur"}},
        {"komentarz", {"Krzczonów, 3 marca", "Krzczonów, 5 marca, bliźnięta", "Olszanka, 9 marca"}},
        {"m1_imiona", {"Wojciech", "Jakub"}},
        {"m1_nazwisko", {"Wiśniewski", "Dąbrowski"}},
        {"m1_wiek", {"24", "31"}},
        {"m1_wiek_jednostka", {"lat", "lat"}},
        {"m1_ojciec_imiona", {"Piotr", "Jan"}},
        {"m1_ojciec_nazwisko", {"Wiśniewski", "Dąbrowski"}},
        {"m1_matka_imiona", {"Agnieszka", "Rozalia"}},
        {"m1_matka_nazwisko", {"Zielińska", "Lis"}},
        {"m2_imiona", {"Katarzyna", "Jadwiga"}},
        {"m2_nazwisko", {"Wójcik", "Kowalczyk"}},
        {"m2_wiek", {"19", "1869"}},
        {"m2_wiek_jednostka", {"lat", "rok urodzenia"}},
        {"m2_ojciec_imiona", {"Michał", "Tomasz"}},
        {"m2_ojciec_nazwisko", {"Wójcik", "Kowalczyk"}},
        {"m2_matka_imiona", {"Zofia", "Ewa"}},
        {"m2_matka_nazwisko", {"Kamińska", "Pawlak"}},
        {"zmarly_imiona", {"Tomasz", "Helena"}},
        {"zmarly_nazwisko", {"Lewandowski", "Krawczyk"}},
        {"zmarly_wiek", {"3", "72"}},
        {"zmarly_wiek_jednostka", {"miesięcy", "lat"}},
        {"malzonek_imiona", {"", "Szymon"}},
        {"malzonek_nazwisko", {"", "Krawczyk"}},
        {"osoba_imiona", {"Franciszek"}},
        {"osoba_nazwisko", {"Kamiński"}},
        {"osoba_wiek", {"1851"}},
        {"osoba_wiek_jednostka", {"rok urodzenia"}},
        {"rok", {"1887"}},
    };
    return v;
}

// Box for the row-th filled field, with rows stacked 60 apart: row 0 is [100,150,140,480], row 1
// is [160,150,200,480].
QJsonArray Box(int row) {
    return QJsonArray{100 + 60 * row, 150, 140 + 60 * row, 480};
}

// index picks among three people in turn: 0 gives Jan Mazur, chrzestny, and 4 gives Ewa Sowa,
// chrzestna. "data" and "obszar" are added only when the schema's person item has them; obszar
// moves 40 per index, so index 1 gives [740,100,770,400].
QJsonObject Person(int index, bool withDate, bool withBox) {
    static const char* given[] = {"Jan", "Ewa", "Kazimierz"};
    static const char* surname[] = {"Mazur", "Sowa", "Kruk"};
    static const char* role[] = {"chrzestny", "chrzestna", "świadek"};
    QJsonObject p;
    p.insert(QStringLiteral("imiona"), QString::fromUtf8(given[index % 3]));
    p.insert(QStringLiteral("nazwisko"), QString::fromUtf8(surname[index % 3]));
    p.insert(QStringLiteral("opis"), QString::fromUtf8(role[index % 3]));
    if (withDate) p.insert(QStringLiteral("data"), QStringLiteral("1887"));
    if (withBox) p.insert(QStringLiteral("obszar"), QJsonArray{700 + 40 * index, 100, 730 + 40 * index, 400});
    return p;
}

// Fills each property of schema for the k-th record. Values cycle by k modulo their list's length,
// so k=1 gives "Wojciech" for ojciec_imiona and k=2 gives "Wojciech" for m1_imiona. QJsonObject
// keys come in sorted order, so boxes are numbered in that order.
QJsonObject Record(const QJsonObject& schema, int k) {
    const QJsonObject props = schema.value(QStringLiteral("properties")).toObject();
    QJsonObject r;
    int row = 0;
    for (const QString& key : props.keys()) {
        const QJsonObject p = props.value(key).toObject();
        const std::string name = key.toStdString();
        // Two people, k and k+1, so consecutive records share one person.
        if (key == QStringLiteral("inne_osoby")) {
            const QJsonObject person =
                p.value(QStringLiteral("items")).toObject().value(QStringLiteral("properties")).toObject();
            QJsonArray persons;
            for (int i = 0; i < 2; ++i)
                persons.append(Person(k + i, person.contains(QStringLiteral("data")),
                                      person.contains(QStringLiteral("obszar"))));
            r.insert(key, persons);
        } else if (key == QStringLiteral("niepewne")) {
            // Lists those of the four names that are keys of the schema itself, whatever this
            // record's values are.
            QJsonArray unsure;
            for (const char* n : {"matka_nazwisko", "m2_wiek", "zmarly_wiek", "osoba_nazwisko"})
                if (props.contains(QString::fromLatin1(n))) unsure.append(QString::fromLatin1(n));
            r.insert(key, unsure);
        } else if (key.endsWith(QStringLiteral("_obszar"))) {
            // chopped(7) drops "_obszar", so "ojciec_imiona_obszar" looks up "ojciec_imiona".
            const QString field = key.chopped(7);
            const auto v = Values().find(field.toStdString());
            // Filled when the field's value for this record is not empty. An empty one, such as
            // malzonek_imiona at k=0, gets [] and does not use up a row.
            const bool filled = v != Values().end() && *v->second.at(size_t(k) % v->second.size()) != '\0';
            r.insert(key, filled ? Box(row++) : QJsonArray());
        } else {
            // Keys absent from Values get an empty string, nested objects other than inne_osoby
            // included.
            const auto v = Values().find(name);
            r.insert(key, v == Values().end()
                              ? QString()
                              : QString::fromUtf8(v->second.at(size_t(k) % v->second.size())));
        }
    }
    return r;
}

// The answer text for a request's schema: one record, or for a whole page ("akty") three
// records (one for a field set with "komentarz" as its only field).
std::string AnswerText(const QJsonObject& schema) {
    const QJsonObject props = schema.value(QStringLiteral("properties")).toObject();
    if (props.contains(QStringLiteral("akty"))) {
        const QJsonObject item =
            props.value(QStringLiteral("akty")).toObject().value(QStringLiteral("items")).toObject();
        // "komentarz", "rok", "inne_osoby", "niepewne" and perhaps "rok_obszar": the set of any
        // other document, read as one entry per page.
        const bool onlyComment = item.value(QStringLiteral("properties")).toObject().count() <= 5;
        QJsonArray records;
        // Three records take the first three values of each list, with k = 0, 1, 2.
        for (int k = 0; k < (onlyComment ? 1 : 3); ++k)
            records.append(Record(item, k));
        QJsonObject o;
        o.insert(QStringLiteral("akty"), records);
        return Compact(o);
    }
    return Compact(Record(schema, 0));
}

// One candidate in Gemini's layout; index is 0, as only one candidate is ever made.
QJsonObject Candidate(const QJsonArray& parts, const char* finish) {
    QJsonObject content;
    content.insert(QStringLiteral("parts"), parts);
    content.insert(QStringLiteral("role"), QStringLiteral("model"));
    QJsonObject c;
    c.insert(QStringLiteral("content"), content);
    c.insert(QStringLiteral("finishReason"), QString::fromLatin1(finish));
    c.insert(QStringLiteral("index"), 0);
    return c;
}

QJsonObject TextPart(const std::string& text) {
    QJsonObject p;
    p.insert(QStringLiteral("text"), QString::fromStdString(text));
    return p;
}

// Fixed token counts, the total being 1290 + 212.
QJsonObject Usage() {
    QJsonObject u;
    u.insert(QStringLiteral("promptTokenCount"), 1290);
    u.insert(QStringLiteral("candidatesTokenCount"), 212);
    u.insert(QStringLiteral("totalTokenCount"), 1502);
    return u;
}

// The response of one fixture: "json" (the answer as the only part), "thoughts" (a thought
// part first), "fenced" (the answer in a Markdown code fence after a sentence), "max-tokens"
// (cut, finish reason MAX_TOKENS), "recitation" (a piece of the answer, finish reason
// RECITATION), "no-text" (a candidate without parts), "blocked" (the prompt
// refused), "no-candidates", "not-json" (a body that is no JSON at all).
std::string Response(const std::string& fixture, const std::string& answer, std::string& type) {
    // Set before every fixture; only "not-json" changes it.
    type = kJson;
    QJsonObject o;
    QJsonArray candidates;
    if (fixture == "thoughts") {
        QJsonObject thought = TextPart("**Reading the record**\nThe entry in the middle is complete.");
        thought.insert(QStringLiteral("thought"), true);
        candidates.append(Candidate(QJsonArray{thought, TextPart(answer)}, "STOP"));
    } else if (fixture == "fenced") {
        candidates.append(
            Candidate(QJsonArray{TextPart("Oto odczyt:\n```json\n" + answer + "\n```\n")}, "STOP"));
    } else if (fixture == "max-tokens") {
        // Keeps the first half of the answer's bytes, which loses its closing brace.
        candidates.append(Candidate(QJsonArray{TextPart(answer.substr(0, answer.size() / 2))}, "MAX_TOKENS"));
    } else if (fixture == "recitation") {
        // The model stopped part way, leaving a piece of its answer.
        candidates.append(Candidate(QJsonArray{TextPart(answer.substr(0, answer.size() / 2))}, "RECITATION"));
    } else if (fixture == "no-text") {
        // A finish reason but no content, so there are no parts to read text from.
        QJsonObject c;
        c.insert(QStringLiteral("finishReason"), QStringLiteral("RECITATION"));
        c.insert(QStringLiteral("index"), 0);
        candidates.append(c);
    } else if (fixture == "blocked") {
        // No candidates; the refusal is only in promptFeedback.
        QJsonObject feedback;
        feedback.insert(QStringLiteral("blockReason"), QStringLiteral("PROHIBITED_CONTENT"));
        o.insert(QStringLiteral("promptFeedback"), feedback);
    } else if (fixture == "no-candidates") {
        // usage only
    } else if (fixture == "not-json") {
        type = "text/html; charset=utf-8";
        return "<html><body>Bad gateway</body></html>";
    } else {
        candidates.append(Candidate(QJsonArray{TextPart(answer)}, "STOP"));
    }
    // "blocked" and "no-candidates" leave the list empty, so the key is left out rather than sent
    // as [].
    if (!candidates.isEmpty()) o.insert(QStringLiteral("candidates"), candidates);
    o.insert(QStringLiteral("usageMetadata"), Usage());
    o.insert(QStringLiteral("modelVersion"), QStringLiteral("demo"));
    return QJsonDocument(o).toJson(QJsonDocument::Indented).toStdString();
}

// Empty when the body has the shape the program sends, else what is wrong with it.
std::string ShapeProblem(const httplib::Request& req, QJsonObject& schema) {
    // Checks run in order and the first failure is returned. This one is a prefix test, so
    // "application/json; charset=utf-8" passes.
    if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0)
        return "Content-Type must be application/json";
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        return "Invalid JSON payload received. " + pe.errorString().toStdString();
    const QJsonObject o = doc.object();
    const QJsonArray contents = o.value(QStringLiteral("contents")).toArray();
    // Exactly one user turn with two parts: prompt text first, then the image.
    if (contents.size() != 1) return "contents must hold one element";
    const QJsonObject c = contents.at(0).toObject();
    if (c.value(QStringLiteral("role")).toString() != QStringLiteral("user"))
        return "contents[0].role must be user";
    const QJsonArray parts = c.value(QStringLiteral("parts")).toArray();
    if (parts.size() != 2) return "contents[0].parts must hold the prompt and the image";
    if (parts.at(0).toObject().value(QStringLiteral("text")).toString().isEmpty())
        return "the prompt is empty";
    // The snake_case names inline_data and mime_type are the ones read; any other spelling reads
    // as missing and fails the next check.
    const QJsonObject inline_ = parts.at(1).toObject().value(QStringLiteral("inline_data")).toObject();
    if (inline_.value(QStringLiteral("mime_type")).toString() != QStringLiteral("image/jpeg"))
        return "inline_data.mime_type must be image/jpeg";
    const QByteArray b64 = inline_.value(QStringLiteral("data")).toString().toLatin1();
    // Strict decoding fails on any character outside Base64, and the decoded bytes must then start
    // with the JPEG marker FF D8 FF.
    const auto decoded = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !decoded.decoded.startsWith("\xFF\xD8\xFF") || b64.contains('\n'))
        return "inline_data.data must be one line of Base64 of a JPEG image";
    const QJsonObject config = o.value(QStringLiteral("generationConfig")).toObject();
    // temperature must be present, since a missing one would read as 0.
    if (!config.contains(QStringLiteral("temperature")) ||
        config.value(QStringLiteral("temperature")).toDouble() != 0)
        return "generationConfig.temperature must be 0";
    if (config.value(QStringLiteral("responseMimeType")).toString() != QStringLiteral("application/json"))
        return "generationConfig.responseMimeType must be application/json";
    // schema is set before the type check, but Generate ignores it whenever a problem is returned.
    schema = config.value(QStringLiteral("responseSchema")).toObject();
    if (schema.value(QStringLiteral("type")).toString() != QStringLiteral("OBJECT"))
        return "generationConfig.responseSchema must be an OBJECT schema";
    return {};
}

void Generate(const httplib::Request& req, httplib::Response& res) {
    // The regex group from the route: the text between "models/" and ":generateContent".
    const std::string model = req.matches.size() > 1 ? std::string(req.matches[1]) : std::string();
    if (Gate(req, res, model)) return;
    // Comes after Gate, so the key check and a queued status take precedence over an unknown
    // model.
    if (!CanGenerate(model)) return StatusAnswer(res, 404, model);
    QJsonObject schema;
    const std::string problem = ShapeProblem(req, schema);
    if (!problem.empty()) return Error(res, 400, problem, "INVALID_ARGUMENT");
    // Popped only by requests that get this far; refused ones leave the answers queue as it is.
    std::string fixture = "json";
    {
        std::lock_guard lock(g_geminiMutex);
        if (!g_gemini.answers.empty()) {
            fixture = g_gemini.answers.front();
            g_gemini.answers.pop_front();
        }
    }
    std::string type;
    std::string canned;
    // A canned answer, when TakeCannedAnswer yields one, replaces the schema-made text; the
    // fixture still shapes the body around it.
    const std::string body = Response(fixture, TakeCannedAnswer(canned) ? canned : AnswerText(schema), type);
    res.set_content(body, type.c_str());
}

// Comma-separated items with empty ones dropped: "429,,500" gives 429 and 500, and "" gives none.
std::vector<std::string> SplitList(const std::string& value) {
    std::vector<std::string> out;
    std::stringstream ss(value);
    std::string item;
    while (std::getline(ss, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

// Applies the options to a copy and stores it only when all are valid, so one bad option leaves
// the state unchanged. "statuses" and "answers" replace their queues rather than adding to them.
void Configure(const httplib::Request& req, httplib::Response& res) {
    static const std::vector<std::string> fixtures = {"json",       "thoughts",      "fenced",
                                                      "max-tokens", "no-text",       "blocked",
                                                      "recitation", "no-candidates", "not-json"};
    std::lock_guard lock(g_geminiMutex);
    GeminiState next = g_gemini;
    for (const auto& [name, value] : req.params) {
        if (name == "reset") {
            // Back to the defaults, the demo key included.
            next = GeminiState();
        } else if (name == "key") {
            next.key = value;
        } else if (name == "location-refused") {
            // Any value but "1" turns the refusal off.
            next.locationRefused = value == "1";
        } else if (name == "stall-ms") {
            // atoi gives 0 for text that is not a number, which means no stall.
            next.stallMs = std::atoi(value.c_str());
        } else if (name == "statuses") {
            next.statuses.clear();
            for (const std::string& s : SplitList(value)) {
                const int n = std::atoi(s.c_str());
                // atoi turns text into 0, so "abc" is refused here as well.
                if (n < 100 || n > 599) {
                    res.status = 400;
                    return res.set_content("bad status: " + s + "\n", "text/plain");
                }
                next.statuses.push_back(n);
            }
        } else if (name == "answers") {
            next.answers.clear();
            for (const std::string& a : SplitList(value)) {
                if (std::find(fixtures.begin(), fixtures.end(), a) == fixtures.end()) {
                    res.status = 400;
                    return res.set_content("unknown answer: " + a + "\n", "text/plain");
                }
                next.answers.push_back(a);
            }
        } else {
            res.status = 400;
            return res.set_content("unknown option " + name + "\n", "text/plain");
        }
    }
    // Kept even through reset, so last-request still shows the latest request.
    next.lastRequest = g_gemini.lastRequest;
    g_gemini = next;
    res.set_content("OK\n", "text/plain");
}

} // namespace

void RegisterGeminiRoutes(httplib::Server& server) {
    server.Get("/v1beta/models", ListModels);
    // The model group allows no "/" or ":", so the name stops at ":generateContent".
    server.Post(R"(/v1beta/models/([^/:]+):generateContent)", Generate);
    server.Post("/_demo/gemini", Configure);
    // Plain text, empty until a Gemini request has come in.
    server.Get("/_demo/gemini/last-request", [](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(g_geminiMutex);
        res.set_content(g_gemini.lastRequest, "text/plain; charset=utf-8");
    });
}

} // namespace demo
