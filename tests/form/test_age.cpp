/*
 * Checks GetAgeSecs, which turns a typed age and its unit into a text of whole seconds, and
 * AgeFromSecs, which turns that text back into a shown number in the user's locale and may choose
 * or change the unit. Warnings are caught by a RecordingNotifier. The tables also pin down
 * rounding, decimal separators, and the helpers RoundHalfEven and WholeNumber.
 */
#include "RecordingNotifier.h"
#include "form/modAge.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace mero;
using mero::test::RecordingNotifier;

namespace {

// The user's number format decides the decimal separator of a shown age.
class LocaleScope {
public:
    // The previous locale is restored on destruction, so one case cannot leave the next one in
    // another locale.
    explicit LocaleScope(QLocale::Language language) : previous_(QLocale()) {
        QLocale::setDefault(QLocale(language));
    }
    ~LocaleScope() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

// unit is passed as given, including values outside 0 to 6; year is the year the age is counted
// back from when unit is 6.
struct ToSecsCase {
    const char* text;
    int unit;
    int year;
    const char* stored;
    const char* warning; // the message shown, or nullptr
};

class GetAgeSecsTable : public ::testing::TestWithParam<ToSecsCase> {};

TEST_P(GetAgeSecsTable, StoresWholeSecondsAndWarnsOnBadInput) {
    const ToSecsCase& c = GetParam();
    RecordingNotifier notifier;
    EXPECT_EQ(GetAgeSecs(QString::fromUtf8(c.text), c.unit, c.year), QString::fromUtf8(c.stored));
    if (c.warning) {
        ASSERT_EQ(notifier.calls.size(), 1);
        EXPECT_EQ(notifier.calls[0].text, QString::fromUtf8(c.warning));
    } else {
        EXPECT_TRUE(notifier.calls.isEmpty());
    }
}

// The table implies the unit sizes. 1.5 in unit 0 gives 47336400 = 1.5 × 31557600 (365.25 days);
// unit 1 is 30 days, 2 a week, 3 a day, 4 an hour and 5 a minute. Unit 6 takes a year of birth:
// 1850 − 1820 = 30 years, or 946728000.
INSTANTIATE_TEST_SUITE_P(
    Ages, GetAgeSecsTable,
    ::testing::Values(
        ToSecsCase{"1,5", 0, 0, "47336400", nullptr}, ToSecsCase{"1.5", 0, 0, "47336400", nullptr},
        ToSecsCase{" 2 lata", 0, 0, "63115200", nullptr}, ToSecsCase{"3", 1, 0, "7776000", nullptr},
        ToSecsCase{"2", 2, 0, "1209600", nullptr}, ToSecsCase{"1,5", 3, 0, "129600", nullptr},
        ToSecsCase{"10", 4, 0, "36000", nullptr}, ToSecsCase{"1,5", 5, 0, "90", nullptr},
        // an exact half second goes to the even whole number
        ToSecsCase{"0,025", 5, 0, "2", nullptr}, ToSecsCase{"0,075", 5, 0, "4", nullptr},
        ToSecsCase{"0,0416", 5, 0, "2", nullptr},
        // any text counts: without a leading number it is 0
        ToSecsCase{"", 0, 1850, "", nullptr}, ToSecsCase{"abc", 0, 0, "0", nullptr},
        ToSecsCase{"5", -1, 1850, "", nullptr}, ToSecsCase{"5", 7, 1850, "", nullptr},
        // the year of birth
        ToSecsCase{"1820", 6, 1850, "946728000", nullptr}, ToSecsCase{"1860", 6, 1850, "-315576000", nullptr},
        ToSecsCase{"1820", 6, 0, "", "Podano nieprawidłowy rok!"},
        ToSecsCase{"1820", 6, -3, "", "Podano nieprawidłowy rok!"}, ToSecsCase{"", 6, 0, "", nullptr},
        ToSecsCase{"99999999999999999999", 0, 0, "", "Overflow\r\nBłąd przeliczania wieku\r\n3"}));

// The warning's title is checked separately from its text.
TEST(GetAgeSecs, YearWarningHasItsTitle) {
    RecordingNotifier notifier;
    GetAgeSecs(QStringLiteral("1820"), 6, 0);
    ASSERT_EQ(notifier.calls.size(), 1);
    EXPECT_EQ(notifier.calls[0].title, QStringLiteral("Błąd"));
}

// secs is the stored text going in; unitAfter is the unit AgeFromSecs leaves in its by-reference
// argument.
struct FromSecsCase {
    const char* secs;
    int unit;
    const char* year;
    const char* shownPolish;
    const char* shownEnglish;
    int unitAfter;
};

class AgeFromSecsTable : public ::testing::TestWithParam<FromSecsCase> {};

TEST_P(AgeFromSecsTable, ShowsInTheUsersNumberFormat) {
    const FromSecsCase& c = GetParam();
    RecordingNotifier notifier;
    // Each case runs in both locales; only the decimal separator is expected to differ.
    for (const bool polish : {true, false}) {
        LocaleScope locale(polish ? QLocale::Polish : QLocale::English);
        // A fresh copy is made for each locale, because AgeFromSecs may change the unit it is
        // given.
        qint16 unit = qint16(c.unit);
        const QString shown = AgeFromSecs(QString::fromUtf8(c.secs), unit, QString::fromUtf8(c.year));
        EXPECT_EQ(shown, QString::fromUtf8(polish ? c.shownPolish : c.shownEnglish))
            << c.secs << " unit " << c.unit << (polish ? " pl" : " en");
        EXPECT_EQ(unit, c.unitAfter) << c.secs << " unit " << c.unit;
    }
    EXPECT_TRUE(notifier.calls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Ages, AgeFromSecsTable,
    ::testing::Values(
        FromSecsCase{"47336400", 0, "1850", "1,5", "1.5", 0}, FromSecsCase{"7776000", 1, "", "3", "3", 1},
        FromSecsCase{"129600", 3, "", "1,5", "1.5", 3}, FromSecsCase{"3600", 5, "", "60", "60", 5},
        // year of birth
        FromSecsCase{"946728000", 6, "1850", "1820", "1820", 6},
        FromSecsCase{"962506800", 6, "1850", "1819,5", "1819.5", 6},
        FromSecsCase{"946728000", 6, "", "", "", 0}, FromSecsCase{"63115200000", 6, "1850", "", "", 0},
        // nothing chosen: the largest unit that fits
        FromSecsCase{"45", -1, "", "0", "0", 5}, FromSecsCase{"90", -1, "", "1,5", "1.5", 5},
        FromSecsCase{"7776000", -1, "", "3", "3", 1}, FromSecsCase{"1209600", -1, "", "2", "2", 2},
        FromSecsCase{"172800", -1, "", "2", "2", 3}, FromSecsCase{"5400", -1, "", "1,5", "1.5", 4},
        FromSecsCase{"47336400", -1, "", "1,5", "1.5", 0}, FromSecsCase{"", -1, "", "", "", 0},
        FromSecsCase{"-315576000", -1, "", "", "", 0},
        // a runaway value is divided by a year until it is sensible; "lat" becomes "not chosen"
        FromSecsCase{"5000000000000", 0, "", "1,83", "1.83", 3},
        FromSecsCase{"5000000000000", 3, "", "1,83", "1.83", 3},
        // rounding to two decimals, an exact half to the even digit
        FromSecsCase{"67,5", 5, "", "1,12", "1.12", 5}, FromSecsCase{"68.1", 5, "", "1,14", "1.14", 5},
        FromSecsCase{"67.8", 5, "", "1,13", "1.13", 5}, FromSecsCase{"100", 5, "", "1,67", "1.67", 5},
        // large ages keep no group separator
        FromSecsCase{"31557600000", 0, "", "1000", "1000", 0},
        // an empty age stays empty in its unit
        FromSecsCase{"", 0, "1850", "", "", 0}, FromSecsCase{"", 6, "1850", "", "", 6},
        FromSecsCase{"12", 9, "", "", "", 0}));

// One followed by 400 zeros is larger than the largest double, so no division by years can bring
// it down. The call has to end with one overflow warning and an empty result.
TEST(AgeFromSecs, ValueBeyondAnyNumberIsReportedNotLoopedOn) {
    RecordingNotifier notifier;
    qint16 unit = 0;
    const QString secs = QStringLiteral("1") + QString(400, QLatin1Char('0'));
    EXPECT_EQ(AgeFromSecs(secs, unit, QStringLiteral("1850")), QString());
    EXPECT_EQ(unit, 0);
    ASSERT_EQ(notifier.calls.size(), 1);
    EXPECT_EQ(notifier.calls[0].text, QStringLiteral("Overflow\r\nBłąd obliczania wieku\r\n1"));
}

// For units 0 to 5, storing and showing again must return the typed text, so the rounding in each
// direction has to cancel out.
TEST(AgeConversion, TypedAgeComesBackAsTyped) {
    LocaleScope locale(QLocale::Polish);
    for (int unit = 0; unit <= 5; ++unit) {
        for (const char* typed : {"1", "1,5", "2,25", "17", "0,5"}) {
            qint16 u = qint16(unit);
            EXPECT_EQ(
                AgeFromSecs(GetAgeSecs(QString::fromUtf8(typed), unit, 1850), u, QStringLiteral("1850")),
                QString::fromUtf8(typed))
                << "unit " << unit;
            EXPECT_EQ(u, unit);
        }
    }
}

// 2.675 and 2.665 are not exact in binary, yet they go to 2.68 and 2.66 as decimal halves would;
// −2.5 goes to −2, the even digit, not away from zero.
TEST(RoundHalfEven, DecimalHalvesGoToTheEvenDigit) {
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {{0.5, 0, 0},      {1.5, 0, 2},       {2.5, 0, 2},      {-2.5, 0, -2},    {1.125, 2, 1.12},
                 {1.135, 2, 1.14}, {1.8337, 2, 1.83}, {2.675, 2, 2.68}, {2.665, 2, 2.66}, {1.004, 2, 1.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundHalfEven(c.value, c.decimals), c.expected) << c.value;
}

TEST(WholeNumber, YearTexts) {
    EXPECT_EQ(WholeNumber(QStringLiteral("1850")), 1850);
    EXPECT_EQ(WholeNumber(QStringLiteral(" 1850 ")), 1850);
    EXPECT_EQ(WholeNumber(QStringLiteral("185a")), 0);
    EXPECT_EQ(WholeNumber(QString()), 0);
    // Eleven digits are beyond int, and such a text reads as 0.
    EXPECT_EQ(WholeNumber(QStringLiteral("99999999999")), 0);
}

} // namespace
