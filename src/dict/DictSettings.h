#pragma once

#include <QString>

namespace mero {

// The few settings the dictionaries and completion read and write, kept behind these calls so
// the rest of the code does not care where the settings store lives.
QString ReadDictSetting(const QString& section, const QString& key, const QString& defaultValue);
void WriteDictSetting(const QString& section, const QString& key, const QString& value);

// "AutoFill" in section "Settings", default 1: completion and surname capitals while typing.
bool AutoFillEnabled();

} // namespace mero
