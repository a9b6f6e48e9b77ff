#pragma once

#include <QString>

namespace mero {

// Protected text for secrets kept in the settings store (the remembered password, the Gemini
// key): "dpapi:" followed by the protected bytes as upper-case hexadecimal. Only the same user
// on the same machine can read it back.

// An empty text gives an empty result; so does a failure of the protection (the secret is then
// simply not remembered).
QString ProtectText(const QString& text);

// The text of a protected value; empty for anything that is not one this user can open: a
// missing or wrong prefix, bad hexadecimal, damaged bytes, another user's or machine's value.
QString UnprotectText(const QString& stored);

// Whether the value carries the "dpapi:" prefix (exactly, lower case).
bool IsProtected(const QString& text);

} // namespace mero
