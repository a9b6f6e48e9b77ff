#pragma once

#include <QString>

namespace mero {

// The account of the demo server while the program runs in demo mode; the login window shows
// it so that a newcomer knows what to type. Empty outside demo mode.
struct DemoAccount {
    QString user;
    QString password;
    bool isSet() const { return !user.isEmpty(); }
};

void SetDemoAccount(const DemoAccount& account);
DemoAccount CurrentDemoAccount();

// "Tryb demonstracyjny - użytkownik: demo, hasło: demo"; empty outside demo mode.
QString DemoAccountHint();

} // namespace mero
