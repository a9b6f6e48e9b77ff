#include "dict/DictSettings.h"

#include <QSettings>

namespace mero {

QString ReadDictSetting(const QString& section, const QString& key, const QString& defaultValue) {
    QSettings s;
    return s.value(section + QLatin1Char('/') + key, defaultValue).toString();
}

void WriteDictSetting(const QString& section, const QString& key, const QString& value) {
    QSettings s;
    s.setValue(section + QLatin1Char('/') + key, value);
}

bool AutoFillEnabled() {
    return ReadDictSetting(QStringLiteral("Settings"), QStringLiteral("AutoFill"), QStringLiteral("1"))
               .trimmed() == QLatin1String("1");
}

} // namespace mero
