/*
 * Turns a text into a stored string by laying out its UTF-16 code units as little-endian bytes,
 * sealing them with SealSecret and writing the sealed bytes as upper-case hexadecimal behind the
 * "dpapi:" prefix. UnprotectText undoes each step in reverse order and gives an empty text at the
 * first one that fails. The plain byte buffers are overwritten with zeros once they have been
 * used.
 */
#include "net/modSecure.h"

#include "platform/SecretStore.h"

namespace mero {

namespace {

const QString kPrefix = QStringLiteral("dpapi:");

// Two hexadecimal digits per byte, either letter case; anything else is not a protected value.
bool DecodeHex(QStringView hex, QByteArray& out) {
    out.clear();
    // An odd count or fewer than two digits fails, so "dpapi:" with nothing after it, or with
    // "ABC", is not a protected value.
    if (hex.size() < 2 || hex.size() % 2 != 0) return false;
    auto digit = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') return u - u'0';
        if (u >= u'A' && u <= u'F') return u - u'A' + 10;
        if (u >= u'a' && u <= u'f') return u - u'a' + 10;
        return -1;
    };
    // For example "0aFF" gives the two bytes 0x0A and 0xFF.
    out.reserve(hex.size() / 2);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]);
        const int lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            out.clear();
            return false;
        }
        out.append(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

} // namespace

bool IsProtected(const QString& text) {
    return text.startsWith(kPrefix, Qt::CaseSensitive);
}

QString ProtectText(const QString& text) {
    if (text.isEmpty()) return {};
    // The text's UTF-16 code units, little-endian, two bytes each.
    QByteArray plain;
    plain.reserve(text.size() * 2);
    for (const QChar c : text) {
        plain.append(static_cast<char>(c.unicode() & 0xFF));
        plain.append(static_cast<char>(c.unicode() >> 8));
    }
    QByteArray sealed;
    const bool ok = SealSecret(plain, sealed);
    // The plain bytes are cleared whether or not sealing worked, before the early return.
    plain.fill('\0');
    if (!ok) return {};
    return kPrefix + QString::fromLatin1(sealed.toHex().toUpper());
}

QString UnprotectText(const QString& stored) {
    if (!IsProtected(stored)) return {};
    QByteArray sealed;
    if (!DecodeHex(QStringView(stored).mid(kPrefix.size()), sealed)) return {};
    QByteArray plain;
    if (!OpenSecret(sealed, plain) || plain.isEmpty()) return {};
    QString text;
    text.reserve(plain.size() / 2);
    // The loop stops at the last full pair, so an odd trailing byte is dropped: five opened bytes
    // give two characters.
    for (qsizetype i = 0; i + 1 < plain.size(); i += 2)
        text.append(QChar(static_cast<char16_t>(static_cast<unsigned char>(plain[i]) |
                                                (static_cast<unsigned char>(plain[i + 1]) << 8))));
    plain.fill('\0');
    return text;
}

} // namespace mero
