/*
 * Runs the login exchange: it builds a form body, sends it through ServerLogin, reads the answer
 * and, only on acceptance, stores the server's patterns and the user's choice to remember the
 * credentials. ParseLoginAnswer and LoginFailureMessage supply RunLogin with the outcome and the
 * text shown on failure. Both the user name and the password pass through the ANSI code page
 * before they are encoded, so the server gets what that code page can hold. MigratePlainPassword
 * and RememberedPassword manage the stored password between runs: it is kept only in protected
 * form.
 */
#include "net/Login.h"

#include "model/AppVersion.h"
#include "model/Notifier.h"
#include "net/WinInetModule.h"
#include "net/modSecure.h"
#include "platform/CodePage.h"
#include "platform/SettingsStore.h"

namespace mero {

// An empty answer keeps the default NoAnswer. For "200\r\nx\r\nRegexIDs=a=b" the kind is Accepted
// and regexIDs is "a=b", because the line is split at its first "=".
LoginAnswer ParseLoginAnswer(const QString& answer) {
    LoginAnswer result;
    if (answer.isEmpty()) return result;
    const QStringList lines = answer.split(QStringLiteral("\r\n"));
    // Only the "200" test trims the line, so " 300" is Unknown, not WrongCredentials.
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
    // A server gone wrong may answer with megabytes: the message shows their beginning.
    constexpr qsizetype kShown = 1000;
    // A 1500-character answer shows the heading, its first 1000 characters and a note that gives
    // the full length of 1500.
    if (answer.size() <= kShown) return QStringLiteral("Nieokreślony błąd komunikacji!") + answer;
    return QStringLiteral("Nieokreślony błąd komunikacji!") + answer.left(kShown) +
           QStringLiteral("\r\n… (odpowiedź serwera skrócona; ma %1 znaków)").arg(answer.size());
}

QString CodePagePass(const QString& text) {
    return FromAnsi(ToAnsi(text));
}

namespace {

const QString kUserSection = QStringLiteral("User");
const QString kPassKey = QStringLiteral("PassSet");

// The text becomes its UTF-8 bytes as byte text, then each byte is percent-encoded.
QString FormValue(const QString& text) {
    return UrlEncodeBytes(Utf8ByteText(text));
}

} // namespace

// The raw texts are passed in; the code-page pass happens here, just as it does in RunLogin.
QString LoginRequestBody(const QString& user, const QString& pass) {
    return QStringLiteral("user=") + FormValue(CodePagePass(user)) + QStringLiteral("&pass=") +
           FormValue(CodePagePass(pass)) + QStringLiteral("&appver=") + AppVer();
}

bool RunLogin(LoginValues& values, UserSettings& user, const QString& userName, const QString& password,
              bool remember, const std::function<void()>& answered) {
    const QString userCp = CodePagePass(userName);
    const QString passCp = CodePagePass(password);
    // The emptiness check runs on the encoded form of the code-page texts, the same form the
    // request will carry.
    if (FormValue(userCp).isEmpty() || FormValue(passCp).isEmpty()) {
        Notify(QStringLiteral("Podaj nazwę użytkownika i hasło!"), QStringLiteral("Błąd"),
               Notifier::Icon::Warning);
        return false;
    }

    const QString answer = ServerLogin(LoginRequestBody(userName, password));
    // The callback runs before parsing, whether or not any answer came.
    if (answered) answered();
    const LoginAnswer parsed = ParseLoginAnswer(answer);
    if (parsed.kind != LoginAnswer::Kind::Accepted) {
        Notify(LoginFailureMessage(parsed.kind, answer), QStringLiteral("Błąd"), Notifier::Icon::Warning);
        return false;
    }

    // The login values are written only past the Accepted check, so every failure above leaves
    // them as they were.
    values.user = userName;
    values.pass = password;
    // user and pass keep the typed text, while the byte-text forms come from the code-page-passed
    // text sent to the server.
    values.userBytes = Utf8ByteText(userCp);
    values.passBytes = Utf8ByteText(passCp);
    values.regexIDs = parsed.regexIDs;
    values.regexPagesNum = parsed.regexPagesNum;
    values.regexPictures = parsed.regexPictures;
    for (const QString& alert : parsed.alerts)
        Notify(Utf8FromByteText(alert), QString(), Notifier::Icon::None);

    user.rememUser = remember;
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("RememUser"),
                remember ? QStringLiteral("1") : QStringLiteral("0"));
    // Turning remembering off clears the stored name and password in the struct and in the store,
    // not only the flag.
    user.userName = remember ? values.user : QString();
    user.storedPassword = remember ? ProtectText(values.pass) : QString();
    SaveSetting(kUserSection, QStringLiteral("UserSet"), user.userName);
    SaveSetting(kUserSection, kPassKey, user.storedPassword);
    return true;
}

void MigratePlainPassword(UserSettings& user) {
    // An empty or already protected value writes nothing, so calling this at every start changes
    // the store at most once.
    if (user.storedPassword.isEmpty() || IsProtected(user.storedPassword)) return;
    // An earlier version kept the password in clear: from now on only its protected form is stored.
    user.storedPassword = ProtectText(user.storedPassword);
    SaveSetting(kUserSection, kPassKey, user.storedPassword);
}

QString RememberedPassword(const UserSettings& user) {
    return UnprotectText(user.storedPassword);
}

} // namespace mero
