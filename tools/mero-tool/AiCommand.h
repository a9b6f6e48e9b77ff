#pragma once

#include <QStringList>

// `mero-tool ai prompt|schema CODE ...`: the prompt or the response schema the program sends to
// Gemini for a document type. `args` are the words after "ai"; gives the exit code.
int AiCommand(const QStringList& args);

// The usage lines of the ai commands.
extern const char* const kAiUsage;
