/*
 * Builds the matcher's two errors; a syntax error carries its 1-based pattern position in both the
 * description and the field, while a step-limit error always has position 0.
 */
#include "net/RegexError.h"

namespace mero {

RegexError::RegexError(Kind kind_, int number_, const QString& description_, int position_)
    : MeroError(number_, description_), kind(kind_), position(position_) {}

RegexError RegexError::Syntax(const QString& what, int position) {
    return RegexError(Kind::Syntax, kSyntaxNumber,
                      what + QStringLiteral(" (znak ") + QString::number(position) + QLatin1Char(')'),
                      position);
}

RegexError RegexError::StepLimit() {
    return RegexError(Kind::StepLimit, kStepLimitNumber,
                      QStringLiteral("Przekroczony limit krokow dopasowania"), 0);
}

} // namespace mero
