/*
 * Builds the version strings from the MERO_VERSION_MAJOR, MINOR and PATCH macros: the packed form,
 * computed once and kept in a static, and the dotted form.
 */
#include "model/AppVersion.h"

namespace mero {

QString MakeAppVer(int major, int minor, int revision) {
    return QString::number(major) + QStringLiteral("%1").arg(minor, 3, 10, QLatin1Char('0')) +
           QStringLiteral("%1").arg(revision, 3, 10, QLatin1Char('0'));
}

QString AppVer() {
    static const QString ver = MakeAppVer(MERO_VERSION_MAJOR, MERO_VERSION_MINOR, MERO_VERSION_PATCH);
    return ver;
}

QString AppVersionDotted() {
    return QStringLiteral("%1.%2.%3").arg(MERO_VERSION_MAJOR).arg(MERO_VERSION_MINOR).arg(MERO_VERSION_PATCH);
}

} // namespace mero
