#include "platform/SecretStore.h"

#include <windows.h>

#include <dpapi.h>
#include <wincrypt.h>

namespace mero {

// The Data Protection API of the current user: the system keeps the key, and what one user
// protects on one machine only that user there can unprotect.

bool SealSecret(const QByteArray& plain, QByteArray& sealed) {
    sealed.clear();
    DATA_BLOB in{static_cast<DWORD>(plain.size()),
                 reinterpret_cast<BYTE*>(const_cast<char*>(plain.constData()))};
    DATA_BLOB out{0, nullptr};
    if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return false;
    sealed = QByteArray(reinterpret_cast<const char*>(out.pbData), static_cast<qsizetype>(out.cbData));
    LocalFree(out.pbData);
    return true;
}

bool OpenSecret(const QByteArray& sealed, QByteArray& plain) {
    plain.clear();
    if (sealed.isEmpty()) return false;
    DATA_BLOB in{static_cast<DWORD>(sealed.size()),
                 reinterpret_cast<BYTE*>(const_cast<char*>(sealed.constData()))};
    DATA_BLOB out{0, nullptr};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return false;
    if (out.pbData != nullptr) {
        plain = QByteArray(reinterpret_cast<const char*>(out.pbData), static_cast<qsizetype>(out.cbData));
        SecureZeroMemory(out.pbData, out.cbData);
        LocalFree(out.pbData);
    }
    return true;
}

QString SecretKeyFilePath() {
    return {};
}

void SetSecretKeyFilePath(const QString&) {}

} // namespace mero
