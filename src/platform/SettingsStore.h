#pragma once

#include <QString>

namespace mero {

// The per-user settings store: organisation and application "MERO", values kept as text under
// a section and a key. Reading a value that was never written gives the key's default.

// The default of a key; empty for keys without one. Every key of section "JednostkiJezyk"
// (one per unit key) defaults to "?".
// Where the settings are kept, as the user would look for it (a file, or a registry key).
QString SettingsLocation();
QString SettingDefault(const QString& section, const QString& key);

QString GetSetting(const QString& section, const QString& key);
// The stored text, or `fallback` when the key was never written.
QString GetSetting(const QString& section, const QString& key, const QString& fallback);
void SaveSetting(const QString& section, const QString& key, const QString& value);
bool HasSetting(const QString& section, const QString& key);
void DeleteSetting(const QString& section, const QString& key);

// Numbers are read leniently: the leading numeric part of the text (blanks, a sign, digits,
// a decimal point and more digits), anything after it ignored; no number at all gives 0.
double ParseLeadingNumber(const QString& text);
// The same, cut to its whole part (toward zero) and held within the range of int.
int ParseLeadingInt(const QString& text);

int GetSettingInt(const QString& section, const QString& key);
void SaveSettingInt(const QString& section, const QString& key, int value);
// Flags are "1"/"0" in the store; any non-zero number reads as true.
bool GetSettingFlag(const QString& section, const QString& key);
void SaveSettingFlag(const QString& section, const QString& key, bool value);

// The "Widok" group as the main window uses it, out-of-range values already replaced.
struct ViewSettings {
    int placement = 0;     // "Formularz": 0 bottom, 1 top, 2 left, 3 right, 4 own window
    int lastDocked = 0;    // "OstatnieMiejsce": 0..3
    bool vertical = false; // "Pionowy": true only for "1"
    double sizeFactor = 1; // "Wielkosc" / 100, 1 to 2
    int windowX = -1;      // "OknoXpx"
    int windowY = -1;      // "OknoYpx"
};
ViewSettings ReadViewSettings();

// The start-up values of the "Settings" and "User" sections.
struct UserSettings {
    bool autoFill = true;   // "Settings"/"AutoFill"
    bool rememUser = true;  // "Settings"/"RememUser"
    QString userName;       // "User"/"UserSet"
    QString storedPassword; // "User"/"PassSet", as stored (protected form)
};
UserSettings ReadUserSettings();

} // namespace mero
