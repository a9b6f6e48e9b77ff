// What every exchange keeps to, seen on the wire of the demo server: no request follows a
// redirect to another address or re-sends its data, no address without TLS is used, and one
// attempt in the request log is one request that reached the server.
#include "DemoRequests.h"
#include "DemoServer.h"
#include "NetTestLog.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "ai/GeminiAsyncRequest.h"
#include "ai/GeminiClient.h"
#include "net/ExchangeRules.h"
#include "net/ServerConfig.h"
#include "net/WinInetModule.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

const QString kGeminiPath = QStringLiteral("/v1beta/models/gemini-2.5-flash:generateContent");

// One exchange of each kind the program makes, as the program makes it.
struct Exchange {
    const char* what;
    QString path; // the path it asks for
    bool post;
    std::function<void()> run;
};

QString Md5Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

void BatchRequest() {
    GeminiAsyncRequest request;
    if (!request.Send(QByteArrayLiteral("{\"contents\":[]}"))) return;
    QTRY_VERIFY_WITH_TIMEOUT(request.IsDone(), 20000);
}

QList<Exchange> Exchanges() {
    return {
        {"login", QStringLiteral("/mero/login.php"), true,
         [] { ServerLogin(QStringLiteral("user=demo&pass=demo&appver=2000019")); }},
        {"catalogue", QStringLiteral("/mero/sources.php"), true,
         [] { ServerPost(QStringLiteral("mero/sources.php"), QStringLiteral("user=demo&pass=demo")); }},
        {"export", QStringLiteral("/mero/upload_v2.php"), true,
         [] {
             UploadMultipart(QStringLiteral("mero/upload_v2.php"), QStringLiteral("39_1845_1_12"),
                             QByteArray("abc"),
                             {QStringLiteral("user"), QStringLiteral("demo"), QStringLiteral("pass"),
                              QStringLiteral("demo"), QStringLiteral("size"), QStringLiteral("3"),
                              QStringLiteral("md5"), Md5Of("abc")});
         }},
        {"AI reading", kGeminiPath, true,
         [] {
             QByteArray response;
             GenerateContent(QByteArrayLiteral("{\"contents\":[]}"), response,
                             {[](const QString&) {}, [](int) {}});
         }},
        {"AI batch", kGeminiPath, true, [] { BatchRequest(); }},
        {"archive list", QStringLiteral("/mero/archiwa.php"), false,
         [] { ServerGet(QStringLiteral("mero/archiwa.php")); }},
        {"portal page", QStringLiteral("/jednostka/-/jednostka/555"), false,
         [] { GetPortalPage(QStringLiteral("jednostka/-/jednostka/555")); }},
        {"scan image", QStringLiteral("/obrazy/555/1/max"), false,
         [] { DownloadPortalImage(QStringLiteral("/obrazy/555/1/max")); }},
    };
}

class ExchangeRules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.IsRunning()) << home.Errors().toStdString();
        ASSERT_TRUE(elsewhere.IsRunning()) << elsewhere.Errors().toStdString();
        home.PointProgramHere();
        SetRetryWaitUnitMs(10);
        ResetConnections();
    }
    void TearDown() override { SetRetryWaitUnitMs(kDefaultRetryWaitUnitMs); }

    TempProgramFolder folder;
    RecordingNotifier notes;
    DemoServer home;
    // Another address with the same trusted certificate: a request that went there would be
    // answered, so only the program's own refusal keeps it away.
    DemoServer elsewhere{{}, home.DataDir()};
};

// A redirect to another host is refused on every exchange: nothing reaches the other server,
// the log says why and the user is told. A POST is not sent again even to its own host.
TEST_F(ExchangeRules, RedirectsAwayOrOfDataAreRefusedEverywhere) {
    for (const char* status : {"307", "302", "308"}) {
        for (const Exchange& x : Exchanges()) {
            SCOPED_TRACE(std::string(x.what) + " " + status);
            // "reset" goes alone: the server takes the fields in name order.
            ASSERT_TRUE(home.Configure({{QStringLiteral("reset"), QStringLiteral("1")}}));
            ASSERT_TRUE(
                home.Configure({{QStringLiteral("redirect-status"), QString::fromLatin1(status)},
                                {QStringLiteral("redirect-to"), elsewhere.Url() + QStringLiteral("*")}}));
            ResetRequestCounts(home);
            ResetRequestCounts(elsewhere);
            notes.calls.clear();
            x.run();
            EXPECT_EQ(RequestCount(elsewhere), 0);
            EXPECT_EQ(RequestCount(home, x.path), 1) << "a refused redirect is not asked again";
            const QString target = elsewhere.Url() + x.path;
            const QString why = x.post ? QStringLiteral("zapytania POST na ") + target
                                       : QStringLiteral("na inny serwer: ") + target;
            const QString line = QString::fromLatin1(x.what) == "AI batch"
                                     ? QStringLiteral("  AI: odrzucone przekierowanie ") + why
                                     : QStringLiteral("  <- ODRZUCONE: przekierowanie ") + why;
            EXPECT_TRUE(LogText().contains(line + QStringLiteral("\r\n"))) << LogText().toStdString();
        }
    }
    // The user hears of each pair of addresses once per run, on the exchanges that can tell.
    // A POST redirected to its own host is refused too; a GET that stays is followed.
    ASSERT_TRUE(home.Configure({{QStringLiteral("reset"), QStringLiteral("1")}}));
    ASSERT_TRUE(home.Configure(
        {{QStringLiteral("redirect-status"), QStringLiteral("307")},
         {QStringLiteral("only"), QStringLiteral("mero/")},
         {QStringLiteral("redirect-to"), home.Url() + QStringLiteral("/downloads/inny.txt")}}));
    ASSERT_TRUE(WriteAll(home.DataDir() + QStringLiteral("/downloads/inny.txt"), "200\r\ninny"));
    ResetRequestCounts(home);
    EXPECT_EQ(ServerLogin(QStringLiteral("user=demo&pass=demo")).left(3), QStringLiteral("<ht"));
    EXPECT_EQ(RequestCount(home, QStringLiteral("/downloads/inny.txt")), 0);
    EXPECT_EQ(ServerGet(QStringLiteral("mero/archiwa.php")), QStringLiteral("200\r\ninny"));
    EXPECT_EQ(RequestCount(home, QStringLiteral("/downloads/inny.txt")), 1);
    EXPECT_TRUE(LogText().contains(QStringLiteral("  -> przekierowanie (HTTP 307) na ") + home.Url() +
                                   QStringLiteral("/downloads/inny.txt\r\n")))
        << LogText().toStdString();
}

TEST_F(ExchangeRules, TheUserIsToldOfARefusedRedirect) {
    ASSERT_TRUE(home.Configure({{QStringLiteral("redirect-status"), QStringLiteral("307")},
                                {QStringLiteral("redirect-to"), elsewhere.Url() + QStringLiteral("*")}}));
    ServerLogin(QStringLiteral("user=demo&pass=demo"));
    ASSERT_EQ(notes.calls.size(), 1) << LogText().toStdString();
    EXPECT_EQ(notes.calls[0].title, QStringLiteral("Przekierowanie"));
    EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Warning);
    EXPECT_EQ(
        notes.calls[0].text,
        QStringLiteral("Serwer ") + home.Url() + QStringLiteral(" odesłał wysyłane dane pod inny adres (") +
            elsewhere.Url() +
            QStringLiteral(").\r\nProgram nie wysyła danych ponownie pod adres wskazany przez serwer, więc "
                           "zapytanie nie zostało wykonane (szczegóły w mero_http.log)."));
    ServerGet(QStringLiteral("mero/archiwa.php"));
    ASSERT_EQ(notes.calls.size(), 2);
    EXPECT_TRUE(notes.calls[1].text.startsWith(QStringLiteral("Serwer ") + home.Url() +
                                               QStringLiteral(" odesłał zapytanie do innego serwera (") +
                                               elsewhere.Url() + QStringLiteral(").\r\n")));
    // Once per pair and kind: a download of many scans does not ask again and again.
    ServerGet(QStringLiteral("mero/archiwa.php"));
    EXPECT_EQ(notes.calls.size(), 2);
}

// An address written with http:// is never used, loopback included: the request is not made.
TEST_F(ExchangeRules, PlainHttpAddressesAreRefused) {
    const QString plain = QStringLiteral("http://127.0.0.1:") + QString::number(home.Port());
    for (ServerRole role :
         {ServerRole::Indexing, ServerRole::Portal, ServerRole::PortalImages, ServerRole::Gemini})
        qputenv(ServerEnvVar(role).toLatin1().constData(), plain.toLatin1());
    for (const Exchange& x : Exchanges()) {
        SCOPED_TRACE(x.what);
        ResetRequestCounts(home);
        x.run();
        EXPECT_EQ(RequestCount(home), 0);
    }
    // Not even tried: no attempt line names a plain address.
    EXPECT_FALSE(LogText().contains(QRegularExpression(QStringLiteral("\\] (GET|POST) http://"))))
        << LogText().toStdString();
    EXPECT_TRUE(LogText().contains(QStringLiteral("  Logowanie: odrzucony adres bez szyfrowania ") + plain +
                                   QStringLiteral(" - mero/login.php\r\n")))
        << LogText().toStdString();
    ASSERT_GE(notes.calls.size(), 1);
    EXPECT_EQ(notes.calls[0].title, QStringLiteral("Serwery"));
    EXPECT_TRUE(notes.calls[0].text.startsWith(QStringLiteral("Adres serwera ") + plain +
                                               QStringLiteral(" zaczyna się od http://")))
        << notes.calls[0].text.toStdString();
    home.PointProgramHere();
}

// The server closes every connection before it answers: each attempt the log shows is one
// request on the wire, never sent again by the network layer behind the log's back.
TEST_F(ExchangeRules, OneAttemptInTheLogIsOneRequestOnTheWire) {
    const struct {
        const char* what;
        int attempts;
    } expected[] = {{"login", 2}, {"catalogue", 2}, {"export", 1}, {"AI reading", 1}, {"AI batch", 1}};
    for (const Exchange& x : Exchanges()) {
        const auto* e = std::find_if(std::begin(expected), std::end(expected),
                                     [&](const auto& c) { return QString::fromLatin1(c.what) == x.what; });
        if (e == std::end(expected)) continue;
        SCOPED_TRACE(x.what);
        ASSERT_TRUE(home.ConfigureAt(QStringLiteral("/_demo/faults"),
                                     {{QStringLiteral("drop"), QStringLiteral("100")}}));
        ResetRequestCounts(home);
        const qsizetype logged = LogLines().size();
        x.run();
        EXPECT_EQ(RequestCount(home, x.path), e->attempts);
        int tries = 0;
        const QStringList lines = LogLines().mid(logged);
        for (const QString& l : lines)
            if (l.contains(QStringLiteral(" POST https://"))) ++tries;
        if (QString::fromLatin1(x.what) != "AI batch") {
            EXPECT_EQ(tries, e->attempts) << lines.join('\n').toStdString();
        }
        ASSERT_TRUE(home.ConfigureAt(QStringLiteral("/_demo/faults"),
                                     {{QStringLiteral("reset"), QStringLiteral("1")}}));
    }
}

} // namespace
