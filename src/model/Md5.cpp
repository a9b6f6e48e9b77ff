/*
 * Computes MD5 digests with QCryptographicHash, of a byte run or of a whole file, giving
 * lower-case hex or empty text on any failure.
 */
#include "model/Md5.h"

#include <QCryptographicHash>
#include <QFile>

namespace mero {

QString Md5Hex(const char* bytes, qsizetype length) {
    if (length < 0 || (length > 0 && !bytes)) return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(QByteArrayView(bytes, length));
    return QString::fromLatin1(hash.result().toHex());
}

QString FileMd5(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // An empty file gives empty text, not the digest of zero bytes.
    if (f.size() == 0) return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&f)) return {};
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace mero
