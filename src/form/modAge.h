#pragma once

#include <QString>

namespace mero {

// Ages are stored as a whole number of seconds in decimal text; the form shows a number and a
// unit of `AgeUnits`. Unit 6 ("rok. ur.") means the box holds the year of birth.

inline constexpr double kSecondsPerYear = 31557600.0; // 365.25 days

// Seconds in one unit 0..5 ("lat" ... "minut"); 0 for any other unit.
double AgeUnitFactor(int unit);

// The leading number of a text after trimming and reading every "," as ".": an optional sign,
// digits and an optional decimal point; 0 when the text does not start with a number.
double LeadingNumber(const QString& text);

// The whole-number value of a year text, 0 when the text is not a number.
int WholeNumber(const QString& text);

// Rounds to `decimals` places; an exact half (as the user would write it in decimal) goes to
// the even digit.
double RoundHalfEven(double value, int decimals = 0);

// Typed age to stored text. Unit 6 needs the record's year; without one it warns
// "Podano nieprawidłowy rok!" and gives "". A failure is shown and gives "".
QString GetAgeSecs(const QString& text, int unit, int year);

// Stored text to shown age in the user's number format. `unit` is the entry's age type, which
// the conversion may change (a repaired runaway value or an age shown in another unit).
QString AgeFromSecs(const QString& secs, qint16& unit, const QString& year);

} // namespace mero
