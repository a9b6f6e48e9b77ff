// The Gemini client over loopback against the demo server's Gemini API: the single read with
// its answers, retries and errors, the model list, and the key kept out of addresses and the log.
#include "DemoServer.h"
#include "TestEnv.h"
#include "ai/AiPrompt.h"
#include "ai/AiSchema.h"
#include "ai/AiSettings.h"
#include "ai/GeminiAsyncRequest.h"
#include "ai/GeminiClient.h"
#include "model/modJson.h"
#include "net/ServerConfig.h"
#include "net/WinInetModule.h"
#include "net/modBusy.h"
#include "platform/CodePage.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

const QString kKey = QStringLiteral("demo-gemini-key");

// Draws a plain white 64x48 image and encodes it as JPEG in memory, so each read sends real image
// bytes without needing a file on disk.
QByteArray SmallJpeg() {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// What the waits between attempts did, without waiting.
struct RecordedWaits {
    QStringList texts;
    QList<int> waits;
    // These hooks stand in for the real pauses between attempts. The first records each status
    // line shown before a retry, and the second records the wait in milliseconds, so the 4000 and
    // 8000 ms waits are asserted without sleeping. Both lambdas capture this, so the struct must
    // outlive the read that uses its hooks.
    GeminiRetryWait Hooks() {
        return GeminiRetryWait{[this](const QString& t) { texts << t; }, [this](int ms) { waits << ms; }};
    }
};

class GeminiServer : public DemoServerSuite {
protected:
    // Clears the demo server's Gemini state, then saves the key and model that the request lines
    // and log lines are checked against. A fatal failure in the base setup returns early, so the
    // configuration is never sent without a server.
    void SetUp() override {
        DemoServerSuite::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(server->ConfigureAt(QStringLiteral("/_demo/gemini"),
                                        {{QStringLiteral("reset"), QStringLiteral("1")}}));
        ASSERT_TRUE(SaveAiKey(kKey));
        SaveAiModel(QStringLiteral("gemini-2.5-flash"));
    }
    // Runs after every test, failing ones included. It searches the raw log bytes for the key's
    // UTF-8 bytes, so the check holds whatever encoding the rest of the log uses.
    void TearDown() override {
        // Whatever happened, the key never reached the log.
        EXPECT_FALSE(ReadAll(QStringLiteral("mero_http.log")).contains(kKey.toUtf8()));
    }
    // Queues the answer shapes the demo server sends back. EveryAnswerShape consumes them one per
    // Read, in the order listed.
    bool Answers(const QString& list) {
        return server->ConfigureAt(QStringLiteral("/_demo/gemini"), {{QStringLiteral("answers"), list}});
    }
    // Queues the HTTP statuses the server answers with, one per request. The retry tests rely on
    // each attempt taking the next status, and an empty list is sent between cases to clear what
    // is left.
    bool Statuses(const QString& list) {
        return server->ConfigureAt(QStringLiteral("/_demo/gemini"), {{QStringLiteral("statuses"), list}});
    }
    // Chooses the kat_b row for GroupB and usc_a for any other group, then reads the image once
    // with that prompt and schema. Without a caller's RecordedWaits, the local one absorbs the
    // hooks; it lives until AiReadImage returns.
    AiReadResult Read(FieldGroup group, bool page, RecordedWaits* waits = nullptr) {
        const int row =
            group == GroupB ? DocTypeRow(QStringLiteral("kat_b")) : DocTypeRow(QStringLiteral("usc_a"));
        RecordedWaits none;
        return AiReadImage(BuildPrompt(row, group, page, true), SmallJpeg(), BuildSchema(group, page, true),
                           (waits ? waits : &none)->Hooks());
    }
    // Returns the raw text of the last request the demo server received. The head and body are
    // separated by the first empty line, which the tests split on with section.
    QString LastRequest() {
        return QString::fromUtf8(server->Fetch(QStringLiteral("/_demo/gemini/last-request")));
    }

    TempProgramFolder folder;
};

} // namespace

TEST_F(GeminiServer, SingleReadSendsTheKeyInTheHeaderOnly) {
    const QString prompt = BuildPrompt(DocTypeRow(QStringLiteral("usc_a")), GroupA, false, true);
    const QString schema = BuildSchema(GroupA, false, true);
    const QByteArray jpeg = SmallJpeg();
    const AiReadResult r = AiReadImage(prompt, jpeg, schema, RecordedWaits().Hooks());
    ASSERT_TRUE(r.ok) << r.text.toStdString();
    const JsonValue answer = ParseJson(r.text);
    EXPECT_EQ(JsonGet(answer, QStringLiteral("dziecko_imiona")).toString(), QStringLiteral("Jan Kanty"));
    EXPECT_EQ(JsonGet(answer, QStringLiteral("matka_nazwisko")).toString(), QStringLiteral("Zielińska"));
    EXPECT_TRUE(JsonGet(answer, QStringLiteral("rok_obszar")).isArray());

    const QString request = LastRequest();
    // Keeps everything before the first blank line and appends one CRLF, so every header line, the
    // last included, ends in "\r\n" and the checks below can anchor on both ends.
    const QString head = request.section(QStringLiteral("\r\n\r\n"), 0, 0) + QStringLiteral("\r\n");
    EXPECT_TRUE(head.startsWith(QStringLiteral("POST /v1beta/models/gemini-2.5-flash:generateContent\r\n")))
        << head.toStdString();
    EXPECT_TRUE(
        head.contains(QStringLiteral("\r\nx-goog-api-key: demo-gemini-key\r\n"), Qt::CaseInsensitive));
    EXPECT_TRUE(head.contains(QStringLiteral("\r\nContent-Type: application/json; charset=utf-8"),
                              Qt::CaseInsensitive));
    // The key must occur exactly once in the whole head. That rules it out of the request line and
    // every other header, not only proving that the key header carries it.
    EXPECT_EQ(head.count(kKey), 1); // the header line only, never the address
    EXPECT_TRUE(head.contains(QStringLiteral("\r\nUser-Agent: zorva\r\n"))) << head.toStdString();
    // The body as the program built it, in UTF-8.
    EXPECT_EQ(request.section(QStringLiteral("\r\n\r\n"), 1).toUtf8(),
              BuildRequestBody(prompt, jpeg, schema).toUtf8());

    // The log is decoded with FromAnsi before the Polish phrases are searched, so the accented
    // text compares correctly.
    const QString log = FromAnsi(ReadAll(QStringLiteral("mero_http.log")));
    // The address as requested, its port included.
    EXPECT_TRUE(log.contains(QStringLiteral("Gemini [1/1] POST ") + server->Url() +
                             QStringLiteral("/v1beta/models/gemini-2.5-flash:generateContent (wysylane ")))
        << log.toStdString();
    // The logged length is the character count of the returned text, which ties this log line to
    // r.text.size().
    EXPECT_TRUE(log.contains(QStringLiteral("AI: odpowiedź ") + QString::number(r.text.size()) +
                             QStringLiteral(" znaków, ")));
}

// Each Read takes the next queued shape, in the order thoughts, fenced, max-tokens, no-text,
// blocked, no-candidates. The first two must yield the same bare JSON object. The last four become
// the fixed messages checked in turn below.
TEST_F(GeminiServer, EveryAnswerShape) {
    ASSERT_TRUE(Answers(QStringLiteral("thoughts,fenced,max-tokens,no-text,blocked,no-candidates")));
    const QString first = Read(GroupA, false).text;
    EXPECT_TRUE(first.startsWith(QLatin1Char('{')) && first.endsWith(QLatin1Char('}')))
        << first.toStdString();
    // The thoughts shape must come back with the thought text dropped, leaving only the JSON
    // object.
    EXPECT_FALSE(first.contains(QStringLiteral("Reading")));
    EXPECT_EQ(Read(GroupA, false).text, first); // the fence and the sentence before it are cut off
    EXPECT_EQ(Read(GroupA, false).text, QStringLiteral("Odpowiedź została ucięta (za długa)."));
    EXPECT_EQ(Read(GroupA, false).text, QStringLiteral("Brak odpowiedzi (powód: RECITATION)"));
    EXPECT_EQ(Read(GroupA, false).text, QStringLiteral("Zapytanie odrzucone (PROHIBITED_CONTENT)"));
    EXPECT_EQ(Read(GroupA, false).text, QStringLiteral("Pusta odpowiedź."));
    // A body that is no JSON reaches the caller as the reader's error.
    ASSERT_TRUE(Answers(QStringLiteral("not-json")));
    // The shapes above come back as text. An unparseable body instead throws JsonParseError out of
    // AiReadImage to the caller.
    EXPECT_THROW(Read(GroupA, false), JsonParseError);
}

// A whole GroupB page answers with an "akty" array holding one record per act. The demo answer has
// three, and records 0 and 1 are checked by index to show their order is kept.
TEST_F(GeminiServer, WholePageGivesSeveralRecords) {
    const AiReadResult r = Read(GroupB, true);
    ASSERT_TRUE(r.ok);
    const auto records = JsonGet(ParseJson(r.text), QStringLiteral("akty")).array();
    ASSERT_TRUE(records);
    ASSERT_EQ(records->count(), 3);
    EXPECT_EQ(JsonGet(records->at(1), QStringLiteral("m2_wiek_jednostka")).toString(),
              QStringLiteral("rok urodzenia"));
    EXPECT_EQ(JsonGet(records->at(0), QStringLiteral("m1_imiona")).toString(), QStringLiteral("Wojciech"));
}

// Three 503s use up every attempt. The waits double from 4000 to 8000 ms and are announced as
// attempts 2/3 and 3/3. The final text is the Polish message, a CRLF, then the server's own
// message. Each attempt logs its own "<- HTTP 503" line, and no answer line is logged because none
// succeeded.
TEST_F(GeminiServer, OverloadedThreeTimesWaitsFourThenEightSeconds) {
    ASSERT_TRUE(Statuses(QStringLiteral("503,503,503")));
    RecordedWaits waits;
    const AiReadResult r = Read(GroupA, false, &waits);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(LastHttpStatus(), 503);
    EXPECT_EQ(r.text, QStringLiteral("Serwer Gemini jest przeciążony - spróbuj za chwilę.\r\n"
                                     "The model is overloaded. Please try again later."));
    EXPECT_EQ(waits.waits, (QList<int>{4000, 8000}));
    EXPECT_EQ(waits.texts, (QStringList{QStringLiteral("Serwer Gemini przeciążony - ponowienie (2/3)..."),
                                        QStringLiteral("Serwer Gemini przeciążony - ponowienie (3/3)...")}));
    const QString log = FromAnsi(ReadAll(QStringLiteral("mero_http.log")));
    EXPECT_EQ(log.count(QStringLiteral("<- HTTP 503")), 3);
    EXPECT_FALSE(log.contains(QStringLiteral("AI: odpowiedź")));
}

// Each row gives the queued statuses, the expected outcome, the waits and the final status. 500
// and 503 are retried with the same doubling waits, while 429 and 403 end the read with no further
// wait. "503,403,200" shows that even after a retry, a status that is not retried stops the read,
// leaving the 200 unused.
TEST_F(GeminiServer, RetriesStopAtSuccessOrAnotherFailure) {
    const struct {
        const char* statuses;
        bool ok;
        QList<int> waits;
        int status;
    } cases[] = {
        {"500,200", true, {4000}, 200},
        {"503,500,200", true, {4000, 8000}, 200},
        {"429,200", false, {}, 429},
        {"503,403,200", false, {4000}, 403},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Statuses(QString::fromLatin1(c.statuses)));
        RecordedWaits waits;
        const AiReadResult r = Read(GroupA, false, &waits);
        EXPECT_EQ(r.ok, c.ok) << c.statuses;
        EXPECT_EQ(waits.waits, c.waits) << c.statuses;
        EXPECT_EQ(LastHttpStatus(), c.status) << c.statuses;
        // Clears any status left over, such as the unused 200 in the last two rows, so it cannot
        // leak into the next case.
        ASSERT_TRUE(Statuses(QString()));
    }
}

// Each failure status becomes a Polish explanation followed by a CRLF and then the message from
// the server's error body.
TEST_F(GeminiServer, FailuresBecomeTheirMessages) {
    ASSERT_TRUE(Statuses(QStringLiteral("403")));
    EXPECT_EQ(Read(GroupA, false).text,
              QStringLiteral("Brak dostępu (klucz bez uprawnień albo usługa niedostępna w tym kraju).\r\n"
                             "The caller does not have permission"));
    ASSERT_TRUE(Statuses(QStringLiteral("429")));
    EXPECT_EQ(Read(GroupA, false).text,
              QStringLiteral("Przekroczony limit zapytań (np. darmowy limit dzienny) - spróbuj później.\r\n"
                             "You exceeded your current quota, please check your plan and billing details."));
    // A model the key cannot use: the message names the configured model.
    SaveAiModel(QStringLiteral("models/gemini-9-ultra"));
    // The saved name carries a "models/" prefix. The Polish part quotes it without the prefix,
    // while the server's text keeps the full path.
    const AiReadResult missing = Read(GroupA, false);
    EXPECT_EQ(LastHttpStatus(), 404);
    EXPECT_TRUE(
        missing.text.startsWith(QStringLiteral("Nie ma modelu \"gemini-9-ultra\" - wybierz inny w Plik > "
                                               "Opcje.\r\nmodels/gemini-9-ultra is not found")))
        << missing.text.toStdString();
    // No server at the address: no status, the connection message.
    qputenv("MERO_GEMINI_SERVER", "https://127.0.0.1:1");
    // Nothing listens on port 1, so the connection fails. No HTTP status is recorded (0), and the
    // text is the connection message rather than one built from a status.
    const AiReadResult none = Read(GroupA, false);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(LastHttpStatus(), 0);
    EXPECT_EQ(none.text, QStringLiteral("Brak połączenia z serwerem Google (sprawdź internet)."));
}

// The key is passed with spaces around it, yet the header must read "x-goog-api-key:
// demo-gemini-key\r\n" exactly, so the listing sends it trimmed. The expected names keep their
// mixed case as the server gave them.
TEST_F(GeminiServer, ModelListKeepsGeminiModelsThatGenerate) {
    QStringList names;
    QString error;
    ASSERT_TRUE(ListGeminiModels(QStringLiteral("  ") + kKey + QStringLiteral(" "), names, error))
        << error.toStdString();
    EXPECT_EQ(error, QString());
    EXPECT_EQ(names, (QStringList{"gemini-2.5-flash", "gemini-2.5-pro", "Gemini-2.5-Flash-Lite",
                                  "gemini-exp-1206"}));
    const QString request = LastRequest();
    EXPECT_TRUE(request.startsWith(QStringLiteral("GET /v1beta/models?pageSize=1000\r\n")))
        << request.toStdString();
    EXPECT_TRUE(request.contains(QStringLiteral("x-goog-api-key: demo-gemini-key\r\n"), Qt::CaseInsensitive));

    // A failed listing returns false and empties names, which still held four entries from the
    // call above. It also fills error with the same combined text a failed read produces for 503.
    ASSERT_TRUE(Statuses(QStringLiteral("503")));
    EXPECT_FALSE(ListGeminiModels(kKey, names, error));
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(error, QStringLiteral("Serwer Gemini jest przeciążony - spróbuj za chwilę.\r\n"
                                    "The model is overloaded. Please try again later."));
}

// The batch's request returns at once and is polled until its answer is there; it carries the
// same key header and path, and can be dropped while it runs.
TEST_F(GeminiServer, BatchRequestPolledAndDropped) {
    // A whole page of GroupC: the body is built exactly as the single read builds it, but it is
    // sent through the asynchronous request.
    const int row = DocTypeRow(QStringLiteral("kat_c"));
    const QByteArray body =
        BuildRequestBody(BuildPrompt(row, GroupC, true, true), SmallJpeg(), BuildSchema(GroupC, true, true))
            .toUtf8();
    // Polls for up to 20 seconds, letting the event loop run every 10 ms so the request can
    // progress. It returns whether the request finished in time.
    const auto waitDone = [](const GeminiAsyncRequest& r) {
        QElapsedTimer t;
        t.start();
        while (!r.IsDone() && t.elapsed() < 20000)
            QTest::qWait(10);
        return r.IsDone();
    };
    GeminiAsyncRequest request;
    // Send returns straight away with the request still running; status and body are read only
    // after IsDone turns true.
    ASSERT_TRUE(request.Send(body));
    EXPECT_TRUE(request.IsRunning());
    ASSERT_TRUE(waitDone(request));
    EXPECT_EQ(request.Status(), 200);
    // ExtractAnswerText pulls the answer text out of the raw response body, and the records are
    // parsed from that text just as a single read's are.
    const auto records = JsonGet(ParseJson(ExtractAnswerText(QString::fromUtf8(request.ResponseBody()))),
                                 QStringLiteral("akty"))
                             .array();
    ASSERT_TRUE(records);
    EXPECT_EQ(records->count(), 3);
    const QString head = LastRequest().section(QStringLiteral("\r\n\r\n"), 0, 0) + QStringLiteral("\r\n");
    EXPECT_TRUE(head.startsWith(QStringLiteral("POST /v1beta/models/gemini-2.5-flash:generateContent\r\n")));
    EXPECT_TRUE(
        head.contains(QStringLiteral("\r\nx-goog-api-key: demo-gemini-key\r\n"), Qt::CaseInsensitive));
    EXPECT_EQ(head.count(kKey), 1);
    // The same agent as the single read's: one program to the server.
    EXPECT_TRUE(head.contains(QStringLiteral("\r\nUser-Agent: zorva\r\n"))) << head.toStdString();

    // An error answer comes with its status and body.
    ASSERT_TRUE(Statuses(QStringLiteral("429")));
    // The same request object is reused for a new Send. It does not turn the 429 into text itself;
    // GeminiErrorText builds the message from the body, the status and the configured model.
    ASSERT_TRUE(request.Send(body));
    ASSERT_TRUE(waitDone(request));
    EXPECT_EQ(request.Status(), 429);
    EXPECT_EQ(GeminiErrorText(request.ResponseBody(), request.Status(), AiModel()),
              QStringLiteral("Przekroczony limit zapytań (np. darmowy limit dzienny) - spróbuj później.\r\n"
                             "You exceeded your current quota, please check your plan and billing details."));

    // A stalled answer is dropped: nothing arrives afterwards.
    ASSERT_TRUE(server->ConfigureAt(QStringLiteral("/_demo/gemini"),
                                    {{QStringLiteral("stall-ms"), QStringLiteral("1500")}}));
    // The server holds its answer for 1500 ms. After 200 ms the request is still running, and
    // Abort marks it done at once. Waiting 1800 ms, past the stall, shows that no late answer
    // fills the status or the body.
    ASSERT_TRUE(request.Send(body));
    QTest::qWait(200);
    EXPECT_TRUE(request.IsRunning());
    request.Abort();
    EXPECT_TRUE(request.IsDone());
    QTest::qWait(1800);
    EXPECT_EQ(request.Status(), 0);
    EXPECT_TRUE(request.ResponseBody().isEmpty());

    // No address: nothing is sent.
    qputenv("MERO_GEMINI_SERVER", "https://");
    // An address with no host: Send fails without sending anything, and the request is left done
    // with a non-empty error text.
    EXPECT_FALSE(request.Send(body));
    EXPECT_TRUE(request.IsDone());
    EXPECT_FALSE(request.ErrorText().isEmpty());
}

namespace {

// Makes IsBusy() true without a window, so requests take the polling exchange of a single read
// whose waiting indicator turns.
struct NoSurface : BusySurface {
    // The hooks draw nothing; only having a surface registered with BusyStart matters here.
    void BusyBegin() override {}
    void BusyDraw(const QImage&) override {}
    void BusyEnd() override {}
};

// Starts busy mode on the surface when on is true and stops it in the destructor, so a failed
// ASSERT still ends busy mode before the next test. When on is false it does nothing, which lets
// one loop run both exchanges.
struct Busy {
    NoSurface surface;
    explicit Busy(bool on) : on_(on) {
        if (on_) BusyStart(&surface);
    }
    ~Busy() {
        if (on_) BusyStop();
    }

private:
    // Records whether BusyStart was called, so the destructor calls BusyStop only to match it.
    bool on_;
};

} // namespace

// Every error status reaches the message with its body, on the blocking exchange and on the
// polling one that runs while the waiting indicator turns.
TEST_F(GeminiServer, EveryErrorStatusWithItsBodyOnBothExchanges) {
    // The 401 case carries only the server's message, with no Polish prefix, and 500 shares the
    // Polish text used for 503. The 404 text names the model saved in SetUp.
    const struct {
        int status;
        const char* text;
    } cases[] = {
        {400, "Nieprawidłowy klucz API.\r\nAPI key not valid. Please pass a valid API key."},
        {401, "Request had invalid authentication credentials."},
        {403, "Brak dostępu (klucz bez uprawnień albo usługa niedostępna w tym kraju).\r\n"
              "The caller does not have permission"},
        {404, "Nie ma modelu \"gemini-2.5-flash\" - wybierz inny w Plik > Opcje.\r\n"
              "models/ is not found for API version v1beta, or is not supported for generateContent."},
        {429, "Przekroczony limit zapytań (np. darmowy limit dzienny) - spróbuj później.\r\n"
              "You exceeded your current quota, please check your plan and billing details."},
        {500, "Serwer Gemini jest przeciążony - spróbuj za chwilę.\r\nAn internal error has occurred. Please "
              "retry."},
        {503, "Serwer Gemini jest przeciążony - spróbuj za chwilę.\r\n"
              "The model is overloaded. Please try again later."},
    };
    // The first pass runs every status on the blocking exchange. The second pass holds busy mode
    // for its whole length, so the same statuses go through the polling exchange. The scope object
    // ends at each pass's close.
    for (const bool busy : {false, true}) {
        Busy scope(busy);
        for (const auto& c : cases) {
            ASSERT_TRUE(Statuses(QString::number(c.status)));
            QStringList names;
            QString error;
            EXPECT_FALSE(ListGeminiModels(kKey, names, error)) << c.status;
            EXPECT_EQ(LastHttpStatus(), c.status) << c.status << (busy ? " busy" : "");
            EXPECT_EQ(error, QString::fromUtf8(c.text)) << c.status << (busy ? " busy" : "");
        }
    }
    const QString log = FromAnsi(ReadAll(QStringLiteral("mero_http.log")));
    // The log accumulates over both passes, so exactly two 400 lines mean each exchange logs that
    // status once.
    EXPECT_EQ(log.count(QStringLiteral("<- HTTP 400")), 2) << log.toStdString();
}

// A wrong key, read while busy, gets the invalid-key message and no retry waits. The wrong key,
// like the real one, must stay out of the log.
TEST_F(GeminiServer, WrongKeyInASingleRead) {
    ASSERT_TRUE(SaveAiKey(QStringLiteral("AIza-not-this-one")));
    Busy scope(true);
    RecordedWaits waits;
    const AiReadResult r = Read(GroupA, false, &waits);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(LastHttpStatus(), 400);
    EXPECT_EQ(r.text,
              QStringLiteral("Nieprawidłowy klucz API.\r\nAPI key not valid. Please pass a valid API key."));
    EXPECT_TRUE(waits.waits.isEmpty());
    EXPECT_FALSE(ReadAll(QStringLiteral("mero_http.log")).contains("AIza-not-this-one"));
    // A 400 about something else than the key: the server's own message.
    QByteArray response;
    ASSERT_TRUE(SaveAiKey(kKey));
    // With the real key restored, an empty contents array draws a 400 about the request rather
    // than the key. Given only the body, GeminiErrorText returns the server's text without the
    // invalid-key prefix.
    EXPECT_FALSE(GenerateContent("{\"contents\":[]}", response, waits.Hooks()));
    EXPECT_EQ(GeminiErrorText(response), QStringLiteral("contents must hold one element"));
}
