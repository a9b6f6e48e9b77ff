/*
 * Replaces each character a file name cannot hold with '-', and checks a unit key's UTF-8 length
 * plus the longest suffix against the limit.
 */
#include "model/SafeFileName.h"

namespace mero {

QString SanitizeFileName(const QString& text) {
    static const QString bad = QStringLiteral("\\/:*?\"<>|");
    QString out = text;
    for (QChar& c : out)
        if (bad.contains(c)) c = QLatin1Char('-');
    return out;
}

bool UnitKeyFitsFileName(const QString& key) {
    return key.toUtf8().size() + kUnitFileNameExtra <= kMaxFileNameBytes;
}

} // namespace mero
