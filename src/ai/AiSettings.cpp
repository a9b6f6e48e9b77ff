/*
 * Reads and writes the "AI" section of the settings store on every call, with no caching. The key
 * goes through ProtectText when saved and UnprotectText when read, so AiEnabled is false whenever
 * the stored text cannot be unprotected. The model name is normalised when saved and given its
 * default when read.
 */
#include "ai/AiSettings.h"

#include "net/modSecure.h"
#include "platform/SettingsStore.h"

namespace mero {

namespace {

QString Section() {
    return QString::fromLatin1(kAiSection);
}

} // namespace

QString AiKey() {
    return UnprotectText(GetSetting(Section(), QString::fromLatin1(kAiKeyName)));
}

bool AiEnabled() {
    return !AiKey().isEmpty();
}

QString AiModel() {
    const QString model = GetSetting(Section(), QString::fromLatin1(kAiModelName)).trimmed();
    return model.isEmpty() ? QString::fromLatin1(kDefaultAiModel) : model;
}

bool AiRegionBoxes() {
    return GetSettingFlag(Section(), QString::fromLatin1(kAiBoxesName));
}

bool SaveAiKey(const QString& text) {
    const QString key = text.trimmed();
    if (key.isEmpty()) {
        SaveSetting(Section(), QString::fromLatin1(kAiKeyName), QString());
        return true;
    }
    const QString stored = ProtectText(key);
    // An empty result from ProtectText means failure. In that case the previous stored value is
    // left as it was.
    if (stored.isEmpty()) return false;
    SaveSetting(Section(), QString::fromLatin1(kAiKeyName), stored);
    return true;
}

void SaveAiModel(const QString& text) {
    QString model = text.trimmed();
    // Seven characters is the length of "models/". Example: "Models/x" is stored as "x". A text of
    // only white space is stored empty, and AiModel then returns the default.
    if (model.startsWith(QStringLiteral("models/"), Qt::CaseInsensitive)) model = model.mid(7);
    SaveSetting(Section(), QString::fromLatin1(kAiModelName), model);
}

} // namespace mero
