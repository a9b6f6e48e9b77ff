#pragma once

#include <QString>
#include <QStringList>

namespace mero {

// Which window opens once the user is logged in.
enum class LoginTarget { Select, Export };

// The login values for the run, one copy owned by the main window: empty until a login
// succeeds and never cleared afterwards (there is no logout).
struct LoginValues {
    QString user;          // trimmed user name; not empty = somebody is logged in
    QString pass;          // trimmed password
    QString userBytes;     // UTF-8 byte text of the user name after the code-page pass
    QString passBytes;     // the same for the password
    QString regexIDs;      // scan identifiers on an old-portal page
    QString regexPagesNum; // number of pages of a unit on the current portal
    QString regexPictures; // scan image paths on a current-portal page
    LoginTarget target = LoginTarget::Select;

    bool LoggedIn() const { return !user.isEmpty(); }
};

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
// followed by the whole answer.
QString LoginFailureMessage(LoginAnswer::Kind kind, const QString& answer);

// The code-page pass: the text through the system's ANSI code page and back as code page 1250;
// a character the code page lacks becomes "?".
QString CodePagePass(const QString& text);

} // namespace mero
