#pragma once

#include "model/IndexEntry.h"

#include <QString>

namespace mero {

// The folder of the user's prompt files, in the program folder.
inline constexpr const char* kPromptFolder = "Prompty";

// The built-in base text of a field set: the common beginning, CR LF, the set's paragraph.
// "{RODZAJ}" stands in it unreplaced.
QString DefaultPrompt(FieldGroup group);

// A prompt file's text; empty when it is missing, empty or unreadable. A file that starts with
// the UTF-8 byte-order mark is UTF-8 without it; otherwise UTF-8, and Windows-1250 when the
// bytes are no valid UTF-8.
QString ReadPromptFile(const QString& path);

// The base text for a document type (its row in DocTypes) and field set: the file named by the
// type's code in `folder`, else the file of the set's kind, else the built-in text, with every
// "{RODZAJ}" replaced by the type's label. A row outside the list counts as "Pozostałe", the
// type stored when none is chosen.
QString BasePrompt(int typeRow, FieldGroup group, const QString& folder = QString::fromLatin1(kPromptFolder));

// The whole prompt: the base text and the response format the program always appends, for a
// single read of the visible part or for a whole page, with or without region boxes.
QString BuildPrompt(int typeRow, FieldGroup group, bool wholePage, bool regionBoxes,
                    const QString& folder = QString::fromLatin1(kPromptFolder));

} // namespace mero
