// The Gemini client's texts without a server: settings, the request body byte for byte, the
// answer text and the error messages.
#include "TestEnv.h"
#include "ai/AiSettings.h"
#include "ai/GeminiClient.h"
#include "model/modJson.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

// The cases show that SaveAiModel trims whitespace and tabs and then strips a single "models/"
// prefix in any letter case, so "Models/models/x" keeps its inner "models/". What it stores under
// AI/Model is what AiModel returns, except that an empty stored value makes AiModel fall back to
// "gemini-2.5-flash".
TEST(AiSettings, ModelTrimmedAndWithoutPrefix) {
    const struct {
        const char* typed;
        const char* stored;
        const char* used;
    } cases[] = {
        {"models/gemini-2.5-pro", "gemini-2.5-pro", "gemini-2.5-pro"},
        {"  MODELS/gemini-2.0-flash \t", "gemini-2.0-flash", "gemini-2.0-flash"},
        {"Models/models/x", "models/x", "models/x"},
        {"gemini-2.5-flash-lite", "gemini-2.5-flash-lite", "gemini-2.5-flash-lite"},
        {"    ", "", "gemini-2.5-flash"},
        {"models/", "", "gemini-2.5-flash"},
    };
    // Every case overwrites the same setting, so each row is checked straight after its own save
    // and nothing carries over between rows.
    for (const auto& c : cases) {
        SaveAiModel(QString::fromUtf8(c.typed));
        EXPECT_EQ(GetSetting(QStringLiteral("AI"), QStringLiteral("Model")), QString::fromUtf8(c.stored))
            << c.typed;
        EXPECT_EQ(AiModel(), QString::fromUtf8(c.used)) << c.typed;
    }
}

// The test starts with no key set, so AiEnabled is false before anything is saved.
TEST(AiSettings, KeyStoredProtectedOnly) {
    EXPECT_FALSE(AiEnabled());
    // The surrounding spaces are trimmed before the key is protected: AiKey returns the trimmed
    // key, while the stored text starts with "dpapi:" and holds none of the key in plain form.
    ASSERT_TRUE(SaveAiKey(QStringLiteral("  AIzaSyTest-Key_123  ")));
    const QString stored = GetSetting(QStringLiteral("AI"), QStringLiteral("KluczGemini"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("dpapi:")));
    EXPECT_FALSE(stored.contains(QStringLiteral("AIzaSyTest")));
    EXPECT_EQ(AiKey(), QStringLiteral("AIzaSyTest-Key_123"));
    EXPECT_TRUE(AiEnabled());
    // A value that is not protected, or another machine's, reads as no key.
    SaveSetting(QStringLiteral("AI"), QStringLiteral("KluczGemini"), QStringLiteral("AIzaPlain"));
    // Writing a plain value straight into AI/KluczGemini bypasses SaveAiKey, and the unprotected
    // text is not accepted as a key.
    EXPECT_FALSE(AiEnabled());
    // A key of only spaces and a tab still counts as a successful save. It clears the setting to
    // an empty string instead of storing a protected empty value.
    ASSERT_TRUE(SaveAiKey(QStringLiteral(" \t ")));
    EXPECT_EQ(GetSetting(QStringLiteral("AI"), QStringLiteral("KluczGemini")), QString());
    EXPECT_FALSE(AiEnabled());
    EXPECT_TRUE(AiRegionBoxes()); // "Obszary" defaults to "1"
}

// The prompt mixes Polish letters, double quotes, CR LF, a backslash and a tab, so every escaping
// path of the body builder is exercised in one comparison.
TEST(GeminiRequest, BodyByteForByte) {
    const QString prompt = QStringLiteral("Zażółć \"gęślą\"\r\nlinia\\druga\tkoniec");
    // The literal is split after "\xE0" because "a", "b" and "c" are hex digits and would
    // otherwise be read as part of that hex escape. The length of 7 is passed explicitly.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0"
                          "abc",
                          7);
    const QString schema =
        QStringLiteral("{\"type\":\"OBJECT\",\"properties\":{\"rok\":{\"type\":\"STRING\"}}}");
    // Key order and spacing are fixed because the comparison is bytewise. generationConfig carries
    // temperature 0 and a JSON response type, and the schema is inserted as raw JSON, not as a
    // quoted string.
    const QByteArray expected =
        "{\"contents\":[{\"role\":\"user\",\"parts\":[{\"text\":\"Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 "
        "\\\"g\xC4\x99\xC5\x9Bl\xC4\x85\\\"\\nlinia\\\\druga\\tkoniec\"},{\"inline_data\":{\"mime_type\":"
        "\"image/jpeg\",\"data\":\"/9j/4GFiYw==\"}}]}],\"generationConfig\":{\"temperature\":0,"
        "\"responseMimeType\":\"application/json\",\"responseSchema\":{\"type\":\"OBJECT\",\"properties\":{"
        "\"rok\":{\"type\":\"STRING\"}}}}}";
    EXPECT_EQ(BuildRequestBody(prompt, jpeg, schema).toUtf8(), expected);
    // A large image stays on one line.
    const QByteArray big(300000, '\x5A');
    const QString body = BuildRequestBody(prompt, big, schema);
    EXPECT_FALSE(body.contains(QLatin1Char('\n')));
    EXPECT_FALSE(body.contains(QLatin1Char('\r')));
    EXPECT_TRUE(body.contains(QString::fromLatin1(big.toBase64())));
    // The program's JSON reader gives the prompt back as it was sent.
    const JsonValue parsed = ParseJson(body);
    const auto contents = JsonGet(parsed, QStringLiteral("contents")).array();
    const auto parts = JsonGet(contents->at(0), QStringLiteral("parts")).array();
    EXPECT_EQ(JsonGet(parts->at(0), QStringLiteral("text")).toString(), prompt);
}

TEST(GeminiRequest, HeadersAndPathCarryNothingTyped) {
    // Each header line ends in CR LF, including the last one, and the charset is given explicitly.
    EXPECT_EQ(GeminiHeaders(QStringLiteral("AIzaKey")),
              QStringLiteral("Content-Type: application/json; charset=utf-8\r\nx-goog-api-key: AIzaKey\r\n"));
    // A key with line breaks in it cannot add a header of its own.
    EXPECT_EQ(GeminiKeyHeader(QStringLiteral("AIza\r\nX-Other: 1")),
              QStringLiteral("x-goog-api-key: AIzaX-Other: 1\r\n"));
    // The model name is placed between "/v1beta/models/" and ":generateContent" unchanged when it
    // holds only plain characters.
    EXPECT_EQ(GenerateContentPath(QStringLiteral("gemini-2.5-flash")),
              QStringLiteral("/v1beta/models/gemini-2.5-flash:generateContent"));
    // The characters "/", "?", "=" and "#" are percent-encoded, so a typed model name cannot
    // change the path, add a query or start a fragment. The dots are left as they are, but ".." is
    // then joined to "x" by %2F and is no longer a path segment of its own.
    EXPECT_EQ(GenerateContentPath(QStringLiteral("../x?key=1#")),
              QStringLiteral("/v1beta/models/..%2Fx%3Fkey%3D1%23:generateContent"));
}

// Parts marked "thought" are skipped, and the text parts are joined while other parts are ignored.
// From the joined text, the span from the first "{" to the last "}" is taken; without such a span
// the whole text is returned. MAX_TOKENS always gives the cut message, even for a whole "{}".
// RECITATION and SAFETY give the stopped message even when there is text, while other reasons keep
// the text. Without text, the reason or "nieznany" is reported. A blockReason counts when there
// are no candidates, and anything else gives the empty-answer text.
TEST(GeminiAnswer, ExtractAnswerTextEveryReason) {
    const struct {
        const char* what;
        const char* response;
        const char* text;
    } cases[] = {
        {"JSON answer",
         R"({"candidates":[{"content":{"parts":[{"text":"{\"rok\":\"1887\"}"}]},"finishReason":"STOP"}]})",
         R"({"rok":"1887"})"},
        {"thought first",
         R"({"candidates":[{"content":{"parts":[{"text":"myślę {x}","thought":true},{"text":"{\"a\":1}"}]},"finishReason":"STOP"}]})",
         R"({"a":1})"},
        {"parts joined",
         R"({"candidates":[{"content":{"parts":[{"text":"{\"a\":"},{"inlineData":{}},{"text":"2}"}]}}]})",
         R"({"a":2})"},
        {"fenced",
         R"({"candidates":[{"content":{"parts":[{"text":"Oto:\n```json\n{\"a\":{\"b\":1}}\n```\n"}]},"finishReason":"STOP"}]})",
         R"({"a":{"b":1}})"},
        {"no braces",
         R"({"candidates":[{"content":{"parts":[{"text":"Nie widzę aktu."}]},"finishReason":"STOP"}]})",
         "Nie widzę aktu."},
        {"closing before opening", R"({"candidates":[{"content":{"parts":[{"text":"} a {"}]}}]})", "} a {"},
        {"cut",
         R"({"candidates":[{"content":{"parts":[{"text":"{\"rok\":\"18"}]},"finishReason":"MAX_TOKENS"}]})",
         "Odpowiedź została ucięta (za długa)."},
        {"cut though whole",
         R"({"candidates":[{"content":{"parts":[{"text":"{}"}]},"finishReason":"MAX_TOKENS"}]})",
         "Odpowiedź została ucięta (za długa)."},
        {"stopped for recitation with a piece of the answer",
         R"({"candidates":[{"content":{"parts":[{"text":"{\"akty\":[{\"rok\":\"1887\"}, {\"ro"}]},"finishReason":"RECITATION"}]})",
         "Model przerwał odpowiedź (powód: RECITATION)."},
        {"stopped for safety with a text",
         R"({"candidates":[{"content":{"parts":[{"text":"Nie mogę."}]},"finishReason":"SAFETY"}]})",
         "Model przerwał odpowiedź (powód: SAFETY)."},
        {"another reason, the answer whole",
         R"({"candidates":[{"content":{"parts":[{"text":"{\"rok\":\"1887\"}"}]},"finishReason":"OTHER"}]})",
         R"({"rok":"1887"})"},
        {"no text", R"({"candidates":[{"finishReason":"RECITATION"}]})",
         "Brak odpowiedzi (powód: RECITATION)"},
        {"only thoughts",
         R"({"candidates":[{"content":{"parts":[{"text":"hm","thought":true}]},"finishReason":"STOP"}]})",
         "Brak odpowiedzi (powód: STOP)"},
        {"no reason", R"({"candidates":[{"content":{}}]})", "Brak odpowiedzi (powód: nieznany)"},
        {"blocked", R"({"promptFeedback":{"blockReason":"SAFETY"}})", "Zapytanie odrzucone (SAFETY)"},
        {"empty candidates, blocked", R"({"candidates":[],"promptFeedback":{"blockReason":"OTHER"}})",
         "Zapytanie odrzucone (OTHER)"},
        {"nothing", R"({"usageMetadata":{"totalTokenCount":3}})", "Pusta odpowiedź."},
        {"not an object", R"([1,2])", "Pusta odpowiedź."},
    };
    // The case description is streamed after a failure so the failing row can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(ExtractAnswerText(QString::fromUtf8(c.response)), QString::fromUtf8(c.text)) << c.what;
    // Input that is not JSON at all, including an empty string, throws JsonParseError instead of
    // producing a message text.
    EXPECT_THROW(ExtractAnswerText(QStringLiteral("<html>Bad gateway</html>")), JsonParseError);
    EXPECT_THROW(ExtractAnswerText(QString()), JsonParseError);
}

// Status 0 always gives the no-connection text, whatever the body says. For 400, a message
// containing "api key" in any letter case gets the invalid-key text. The location message gets the
// country text. Any other 400 gives the server's message alone, or else "Błąd HTTP 400" with the
// status name in brackets when one is present.
TEST(GeminiAnswer, ErrorTextForEveryStatus) {
    const QByteArray keyBody =
        R"({"error":{"code":400,"message":"API key not valid. Please pass a valid API key.","status":"INVALID_ARGUMENT"}})";
    const QByteArray otherBody =
        R"({"error":{"code":400,"message":"Invalid JSON payload.","status":"INVALID_ARGUMENT"}})";
    const QByteArray statusOnly = R"({"error":{"code":418,"status":"TEAPOT"}})";
    const QByteArray msg = R"({"error":{"message":"Tekst serwera"}})";
    const struct {
        int status;
        QByteArray body;
        const char* text;
    } cases[] = {
        {0, keyBody, "Brak połączenia z serwerem Google (sprawdź internet)."},
        {0, QByteArray(), "Brak połączenia z serwerem Google (sprawdź internet)."},
        {400, keyBody, "Nieprawidłowy klucz API.\r\nAPI key not valid. Please pass a valid API key."},
        {400, R"({"error":{"message":"bad api KEY"}})", "Nieprawidłowy klucz API.\r\nbad api KEY"},
        {400, otherBody, "Invalid JSON payload."},
        {400, QByteArray(), "Błąd HTTP 400"},
        {400, R"({"error":{"status":"FAILED_PRECONDITION"}})", "Błąd HTTP 400 (FAILED_PRECONDITION)"},
        {400,
         R"({"error":{"code":400,"message":"User location is not supported for the API use.","status":"FAILED_PRECONDITION"}})",
         "Brak dostępu (usługa Gemini niedostępna w tym kraju).\r\nUser location is not supported for the "
         "API use."},
        {403, msg,
         "Brak dostępu (klucz bez uprawnień albo usługa niedostępna w tym kraju).\r\nTekst serwera"},
        {403, QByteArray(), "Brak dostępu (klucz bez uprawnień albo usługa niedostępna w tym kraju).\r\n"},
        {404, msg, "Nie ma modelu \"gemini-9\" - wybierz inny w Plik > Opcje.\r\nTekst serwera"},
        {429, msg,
         "Przekroczony limit zapytań (np. darmowy limit dzienny) - spróbuj później.\r\nTekst serwera"},
        {500, msg, "Serwer Gemini jest przeciążony - spróbuj za chwilę.\r\nTekst serwera"},
        {503, msg, "Serwer Gemini jest przeciążony - spróbuj za chwilę.\r\nTekst serwera"},
        {401, msg, "Tekst serwera"},
        {418, statusOnly, "Błąd HTTP 418 (TEAPOT)"},
        {502, "<html>Bad gateway</html>", "Błąd HTTP 502"},
        {502, R"({"error":"tekst"})", "Błąd HTTP 502"},
    };
    // For 403, 404 (with the model name inserted), 429, 500 and 503, a fixed text, then CR LF,
    // then the server message is returned, even when that message is empty. Other statuses fall
    // back to message, then status name, then the bare HTTP number, which is also what a
    // non-object "error" or a non-JSON body gives.
    for (const auto& c : cases)
        EXPECT_EQ(GeminiErrorText(c.body, c.status, QStringLiteral("gemini-9")), QString::fromUtf8(c.text))
            << c.status << " " << c.body.toStdString();
}

// A model is kept only when its supportedGenerationMethods contains exactly "generateContent"
// (stream and bidi variants do not count) and its name contains "gemini" in any case. The
// "models/" prefix is removed in any case, names without it pass unchanged, and the input order is
// kept.
TEST(GeminiAnswer, ModelListFiltered) {
    const struct {
        const char* what;
        QByteArray response;
        QStringList names;
    } cases[] = {
        {"mixed list",
         R"({"models":[{"name":"models/gemini-2.5-flash","supportedGenerationMethods":["generateContent","countTokens"]},
                       {"name":"models/embedding-001","supportedGenerationMethods":["embedContent"]},
                       {"name":"models/gemini-embedding-001","supportedGenerationMethods":["embedContent"]},
                       {"name":"MODELS/Gemini-Pro","supportedGenerationMethods":["countTokens","generateContent"]},
                       {"name":"models/gemma-3-27b-it","supportedGenerationMethods":["generateContent"]},
                       {"name":"models/gemini-live","supportedGenerationMethods":["bidiGenerateContent"]},
                       {"name":"models/gemini-stream","supportedGenerationMethods":["streamGenerateContent"]},
                       {"name":"gemini-exp","supportedGenerationMethods":["generateContent"]},
                       {"name":"models/gemini-no-methods"}]})",
         {"gemini-2.5-flash", "Gemini-Pro", "gemini-exp"}},
        {"no models member", R"({"nextPageToken":"x"})", {}},
        {"empty list", R"({"models":[]})", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GenerativeGeminiModels(c.response), c.names) << c.what;
    // A missing "models" member gives an empty list, but a body that is not JSON throws.
    EXPECT_THROW(GenerativeGeminiModels("nie JSON"), JsonParseError);
}

// Only 500 and 503 are retried: the delay is 4000 ms after attempt 1 and 8000 ms after attempt 2,
// and 0 from attempt 3 on means stop. Every other status, including 429 and 0, gets 0 at once.
TEST(GeminiRetry, OnlyAnOverloadedServerIsAskedAgain) {
    const struct {
        int attempt;
        int status;
        int delay;
    } cases[] = {{1, 503, 4000}, {2, 503, 8000}, {3, 503, 0}, {1, 500, 4000}, {2, 500, 8000},
                 {1, 429, 0},    {1, 400, 0},    {1, 0, 0},   {1, 404, 0},    {1, 502, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SingleReadRetryDelayMs(c.attempt, c.status), c.delay) << c.attempt << " " << c.status;
}
