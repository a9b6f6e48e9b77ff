// Turning a Gemini answer into values: cleaning, members as text, age units, region boxes
// through the crop and the view's rotation, the uncertain list. Runs under C.UTF-8 and
// pl_PL.UTF-8 (numbers in answers and box texts are read and written with ".").
#include "ai/AiAnswer.h"
#include "ai/AiBoxGeometry.h"
#include "model/IndexEntry.h"

#include <clocale>
#include <gtest/gtest.h>

using namespace mero;

namespace {

// Parses the literal as UTF-8 JSON, so the Polish letters in the cases reach the code under test
// intact; every answer in this file is built here.
JsonValue Answer(const char* json) {
    return ParseJson(QString::fromUtf8(json));
}

} // namespace

// Whitespace runs of spaces, tabs, CR and LF collapse to one space and the ends are trimmed. A
// value that equals one of the placeholder words, in any case and after trimming (" BRAK "),
// becomes empty. A longer text that holds such a word ("brak danych") or a doubled dash stays as
// it is.
TEST(AiAnswer, CleaningValues) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Jan", "Jan"},
        {"  Jan \r\n  Józef  ", "Jan Józef"},
        {"Jan\nJózef", "Jan Józef"},
        {"Jan\rJózef\tMaria", "Jan Józef Maria"},
        {"a     b", "a b"},
        {"Nieznany", ""},
        {"brak", ""},
        {" BRAK ", ""},
        {"?", ""},
        {"-", ""},
        {"nieznane", ""},
        {"Nieznana", ""},
        {"NIECZYTELNE", ""},
        {"null", ""},
        {"N/A", ""},
        {"brak danych", "brak danych"},
        {"--", "--"},
        {"Wólka\r\n\r\nŁęczna", "Wólka Łęczna"},
        {"", ""},
    };
    // Streaming the input after the check names the failing case in the report.
    for (const auto& c : cases)
        EXPECT_EQ(CleanAiValue(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Scalars come back as text, and true becomes "True". Null, objects, arrays, an empty string and
// an absent key all give an empty text, so a caller never sees JSON syntax as a value.
TEST(AiAnswer, MembersAsText) {
    const JsonValue a = Answer(R"({"s":"Jan","n":1887,"f":2.5,"neg":-3,"t":true,"z":null,"o":{"a":1},)"
                               R"("l":[1],"e":""})");
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"s", "Jan"}, {"n", "1887"}, {"f", "2.5"}, {"neg", "-3"}, {"t", "True"},
        {"z", ""},    {"o", ""},     {"l", ""},    {"e", ""},     {"missing", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetAiText(a, QString::fromUtf8(c.key)), QString::fromUtf8(c.text)) << c.key;
    // An answer that is not an object gives an empty text for any key, even a key that reads as an
    // index or equals the answer's own string.
    EXPECT_EQ(GetAiText(Answer("[1,2]"), QStringLiteral("0")), QString());
    EXPECT_EQ(GetAiText(Answer("\"x\""), QStringLiteral("x")), QString());
}

// The code indexes the list from AgeUnits(), and empty or unknown units fall back to 0. The cases
// show the start of the text decides: "dzie" is enough for days and trailing spaces do no harm,
// but a leading space (" dni") stops the match and gives 0.
TEST(AiAnswer, AgeUnits) {
    const struct {
        const char* unit;
        int code;
    } cases[] = {
        {"lat", 0},      {"lata", 0},        {"", 0},      {"wieków", 0},        {"miesięcy", 1},
        {"miesiąc", 1},  {"tygodni", 2},     {"tyg.", 2},  {"dni", 3},           {"dzień", 3},
        {"dzie", 3},     {"godzin", 4},      {"minut", 5}, {"rok urodzenia", 6}, {"urodzony", 6},
        {"rok. ur.", 6}, {"miesięcy ur", 6}, {"dni  ", 3}, {" dni", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AgeUnitCode(QString::fromUtf8(c.unit)), c.code) << c.unit;
    // Code 6 maps back to the list's own spelling "rok. ur.", and an unknown unit lands on the
    // entry at 0, "lat".
    EXPECT_EQ(AgeUnits().at(AgeUnitCode(QStringLiteral("rok urodzenia"))), QStringLiteral("rok. ur."));
    EXPECT_EQ(AgeUnits().at(AgeUnitCode(QStringLiteral("kwartałów"))), QStringLiteral("lat"));
}

// The member is [ymin, xmin, ymax, xmax] on 0..1000, and the stored text is "top left bottom
// right" on 0..10000, each value times ten with swapped ends put in order: [100, 200, 50, 400]
// gives 500 2000 1000 4000. Values up to 1001 pass, while 1002 or a negative is refused, and so is
// a side under 2 units. Items must be four numbers or numeric strings, and fractions round, so
// 234.56 becomes 2346.
TEST(AiAnswer, BoxesOnTheWholeUnrotatedImage) {
    const AiCrop whole;
    const struct {
        const char* member;
        const char* box;
    } cases[] = {
        {"[100, 200, 50, 400]", "500 2000 1000 4000"},
        {"[0, 0, 1000, 1000]", "0 0 10000 10000"},
        {"[400, 300, 100, 200]", "1000 2000 4000 3000"},
        {"[0, 0, 1001, 1001]", "0 0 10010 10010"},
        {"[0, 0, 1002, 500]", ""}, // beyond 1.001
        {"[0, 0, 500, 1002]", ""},
        {"[-1, 0, 500, 500]", ""}, // before the edge
        {"[0, -1, 500, 500]", ""},
        {"[100, 100, 101, 500]", ""}, // 0.001 high
        {"[100, 100, 500, 101.9]", ""},
        {"[0, 0, 2, 2]", "0 0 20 20"}, // exactly 0.002
        {"[1, 2, 3]", ""},
        {"[1, 2, 3, 4, 5]", ""},
        {"[1, 2, [3], 400]", ""},
        {"[1, 2, {}, 400]", ""},
        {"[1, 2, null, 400]", ""},
        {"[\"100\", \"200\", \"50\", \"400\"]", "500 2000 1000 4000"},
        {"[\"1x0\", \"200\", \"50\", \"400\"]", ""},
        {"\"100 200 50 400\"", ""},
        {"{}", ""},
        {"[123.44, 234.56, 345.67, 456.78]", "1234 2346 3457 4568"},
    };
    for (const auto& c : cases) {
        // Each member text is spliced into {"b": ...}, so a case varies only the box value.
        const JsonValue a = Answer((std::string(R"({"b":)") + c.member + "}").c_str());
        EXPECT_EQ(ConvertAiBox(a, QStringLiteral("b"), whole), QString::fromUtf8(c.box)) << c.member;
    }
    // No member at all gives the same empty text as every refused box.
    EXPECT_EQ(ConvertAiBox(Answer("{}"), QStringLiteral("b"), whole), QString());
}

// The crop's fields are left, top, width, height and the view's quarter turns; rotation 5 acts as
// 1 and -1 as 3, so turns count modulo four. With left 0.5, top 0.25 and size 0.5, the displayed x
// 0.2..0.6 becomes 0.5 + 0.2 * 0.5 = 0.6 up to 0.8 of the image, stored as 6000 and 8000.
TEST(AiAnswer, BoxesThroughTheCropAndTheRotation) {
    // The same answer box [ymin 100, xmin 200, ymax 300, xmax 600] sent from different parts
    // and turns of the view.
    const JsonValue a = Answer(R"({"b":[100, 200, 300, 600]})");
    const struct {
        AiCrop crop;
        const char* box;
    } cases[] = {
        {{0, 0, 1, 1, 0}, "1000 2000 3000 6000"},
        {{0.5, 0.25, 0.5, 0.5, 0}, "3000 6000 4000 8000"},
        // One quarter turn clockwise: the displayed box x 0.2..0.6, y 0.1..0.3 lies in the file
        // at x = y_disp, y = 1 - x_disp.
        {{0, 0, 1, 1, 1}, "4000 1000 8000 3000"},
        {{0, 0, 1, 1, 2}, "7000 4000 9000 8000"},
        {{0, 0, 1, 1, 3}, "2000 7000 6000 9000"},
        {{0, 0, 1, 1, 5}, "4000 1000 8000 3000"},
        {{0, 0, 1, 1, -1}, "2000 7000 6000 9000"},
        {{0.5, 0.25, 0.5, 0.5, 1}, "2000 3000 4000 4000"},
    };
    for (const auto& c : cases) {
        const QString stored = ConvertAiBox(a, QStringLiteral("b"), c.crop);
        EXPECT_EQ(stored, QString::fromUtf8(c.box)) << c.crop.rotation << " " << c.crop.left;
        // Turned by the view's rotation, the stored box covers what was seen on the screen.
        const double l = c.crop.left, t = c.crop.top, w = c.crop.width, h = c.crop.height;
        const QString seen = QString::number(qRound((t + 0.1 * h) * 10000)) + QLatin1Char(' ') +
                             QString::number(qRound((l + 0.2 * w) * 10000)) + QLatin1Char(' ') +
                             QString::number(qRound((t + 0.3 * h) * 10000)) + QLatin1Char(' ') +
                             QString::number(qRound((l + 0.6 * w) * 10000));
        EXPECT_EQ(TurnBoxText(stored, c.crop.rotation), seen) << c.crop.rotation;
    }
}

// One turn makes the new top the old left and the new left 10000 minus the old bottom, so 1000
// 2000 3000 6000 becomes 2000 7000 6000 9000. Four turns return the input, and zero turns still
// orders a reversed box. Texts that are empty, short or not numeric pass through untouched.
TEST(AiAnswer, TurningBoxTexts) {
    const struct {
        const char* box;
        int turns;
        const char* out;
    } cases[] = {
        {"1000 2000 3000 6000", 0, "1000 2000 3000 6000"},
        {"1000 2000 3000 6000", 1, "2000 7000 6000 9000"},
        {"1000 2000 3000 6000", 4, "1000 2000 3000 6000"},
        {"3000 6000 1000 2000", 0, "1000 2000 3000 6000"},
        {"", 1, ""},
        {"1 2 3", 1, "1 2 3"},
        {"a b c d", 1, "a b c d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TurnBoxText(QString::fromUtf8(c.box), c.turns), QString::fromUtf8(c.out))
            << c.box << c.turns;
}

// Only string items count; they are lower-cased ("ROK", "Ż") and joined between bars. Anything
// else, including a member that is not an array, leaves the bare "|". The bars make AiIsUncertain
// match whole names only, so "imiona" and "ojciec" both miss "ojciec_imiona".
TEST(AiAnswer, UncertainLists) {
    const struct {
        const char* answer;
        const char* list;
    } cases[] = {
        {R"({"niepewne":["ojciec_imiona","ROK"]})", "|ojciec_imiona|rok|"},
        {R"({"niepewne":[]})", "|"},
        {R"({})", "|"},
        {R"({"niepewne":"rok"})", "|"},
        {R"({"niepewne":["a",{"b":1},["c"],null,"Ż"]})", "|a|ż|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AiUncertainList(Answer(c.answer)), QString::fromUtf8(c.list)) << c.answer;
    const QString list = QStringLiteral("|ojciec_imiona|rok|");
    EXPECT_TRUE(AiIsUncertain(list, QStringLiteral("rok")));
    EXPECT_TRUE(AiIsUncertain(list, QStringLiteral("ojciec_imiona")));
    EXPECT_FALSE(AiIsUncertain(list, QStringLiteral("imiona")));
    EXPECT_FALSE(AiIsUncertain(list, QStringLiteral("ojciec")));
    EXPECT_FALSE(AiIsUncertain(QStringLiteral("|"), QStringLiteral("rok")));
}

// The second run under the Polish locale must really have the decimal comma in the C library.
TEST(AiAnswer, ThePolishRunHasTheDecimalComma) {
    // Skipped unless the environment names pl_PL. Under that locale the quoted "100.5" must still
    // be read with its dot: ten times 100.5 gives 1005 as the bottom, after the ends are put in
    // order.
    if (qEnvironmentVariable("MERO_EXPECT_LOCALE") != QStringLiteral("pl_PL")) GTEST_SKIP();
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(ConvertAiBox(Answer(R"({"b":["100.5", 200, 50, 400]})"), QStringLiteral("b"), AiCrop{}),
              QStringLiteral("500 2000 1005 4000"));
}

// Box texts are on 0..10000 of the buffer; the source part is shifted to the origin, scaled by 250
// / 500 = 0.5, then grown by 4 pixels on each side. For 1000 1000 2000 3000, the buffer area x
// 100..300, y 200..400 becomes 0..200 both ways in the part and 0..100 when drawn, so the result
// is (-4, -4, 108, 108).
TEST(AiAnswer, BoxesOnTheViewer) {
    // A buffer of 1000 x 2000 pixels, the part (100, 200, 500 x 1000) drawn onto 250 x 500.
    const SourceRect src{100, 200, 500, 1000};
    const struct {
        const char* box;
        bool drawn;
        QRect rect; // left, top, width, height: right = left + width
    } cases[] = {
        {"1000 1000 2000 3000", true, QRect(-4, -4, 100 + 8, 100 + 8)},
        {"2000 2000 3000 6000", true, QRect(46, 96, 200 + 8, 100 + 8)},
        {"0 0 10000 10000", true, QRect(-54, -104, 500 + 8, 1000 + 8)},
        {"1001 1001 1003 1003", true, QRect(-4, -4, 8, 8)}, // fractions of a pixel rounded away
        {"", false, QRect()},
        {"1 2 3", false, QRect()},
    };
    for (const auto& c : cases) {
        QRect r;
        EXPECT_EQ(AiBoxTargetRect(QString::fromLatin1(c.box), 1000, 2000, 250, 500, src, r), c.drawn)
            << c.box;
        if (c.drawn) {
            EXPECT_EQ(r, c.rect) << c.box;
        }
    }
    // A source part with zero width or negative height draws nothing.
    QRect r;
    EXPECT_FALSE(
        AiBoxTargetRect(QStringLiteral("0 0 10 10"), 1000, 2000, 250, 500, SourceRect{0, 0, 0, 10}, r));
    EXPECT_FALSE(
        AiBoxTargetRect(QStringLiteral("0 0 10 10"), 1000, 2000, 250, 500, SourceRect{0, 0, 10, -1}, r));
}

// The returned x and y are the box centre on 0..1, and the limits 0.09 and 0.045 are 0.45 of the
// visible width and height. 4900 5700 5100 5900 is centred at x 0.58, 0.08 away, so the view
// stays; a centre at 0.6 is 0.1 away and moves it. The centre is returned even when the box is not
// far.
TEST(AiAnswer, FarBoxesMoveTheView) {
    // The visible part is 0.2 wide and 0.1 high around (0.5, 0.5): a centre more than 0.09
    // (0.045) away moves the view.
    const struct {
        const char* box;
        bool far;
        double x, y;
    } cases[] = {
        {"4900 4900 5100 5100", false, 0.5, 0.5},  {"4900 5700 5100 5900", false, 0.58, 0.5},
        {"4900 5900 5100 6100", true, 0.6, 0.5},   {"4900 3900 5100 4100", true, 0.4, 0.5},
        {"5300 4900 5500 5100", false, 0.5, 0.54}, {"5400 4900 5600 5100", true, 0.5, 0.55},
        {"0 0 100 100", true, 0.005, 0.005},
    };
    for (const auto& c : cases) {
        double x = 0, y = 0;
        bool far = false;
        ASSERT_TRUE(AiBoxOutOfView(QString::fromLatin1(c.box), 0.5, 0.5, 0.2, 0.1, x, y, far)) << c.box;
        EXPECT_EQ(far, c.far) << c.box;
        EXPECT_NEAR(x, c.x, 1e-12) << c.box;
        EXPECT_NEAR(y, c.y, 1e-12) << c.box;
    }
    double x, y;
    bool far;
    // An empty box text gives false, with no centre to use.
    EXPECT_FALSE(AiBoxOutOfView(QString(), 0.5, 0.5, 0.2, 0.1, x, y, far));
}
