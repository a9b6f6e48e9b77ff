#include "net/Login.h"

#include "platform/CodePage.h"

namespace mero {

LoginAnswer ParseLoginAnswer(const QString& answer) {
    LoginAnswer result;
    if (answer.isEmpty()) return result;
    const QStringList lines = answer.split(QStringLiteral("\r\n"));
    if (lines.first().trimmed() != QLatin1String("200")) {
        result.kind = lines.first() == QLatin1String("300") ? LoginAnswer::Kind::WrongCredentials
                                                            : LoginAnswer::Kind::Unknown;
        return result;
    }
    result.kind = LoginAnswer::Kind::Accepted;
    // The second line belongs to the server; key=value pairs start on the third.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.trimmed().isEmpty()) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("RegexIDs"))
            result.regexIDs = value;
        else if (key == QLatin1String("RegexPagesNum"))
            result.regexPagesNum = value;
        else if (key == QLatin1String("RegexPictures"))
            result.regexPictures = value;
        else if (key == QLatin1String("Alert"))
            result.alerts.append(value);
    }
    return result;
}

QString LoginFailureMessage(LoginAnswer::Kind kind, const QString& answer) {
    switch (kind) {
    case LoginAnswer::Kind::NoAnswer:
        return QStringLiteral("Brak odpowiedzi z serwera");
    case LoginAnswer::Kind::WrongCredentials:
        return QStringLiteral("Podano błędną nazwę użytkownika lub hasło!");
    case LoginAnswer::Kind::Accepted:
    case LoginAnswer::Kind::Unknown:
        break;
    }
    return QStringLiteral("Nieokreślony błąd komunikacji!") + answer;
}

QString CodePagePass(const QString& text) {
    return FromAnsi(ToAnsi(text));
}

} // namespace mero
