#pragma once

#include "net/RegexProgram.h"

#include <QString>
#include <QStringList>

namespace mero {

// Parses and compiles a pattern. Throws RegexError (Syntax) on a faulty pattern.
RegexProgram RegexCompile(const QString& pattern, bool ignoreCase);

// Every match of `pattern` in `text`, searched from left to right, each starting where the last
// one ended (an empty match moves on by one). Gives the number of matches, or -1 when the pattern
// is faulty or the search ran out of steps; then the log gets "Blad wyrazenia regularnego" with
// the pattern and the reason, which also goes to *error when given. `matches` gets one text per
// match: group 1 when the pattern has a capturing group (empty when the group took no part),
// else the whole match; without any match (and on -1) it holds one empty text.
int RegexFindAll(const QString& pattern, const QString& text, bool ignoreCase, QStringList& matches,
                 QString* error = nullptr);

// RegexFindAll without the log line, for a caller that shows the reason itself (the command-line
// tool, which must not leave a log file in whatever folder it was started from).
int RegexFindAllUnlogged(const QString& pattern, const QString& text, bool ignoreCase, QStringList& matches,
                         QString& error);

} // namespace mero
