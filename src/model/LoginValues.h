#pragma once

#include <QString>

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

} // namespace mero
