#pragma once

#include "model/modLog.h"

namespace mero {

// An error of the pattern matcher: a faulty pattern, or a search that ran out of steps. Both
// come from the module "modRegex" and are told apart by their kind (and number).
class RegexError : public MeroError {
public:
    enum class Kind { Syntax, StepLimit };

    // Numbers in the range of the program's own errors, one per kind.
    static constexpr int kSyntaxNumber = -2147221504 + 1001;
    static constexpr int kStepLimitNumber = -2147221504 + 1002;

    // A syntax error: `what` followed by " (znak " + the 1-based position + ")".
    static RegexError Syntax(const QString& what, int position);
    // "Przekroczony limit krokow dopasowania"
    static RegexError StepLimit();

    Kind kind;
    QString source = QStringLiteral("modRegex");
    // The 1-based position in the pattern of a syntax error, else 0.
    int position = 0;

private:
    RegexError(Kind kind, int number, const QString& description, int position);
};

} // namespace mero
