// The HTTP layer against the project's demo server over loopback: attempts, waits, verdicts,
// time-outs, certificates and the request log.
#include "DemoServer.h"
#include "NetTestLog.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "net/WinInetModule.h"
#include "net/modBusy.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace mero;
using namespace mero::test;

namespace {

// Makes IsBusy() true without a window, so requests take the polling exchange.
struct NoSurface : BusySurface {
    // The three hooks do nothing, because these tests need only the busy state that BusyStart
    // sets, not any drawing.
    void BusyBegin() override {}
    void BusyDraw(const QImage&) override {}
    void BusyEnd() override {}
};

// Registers its own surface for as long as the scope lives and unregisters it on destruction. A
// request made while one exists takes the polling exchange, and the busy state ends even when an
// assertion returns early. The surface is a member, so the address handed to BusyStart stays valid
// until BusyStop runs.
struct BusyScope {
    NoSurface surface;
    BusyScope() { BusyStart(&surface); }
    ~BusyScope() { BusyStop(); }
};

// Fixture for the TEST_F cases. Each test starts from a reset demo server and a 10 ms retry unit,
// and the program-wide unit is put back when the test ends.
class HttpTransport : public DemoServerSuite {
protected:
    void SetUp() override {
        DemoServerSuite::SetUp();
        // If the base SetUp failed fatally, the server may not be usable. Returning here leaves
        // the fatal failure in place, so gtest skips the test body.
        if (HasFatalFailure()) return;
        // Asks the server to reset before each test, so options such as statuses, delays or
        // blocking pages set by another test do not carry over.
        ASSERT_TRUE(server->Configure({{QStringLiteral("reset"), QStringLiteral("1")}}));
        // Waits between attempts grow by one unit per attempt. With 10 ms, a six-attempt failure
        // waits at least 10*(1+2+3+4+5) = 150 ms instead of the default length.
        SetRetryWaitUnitMs(10);
    }
    // Restores the global retry unit, so code outside this fixture sees the program's default
    // waits again.
    void TearDown() override { SetRetryWaitUnitMs(kDefaultRetryWaitUnitMs); }

    // One request straight through HttpRequest to the demo server.
    bool Request(const QString& method, const QString& path, int timeoutMs, bool image, int attempts,
                 QByteArray& body, const RequestBody& send = RequestBody()) {
        // HttpRequest also reports a length through len. This helper discards it and returns only
        // the verdict, with the response bytes left in body.
        qint64 len = 0;
        return HttpRequest(QStringLiteral("Test"), server->Host(), server->Port(), true, method, path,
                           QStringLiteral("HTTP/1.1"), QString(), send, timeoutMs, image, attempts, body,
                           len);
    }

    // Lives as long as the fixture. The log assertions rely on each test starting with an empty
    // log: NotFoundEndsAfterOneTry, for example, compares the whole log against six lines.
    TempProgramFolder folder;
};

// A non-ASCII login and a password containing a space. Both must be percent-encoded as UTF-8, and
// the log checks can look for both raw and encoded spellings.
const QString kLogin = QStringLiteral("Łucja");
const QString kPassword = QStringLiteral("żółw 1");

// Builds the form body the login endpoint expects: each value converted to UTF-8 byte text,
// percent-encoded, then followed by the fixed appver field. Percent-encoding leaves only ASCII, so
// QString::size of the result equals the byte count the log reports as sent.
QString LoginBody(const QString& user, const QString& pass) {
    return QStringLiteral("user=") + UrlEncodeBytes(Utf8ByteText(user)) + QStringLiteral("&pass=") +
           UrlEncodeBytes(Utf8ByteText(pass)) + QStringLiteral("&appver=2000019");
}

// A good login answers with a 200 line, a greeting and three Regex lines. A wrong password gets
// only the 300 code. The request log never holds the password or the form body in any spelling.
TEST_F(HttpTransport, LoginAnswersAndLogsNeitherPasswordNorBody) {
    const QString ok = Utf8FromByteText(ServerLogin(LoginBody(kLogin, kPassword)));
    const QStringList lines = ok.split(QStringLiteral("\r\n"));
    // ASSERT rather than EXPECT, because the indexing below would run past the list if fewer than
    // five lines came back.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("200"));
    EXPECT_EQ(lines[1], QStringLiteral("Zalogowano: Łucja"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("RegexIDs=")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("RegexPagesNum=")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("RegexPictures=")));
    EXPECT_TRUE(LastRequestResult());
    EXPECT_EQ(LastHttpStatus(), 200);

    // The request carried the agent name and the form headers.
    const QString seen = server->LastRequest();
    // LastRequest is the raw text the server received. Header lines are matched together with
    // their CRLF, so a header that merely starts with the same text does not pass.
    EXPECT_TRUE(seen.startsWith(QStringLiteral("POST /mero/login.php"))) << seen.toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("User-Agent: zorva\r\n"))) << seen.toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("Accept-Language: en\r\n")));
    EXPECT_TRUE(seen.contains(QStringLiteral("Content-Type: application/x-www-form-urlencoded\r\n")));

    // The wrong-password answer is the bare code line, with no greeting and no Regex lines.
    const QString wrong = ServerLogin(LoginBody(kLogin, QStringLiteral("zle haslo")));
    EXPECT_EQ(wrong, QStringLiteral("300\r\n"));

    // A request path that carries the password is masked too.
    QByteArray body;
    // The return value is ignored because only the log line of this GET matters. The expected line
    // shows PASS=***, so masking must find the key in upper case as well.
    Request(QStringLiteral("GET"), QStringLiteral("mero/login.php?user=x&PASS=tajne&appver=2000019"), 5000,
            false, 1, body);

    const QString log = LogText();
    const QString body1 = LoginBody(kLogin, kPassword);
    const QString bodyLen = QString::number(body1.size());
    // The POST's attempt line shows the target and the number of bytes sent, never the body
    // itself. [1/2] shows that login requests get two attempts.
    EXPECT_TRUE(log.contains(QStringLiteral("  Logowanie [1/2] POST ") + server->Url() +
                             QStringLiteral("/mero/login.php (wysylane ") + bodyLen +
                             QStringLiteral(" B)\r\n")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("  <- HTTP 200, ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Test [1/1] GET ") + server->Url() +
                             QStringLiteral("/mero/login.php?user=x&PASS=***&appver=2000019")));
    // Every spelling of a secret is searched without regard to case: the raw password, its
    // percent-encoded form, the wrong password raw and with %20, and the query value. pass=% and
    // user=% would appear only if a form body were logged, since both encoded values begin with a
    // percent escape.
    for (const QString& secret :
         {kPassword, UrlEncodeBytes(Utf8ByteText(kPassword)), QStringLiteral("zle haslo"),
          QStringLiteral("zle%20haslo"), QStringLiteral("tajne"), QStringLiteral("pass=%"),
          QStringLiteral("user=%")})
        EXPECT_FALSE(log.contains(secret, Qt::CaseInsensitive)) << secret.toStdString();
}

// A page returned where an image was expected counts as a failure and is retried. The test expects
// six attempts, with waits that grow by one unit each.
TEST_F(HttpTransport, ImageAnsweredByPageIsTriedSixTimesWithGrowingWaits) {
    // 60 ms instead of the fixture's 10 ms makes the waits measurable. The five waits add up to at
    // least 60*15 = 900 ms.
    constexpr int unit = 60;
    SetRetryWaitUnitMs(unit);
    ASSERT_TRUE(server->Configure({{QStringLiteral("blocking-page"), QStringLiteral("1")}}));
    QElapsedTimer t;
    t.start();
    // Even though the verdict is failure, the caller still receives the body of the last attempt,
    // as the startsWith check shows.
    const QByteArray got = DownloadImage(server->Url(), QStringLiteral("obrazy/skan1.jpg"));
    const qint64 elapsed = t.elapsed();
    EXPECT_FALSE(LastRequestResult());
    // The status stays 200 because the refusal comes from the content check, not from HTTP.
    EXPECT_EQ(LastHttpStatus(), 200);
    EXPECT_TRUE(got.startsWith("<html>"));
    // Only a lower bound is checked, since scheduling can add time but cannot shorten the waits.
    EXPECT_GE(elapsed, unit * (1 + 2 + 3 + 4 + 5));

    const QStringList lines = LogLines();
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(CountLines(lines, QStringLiteral("Skan [%1/6] GET ").arg(i) + server->Url() +
                                        QStringLiteral("/obrazy/skan1.jpg")),
                  1)
            << i;
    // Each refused attempt writes four detail lines. The hex line of first bytes belongs to image
    // requests only, which EmptyBodyIsRejected confirms.
    EXPECT_EQ(CountLines(lines, QStringLiteral("  <- ODRZUCONE: odpowiedź nie jest obrazem")), 6);
    EXPECT_EQ(
        CountLines(lines, QStringLiteral("     początek: 3C 68 74 6D 6C 3E 3C 68 65 61 64 3E 3C 74 69 74 ")),
        6);
    EXPECT_EQ(CountLines(lines, QStringLiteral("     nagłówki: HTTP/1.1 200 OK | ")), 6);
    EXPECT_EQ(CountLines(lines, QStringLiteral("     treść: <html><head><title>Request unsuccessful")), 6);
    // The failure summary is the last line in the log, so nothing was tried after the sixth
    // attempt.
    EXPECT_EQ(lines.last(), QStringLiteral("  Skan: NIEPOWODZENIE - ") + server->Url() +
                                QStringLiteral("/obrazy/skan1.jpg"));

    // The waits grow: (i - 1) units before attempt i.
    const QList<qint64> starts = LogTimesOf(QStringLiteral("Skan ["));
    ASSERT_EQ(starts.size(), 6);
    for (int i = 1; i < 6; ++i)
        EXPECT_GE(starts[i] - starts[i - 1], qint64(i) * unit) << i;
}

// Acceptance depends on the leading bytes, not on the file extension, which is why text.jpg is
// refused. The bytes come back unchanged either way, so a refused download still hands over what
// arrived.
TEST_F(HttpTransport, ImageAcceptedByItsFirstBytes) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool accepted;
    };
    // short.jpg repeats only the first three bytes of the a.jpg case and is refused, so three
    // matching bytes are not enough.
    const QList<Case> cases = {
        {"a.jpg", QByteArray::fromHex("FFD8FFE000104A46"), true},
        {"a.png", QByteArray::fromHex("89504E470D0A1A0A"), true},
        {"a.gif", QByteArray("GIF89a..."), true},
        {"short.jpg", QByteArray::fromHex("FFD8FF"), false},
        {"text.jpg", QByteArray("not an image"), false},
    };
    // The writes below need the image folder to exist inside the server's data directory.
    QDir().mkpath(server->DataDir() + QStringLiteral("/www/obrazy"));
    for (const Case& c : cases) {
        ASSERT_TRUE(
            WriteAll(server->DataDir() + QStringLiteral("/www/obrazy/") + QLatin1String(c.name), c.bytes));
        const QByteArray got =
            DownloadImage(server->Url(), QStringLiteral("obrazy/") + QLatin1String(c.name));
        EXPECT_EQ(LastRequestResult(), c.accepted) << c.name;
        EXPECT_EQ(got, c.bytes) << c.name;
    }
}

// A 404 is final: one attempt out of six possible, and the log holds exactly the six lines listed.
TEST_F(HttpTransport, NotFoundEndsAfterOneTry) {
    const QString page = GetPortalPage(QStringLiteral("brak/strony"));
    EXPECT_FALSE(LastRequestResult());
    EXPECT_EQ(LastHttpStatus(), 404);
    EXPECT_TRUE(page.contains(QStringLiteral("404")));
    const QStringList lines = LogLines();
    // The second and fourth entries contain a duration and raw headers, which vary between runs.
    // The comparison therefore copies them from the log itself and checks them separately below.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("Strona [1/6] GET ") + server->Url() + QStringLiteral("/brak/strony"),
                         lines.value(1),
                         QStringLiteral("  <- ODRZUCONE: status HTTP 404"),
                         lines.value(3),
                         QStringLiteral("     treść: <html><body><h1>404 Not Found</h1></body></html>"),
                         QStringLiteral("  Strona: NIEPOWODZENIE - ") + server->Url() +
                             QStringLiteral("/brak/strony"),
                     }));
    // 48 B is the length of the 404 page shown in the content line.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^  <- HTTP 404, 48 B, text/html, \\d+ ms$"))
                    .match(lines.value(1))
                    .hasMatch())
        << lines.value(1).toStdString();
    EXPECT_TRUE(lines.value(3).startsWith(QStringLiteral("     nagłówki: HTTP/1.1 404 Not Found | ")));
}

// An empty 200 answer is refused and retried. Two refusal lines mean ServerGet made two attempts,
// and the caller receives an empty string.
TEST_F(HttpTransport, EmptyBodyIsRejected) {
    ASSERT_TRUE(server->Configure({{QStringLiteral("empty-body"), QStringLiteral("1")}}));
    EXPECT_EQ(ServerGet(QStringLiteral("mero/archiwa.php")), QString());
    EXPECT_FALSE(LastRequestResult());
    EXPECT_EQ(LastHttpStatus(), 200);
    const QStringList lines = LogLines();
    EXPECT_EQ(CountLines(lines, QStringLiteral("  <- ODRZUCONE: pusta odpowiedź")), 2);
    EXPECT_EQ(CountLines(lines, QStringLiteral("     treść: ")), 2);
    // The content line is still written for an empty body, with nothing after the label.
    EXPECT_EQ(CountLines(lines, QStringLiteral("     początek: ")), 0); // only for images
}

// A challenge page is refused only below 10000 characters: 9999 is refused, while 10000 and 20000
// pass as ordinary pages. The two refusal lines are the two attempts of the 9999 case.
TEST_F(HttpTransport, ChallengePageRejectedOnlyWhenShort) {
    struct Case {
        int size;
        bool accepted;
    };
    for (const Case c : {Case{9999, false}, Case{10000, true}, Case{20000, true}}) {
        ASSERT_TRUE(server->Configure({{QStringLiteral("challenge-page"), QString::number(c.size)}}));
        const QString page = ServerGet(QStringLiteral("mero/archiwa.php"));
        EXPECT_EQ(LastRequestResult(), c.accepted) << c.size;
        // A refused page reaches the caller as an empty string, so its size is 0.
        EXPECT_EQ(page.size(), c.accepted ? c.size : 0) << c.size;
    }
    EXPECT_EQ(CountLines(LogLines(), QStringLiteral("  <- ODRZUCONE: wyzwanie Incapsula (JS)")), 2);
}

// The server answers successive requests with the listed statuses in turn. With 503 then 200, the
// second of the two attempts succeeds.
TEST_F(HttpTransport, StatusSequenceRetriedUntilAccepted) {
    ASSERT_TRUE(server->Configure({{QStringLiteral("statuses"), QStringLiteral("503,200")}}));
    const QString answer = Utf8FromByteText(ServerGet(QStringLiteral("mero/archiwa.php")));
    EXPECT_TRUE(LastRequestResult());
    EXPECT_TRUE(answer.startsWith(QStringLiteral("[{\"id\":\"39\",\"name\":\"Archiwum Państwowe w Łodzi\"}")))
        << answer.toStdString();
    const QStringList lines = LogLines();
    EXPECT_EQ(CountLines(lines, QStringLiteral("  <- ODRZUCONE: status HTTP 503")), 1);
    EXPECT_EQ(CountLines(lines, QStringLiteral("MERO [2/2] GET ") + server->Url() +
                                    QStringLiteral("/mero/archiwa.php")),
              1);
    // A later success means no failure summary is written, even though one attempt was refused.
    EXPECT_EQ(CountLines(lines, QStringLiteral("  MERO: NIEPOWODZENIE")), 0);

    // Two failures in a row exhaust the two attempts; the last status is kept.
    ASSERT_TRUE(server->Configure({{QStringLiteral("statuses"), QStringLiteral("500,502")}}));
    EXPECT_EQ(ServerGet(QStringLiteral("mero/archiwa.php")), QString());
    EXPECT_FALSE(LastRequestResult());
    // The status of the second failed attempt replaces that of the first.
    EXPECT_EQ(LastHttpStatus(), 502);
}

// Error statuses reach the caller the same way on the blocking and the polling exchange: the
// verdict is false, and the status, body and six log lines are identical.
TEST_F(HttpTransport, EveryStatusReachesTheCallerAndTheLogOnBothExchanges) {
    for (const bool busy : {false, true}) {
        for (const int status : {400, 401, 403, 404, 429, 500}) {
            SCOPED_TRACE(testing::Message() << "status " << status << (busy ? " polling" : " blocking"));
            // The log file is removed before each case, so the six-line assertion sees only this
            // request.
            QFile::remove(QString::fromLatin1(kLogFileName));
            ASSERT_TRUE(server->Configure({{QStringLiteral("statuses"), QString::number(status)}}));
            // A null pointer stands for the blocking case. The scope ends with each iteration, so
            // the busy state never carries into the next case.
            std::unique_ptr<BusyScope> scope(busy ? new BusyScope : nullptr);
            QByteArray body;
            EXPECT_FALSE(
                Request(QStringLiteral("GET"), QStringLiteral("mero/archiwa.php"), 5000, false, 1, body));
            // The server's error page is built from the status, and its size is the byte count
            // expected in the response line.
            const QByteArray page = "<html><body><h1>" + QByteArray::number(status) + "</h1></body></html>";
            EXPECT_EQ(LastHttpStatus(), status);
            EXPECT_EQ(body, page);
            const QStringList lines = LogLines();
            // ASSERT, because the checks below index up to the sixth line.
            ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString();
            EXPECT_TRUE(
                QRegularExpression(
                    QStringLiteral("^  <- HTTP %1, %2 B, text/html, \\d+ ms$").arg(status).arg(page.size()))
                    .match(lines[1])
                    .hasMatch())
                << lines[1].toStdString();
            EXPECT_EQ(lines[2], QStringLiteral("  <- ODRZUCONE: status HTTP %1").arg(status));
            EXPECT_TRUE(lines[3].startsWith(QStringLiteral("     nagłówki: ")));
            EXPECT_TRUE(lines[3].contains(QStringLiteral("Content-Type: text/html")))
                << lines[3].toStdString();
            EXPECT_EQ(lines[4], QStringLiteral("     treść: ") + QString::fromLatin1(page));
            EXPECT_EQ(lines[5], QStringLiteral("  Test: NIEPOWODZENIE - ") + server->Url() +
                                    QStringLiteral("/mero/archiwa.php"));
        }
    }
}

// With no address configured for a party, the request fails at once without contacting any server.
// The log names the missing setting, and the user is told once per party.
TEST_F(HttpTransport, APartyWithoutAddressIsNamedAndNotAsked) {
    RecordingNotifier notifier;
    // Snapshot of the last request the server saw; it must still be the same at the end.
    const QString before = server->LastRequest();
    struct Case {
        ServerRole role;
        std::function<void()> request;
        QString logLine;
    };
    const QList<Case> cases = {
        {ServerRole::Indexing, [] { EXPECT_EQ(ServerGet(QStringLiteral("mero/archiwa.php")), QString()); },
         QStringLiteral(
             "  MERO: brak adresu serwera MERO (ustawienie Serwery/SerwerMERO) - mero/archiwa.php")},
        {ServerRole::Indexing, [] { EXPECT_EQ(ServerLogin(QStringLiteral("user=a&pass=b")), QString()); },
         QStringLiteral(
             "  Logowanie: brak adresu serwera MERO (ustawienie Serwery/SerwerMERO) - mero/login.php")},
        {ServerRole::Portal, [] { EXPECT_EQ(GetPortalPage(QStringLiteral("jednostka/1")), QString()); },
         QStringLiteral(
             "  Strona: brak adresu portalu ze skanami (ustawienie Serwery/Portal) - jednostka/1")},
        {ServerRole::PortalImages,
         [] { EXPECT_EQ(DownloadPortalImage(QStringLiteral("obraz/1.jpg")), QByteArray(1, '\0')); },
         QStringLiteral(
             "  Skan: brak adresu serwera obrazów portalu (ustawienie Serwery/PortalObrazy) - obraz/1.jpg")},
    };
    for (const Case& c : cases) {
        // Clears the role's environment variable and empties its setting, so ServerFor finds no
        // address from either source. The saved value is put back right after the request.
        const QByteArray var = ServerEnvVar(c.role).toLatin1();
        const QByteArray saved = qgetenv(var.constData());
        qunsetenv(var.constData());
        SetServerSetting(c.role, QString());
        EXPECT_FALSE(ServerFor(c.role).isValid());
        c.request();
        EXPECT_FALSE(LastRequestResult());
        // Status 0 marks that no HTTP exchange took place.
        EXPECT_EQ(LastHttpStatus(), 0);
        qputenv(var.constData(), saved);
        EXPECT_EQ(CountLines(LogLines(), c.logLine), 1) << c.logLine.toStdString();
    }
    // Nothing reached the server, and nothing was tried.
    EXPECT_EQ(server->LastRequest(), before);
    // No attempt line means no request was even attempted.
    EXPECT_EQ(CountLines(LogLines(), QStringLiteral("MERO [")), 0);
    // The user is told once per party, with the setting to fill in.
    ASSERT_EQ(notifier.calls.size(), 3);
    EXPECT_EQ(notifier.calls[0].title, QStringLiteral("Serwery"));
    EXPECT_TRUE(notifier.calls[0].text.startsWith(
        QStringLiteral("Nie ustawiono adresu serwera MERO.\r\nWpisz go w ustawieniach programu: sekcja "
                       "„Serwery”, klucz „SerwerMERO”")))
        << notifier.calls[0].text.toStdString();
    EXPECT_TRUE(notifier.calls[1].text.contains(QStringLiteral("klucz „Portal”")));

    // The Gemini API has a built-in address: Google's public host.
    const QByteArray gemini = qgetenv("MERO_GEMINI_SERVER");
    qunsetenv("MERO_GEMINI_SERVER");
    EXPECT_EQ(ServerFor(ServerRole::Gemini).ToText(),
              QStringLiteral("https://generativelanguage.googleapis.com"));
    qputenv("MERO_GEMINI_SERVER", gemini);
}

// The server delays its answer by 3000 ms, and the caller's timeout must end the exchange well
// before that. Staying under 2500 ms shows that neither path waited for the full delay. The
// polling case expects at least 750 ms from a 200 ms timeout, so that path takes longer than the
// value passed.
TEST_F(HttpTransport, StalledExchangeEndsAtTheTimeout) {
    ASSERT_TRUE(server->Configure({{QStringLiteral("delay-ms"), QStringLiteral("3000")}}));
    struct Case {
        bool busy;
        int timeoutMs;
        qint64 atLeast;
        qint64 below;
        QString error;
    };
    const QList<Case> cases = {
        {false, 400, 350, 2500,
         QStringLiteral("  <- BŁĄD: HttpSendRequest: 12002 (przekroczony czas oczekiwania), ")},
        {true, 200, 750, 2500, QStringLiteral("  <- BŁĄD: WinHTTP: przekroczony czas oczekiwania, ")},
    };
    for (const Case& c : cases) {
        std::unique_ptr<BusyScope> busy(c.busy ? new BusyScope : nullptr);
        QByteArray body;
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(
            Request(QStringLiteral("GET"), QStringLiteral("mero/archiwa.php"), c.timeoutMs, false, 1, body));
        const qint64 elapsed = t.elapsed();
        EXPECT_GE(elapsed, c.atLeast) << c.busy;
        EXPECT_LT(elapsed, c.below) << c.busy;
        EXPECT_EQ(LastHttpStatus(), 0);
        // The blocking path logs WinInet error 12002 with its meaning. The polling path names the
        // timeout without a number.
        EXPECT_EQ(CountLines(LogLines(), c.error), 1) << c.error.toStdString();
    }
}

// With a long header block, both requests succeed. The blocking exchange logs an empty content
// type, while the polling exchange logs the real one.
TEST_F(HttpTransport, LongHeaderBlockLosesContentTypeOnlyInTheBlockingExchange) {
    ASSERT_TRUE(server->Configure({{QStringLiteral("long-headers"), QStringLiteral("1")}}));
    QByteArray body;
    EXPECT_TRUE(Request(QStringLiteral("GET"), QStringLiteral("mero/archiwa.php"), 5000, false, 1, body));
    {
        BusyScope busy;
        EXPECT_TRUE(Request(QStringLiteral("GET"), QStringLiteral("mero/archiwa.php"), 5000, false, 1, body));
    }
    const QStringList lines = LogLines();
    // A successful request writes two lines, the attempt line and the response line, with no
    // refusal details.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^  <- HTTP 200, \\d+ B, , \\d+ ms$")).match(lines[1]).hasMatch())
        << lines[1].toStdString();
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^  <- HTTP 200, \\d+ B, application/json; charset=utf-8, \\d+ ms$"))
                    .match(lines[3])
                    .hasMatch())
        << lines[3].toStdString();
}

// Each bad certificate makes both HttpRequest and HttpsRequestStrict fail, and strict mode is off
// once the strict call returns.
TEST_F(HttpTransport, BadCertificatesAlwaysFail) {
    struct Case {
        QStringList options;
        bool ownFolder; // another folder: a CA the program does not trust
    };
    // The first case uses its own folder and so a foreign CA. The other two share the main
    // server's data folder and differ only in the certificate option.
    const QList<Case> cases = {
        {{}, true},
        {{QStringLiteral("--cert"), QStringLiteral("wrong-name")}, false},
        {{QStringLiteral("--cert"), QStringLiteral("expired")}, false},
    };
    for (const Case& c : cases) {
        DemoServer bad(c.options, c.ownFolder ? QString() : server->DataDir());
        ASSERT_TRUE(bad.IsRunning()) << bad.Errors().toStdString();
        ResetConnections();
        QByteArray body;
        qint64 len = 0;
        EXPECT_FALSE(HttpRequest(QStringLiteral("Test"), bad.Host(), bad.Port(), true, QStringLiteral("GET"),
                                 QStringLiteral("mero/archiwa.php"), QStringLiteral("HTTP/1.1"), QString(),
                                 RequestBody(), 5000, false, 1, body, len))
            << c.options.join(' ').toStdString();
        {
            BusyScope busy;
            EXPECT_FALSE(HttpsRequestStrict(QStringLiteral("Gemini"), bad.Url(), QStringLiteral("GET"),
                                            QStringLiteral("mero/archiwa.php"), QString(), RequestBody(),
                                            5000, body, len));
        }
        // StrictCertificates is false after the failed strict call, so strict mode does not
        // outlast that call.
        EXPECT_FALSE(StrictCertificates());
    }
    const QStringList lines = LogLines();
    // Three cases, each logged once per exchange: the blocking path with 12175, the polling path
    // with the HRESULT form.
    EXPECT_EQ(CountLines(lines, QStringLiteral("  <- BŁĄD: HttpSendRequest: 12175 (błąd SSL/TLS), ")), 3);
    EXPECT_EQ(CountLines(lines, QStringLiteral("  <- BŁĄD: WinHTTP: błąd SSL/TLS (0x80072F8F), ")), 3);
}

// Takes the port of a demo server that is then destroyed, so nothing listens there and connecting
// fails.
TEST_F(HttpTransport, UnreachableServerAndMissingAddress) {
    int freePort = 0;
    {
        DemoServer gone;
        freePort = gone.Port();
    }
    ASSERT_GT(freePort, 0);
    QByteArray body;
    qint64 len = 0;
    // Two attempts, both failing to connect, give the two 12029 lines.
    EXPECT_FALSE(HttpRequest(QStringLiteral("Test"), QStringLiteral("127.0.0.1"), freePort, true,
                             QStringLiteral("GET"), QStringLiteral("/x"), QStringLiteral("HTTP/1.1"),
                             QString(), RequestBody(), 5000, false, 2, body, len));
    EXPECT_FALSE(HttpRequest(QStringLiteral("Test"), QString(), 443, true, QStringLiteral("GET"),
                             QStringLiteral("/x"), QStringLiteral("HTTP/1.1"), QString(), RequestBody(), 5000,
                             false, 1, body, len));
    const QStringList lines = LogLines();
    EXPECT_EQ(CountLines(lines, QStringLiteral(
                                    "  <- BŁĄD: HttpSendRequest: 12029 (nie można nawiązać połączenia), ")),
              2);
    EXPECT_EQ(CountLines(lines, QStringLiteral("  <- BŁĄD: InternetConnect: 12005 (błąd WinInet), ")), 1);
    EXPECT_EQ(CountLines(lines, QStringLiteral("  Test: NIEPOWODZENIE - https:///x")), 1);
}

// Catalogue queries over POST with demo credentials: the list of fonds, the units of one fonds
// with #key lines before the list, and 300 for a wrong password. Then comes a strict-certificate
// GET of the version file and a binary update download.
TEST_F(HttpTransport, CatalogueAndVersionRequests) {
    const QString fonds = Utf8FromByteText(ServerPost(
        QStringLiteral("mero/sources.php"), LoginBody(QStringLiteral("demo"), QStringLiteral("demo")) +
                                                QStringLiteral("&Archiwum=39&appver=2000019")));
    EXPECT_EQ(fonds, QStringLiteral("200\r\n1845 - Urząd Stanu Cywilnego - obwód miejski\r\n"
                                    "2125 - Akta stanu cywilnego Parafii Rzymskokatolickiej w Zgierzu\r\n"));
    const QString units = Utf8FromByteText(
        ServerPost(QStringLiteral("mero/sources.php"),
                   QStringLiteral("user=demo&pass=demo&Archiwum=39&Zespol=1845&Seria=1&appver=2000019")));
    EXPECT_TRUE(
        units.startsWith(QStringLiteral("200\r\n#year=1890\r\n#datatype=kat_a\r\n#jedn_szwa_id=555\r\n"
                                        "12 - Księga chrztów\r\n13 - Księga ślubów\r\n")))
        << units.toStdString();
    EXPECT_EQ(ServerPost(QStringLiteral("mero/sources.php"),
                         QStringLiteral("user=demo&pass=zle&Archiwum=39&appver=1")),
              QStringLiteral("300\r\n"));

    const QString version = ServerGetStrict(QStringLiteral("downloads/wersja.json"));
    EXPECT_TRUE(version.contains(QStringLiteral("\"wersja\":\"2.0.19\""))) << version.toStdString();
    EXPECT_FALSE(StrictCertificates());

    ASSERT_TRUE(
        WriteAll(server->DataDir() + QStringLiteral("/downloads/paczka.bin"), QByteArray("MZ program")));
    QByteArray bytes;
    qint64 len = 0;
    // DownloadUpdateFile returns the bytes and their length separately. 10 is the size of the file
    // written just above.
    EXPECT_TRUE(DownloadUpdateFile(QStringLiteral("downloads/paczka.bin"), bytes, len));
    EXPECT_EQ(bytes, QByteArray("MZ program"));
    EXPECT_EQ(len, 10);
    // [1/2]: update downloads get two attempts, and here the first one succeeded.
    EXPECT_EQ(CountLines(LogLines(), QStringLiteral("Aktualizacja [1/2] GET ") + server->Url() +
                                         QStringLiteral("/downloads/paczka.bin")),
              1);
}

// The test rebuilds the exact expected multipart body from the boundary the client chose and
// compares it byte for byte with what the server stored.
TEST_F(HttpTransport, UploadSendsTheMultipartBodyByteForByte) {
    // The explicit length fixes the content at 22 bytes. The same number is sent in the size field
    // and expected in the server's answer.
    const QByteArray content("# MERO index\r\nzażółć\x01\x00\xff", 22);
    // The server checks the size and MD5 fields against the file part.
    const QString md5 =
        QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
    // A flat name/value list. The trailing odd entry has no value, and the expected body built
    // below contains no part for it.
    const QStringList fields = {QStringLiteral("user"),   kLogin,
                                QStringLiteral("pass"),   kPassword,
                                QStringLiteral("appver"), QStringLiteral("2000019"),
                                QStringLiteral("size"),   QStringLiteral("22"),
                                QStringLiteral("md5"),    md5,
                                QStringLiteral("odd")};
    // The before and after stamps bracket the 14-digit time placed in the boundary. String
    // comparison works because both sides are fixed-width digits.
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString answer = Utf8OrAnsi(UploadMultipart(QStringLiteral("mero/upload_v2.php"),
                                                      QStringLiteral("39_1845_1_12"), content, fields));
    const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    EXPECT_EQ(answer, QStringLiteral("200\r\nPrzyjęto indeks 39_1845_1_12: 22 B, MD5 ") + md5);

    const QString headers =
        QString::fromUtf8(ReadAll(server->DataDir() + QStringLiteral("/uploads/0001.headers")));
    const auto m =
        QRegularExpression(
            QStringLiteral("Content-Type: multipart/form-data; boundary=(----MERO(\\d{14})\\d{6})\r\n"))
            .match(headers);
    ASSERT_TRUE(m.hasMatch()) << headers.toStdString();
    // Capture 1 is the whole boundary and capture 2 its time part. The six digits after the time
    // are not checked.
    const QByteArray boundary = m.captured(1).toLatin1();
    EXPECT_GE(m.captured(2), before);
    EXPECT_LE(m.captured(2), after);

    QByteArray expected;
    // Appends one form part in the layout the client is expected to write: a boundary line, the
    // disposition, a blank line, the value and CRLF.
    auto field = [&](const char* name, const QByteArray& value) {
        expected += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
                    value + "\r\n";
    };
    // The login and password go into the multipart body as raw UTF-8 bytes, not percent-encoded as
    // in the login form.
    field("user", "\xc5\x81ucja");
    field("pass", "\xc5\xbc\xc3\xb3\xc5\x82w 1");
    field("appver", "2000019");
    field("size", "22");
    field("md5", md5.toLatin1());
    expected += "--" + boundary +
                "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"39_1845_1_12\"\r\n"
                "Content-Type: application/octet-stream\r\n\r\n" +
                content + "\r\n--" + boundary + "--\r\n";
    // The first upload in this data folder is stored under 0001, as its headers, the whole body
    // and the extracted file.
    EXPECT_EQ(ReadAll(server->DataDir() + QStringLiteral("/uploads/0001.body")), expected);
    EXPECT_EQ(ReadAll(server->DataDir() + QStringLiteral("/uploads/0001-39_1845_1_12")), content);

    const QString log = LogText();
    // The sent size in the log is that of the whole multipart body, not of the file.
    EXPECT_TRUE(log.contains(QStringLiteral("  Eksport [1/1] POST ") + server->Url() +
                             QStringLiteral("/mero/upload_v2.php (wysylane %1 B)\r\n").arg(expected.size())));
    // Neither the raw password nor its first word appears in the log, even though the body carried
    // them in plain UTF-8.
    EXPECT_FALSE(log.contains(kPassword));
    EXPECT_FALSE(log.contains(QStringLiteral("żółw")));
}

} // namespace

namespace {

// Upload numbering continues across server restarts on the same data folder. The first run stores
// 0001-u1 and the second 0002-u2, rather than starting again at 0001.
TEST(DemoServerUploads, NumberingGoesOnAfterARestart) {
    TempProgramFolder folder;
    QTemporaryDir data;
    // The server object is destroyed at the end of each iteration, so the second run uses a new
    // server on the same data path.
    for (int run = 1; run <= 2; ++run) {
        DemoServer server({}, data.path());
        ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
        // Called in every run, because each run creates a new server object for the program to
        // use.
        server.PointProgramHere();
        const QString answer = UploadMultipart(
            QStringLiteral("mero/upload_v2.php"), QStringLiteral("u%1").arg(run), QByteArray("abc"),
            {QStringLiteral("user"), QStringLiteral("demo"), QStringLiteral("pass"), QStringLiteral("demo"),
             QStringLiteral("size"), QStringLiteral("3"), QStringLiteral("md5"),
             QStringLiteral("900150983cd24fb0d6963f7d28e17f72")});
        EXPECT_TRUE(answer.startsWith(QStringLiteral("200\r\n"))) << answer.toStdString();
        // arg(run, 4, 10, '0') pads the run number to four digits; run 2 gives 0002-u2.
        EXPECT_EQ(ReadAll(data.path() +
                          QStringLiteral("/uploads/%1-u%2").arg(run, 4, 10, QLatin1Char('0')).arg(run)),
                  QByteArray("abc"));
    }
}

} // namespace
