#pragma once

#include "model/LoginValues.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace mero {

struct UserSettings;

// The server's answer to a login, read.
struct LoginAnswer {
    enum class Kind {
        NoAnswer,         // nothing came
        Accepted,         // first line "200", blanks around it allowed
        WrongCredentials, // first line exactly "300"
        Unknown           // anything else
    };
    Kind kind = Kind::NoAnswer;
    QString regexIDs;
    QString regexPagesNum;
    QString regexPictures;
    QStringList alerts; // values of "Alert" lines in their order, as received (byte text)
};

// Reads an answer: lines split at CR LF; on "200" every line from the third on that holds a
// "=" is a key (compared exactly) and a value (to the line's end). The second line is never
// read. Unknown keys have no effect; a key given twice keeps its last value.
LoginAnswer ParseLoginAnswer(const QString& answer);

// The message for an answer that did not log in: "Podano błędną nazwę użytkownika lub hasło!"
// for "300", "Brak odpowiedzi z serwera" for none, else "Nieokreślony błąd komunikacji!"
// followed by the answer: its first 1000 characters and its length when it is longer.
QString LoginFailureMessage(LoginAnswer::Kind kind, const QString& answer);

// The code-page pass: the text through the system's ANSI code page and back as code page 1250;
// a character the code page lacks becomes "?".
QString CodePagePass(const QString& text);

// The request body: "user=" + encoded user name + "&pass=" + encoded password + "&appver=" +
// the program version; each value percent-encoded as UTF-8.
QString LoginRequestBody(const QString& user, const QString& pass);

// One login with the trimmed texts of the login window and its "Zapamiętaj" box: the code-page
// pass, the request, the answer. On success the login values are set, "Alert" messages shown
// and the remembered credentials written (in `user` and in the settings store); true is
// returned. Every failure is told to the user and leaves the login values as they were.
// `answered` runs as soon as the server's answer (or the lack of one) is in.
bool RunLogin(LoginValues& values, UserSettings& user, const QString& userName, const QString& password,
              bool remember, const std::function<void()>& answered = {});

// The remembered credentials at start: a password stored in clear by an earlier version is
// protected and written back to the store at once.
void MigratePlainPassword(UserSettings& user);

// The remembered password in clear ("" when it cannot be read back).
QString RememberedPassword(const UserSettings& user);

} // namespace mero
