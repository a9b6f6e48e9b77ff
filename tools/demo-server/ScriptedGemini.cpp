#include "ScriptedGemini.h"

#include "GeminiRoutes.h"

#include <httplib.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sstream>
#include <string>

namespace demo {

namespace {

const char* kJson = "application/json; charset=utf-8";

// One script. Generate consumes steps from the front, and served counts keyed generateContent
// requests and numbers their records. Configure replaces the whole struct, so served starts again
// from 0 with each new script.
struct Script {
    std::deque<std::string> steps;
    int served = 0;
    // Counts the settings of the script, so that a stalled answer ends when a new one is set.
    int generation = 0;
};

// g_mutex guards g_script. g_changed is signalled after each new script so that a waiting stall
// wakes up.
std::mutex g_mutex;
std::condition_variable g_changed;
Script g_script;

// The error answer Google sends with a status.
void ErrorAnswer(httplib::Response& res, int code) {
    // Builds {"error":{"code","message","status"}} and sets the HTTP status to the same code. A
    // code not listed, such as 418, keeps the generic message and the status UNKNOWN.
    std::string message = "Request failed.";
    std::string status = "UNKNOWN";
    switch (code) {
    case 400:
        message = "Request contains an invalid argument.";
        status = "INVALID_ARGUMENT";
        break;
    case 429:
        message = "Resource has been exhausted (e.g. check quota).";
        status = "RESOURCE_EXHAUSTED";
        break;
    case 500:
        message = "Internal error encountered.";
        status = "INTERNAL";
        break;
    case 502:
    case 504:
        message = "The service did not answer in time.";
        // 502 and 504 share the message but not the status.
        status = code == 502 ? "UNAVAILABLE" : "DEADLINE_EXCEEDED";
        break;
    case 503:
        message = "The service is currently unavailable.";
        status = "UNAVAILABLE";
        break;
    default:
        break;
    }
    QJsonObject e;
    e.insert(QStringLiteral("code"), code);
    e.insert(QStringLiteral("message"), QString::fromStdString(message));
    e.insert(QStringLiteral("status"), QString::fromStdString(status));
    QJsonObject o;
    o.insert(QStringLiteral("error"), e);
    res.status = code;
    res.set_content(QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(), kJson);
}

// The age of record r (1-based) and its unit: years, months, then a year of birth.
QString AgeOf(int r) {
    // Paired with AgeUnitOf by r. r=2 gives "5" with "miesięcy" and r=3 gives "1860" with "rok
    // urodzenia"; r=1 and every r from 4 up use "lat". An akty:3 answer therefore carries all
    // three units.
    return r == 1   ? QStringLiteral("24")
           : r == 2 ? QStringLiteral("5")
           : r == 3 ? QStringLiteral("1860")
                    : QStringLiteral("30");
}
QString AgeUnitOf(int r) {
    return r == 2   ? QStringLiteral("miesięcy")
           : r == 3 ? QStringLiteral("rok urodzenia")
                    : QStringLiteral("lat");
}

// Record r of request n for the properties of one record of the schema.
QJsonObject Record(const QJsonObject& props, int n, int r) {
    // tag marks each free-text value with the request and the record. Request 4, record 2 gives "
    // 4.2", so key k gets the value "k 4.2".
    const QString tag = QStringLiteral(" %1.%2").arg(n).arg(r);
    QJsonObject o;
    int box = 0;
    QString unsure;
    // The branches are tried in this order: rok, niepewne, inne_osoby, *_obszar, *_jednostka, a
    // key that has a matching _jednostka sibling, then any other key. QJsonObject keys come out
    // sorted, so box numbers follow the alphabetical order of the _obszar keys.
    for (const QString& key : props.keys()) {
        if (key == QStringLiteral("rok")) {
            o.insert(key, QStringLiteral("1887"));
        } else if (key == QStringLiteral("niepewne")) {
            continue; // below, once the fields are known
        } else if (key == QStringLiteral("inne_osoby")) {
            // The schema of one inne_osoby entry decides whether data and obszar are added. The
            // two persons themselves are fixed.
            const QJsonObject person = props.value(key)
                                           .toObject()
                                           .value(QStringLiteral("items"))
                                           .toObject()
                                           .value(QStringLiteral("properties"))
                                           .toObject();
            QJsonObject named;
            named.insert(QStringLiteral("imiona"), QStringLiteral("Anna"));
            named.insert(QStringLiteral("nazwisko"), QStringLiteral("Sowa") + tag);
            named.insert(QStringLiteral("opis"), QStringLiteral("chrzestna"));
            if (person.contains(QStringLiteral("data")))
                named.insert(QStringLiteral("data"), QStringLiteral("1887"));
            if (person.contains(QStringLiteral("obszar")))
                named.insert(QStringLiteral("obszar"), QJsonArray{800, 100 + 20 * r, 840, 400});
            // A witness without a name, which a reader leaves out.
            QJsonObject nameless;
            nameless.insert(QStringLiteral("imiona"), QString());
            nameless.insert(QStringLiteral("nazwisko"), QString());
            nameless.insert(QStringLiteral("opis"), QStringLiteral("świadek"));
            o.insert(key, QJsonArray{named, nameless});
        } else if (key.endsWith(QStringLiteral("_obszar"))) {
            // Each _obszar key gets its own row. Record 1's second box (box=1) is
            // [100,90,140,130].
            o.insert(key, QJsonArray{100 * r, 40 + 50 * box, 100 * r + 40, 80 + 50 * box});
            ++box;
        } else if (key.endsWith(QStringLiteral("_jednostka"))) {
            o.insert(key, AgeUnitOf(r));
        } else if (props.contains(key + QStringLiteral("_jednostka"))) {
            o.insert(key, AgeOf(r));
        } else {
            o.insert(key, key + tag);
            // Only the first *_nazwisko key in key order is kept. It later becomes the single
            // entry of niepewne.
            if (unsure.isEmpty() && key.endsWith(QStringLiteral("_nazwisko"))) unsure = key;
        }
    }
    // niepewne is filled after the loop because the field it names may sort after it. It is
    // emitted only when the schema has it, and it is an empty array when no _nazwisko key was
    // seen.
    if (props.contains(QStringLiteral("niepewne")))
        o.insert(QStringLiteral("niepewne"), unsure.isEmpty() ? QJsonArray() : QJsonArray{unsure});
    return o;
}

// The response around an answer text, as generateContent gives it.
std::string Response(const std::string& text, const char* finish = "STOP") {
    // Wraps text as the only part of the only candidate, with finishReason taken from finish. The
    // records' JSON therefore travels as an escaped string inside this JSON.
    QJsonObject part;
    part.insert(QStringLiteral("text"), QString::fromStdString(text));
    QJsonObject content;
    content.insert(QStringLiteral("parts"), QJsonArray{part});
    content.insert(QStringLiteral("role"), QStringLiteral("model"));
    QJsonObject candidate;
    candidate.insert(QStringLiteral("content"), content);
    candidate.insert(QStringLiteral("finishReason"), QString::fromLatin1(finish));
    QJsonObject o;
    o.insert(QStringLiteral("candidates"), QJsonArray{candidate});
    o.insert(QStringLiteral("modelVersion"), QStringLiteral("gemini-scripted"));
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// A record of a death (its year and the deceased) whatever the schema asked for.
QJsonObject DeathRecord(int n, int r) {
    // The keys are fixed and ignore the schema, so a request for another record type still gets
    // records of this shape.
    QJsonObject o;
    o.insert(QStringLiteral("rok"), QStringLiteral("1887"));
    o.insert(QStringLiteral("zmarly_imiona"), QStringLiteral("Tomasz %1.%2").arg(n).arg(r));
    o.insert(QStringLiteral("zmarly_wiek"), QStringLiteral("40"));
    return o;
}

// `count` records of the schema; with `deathsFirst`, that many records of a death come before
// them.
void Records(httplib::Response& res, const httplib::Request& req, int n, int count, bool cut = false,
             int deathsFirst = 0) {
    // Reads generationConfig.responseSchema.properties.akty from the request body. Each missing
    // level gives an empty object rather than failing.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body));
    const QJsonObject schema = doc.object()
                                   .value(QStringLiteral("generationConfig"))
                                   .toObject()
                                   .value(QStringLiteral("responseSchema"))
                                   .toObject();
    const QJsonObject akty =
        schema.value(QStringLiteral("properties")).toObject().value(QStringLiteral("akty")).toObject();
    // A body that is not a JSON object, or that has no akty schema, gets the 400 error answer.
    if (!doc.isObject() || akty.isEmpty()) return ErrorAnswer(res, 400);
    const QJsonObject props =
        akty.value(QStringLiteral("items")).toObject().value(QStringLiteral("properties")).toObject();
    QJsonArray records;
    // Death records and schema records are both numbered from 1. death+akty therefore yields two
    // records that are both tagged "n.1".
    for (int r = 1; r <= deathsFirst; ++r)
        records.append(DeathRecord(n, r));
    for (int r = 1; r <= count; ++r)
        records.append(Record(props, n, r));
    QJsonObject answer;
    answer.insert(QStringLiteral("akty"), records);
    const std::string text = QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString();
    // With cut, only the first half of the records' JSON is sent, so the text no longer parses,
    // and the finish reason is RECITATION.
    res.set_content(cut ? Response(text.substr(0, text.size() / 2), "RECITATION") : Response(text), kJson);
}

void Generate(const httplib::Request& req, httplib::Response& res) {
    // A missing or wrong key is refused before any step is taken. It neither uses up the script
    // nor counts as served.
    if (req.get_header_value("x-goog-api-key") != kDemoGeminiKey) return ErrorAnswer(res, 400);
    std::string step = "akty:1";
    int n = 0;
    {
        std::unique_lock lock(g_mutex);
        // n is taken under the lock, so concurrent requests get distinct request numbers whatever
        // order they finish in.
        n = ++g_script.served;
        if (!g_script.steps.empty()) {
            step = g_script.steps.front();
            g_script.steps.pop_front();
        }
        // wait_for releases g_mutex while it waits, so Configure and other requests can go on. It
        // returns when the time passes, or early once Configure has raised generation. Either way
        // the request then answers as akty:1; for example, stall:2000 delays it by up to two
        // seconds.
        if (step.rfind("stall:", 0) == 0) {
            const int generation = g_script.generation;
            g_changed.wait_for(lock, std::chrono::milliseconds(std::atoi(step.c_str() + 6)),
                               [generation] { return g_script.generation != generation; });
            step = "akty:1";
        }
    }
    // atoi reads the number after the prefix, which ValidStep has already checked. akty:0 gives an
    // empty akty list.
    if (step.rfind("akty:", 0) == 0) return Records(res, req, n, std::atoi(step.c_str() + 5));
    if (step.rfind("http:", 0) == 0) return ErrorAnswer(res, std::atoi(step.c_str() + 5));
    if (step.rfind("deaths:", 0) == 0) return Records(res, req, n, 0, false, std::atoi(step.c_str() + 7));
    if (step == "death+akty") return Records(res, req, n, 1, false, 1);
    // A valid response whose JSON object holds rok but no akty.
    if (step == "no-akty") return res.set_content(Response("{\"rok\":\"1887\"}"), kJson);
    if (step == "location") return LocationRefused(res);
    if (step == "recitation") return Records(res, req, n, 1, true);
    // The HTML page comes with status 200 and text/html instead of the JSON type.
    if (step == "html") return res.set_content("<html><body>Service Unavailable</body></html>", "text/html");
    // Only the text step reaches this line, since ValidStep admits no other step. The response
    // parses, but its text holds no JSON.
    res.set_content(Response("Na obrazie nie ma tekstu do odczytania."), kJson);
}

bool ValidStep(const std::string& s) {
    // number needs at least one character after the prefix, all of them digits, and then a value
    // in the range. "http:42" fails the 100 to 599 range, and "akty:-1" fails the digit check.
    auto number = [&s](size_t from, int lo, int hi) {
        if (s.size() <= from) return false;
        for (size_t i = from; i < s.size(); ++i)
            if (s[i] < '0' || s[i] > '9') return false;
        const long v = std::atol(s.c_str() + from);
        return v >= lo && v <= hi;
    };
    if (s == "text" || s == "html" || s == "location" || s == "recitation" || s == "death+akty" ||
        s == "no-akty")
        return true;
    // deaths needs at least 1, while akty allows 0.
    if (s.rfind("deaths:", 0) == 0) return number(7, 1, 20);
    if (s.rfind("akty:", 0) == 0) return number(5, 0, 20);
    if (s.rfind("http:", 0) == 0) return number(5, 100, 599);
    if (s.rfind("stall:", 0) == 0) return number(6, 0, 600000);
    return false;
}

void Configure(const httplib::Request& req, httplib::Response& res) {
    // Every step is checked before anything changes, so a bad step leaves the running script
    // untouched. Any parameter other than steps and reset is refused. reset adds nothing, so a
    // request with only reset sets an empty script.
    Script next;
    for (const auto& [name, value] : req.params) {
        if (name == "reset") continue;
        if (name != "steps") {
            res.status = 400;
            return res.set_content("unknown option " + name + "\n", "text/plain");
        }
        std::stringstream ss(value);
        std::string step;
        while (std::getline(ss, step, ',')) {
            if (step.empty()) continue;
            if (!ValidStep(step)) {
                res.status = 400;
                return res.set_content("bad step: " + step + "\n", "text/plain");
            }
            next.steps.push_back(step);
        }
    }
    {
        std::lock_guard lock(g_mutex);
        // The generation goes up from the old value rather than starting again at 0, so a stall
        // waiting on the old script sees a change.
        next.generation = g_script.generation + 1;
        g_script = next;
    }
    // Wakes every stalled Generate, which checks generation again under the lock.
    g_changed.notify_all();
    res.set_content("OK\n", "text/plain");
}

void Show(const httplib::Request&, httplib::Response& res) {
    // Reading under the lock means the count and the steps come from the same moment.
    std::lock_guard lock(g_mutex);
    std::string out = "served " + std::to_string(g_script.served) + "\n";
    for (const std::string& s : g_script.steps)
        out += s + "\n";
    res.set_content(out, "text/plain");
}

} // namespace

void RegisterScriptedGeminiRoutes(httplib::Server& server) {
    // The script routes live under /_demo/, which main's pre-routing step leaves out of its
    // request counts.
    server.Post("/v1beta/models/gemini-scripted:generateContent", Generate);
    server.Post("/_demo/gemini/script", Configure);
    server.Get("/_demo/gemini/script", Show);
}

} // namespace demo
