#include "platform/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace mero {

QByteArray ToAnsi(const QString& text) {
    QStringEncoder enc("windows-1250", QStringConverter::Flag::Stateless);
    if (!enc.isValid()) return text.toLatin1();
    QByteArray out = enc.encode(text);
    // The converter marks characters it cannot map with SUB; the platform writes '?'.
    if (enc.hasError()) out.replace('\x1a', '?');
    return out;
}

QString FromAnsi(const QByteArray& bytes) {
    QStringDecoder dec("windows-1250", QStringConverter::Flag::Stateless);
    if (!dec.isValid()) return QString::fromLatin1(bytes);
    return dec.decode(bytes);
}

} // namespace mero
