// Text conversions for the wire, log helpers, answer verdicts and server addresses.
#include "TestEnv.h"
#include "net/ServerConfig.h"
#include "net/WinInetModule.h"
#include "platform/SettingsStore.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace mero;

namespace {

// The expectations show two layers. Utf8ByteText turns text into one character per UTF-8 byte, and
// UrlEncodeBytes percent-encodes each character by its byte, so "Ł" becomes %C5%81. Every
// character outside letters and digits is encoded, even '-', '.', '_' and '~'.
TEST(WireText, FormValueIsThePercentEncodingOfItsUtf8Bytes) {
    EXPECT_EQ(UrlEncodeBytes(Utf8ByteText(QStringLiteral("Łódź 1"))),
              QStringLiteral("%C5%81%C3%B3d%C5%BA%201"));
    EXPECT_EQ(UrlEncodeBytes(QStringLiteral("aZ09-._~+/")), QStringLiteral("aZ09%2D%2E%5F%7E%2B%2F"));
    EXPECT_EQ(UrlEncodeBytes(QStringLiteral("ł")), QStringLiteral("%B3")); // its Windows-1250 code
    EXPECT_EQ(Utf8ByteText(QString()), QString());
    EXPECT_EQ(Utf8FromByteText(QString()), QString());
    // Decoding the byte text of a UTF-8 encoding gives the original text back, so the two
    // functions undo each other for valid input.
    EXPECT_EQ(Utf8FromByteText(Utf8ByteText(QStringLiteral("Źdźbło żółte"))), QStringLiteral("Źdźbło żółte"));
    // Invalid UTF-8 is replaced, not dropped.
    EXPECT_EQ(Utf8FromByteText(QStringLiteral("a") + AnsiChar(0xFF) + QStringLiteral("b")),
              QStringLiteral("a\uFFFDb"));
}

// Byte text maps each byte to exactly one character. All 256 byte values are built, and the text
// must have 256 characters and convert back unchanged.
TEST(WireText, EveryByteSurvivesTheByteText) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = BytesToText(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ByteTextBytes(text), all);
    // The result never takes more bytes than either count allows. The counts 300 and 3 give the
    // first three bytes, and a zero in either position gives empty text.
    EXPECT_EQ(BytesToText(all, 300, 3), BytesToText(all.left(3)));
    EXPECT_EQ(BytesToText(all, 0, 10), QString());
    EXPECT_EQ(BytesToText(all, 10, 0), QString());
    // AnsiCode falls back to the question-mark byte instead of dropping the character.
    EXPECT_EQ(AnsiCode(QChar(0x4E2D)), uchar('?')); // not in the code page
}

// Utf8OrAnsi decodes its byte text as UTF-8 only when the bytes form valid UTF-8. Otherwise it
// keeps the characters as they are, so code-page text passes through unchanged.
TEST(WireText, Utf8OrAnsiDecodesOnlyValidUtf8) {
    EXPECT_EQ(Utf8OrAnsi(QStringLiteral("łódka")), QStringLiteral("łódka")); // B3 is no UTF-8
    EXPECT_EQ(Utf8OrAnsi(Utf8ByteText(QStringLiteral("ł"))), QStringLiteral("ł"));
    // The UTF-8 bytes C5 82 of "ł", read back as code-page characters, show as "Ĺ‚". This is the
    // garbled form the previous check turns back into "ł".
    EXPECT_EQ(Utf8ByteText(QStringLiteral("ł")), QStringLiteral("Ĺ‚"));
    // Plain ASCII is valid UTF-8 and reads the same either way.
    EXPECT_EQ(Utf8OrAnsi(QStringLiteral("200 OK")), QStringLiteral("200 OK"));
}

// Only the value of the first query parameter named exactly "pass", in any letter case, is
// replaced with "***", up to the next '&' or the end. A second "pass" keeps its value, and an
// empty value is still masked. "password" is left alone because the whole name must match.
TEST(WireText, MaskPassword) {
    struct Case {
        const char* url;
        const char* masked;
    };
    const Case cases[] = {
        {"https://h/login.php?user=a&pass=tajne&appver=2000019",
         "https://h/login.php?user=a&pass=***&appver=2000019"},
        {"https://h/login.php?user=a&pass=tajne", "https://h/login.php?user=a&pass=***"},
        {"https://h/x?PASS=abc&PaSs=def", "https://h/x?PASS=***&PaSs=def"},
        {"https://h/x?pass=&a=1", "https://h/x?pass=***&a=1"},
        {"https://h/x?password=1", "https://h/x?password=1"},
        {"https://h/x?user=a", "https://h/x?user=a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskPassword(QString::fromUtf8(c.url)), QString::fromUtf8(c.masked)) << c.url;
}

// BodySizeNote counts the bytes that are sent. A QString counts one byte per character, so "żółw"
// gives 4, while the UTF-8 QByteArray of the same word gives 7. An empty RequestBody gives no note
// at all.
TEST(WireText, LogHelpers) {
    EXPECT_EQ(BodySizeNote(RequestBody()), QString());
    EXPECT_EQ(BodySizeNote(QStringLiteral("żółw")), QStringLiteral(" (wysylane 4 B)"));
    EXPECT_EQ(BodySizeNote(QStringLiteral("żółw").toUtf8()), QStringLiteral(" (wysylane 7 B)"));

    const QString headers = QStringLiteral("HTTP/1.1 200 OK\r\ncontent-type:  text/html \r\nX-A: 1\r\n\r\n");
    // Header lookup ignores letter case in the name and trims blanks around the value. It skips
    // the status line and matches whole names only, so "Type" finds nothing in "content-type".
    EXPECT_EQ(GetHeaderValue(headers, QStringLiteral("Content-Type")), QStringLiteral("text/html"));
    EXPECT_EQ(GetHeaderValue(headers, QStringLiteral("x-a")), QStringLiteral("1"));
    EXPECT_EQ(GetHeaderValue(headers, QStringLiteral("HTTP/1.1 200 OK")), QString());
    EXPECT_EQ(GetHeaderValue(headers, QStringLiteral("Type")), QString());
    // A single header line without CRLF or a status line is still found.
    EXPECT_EQ(GetHeaderValue(QStringLiteral("A: b"), QStringLiteral("A")), QStringLiteral("b"));

    // FlattenForLog turns a CRLF into " | " and a lone CR, LF or tab into a space, and it drops
    // NUL characters. With a limit of 100, nothing is cut.
    EXPECT_EQ(FlattenForLog(QStringLiteral("a\r\nb\rc\nd\te") + QChar(0) + QStringLiteral("f"), 100),
              QStringLiteral("a | b c d ef"));
    // Text longer than the limit keeps the first limit characters and gains "...". Text exactly at
    // the limit is kept whole.
    EXPECT_EQ(FlattenForLog(QStringLiteral("abcdef"), 4), QStringLiteral("abcd..."));
    EXPECT_EQ(FlattenForLog(QStringLiteral("abcd"), 4), QStringLiteral("abcd"));

    // Each byte is written as two upper-case hex digits and a space. Output stops at the smaller
    // of the given length and the cap, so (4, 2) shows two bytes and (1, 16) shows one.
    EXPECT_EQ(HexDump(QByteArray::fromHex("00ff3c0a"), 4, 16), QStringLiteral("00 FF 3C 0A "));
    EXPECT_EQ(HexDump(QByteArray::fromHex("00ff3c0a"), 4, 2), QStringLiteral("00 FF "));
    EXPECT_EQ(HexDump(QByteArray::fromHex("00ff3c0a"), 1, 16), QStringLiteral("00 "));
    EXPECT_EQ(HexDump(QByteArray(), 0, 16), QString());

    // Known codes such as 12002 and 12157 get their own description after the number. An unknown
    // code such as 42 gets the generic WinInet label.
    EXPECT_EQ(WinInetErrorText(12002), QStringLiteral("12002 (przekroczony czas oczekiwania)"));
    EXPECT_EQ(WinInetErrorText(12157), QStringLiteral("12157 (błąd SSL/TLS)"));
    EXPECT_EQ(WinInetErrorText(42), QStringLiteral("42 (błąd WinInet)"));
    // Every header line ends with CRLF, the last one included.
    EXPECT_EQ(FormHeaders(), QStringLiteral("Accept-Language: en\r\nConnection: Keep-Alive\r\n"
                                            "Content-Type: application/x-www-form-urlencoded\r\n"));
}

// Builds a page of exactly size bytes: "<html>", then the marker, padded with 'x'. The size must
// be at least the length of the prefix and marker.
QByteArray Page(int size, const QByteArray& marker) {
    QByteArray p = "<html>" + marker;
    p += QByteArray(size - p.size(), 'x');
    return p;
}

// CheckResponse returns an empty string for a usable answer and otherwise a reason. The cases fix
// the order of checks. An error status comes first, then an empty body. For images, the leading
// magic bytes come next, and three JPEG bytes are too few. Then comes the blocking-page text,
// which wins over the script-challenge marker. The challenge marker counts only in bodies under
// 10000 bytes, so 9999 bytes is flagged and 10000 passes.
TEST(WireText, CheckResponseVerdicts) {
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        bool image;
        QString verdict;
    };
    const QByteArray jpeg = QByteArray::fromHex("FFD8FFE0");
    const QList<Case> cases = {
        {"404 with body", 404, "x", false, QStringLiteral("status HTTP 404")},
        {"500 empty", 500, "", false, QStringLiteral("status HTTP 500")},
        {"200 empty", 200, "", false, QStringLiteral("pusta odpowiedź")},
        {"200 empty image", 200, "", true, QStringLiteral("pusta odpowiedź")},
        {"jpeg", 200, jpeg, true, QString()},
        {"png", 200, QByteArray::fromHex("89504E47"), true, QString()},
        {"gif", 200, "GIF8", true, QString()},
        {"three bytes of jpeg", 200, QByteArray::fromHex("FFD8FF"), true,
         QStringLiteral("odpowiedź nie jest obrazem")},
        {"html as image", 200, "<html>Incapsula incident</html>", true,
         QStringLiteral("odpowiedź nie jest obrazem")},
        {"blocking page", 200, "<html>INCAPSULA Incident id</html>", false,
         QStringLiteral("strona blokady Incapsula")},
        {"challenge 9999", 200, Page(9999, "_incapsula_RESOURCE"), false,
         QStringLiteral("wyzwanie Incapsula (JS)")},
        {"challenge 10000", 200, Page(10000, "_Incapsula_Resource"), false, QString()},
        {"challenge and block", 200, Page(20000, "_Incapsula_Resource Incapsula incident"), false,
         QStringLiteral("strona blokady Incapsula")},
        {"plain page", 200, "<html>ok</html>", false, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckResponse(c.status, c.body, c.body.size(), c.image), c.verdict) << c.what;
}

TEST(WireText, MultipartBoundaryHasDateAndSixDigits) {
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString b = MakeMultipartBoundary();
    const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    // The boundary is "----MERO" followed by a 14-digit local timestamp and six more digits.
    // Reading the clock before and after the call brackets the timestamp. The string comparisons
    // work because fixed-width digit strings sort like the times they encode.
    const auto m = QRegularExpression(QStringLiteral("^----MERO(\\d{14})\\d{6}$")).match(b);
    ASSERT_TRUE(m.hasMatch()) << b.toStdString();
    EXPECT_GE(m.captured(1), before);
    EXPECT_LE(m.captured(1), after);
}

// Parsing trims blanks and lowercases the scheme and host. It defaults to https on port 443, or 80
// for http. Any other scheme leaves the host empty with the https defaults.
TEST(ServerConfig, AddressesParse) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"serwer.example.org", "https", "serwer.example.org", 443},
        {"https://127.0.0.1:8443", "https", "127.0.0.1", 8443},
        {" HTTPS://Host.Example ", "https", "host.example", 443},
        {"http://h", "http", "h", 80},
        {"ftp://h", "https", "", 443},
        {"", "https", "", 443},
    };
    for (const Case& c : cases) {
        const ServerAddress a = ServerAddress::Parse(QString::fromUtf8(c.text));
        EXPECT_EQ(a.scheme, QString::fromUtf8(c.scheme)) << c.text;
        EXPECT_EQ(a.host, QString::fromUtf8(c.host)) << c.text;
        EXPECT_EQ(a.port, c.port) << c.text;
    }
    EXPECT_EQ(ServerAddress(QStringLiteral("https://h:8443")).ToText(), QStringLiteral("https://h:8443"));
    EXPECT_EQ(ServerAddress(QStringLiteral("h:443")).ToText(), QStringLiteral("https://h"));
}

// An environment variable beats the stored setting, which beats the built-in default. Portal has
// no default and is invalid when nothing is set, while Gemini has a built-in host. The test clears
// both variables first and removes its settings at the end so nothing leaks into other tests.
TEST(ServerConfig, EnvironmentOverridesSettingOverridesDefault) {
    qunsetenv("MERO_PORTAL_SERVER");
    qunsetenv("MERO_GEMINI_SERVER");
    SetServerSetting(ServerRole::Portal, QString());
    EXPECT_FALSE(ServerFor(ServerRole::Portal).isValid());
    EXPECT_EQ(ServerFor(ServerRole::Gemini).host, QStringLiteral("generativelanguage.googleapis.com"));

    // SetServerSetting stores the text in the "Serwery" section under the role's name.
    SetServerSetting(ServerRole::Portal, QStringLiteral("https://portal.example:444"));
    EXPECT_EQ(GetSetting(QStringLiteral("Serwery"), QStringLiteral("Portal")),
              QStringLiteral("https://portal.example:444"));
    EXPECT_EQ(ServerFor(ServerRole::Portal).ToText(), QStringLiteral("https://portal.example:444"));

    qputenv("MERO_PORTAL_SERVER", "https://127.0.0.1:9000");
    EXPECT_EQ(ServerFor(ServerRole::Portal).ToText(), QStringLiteral("https://127.0.0.1:9000"));
    qunsetenv("MERO_PORTAL_SERVER");
    SetServerSetting(ServerRole::Portal, QString());

    // The extra CA file follows the same order: the stored setting applies until MERO_CA_FILE is
    // set.
    qunsetenv("MERO_CA_FILE");
    SaveSetting(QStringLiteral("Serwery"), QStringLiteral("PlikCA"), QStringLiteral("/etc/ca.pem"));
    EXPECT_EQ(ExtraCaFile(), QStringLiteral("/etc/ca.pem"));
    qputenv("MERO_CA_FILE", "/tmp/other.pem");
    EXPECT_EQ(ExtraCaFile(), QStringLiteral("/tmp/other.pem"));
    qunsetenv("MERO_CA_FILE");
    DeleteSetting(QStringLiteral("Serwery"), QStringLiteral("PlikCA"));
}

} // namespace
