/*
 * Forwards the dictionaries' setting reads and writes to the platform settings store, and reads
 * AutoFill as a flag of section "Settings".
 */
#include "dict/DictSettings.h"

#include "platform/SettingsStore.h"

namespace mero {

QString ReadDictSetting(const QString& section, const QString& key, const QString& defaultValue) {
    return GetSetting(section, key, defaultValue);
}

void WriteDictSetting(const QString& section, const QString& key, const QString& value) {
    SaveSetting(section, key, value);
}

bool AutoFillEnabled() {
    return GetSettingFlag(QStringLiteral("Settings"), QStringLiteral("AutoFill"));
}

} // namespace mero
