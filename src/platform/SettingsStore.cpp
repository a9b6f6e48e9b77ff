#include "platform/SettingsStore.h"

#include "platform/SettingsFile.h"

#include <QDir>
#include <QSettings>
#include <cmath>
#include <limits>
#include <memory>

namespace mero {
namespace {

struct DefaultValue {
    const char* section;
    const char* key;
    const char* value;
};

// Keys whose default is not empty; every other key of the table defaults to "".
constexpr DefaultValue kDefaults[] = {
    {"Settings", "AutoFill", "1"},     {"Settings", "RememUser", "1"},      {"Widok", "Formularz", "0"},
    {"Widok", "OstatnieMiejsce", "0"}, {"Widok", "Pionowy", "0"},           {"Widok", "Wielkosc", "100"},
    {"Widok", "OknoXpx", "-1"},        {"Widok", "OknoYpx", "-1"},          {"Obraz", "Jasnosc", "0"},
    {"Obraz", "Kontrast", "0"},        {"Obraz", "Wyostrzanie", "0"},       {"Obraz", "Auto", "0"},
    {"Obraz", "Wlaczone", "1"},        {"AI", "Model", "gemini-2.5-flash"}, {"AI", "Obszary", "1"},
};

// One store object for the whole run. Short-lived QSettings objects re-read the file whenever
// its size or time stamp differs from what they cached; two writes of the same size within the
// file system's time resolution can then let a later reader see the older value.
std::unique_ptr<QSettings>& StoreSlot() {
    static std::unique_ptr<QSettings> store;
    return store;
}

std::unique_ptr<QSettings> OpenStore(const QString& iniFile) {
    if (iniFile.isEmpty()) return std::make_unique<QSettings>(QStringLiteral("MERO"), QStringLiteral("MERO"));
    return std::make_unique<QSettings>(iniFile, QSettings::IniFormat);
}

QSettings& Store() {
    std::unique_ptr<QSettings>& store = StoreSlot();
    if (!store) store = OpenStore(QString());
    return *store;
}

} // namespace

void UseSettingsFile(const QString& iniFile) {
    std::unique_ptr<QSettings>& store = StoreSlot();
    if (store) store->sync();
    store = OpenStore(iniFile);
}

QString SettingsLocation() {
    return QDir::toNativeSeparators(Store().fileName());
}

namespace {

QString Path(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}

} // namespace

QString SettingDefault(const QString& section, const QString& key) {
    if (section == QLatin1String("JednostkiJezyk")) return QStringLiteral("?");
    for (const DefaultValue& d : kDefaults)
        if (section == QLatin1String(d.section) && key == QLatin1String(d.key))
            return QString::fromUtf8(d.value);
    return QString();
}

QString GetSetting(const QString& section, const QString& key) {
    return GetSetting(section, key, SettingDefault(section, key));
}

QString GetSetting(const QString& section, const QString& key, const QString& fallback) {
    const QVariant v = Store().value(Path(section, key));
    return v.isValid() ? v.toString() : fallback;
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    QSettings& store = Store();
    // A value the file holds already (another run may have changed it since: sync reads it
    // again then) is not written again: that would only rewrite the file and wait for the disk,
    // as the start-up did for every view setting.
    store.sync();
    const QVariant stored = store.value(Path(section, key));
    if (stored.typeId() == QMetaType::QString && stored.toString() == value) return;
    store.setValue(Path(section, key), value);
    // Written at once, so a crash later in the run does not lose it.
    store.sync();
}

bool HasSetting(const QString& section, const QString& key) {
    return Store().contains(Path(section, key));
}

void DeleteSetting(const QString& section, const QString& key) {
    Store().remove(Path(section, key));
    Store().sync();
}

double ParseLeadingNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
    bool digits = false;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
        ++i, digits = true;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
            ++i, digits = true;
    }
    if (!digits) return 0;
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

int ParseLeadingInt(const QString& text) {
    const double v = std::trunc(ParseLeadingNumber(text));
    if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(v);
}

int GetSettingInt(const QString& section, const QString& key) {
    return ParseLeadingInt(GetSetting(section, key));
}

void SaveSettingInt(const QString& section, const QString& key, int value) {
    SaveSetting(section, key, QString::number(value));
}

bool GetSettingFlag(const QString& section, const QString& key) {
    return GetSettingInt(section, key) != 0;
}

void SaveSettingFlag(const QString& section, const QString& key, bool value) {
    SaveSetting(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

ViewSettings ReadViewSettings() {
    const QString w = QStringLiteral("Widok");
    ViewSettings v;
    v.placement = GetSettingInt(w, QStringLiteral("Formularz"));
    if (v.placement < 0 || v.placement > 4) v.placement = 0;
    v.lastDocked = GetSettingInt(w, QStringLiteral("OstatnieMiejsce"));
    if (v.lastDocked < 0 || v.lastDocked > 3) v.lastDocked = 0;
    v.vertical = GetSetting(w, QStringLiteral("Pionowy")) == QLatin1String("1");
    v.sizeFactor = ParseLeadingNumber(GetSetting(w, QStringLiteral("Wielkosc"))) / 100.0;
    if (v.sizeFactor < 1 || v.sizeFactor > 2) v.sizeFactor = 1;
    v.windowX = GetSettingInt(w, QStringLiteral("OknoXpx"));
    v.windowY = GetSettingInt(w, QStringLiteral("OknoYpx"));
    return v;
}

UserSettings ReadUserSettings() {
    UserSettings u;
    u.autoFill = GetSettingFlag(QStringLiteral("Settings"), QStringLiteral("AutoFill"));
    u.rememUser = GetSettingFlag(QStringLiteral("Settings"), QStringLiteral("RememUser"));
    u.userName = GetSetting(QStringLiteral("User"), QStringLiteral("UserSet"));
    u.storedPassword = GetSetting(QStringLiteral("User"), QStringLiteral("PassSet"));
    return u;
}

} // namespace mero
