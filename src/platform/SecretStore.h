#pragma once

#include <QByteArray>
#include <QString>

namespace mero {

// Per-user protection of small secrets (the remembered password, the Gemini key). What one
// user seals on one machine only that user on that machine can open again; nothing here is
// ever logged. Windows keeps the key itself; Linux keeps a random key in a file that only the
// user can read, in the user's configuration folder, made on first use.

// Seals the bytes. False when the platform's protection is unavailable.
bool SealSecret(const QByteArray& plain, QByteArray& sealed);
// Opens sealed bytes. False for bytes sealed by another user or machine, or damaged.
bool OpenSecret(const QByteArray& sealed, QByteArray& plain);

// The key file's path on systems where the program keeps the key itself (empty elsewhere).
QString SecretKeyFilePath();
// Points the key file elsewhere (tests; an empty path restores the default). No effect where
// the system keeps the key.
void SetSecretKeyFilePath(const QString& path);

} // namespace mero
