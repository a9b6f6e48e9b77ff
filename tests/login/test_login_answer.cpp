/*
 * Checks how a server's login answer becomes a LoginAnswer. Only the first CR LF line decides the
 * kind, and only an accepted answer takes patterns and alerts, read from the third line on.
 * Further tests cover each failure kind's message, the code page pass that turns unknown
 * characters into question marks, and the request body that percent-encodes the UTF-8 of the
 * passed user and password.
 */
#include "net/Login.h"

#include "model/AppVersion.h"

#include <gtest/gtest.h>

using namespace mero;
using Kind = LoginAnswer::Kind;

namespace {

// Blanks and tabs around 200 are allowed, but 300 must stand exactly, so " 300" and "300 " are
// Unknown. An empty answer is NoAnswer, while one of blanks only is Unknown.
TEST(LoginAnswerTest, FirstLineDecides) {
    const struct {
        const char* answer;
        Kind kind;
    } cases[] = {
        {"", Kind::NoAnswer},
        {"200", Kind::Accepted},
        {" 200  ", Kind::Accepted},
        {"200\r\n", Kind::Accepted},
        {"  200\t\r\nx\r\nRegexIDs=a", Kind::Accepted},
        {"300", Kind::WrongCredentials},
        {"300\r\nniepoprawne dane", Kind::WrongCredentials},
        {" 300", Kind::Unknown},
        {"300 ", Kind::Unknown},
        {"2000", Kind::Unknown},
        {"201", Kind::Unknown},
        {"<html><body>Internal Server Error</body></html>", Kind::Unknown},
        {"\r\n200", Kind::Unknown},
        {"   ", Kind::Unknown},
        // Lines end with CR LF; a bare LF keeps the rest on the first line.
        {"200\nRegexIDs=x", Kind::Unknown},
        {"300\n", Kind::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(ParseLoginAnswer(QString::fromUtf8(c.answer)).kind, c.kind);
    }
}

// The value is everything after the first equals sign, trailing blank included. The key before it
// must match exactly, in case and with no blank. Blank lines, lines without a sign, unknown or
// empty keys are skipped. Every Alert is kept in order, and a last line without CR LF still
// counts.
TEST(LoginAnswerTest, PatternsAndAlertsComeFromTheThirdLineOn) {
    const QString answer = QStringLiteral("200\r\n"
                                          "RegexIDs=from the second line\r\n"
                                          "RegexIDs=id=\"(\\d+)\"\r\n"
                                          "\r\n"
                                          "   \r\n"
                                          "no equals sign here\r\n"
                                          "RegexPagesNum=of (\\d+) \r\n"
                                          "regexpictures=wrong case\r\n"
                                          "RegexPictures =blank before the sign\r\n"
                                          "Alert=Pierwsza wiadomość\r\n"
                                          "Other=ignored\r\n"
                                          "=no key\r\n"
                                          "Alert=Druga\r\n"
                                          "RegexPictures=src=\"([^\"]+)\"");
    const LoginAnswer a = ParseLoginAnswer(answer);
    ASSERT_EQ(a.kind, Kind::Accepted);
    EXPECT_EQ(a.regexIDs, QStringLiteral("id=\"(\\d+)\""));
    EXPECT_EQ(a.regexPagesNum, QStringLiteral("of (\\d+) ")) << "the value runs to the line's end";
    EXPECT_EQ(a.regexPictures, QStringLiteral("src=\"([^\"]+)\""));
    EXPECT_EQ(a.alerts, QStringList({QStringLiteral("Pierwsza wiadomość"), QStringLiteral("Druga")}));
}

// A RegexIDs on the second line is skipped, so the pattern stays empty, while the Alert on the
// third line is kept.
TEST(LoginAnswerTest, SecondLineIsNeverRead) {
    const LoginAnswer a = ParseLoginAnswer(QStringLiteral("200\r\nRegexIDs=x\r\nAlert=y"));
    EXPECT_EQ(a.kind, Kind::Accepted);
    EXPECT_TRUE(a.regexIDs.isEmpty());
    EXPECT_EQ(a.alerts, QStringList{QStringLiteral("y")});
}

// Each repeat of a key overwrites the last, so the final empty value leaves the pattern empty
// instead of "b".
TEST(LoginAnswerTest, LaterValueOfAKeyWins) {
    const LoginAnswer a =
        ParseLoginAnswer(QStringLiteral("200\r\n\r\nRegexIDs=a\r\nRegexIDs=b\r\nRegexIDs="));
    EXPECT_EQ(a.regexIDs, QString());
}

// After a 300 first line, no later line is taken.
TEST(LoginAnswerTest, RefusalsCarryNoValues) {
    const LoginAnswer a = ParseLoginAnswer(QStringLiteral("300\r\n\r\nRegexIDs=a\r\nAlert=b"));
    EXPECT_EQ(a.kind, Kind::WrongCredentials);
    EXPECT_TRUE(a.regexIDs.isEmpty());
    EXPECT_TRUE(a.alerts.isEmpty());
}

// Unknown appends the raw answer straight after its fixed text, so the answer's own leading blank
// is the only separator.
TEST(LoginAnswerTest, FailureMessages) {
    EXPECT_EQ(LoginFailureMessage(Kind::NoAnswer, QString()), QStringLiteral("Brak odpowiedzi z serwera"));
    EXPECT_EQ(LoginFailureMessage(Kind::WrongCredentials, QStringLiteral("300")),
              QStringLiteral("Podano błędną nazwę użytkownika lub hasło!"));
    EXPECT_EQ(LoginFailureMessage(Kind::Unknown, QStringLiteral(" 300\r\nx")),
              QStringLiteral("Nieokreślony błąd komunikacji! 300\r\nx"));
}

// Each character the pass cannot keep becomes exactly one "?", so five Cyrillic letters give five
// question marks.
TEST(LoginAnswerTest, CodePagePassKeepsCentralEuropeanLettersOnly) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("Łódź ŻÓŁW ąę"), QStringLiteral("Łódź ŻÓŁW ąę")},
        {QStringLiteral("Ödön Weiß €"), QStringLiteral("Ödön Weiß €")},
        {QStringLiteral("Жанна"), QStringLiteral("?????")},
        {QStringLiteral("Łukasz 中"), QStringLiteral("Łukasz ?")},
        {QStringLiteral("ñ"), QStringLiteral("?")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(CodePagePass(c.in), c.out);
    }
}

// Each value goes through CodePagePass and is then percent-encoded as UTF-8 in uppercase hex.
// Digits and letters stay as they are, but "-", ".", "_", "~" and the blank are encoded too, so Ł
// gives %C5%81 and each Cyrillic letter gives %3F.
TEST(LoginRequestTest, BodyCarriesPercentEncodedUtf8AfterTheCodePagePass) {
    EXPECT_EQ(LoginRequestBody(QStringLiteral("Łucja"), QStringLiteral("żółw 1-._~+&=")),
              QStringLiteral("user=%C5%81ucja&pass=%C5%BC%C3%B3%C5%82w%201%2D%2E%5F%7E%2B%26%3D&appver=") +
                  AppVer());
    EXPECT_EQ(LoginRequestBody(QStringLiteral("Жук"), QStringLiteral("x")),
              QStringLiteral("user=%3F%3F%3F&pass=x&appver=") + AppVer());
}

} // namespace
