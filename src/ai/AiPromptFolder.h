#pragma once

#include <QString>

namespace mero {

// The explanation file that opening the folder writes beside the kind files.
inline constexpr const char* kPromptReadmeName = "_czytaj.txt";

// The text of the explanation file (CR LF lines, no line break at the end).
QString PromptReadmeText();

// Makes the prompt folder and writes, as UTF-8 with a byte-order mark, each kind's built-in
// text and the explanation file where they are missing; existing files are never touched.
// False, with the reason, when the folder or a file could not be made.
bool WritePromptFolder(const QString& folder, QString& error);

// The command behind "Polecenia dla AI...": fills the program folder's "Prompty" as above and
// opens it in the system's file browser; when none opens it, a warning titled `title` names the
// folder. A failure is reported as "modAI.AiOpenPromptFolder".
void AiOpenPromptFolder(const QString& title = QString());

} // namespace mero
