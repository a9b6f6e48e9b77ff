#pragma once

#include <QString>

// mero-tool regex PATTERN FILE: the pattern run over a saved page with the program's own matcher,
// as the portal reader runs it (case-insensitive). Gives the exit code.
int RegexCommand(const QString& pattern, const QString& path);
