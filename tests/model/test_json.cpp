/*
 * Checks the model's JSON reader and writer. It covers ParseJson on decoded text, the Polish error
 * messages with their positions, how numbers are read and how JsonNumberText writes them, the
 * kJsonMaxDepth nesting limit, string escapes and JsonQuote, member order in objects, and how
 * JsonValue handles share what they point to. Parse failures are read through ErrorOf. The last
 * test does its work only when the environment names the pl_PL locale, for a second run of the
 * suite.
 */
#include "QtPrinters.h"
#include "TestEnv.h"
#include "model/modJson.h"

#include <QFile>
#include <clocale>
#include <gtest/gtest.h>
#include <limits>

using namespace mero;

namespace {

// Returns the description of the JsonParseError that ParseJson throws, after checking that every
// such error carries number 5 and source "JsonParse". Text that parses gives "OK", and any other
// exception passes on to the test.
QString ErrorOf(const QString& text) {
    try {
        ParseJson(text);
    } catch (const JsonParseError& e) {
        EXPECT_EQ(e.number, 5);
        EXPECT_EQ(e.source, "JsonParse");
        return e.description;
    }
    return QStringLiteral("OK");
}

} // namespace

// Positions are 1-based and count UTF-16 units of the decoded text. At the end of input they point
// one past the last character, so three blanks give 4. Blanks are skipped before an error is
// placed: in {"a" 1} the 1 at position 6 is blamed, not the blank at 5. An unknown escape points
// just past its letter, so "ab\x" gives 6.
TEST(Json, ErrorDetailsAndPositions) {
    struct Case {
        const char* text;
        const char* detail;
        int position;
    };
    // The byte order mark decodes to U+FEFF at position 1, so the x behind it is reported at 2. A
    // literal that stops short, such as tru, is blamed at its first letter.
    const Case cases[] = {
        {"", "nieoczekiwany koniec", 1},
        {"   ", "nieoczekiwany koniec", 4},
        {"{\"a\":", "nieoczekiwany koniec", 6},
        {"{\"a\":1,}", "oczekiwano nazwy pola", 8},
        {"{,}", "oczekiwano nazwy pola", 2},
        {"{\"a\"", "oczekiwano :", 5},
        {"{\"a\" 1}", "oczekiwano :", 6},
        {"{\"a\":1 \"b\":2}", "oczekiwano , albo }", 8},
        {"{\"a\":1", "oczekiwano , albo }", 7},
        {"[1,2", "oczekiwano , albo ]", 5},
        {"[1 2]", "oczekiwano , albo ]", 4},
        {"[1,]", "nieoczekiwany znak", 4},
        {"{\"a\":1}x", "nadmiarowe znaki", 8},
        {"1 2", "nadmiarowe znaki", 3},
        {"tru", "oczekiwano true", 1},
        {" [fals]", "oczekiwano false", 3},
        {"nul", "oczekiwano null", 1},
        {"x", "nieoczekiwany znak", 1},
        {"\"abc", "niezamknięty napis", 2},
        {"[\"a\\nbc", "niezamknięty napis", 6},
        {"\"ab\\", "niezamknięty napis", 2},
        {"\"ab\\x\"", "nieznana sekwencja \\x", 6},
        {"\"\\'\"", "nieznana sekwencja \\'", 4},
        {"\xef\xbb\xbfx", "nieoczekiwany znak", 2},
        // A character outside the BMP counts as two units.
        {"[\"\xf0\x9f\x98\x80\" x]", "oczekiwano , albo ]", 7},
    };
    for (const Case& c : cases) {
        const QString expected =
            QStringLiteral("Błędny JSON (%1) przy znaku %2").arg(QString::fromUtf8(c.detail)).arg(c.position);
        EXPECT_EQ(ErrorOf(JsonTextFromUtf8(c.text)).toStdString(), expected.toStdString());
    }
}

// The whole run of number characters is taken as one value, and the value is its longest leading
// part that forms a number. So 1.5.2 gives 1.5 as a single item, 1-2 gives 1, and - or e5 give 0.
// A leading + is accepted and a dangling exponent such as 2e or 3e+ is dropped. Overflow gives an
// infinity and underflow gives zero, with no error in either case.
TEST(Json, NumbersAreReadAsFarAsTheyFormANumber) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {"1.5.2", 1.5},
        {"1-2", 1},
        {"-", 0},
        {"e5", 0},
        {".5", 0.5},
        {"1e3", 1000},
        {"-0.5E+2", -50},
        {"2e", 2},
        {"3e+", 3},
        {"1.25e-2", 0.0125},
        {"12345678901234", 12345678901234.0},
        {"123456789012345", 123456789012345.0},
        {"1234567890123456789", 1234567890123456789.0},
        {"-98765432109876543", -98765432109876543.0},
        {"007", 7},
        {"-0", 0},
        {"52.4064", 52.4064},
        {"-16.9252", -16.9252},
        {"0.00005", 0.00005},
        {"5e-05", 0.00005},
        {"1e999", std::numeric_limits<double>::infinity()},
        {"-1e999", -std::numeric_limits<double>::infinity()},
        {"1e-999", 0},
        {"-0.0000001e-400", 0},
    };
    for (const Case& c : cases) {
        // Wrapping each case in [ ] lets the item count show that the leftover characters were
        // swallowed into the same value rather than read as further items.
        const JsonValue v = ParseJson(QStringLiteral("[%1]").arg(QString::fromUtf8(c.text)));
        ASSERT_TRUE(v.isArray());
        ASSERT_EQ(v.array()->count(), 1) << c.text;
        EXPECT_TRUE(v.array()->item(1).isNumber());
        EXPECT_DOUBLE_EQ(v.array()->item(1).toNumber(), c.value) << c.text;
    }
}

TEST(Json, NumbersAreWrittenAsTheShortestPlainDecimal) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {52.4064, "52.4064"},
        {-16.9252, "-16.9252"},
        {0.00005, "0.00005"},
        {1e21, "1000000000000000000000"},
        {1234567.125, "1234567.125"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-7, "-7"},
        {1e-7, "0.0000001"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonNumberText(c.value), QString::fromLatin1(c.text)) << c.text;
        // And it reads back as the same number.
        EXPECT_EQ(ParseJson(JsonNumberText(c.value)).toNumber(), c.value) << c.text;
    }
}

// kJsonMaxDepth nested arrays still parse, and one opener more fails at that opener's position.
// Thirty-five thousand brackets fail at the same place, so parsing stops at the first level too
// many. Each {"a": is five characters, so the object that crosses the limit starts at
// kJsonMaxDepth * 5 + 1. Each [{"a": adds two levels in six characters, so with an even
// kJsonMaxDepth the crossing [ starts at kJsonMaxDepth / 2 * 6 + 1.
TEST(Json, NestingHasALimitWithAnErrorOfItsOwn) {
    const QString deepest =
        QString(kJsonMaxDepth, QLatin1Char('[')) + QString(kJsonMaxDepth, QLatin1Char(']'));
    EXPECT_EQ(ErrorOf(deepest), QStringLiteral("OK"));
    struct Case {
        QString text;
        int position;
    };
    const Case cases[] = {
        {QString(kJsonMaxDepth + 1, QLatin1Char('[')), kJsonMaxDepth + 1},
        {QString(35000, QLatin1Char('[')), kJsonMaxDepth + 1},
        {QStringLiteral("{\"a\":").repeated(kJsonMaxDepth + 1) + QStringLiteral("1"), kJsonMaxDepth * 5 + 1},
        {QStringLiteral("[{\"a\":").repeated(kJsonMaxDepth), kJsonMaxDepth * 3 + 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.text),
                  QStringLiteral("Błędny JSON (zbyt głębokie zagnieżdżenie) przy znaku %1").arg(c.position))
            << c.text.left(12).toStdString();
    // Depth is counted down again: many shallow arrays side by side are fine.
    EXPECT_EQ(ErrorOf(QStringLiteral("[") + QStringLiteral("[[]],").repeated(2000) + QStringLiteral("1]")),
              QStringLiteral("OK"));
}

TEST(Json, StringEscapes) {
    struct Case {
        const char* json;
        QString text;
    };
    const Case cases[] = {
        {R"("A\nB")", QStringLiteral("A\r\nB")},
        {R"("A\r\nB")", QStringLiteral("A\r\nB")},
        {R"("A\rB")", QStringLiteral("AB")},
        {R"("\u0105")", QStringLiteral("ą")},
        {R"("\u00zz!")", QString(QChar(0)) + QStringLiteral("!")},
        {R"("\ud83d\ude00")", QString::fromUtf8("\xf0\x9f\x98\x80")},
        {R"("\"\\\/\t\b\f")", QStringLiteral("\"\\/\t") + QChar(8) + QChar(12)},
        {"\"tab\there\x01\"", QStringLiteral("tab\there") + QChar(1)},
        {R"("")", QString()},
    };
    for (const Case& c : cases) {
        const JsonValue v = ParseJson(QString::fromUtf8(c.json));
        ASSERT_TRUE(v.isString()) << c.json;
        EXPECT_EQ(v.toString(), c.text) << c.json;
    }
    EXPECT_EQ(ParseJson(R"("\ud83d\ude00")").toString().size(), 2);
}

// A repeated key keeps its first place in keys() but takes the last value given. Names are
// case-sensitive: Unit and unit are two members, and UNIT is missing. JsonGet returns its default
// only for a missing member or a value that is not an object; a member holding null returns null,
// not the 7.
TEST(Json, ObjectsKeepOrderAndTheLastValueOfARepeatedKeyAtItsFirstPlace) {
    const JsonValue v = ParseJson(R"({"b":1,"Unit":2,"unit":3,"b":"x","a":null})");
    ASSERT_TRUE(v.isObject());
    EXPECT_EQ(v.object()->keys(), QStringList({"b", "Unit", "unit", "a"}));
    EXPECT_EQ(JsonGet(v, "b").toString(), "x");
    EXPECT_EQ(JsonGet(v, "Unit").toNumber(), 2);
    EXPECT_EQ(JsonGet(v, "unit").toNumber(), 3);
    EXPECT_TRUE(JsonGet(v, "a", JsonValue(7)).isNull());
    EXPECT_EQ(JsonGet(v, "UNIT", JsonValue(7)).toNumber(), 7);
    EXPECT_EQ(JsonGet(JsonValue("not an object"), "b", JsonValue(true)).toBool(), true);
}

// The keys k0 to k39, a repeated k3 and a K3 that differs only in case give 41 members. k3 stays
// fourth and takes "again", and K3 is appended last.
TEST(Json, LargeObjectsKeepTheSameRules) {
    QString text = "{";
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("\"k%1\":%1,").arg(i);
    text += "\"k3\":\"again\",\"K3\":1}";
    const JsonValue v = ParseJson(text);
    ASSERT_EQ(v.object()->count(), 41);
    EXPECT_EQ(v.object()->keys().at(3), "k3");
    EXPECT_EQ(v.object()->keys().last(), "K3");
    EXPECT_EQ(JsonGet(v, "k3").toString(), "again");
    EXPECT_EQ(JsonGet(v, "k39").toNumber(), 39);
    EXPECT_FALSE(v.object()->has("k40"));
}

// Names repeat from object to object and are kept once; names that differ, also in one
// letter or in length, or that hold escapes, must each come back as written.
TEST(Json, MemberNamesComeBackExactlyAcrossManyObjects) {
    QString doc = QStringLiteral("[");
    for (int i = 0; i < 300; ++i) {
        if (i) doc += QLatin1Char(',');
        doc += QStringLiteral("{\"k%1\":%1,\"name\":1,\"nam\\u0065\":2,\"Name\":3,\"k%2\":4}")
                   .arg(i)
                   .arg(i * 7 % 300 + 1000);
    }
    doc += QLatin1Char(']');
    const JsonValue v = ParseJson(doc);
    ASSERT_EQ(v.array()->count(), 300);
    for (int i = 0; i < 300; ++i) {
        const auto o = v.array()->at(i).object();
        ASSERT_TRUE(o);
        const QStringList expected = {QStringLiteral("k%1").arg(i), QStringLiteral("name"),
                                      QStringLiteral("Name"), QStringLiteral("k%1").arg(i * 7 % 300 + 1000)};
        EXPECT_EQ(o->keys(), expected) << i;
        EXPECT_EQ(o->value(QStringLiteral("k%1").arg(i)).toNumber(), i);
        // "nam\u0065" is "name" again: its value replaces the first one in place.
        EXPECT_EQ(o->value(QStringLiteral("name")).toNumber(), 2);
        EXPECT_EQ(o->value(QStringLiteral("Name")).toNumber(), 3);
    }
}

TEST(Json, LiteralsNestingAndSharingByReference) {
    const JsonValue v =
        ParseJson(" \t\r\n{ \"list\" : [ true , false , null , { } , [ ] ] , \"o\" : { \"k\" : 1 } } ");
    const JsonValue list = JsonGet(v, "list");
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.array()->count(), 5);
    // item() counts from 1; item(6) past the fifth element gives null instead of failing, and
    // toBool(true) on a stored false still gives false.
    EXPECT_TRUE(list.array()->item(1).toBool());
    EXPECT_TRUE(list.array()->item(2).isBool());
    EXPECT_FALSE(list.array()->item(2).toBool(true));
    EXPECT_TRUE(list.array()->item(3).isNull());
    EXPECT_EQ(list.array()->item(4).object()->count(), 0);
    EXPECT_EQ(list.array()->item(5).array()->count(), 0);
    EXPECT_TRUE(list.array()->item(6).isNull());

    // Members come out by reference: a change through one handle shows through the others.
    JsonGet(v, "o").object()->set("k", JsonValue("nowe"));
    list.array()->append(JsonValue(9));
    EXPECT_EQ(JsonGet(JsonGet(v, "o"), "k").toString(), "nowe");
    EXPECT_EQ(JsonGet(v, "list").array()->count(), 6);
    // Copying a JsonValue copies the handle, not the object, so a member set through copy is seen
    // through v.
    const JsonValue copy = v;
    copy.object()->set("added", JsonValue(1));
    EXPECT_TRUE(v.object()->has("added"));
}

TEST(Json, QuoteRoundTrips) {
    EXPECT_EQ(
        JsonQuote(QStringLiteral("a\\b\"c\r\nd\re\nf\tg") + QChar(8) + QChar(0x1f) + QStringLiteral("h/ż")),
        QStringLiteral(R"("a\\b\"c\nd\ne\nf\tg\u0008\u001Fh/ż")"));
    EXPECT_EQ(JsonQuote(QString()), "\"\"");
    const QString texts[] = {
        QStringLiteral("Zażółć gęślą jaźń\r\nDruga linia\r\n"),
        QStringLiteral("cudzysłów \" i ukośnik \\ i / i \\n dosłownie"),
        QStringLiteral("tab\tkontrolny") + QChar(1) + QChar(0x7f),
        QString::fromUtf8("\xf0\x9f\x98\x80 emoji"),
    };
    for (const QString& t : texts)
        EXPECT_EQ(ParseJson(JsonQuote(t)).toString(), t);
    // Lone CR or LF come back as CR LF.
    EXPECT_EQ(ParseJson(JsonQuote("a\nb\rc")).toString(), "a\r\nb\r\nc");
}

// JsonTextFromUtf8 keeps a leading byte order mark as U+FEFF, and ParseJson reads the text the
// same with or without it. The trailing-comma file must fail at a position counted in the decoded
// text.
TEST(Json, FilesWithAndWithoutByteOrderMark) {
    QFile f(test::TestData("json/bom.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = JsonTextFromUtf8(f.readAll());
    ASSERT_EQ(text.at(0), QChar(0xFEFF));
    const JsonValue withBom = ParseJson(text);
    const JsonValue without = ParseJson(text.mid(1));
    for (const JsonValue& v : {withBom, without}) {
        EXPECT_EQ(JsonGet(v, "name").toString(), "Parafia Żyrardów");
        EXPECT_EQ(JsonGet(v, "scans").array()->item(3).toNumber(), -300);
        EXPECT_TRUE(JsonGet(v, "ok").toBool());
    }
    QFile bad(test::TestData("json/trailing_comma.json"));
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    EXPECT_EQ(ErrorOf(JsonTextFromUtf8(bad.readAll())).toStdString(),
              "Błędny JSON (nieoczekiwany znak) przy znaku 28");
}

// The second run of this program under the Polish locale must really have a decimal comma in
// the C library, or it would test nothing the first run does not.
TEST(Json, ThePolishRunHasTheDecimalComma) {
    if (qEnvironmentVariable("MERO_EXPECT_LOCALE") != QStringLiteral("pl_PL")) GTEST_SKIP();
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(ParseJson(QStringLiteral("[52.4064]")).array()->item(1).toNumber(), 52.4064);
}
