#include "platform/SecretStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStandardPaths>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mero {

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

QString& KeyPathOverride() {
    static QString path;
    return path;
}

// libsodium is loaded when a secret is first sealed or opened, not with the program: most
// starts need none, and loading it cost each of them about 2 ms.
struct Sodium {
    decltype(&::sodium_init) init = nullptr;
    decltype(&::sodium_memzero) memzero = nullptr;
    decltype(&::randombytes_buf) random = nullptr;
    decltype(&::crypto_secretbox_easy) seal = nullptr;
    decltype(&::crypto_secretbox_open_easy) open = nullptr;
    bool ready = false;
};

const Sodium& Lib() {
    static const Sodium sodium = [] {
        Sodium s;
        QLibrary lib(QStringLiteral("sodium"), 23);
        if (!lib.load()) return s;
        s.init = reinterpret_cast<decltype(s.init)>(lib.resolve("sodium_init"));
        s.memzero = reinterpret_cast<decltype(s.memzero)>(lib.resolve("sodium_memzero"));
        s.random = reinterpret_cast<decltype(s.random)>(lib.resolve("randombytes_buf"));
        s.seal = reinterpret_cast<decltype(s.seal)>(lib.resolve("crypto_secretbox_easy"));
        s.open = reinterpret_cast<decltype(s.open)>(lib.resolve("crypto_secretbox_open_easy"));
        s.ready = s.init && s.memzero && s.random && s.seal && s.open && s.init() >= 0;
        return s;
    }();
    return sodium;
}

bool SodiumReady() {
    return Lib().ready;
}

// Wipes the key from memory however the caller leaves.
struct KeyGuard {
    Key key{};
    ~KeyGuard() {
        if (Lib().ready) {
            Lib().memzero(key.data(), key.size());
        } else {
            // No key was read without the library; the wipe is done by hand all the same.
            volatile unsigned char* p = key.data();
            for (size_t i = 0; i < key.size(); ++i)
                p[i] = 0;
        }
    }
};

bool WriteFully(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

enum class ReadResult { Ok, Missing, Unusable };

// Reads the key. A key file that others may read is narrowed to the user before use; one of
// the wrong size or not a plain file of this user is unusable.
ReadResult ReadKey(const QByteArray& path, Key& key) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Unusable;
    struct stat st {};
    ReadResult result = ReadResult::Unusable;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
        st.st_size == static_cast<off_t>(key.size())) {
        if ((st.st_mode & 077) != 0) ::fchmod(fd, S_IRUSR | S_IWUSR);
        size_t got = 0;
        while (got < key.size()) {
            const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        if (got == key.size()) result = ReadResult::Ok;
    }
    ::close(fd);
    return result;
}

// Writes a fresh random key under a temporary name (mode 0600 from the start) and puts it in
// place: beside no existing file when `replace` is false, so two programs starting at once
// agree on one key; over a damaged one when it is true.
bool CreateKey(const QByteArray& path, bool replace) {
    QByteArray tmpl = path + ".XXXXXX";
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) return false;
    KeyGuard fresh;
    Lib().random(fresh.key.data(), fresh.key.size());
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && WriteFully(fd, fresh.key.data(), fresh.key.size()) &&
              ::fsync(fd) == 0;
    ::close(fd);
    if (ok) {
        if (replace) {
            ok = ::rename(tmpl.constData(), path.constData()) == 0;
        } else {
            // link() never replaces: when another program made the key meanwhile, its key wins.
            ok = ::link(tmpl.constData(), path.constData()) == 0 || errno == EEXIST;
        }
    }
    ::unlink(tmpl.constData());
    return ok;
}

bool LoadKey(Key& key) {
    if (!SodiumReady()) return false;
    const QString filePath = SecretKeyFilePath();
    if (filePath.isEmpty()) return false;
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    const QByteArray path = QFile::encodeName(filePath);
    switch (ReadKey(path, key)) {
    case ReadResult::Ok:
        return true;
    case ReadResult::Missing:
        if (!CreateKey(path, false)) return false;
        break;
    case ReadResult::Unusable: {
        // A damaged key opens nothing any more; a new one at least lets the user store again.
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
            return false;
        if (!CreateKey(path, true)) return false;
        break;
    }
    }
    return ReadKey(path, key) == ReadResult::Ok;
}

} // namespace

QString SecretKeyFilePath() {
    if (!KeyPathOverride().isEmpty()) return KeyPathOverride();
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (dir.isEmpty()) return {};
    return dir + QStringLiteral("/klucz-hasel.bin");
}

void SetSecretKeyFilePath(const QString& path) {
    KeyPathOverride() = path;
}

bool SealSecret(const QByteArray& plain, QByteArray& sealed) {
    sealed.clear();
    KeyGuard k;
    if (!LoadKey(k.key)) return false;
    QByteArray out(
        static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    Lib().random(nonce, crypto_secretbox_NONCEBYTES);
    if (Lib().seal(nonce + crypto_secretbox_NONCEBYTES,
                              reinterpret_cast<const unsigned char*>(plain.constData()),
                              static_cast<unsigned long long>(plain.size()), nonce, k.key.data()) != 0)
        return false;
    sealed = out;
    return true;
}

bool OpenSecret(const QByteArray& sealed, QByteArray& plain) {
    plain.clear();
    const auto minimum = static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    if (sealed.size() < minimum) return false;
    KeyGuard k;
    if (!LoadKey(k.key)) return false;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray out(sealed.size() - minimum, '\0');
    if (Lib().open(
            reinterpret_cast<unsigned char*>(out.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(sealed.size() - crypto_secretbox_NONCEBYTES), nonce,
            k.key.data()) != 0)
        return false;
    plain = out;
    return true;
}

} // namespace mero
