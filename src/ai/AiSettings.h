#pragma once

#include <QString>

namespace mero {

// Section "AI" of the settings store. Read at every use, so a change in the settings dialog
// applies to the next request.
inline constexpr const char* kAiSection = "AI";
inline constexpr const char* kAiKeyName = "KluczGemini"; // the key, protected ("dpapi:...")
inline constexpr const char* kAiModelName = "Model";     // without "models/"
inline constexpr const char* kAiBoxesName = "Obszary";   // "1": ask for and show region boxes
inline constexpr const char* kDefaultAiModel = "gemini-2.5-flash";

// The stored key, unprotected; empty when none is stored or it cannot be opened here.
QString AiKey();
// AI reading is offered only while a key is stored.
bool AiEnabled();
// The stored model, trimmed; "gemini-2.5-flash" when empty.
QString AiModel();
bool AiRegionBoxes();

// Stores the trimmed key protected; an empty text removes the key. False when the key could
// not be protected (nothing is stored then, and the caller tells the user).
bool SaveAiKey(const QString& text);
// Stores the trimmed model without a leading "models/" (in any letter case).
void SaveAiModel(const QString& text);

} // namespace mero
