#pragma once

#include <QByteArray>
#include <QString>

namespace mero {

// MD5 (RFC 1321) of the first `length` bytes as 32 lower-case hexadecimal digits; empty when
// the hash cannot be computed (a negative length, or more than the data holds).
QString Md5Hex(const char* bytes, qsizetype length);
inline QString Md5Hex(const QByteArray& bytes) {
    return Md5Hex(bytes.constData(), bytes.size());
}

// Md5Hex of a whole file, read in pieces; empty for an empty or unreadable file.
QString FileMd5(const QString& path);

} // namespace mero
