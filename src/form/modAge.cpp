/*
 * Converts ages between the form's number-and-unit entry and stored text holding whole seconds.
 * GetAgeSecs multiplies the typed number by the unit's seconds. For unit 6 it treats the number as
 * a year of birth and uses the record's year minus it. AgeFromSecs reads the seconds back, shrinks
 * runaway values, picks a unit when the entry has none (-1) and formats the result in the user's
 * locale. Both parse with LeadingNumber and round with RoundHalfEven. On failure they report
 * through ShowRoutineError, passing a step number that tells how far the conversion got, and
 * return an empty string.
 */
#include "form/modAge.h"

#include "model/Notifier.h"
#include "model/modLog.h"

#include <QLocale>
#include <cmath>

namespace mero {

namespace {

// Stored seconds at or above this are divided by kSecondsPerYear until they fall below it.
constexpr double kRunawayLimit = 1e12;
// A result that does not fit the 64-bit whole number the entry's text stands for.
constexpr double kLargestWhole = 9.2e18;

QString FormatShown(double value) {
    QLocale loc;
    // A group separator would cut LeadingNumber's reading short: with English grouping, "1,234.5"
    // reads back as 1.234.
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    QString s = loc.toString(RoundHalfEven(value, 2), 'f', 2);
    const QString point = loc.decimalPoint();
    // Zeros are trimmed only after a decimal point, so 2.50 shows as 2.5, 3.00 as 3, and 100 keeps
    // its zeros.
    if (s.contains(point)) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(point)) s.chop(point.size());
    }
    // A tiny negative value rounds to "-0.00", which trims to "-0" and is shown as 0.
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

QString WholeText(double value) {
    // Rounding happens before the cast, so 2.5 stores as 2 and 3.5 as 4. GetAgeSecs rejects
    // magnitudes at or above kLargestWhole before calling this.
    return QString::number(qint64(RoundHalfEven(value)));
}

} // namespace

double AgeUnitFactor(int unit) {
    // Indexed by unit: years of 365.25 days, 30-day months, weeks, days, hours, minutes.
    static const double factors[] = {kSecondsPerYear, 2592000.0, 604800.0, 86400.0, 3600.0, 60.0};
    return unit >= 0 && unit <= 5 ? factors[unit] : 0.0;
}

double LeadingNumber(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    int end = 0;
    bool point = false;
    // A stored age may be negative (a year of birth after the record's year).
    if (end < t.size() && (t.at(end) == QLatin1Char('-') || t.at(end) == QLatin1Char('+'))) ++end;
    while (end < t.size()) {
        const QChar c = t.at(end);
        // Only ASCII digits are taken, so digits of other scripts end the number.
        if (c.isDigit() && c.unicode() < 128) {
            ++end;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            ++end;
        } else {
            break;
        }
    }
    const QString number = t.left(end);
    bool ok = false;
    // A lone sign or point fails to parse and, holding no digit, gives 0.
    const double v = number.toDouble(&ok);
    if (ok) return v;
    // Digits beyond the range of a double: the caller has to see the overflow, not a zero.
    for (QChar c : number)
        if (c.isDigit()) return number.startsWith(QLatin1Char('-')) ? -HUGE_VAL : HUGE_VAL;
    return 0.0;
}

int WholeNumber(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Non-numbers, infinities and values beyond int range give 0. "1999,6" reads as 1999.6 and
    // rounds to 2000.
    if (!ok || !std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
    return int(RoundHalfEven(v));
}

double RoundHalfEven(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    const double lower = std::floor(scaled);
    const double fraction = scaled - lower;
    // Binary doubles rarely hold a decimal half exactly (1.135 * 100 is 113.49999...), so a
    // fraction this close to one half counts as the half the user wrote.
    const double tolerance = 1e-7 * std::max(1.0, std::fabs(scaled) * 1e-9);
    double rounded;
    if (std::fabs(fraction - 0.5) <= tolerance)
        rounded = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    else
        rounded = fraction < 0.5 ? lower : lower + 1.0;
    return rounded / scale;
}

QString GetAgeSecs(const QString& text, int unit, int year) {
    // step tells how far the conversion got and is reported with any error.
    int step = 1;
    try {
        const double number = LeadingNumber(text);
        step = 2;
        // An empty text stores an empty age rather than "0".
        if (text.isEmpty()) return QString();
        step = 3;
        double secs;
        if (unit >= 0 && unit <= 5) {
            secs = number * AgeUnitFactor(unit);
        } else if (unit == 6) {
            step = 4;
            if (year <= 0) {
                Notify(QStringLiteral("Podano nieprawidłowy rok!"), QStringLiteral("Błąd"),
                       Notifier::Icon::Warning);
                return QString();
            }
            // A record year of 1900 with 1870 typed gives 30 years, which is 946728000 seconds.
            secs = (double(year) - number) * kSecondsPerYear;
        } else {
            return QString();
        }
        // Negative seconds from a birth year after the record's year are kept; only a non-finite
        // or too large magnitude is treated as overflow.
        if (!std::isfinite(secs) || std::fabs(secs) >= kLargestWhole)
            throw MeroError(6, QStringLiteral("Overflow"), step);
        return WholeText(secs);
    } catch (const MeroError& err) {
        ShowRoutineError(QStringLiteral("Błąd przeliczania wieku"), err);
    } catch (const std::exception& ex) {
        ShowRoutineError(QStringLiteral("Błąd przeliczania wieku"),
                         MeroError(5, QString::fromLocal8Bit(ex.what()), step));
    }
    return QString();
}

QString AgeFromSecs(const QString& secs, qint16& unit, const QString& year) {
    int step = 1;
    try {
        double v = LeadingNumber(secs);
        const int y = WholeNumber(year);
        if (!std::isfinite(v)) throw MeroError(6, QStringLiteral("Overflow"), step);
        step = 2;
        bool repaired = false;
        // 3.15576e13 becomes 1000000 after one pass. The result is then rounded, and an entry in
        // years has its unit re-chosen by setting it to -1.
        while (v >= kRunawayLimit) {
            v /= kSecondsPerYear;
            repaired = true;
        }
        if (repaired) {
            v = RoundHalfEven(v);
            if (unit == 0) unit = -1;
        }
        // An empty age stays empty in the unit the entry has; showing it as "0" would store a
        // zero the user never typed.
        if (secs.trimmed().isEmpty() && unit >= 0 && unit <= 6) return QString();
        step = 3;
        if (unit == -1) {
            if (secs.trimmed().isEmpty() || v < 0) {
                unit = 0;
                return QString();
            }
            // The largest unit the value reaches is chosen: 90000 seconds is at least a day but
            // less than a week, giving unit 3 and "1.04".
            if (v >= kSecondsPerYear)
                unit = 0;
            else if (v >= 2592000.0)
                unit = 1;
            else if (v >= 604800.0)
                unit = 2;
            else if (v >= 86400.0)
                unit = 3;
            else if (v >= 3600.0)
                unit = 4;
            else if (v >= 60.0)
                unit = 5;
            else {
                // Anything under a minute is shown as 0 minutes.
                unit = 5;
                return QStringLiteral("0");
            }
        }
        step = 4;
        if (unit >= 0 && unit <= 5) return FormatShown(v / AgeUnitFactor(unit));
        step = 5;
        if (unit == 6 && !year.isEmpty()) {
            // The age is rounded to hundredths of a year first. Only a year at least that large
            // gives a result; otherwise the unit becomes 0 and the box stays empty.
            const double a = RoundHalfEven(v / kSecondsPerYear, 2);
            if (y >= a) return FormatShown(double(y) - a);
        }
        unit = 0;
        return QString();
    } catch (const MeroError& err) {
        ShowRoutineError(QStringLiteral("Błąd obliczania wieku"), err);
    } catch (const std::exception& ex) {
        ShowRoutineError(QStringLiteral("Błąd obliczania wieku"),
                         MeroError(5, QString::fromLocal8Bit(ex.what()), step));
    }
    // After any error the unit is also reset to 0.
    unit = 0;
    return QString();
}

} // namespace mero
