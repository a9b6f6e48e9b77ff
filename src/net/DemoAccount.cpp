/*
 * Holds the demo account in one process-wide static that the setter replaces and the getter
 * copies.
 */
#include "net/DemoAccount.h"

namespace mero {
namespace {

DemoAccount& Account() {
    static DemoAccount account;
    return account;
}

} // namespace

void SetDemoAccount(const DemoAccount& account) {
    Account() = account;
}

DemoAccount CurrentDemoAccount() {
    return Account();
}

QString DemoAccountHint() {
    const DemoAccount& a = Account();
    // No user means no demo mode, whatever the password.
    if (!a.isSet()) return QString();
    return QStringLiteral("Tryb demonstracyjny - użytkownik: %1, hasło: %2").arg(a.user, a.password);
}

} // namespace mero
