/*
 * Tests the settings store. Each known key reads a default until it is written, values are kept as
 * text under "section/key" in the QSettings store for organisation and application "MERO", and
 * saving an unchanged value leaves the file alone. It also covers lenient number parsing and the
 * typed readers for view and user settings with their fallbacks.
 */
#include "platform/SettingsStore.h"

#include <QSettings>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace mero;

namespace {

class Settings : public ::testing::Test {
protected:
    // Clearing in both SetUp and TearDown keeps earlier values out of this test and keeps this
    // test's values away from the next one.
    void SetUp() override { QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear(); }
    void TearDown() override { QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear(); }
};

} // namespace

TEST_F(Settings, EveryKeyReadsItsDefaultUntilWritten) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"Settings", "AutoFill", "1"},
        {"Settings", "RememUser", "1"},
        {"Settings", "DictLang", ""},
        {"User", "UserSet", ""},
        {"User", "PassSet", ""},
        {"JednostkiJezyk", "1_2_3_4", "?"},
        {"Widok", "Formularz", "0"},
        {"Widok", "OstatnieMiejsce", "0"},
        {"Widok", "Pionowy", "0"},
        {"Widok", "Wielkosc", "100"},
        {"Widok", "OknoXpx", "-1"},
        {"Widok", "OknoYpx", "-1"},
        {"Obraz", "Jasnosc", "0"},
        {"Obraz", "Kontrast", "0"},
        {"Obraz", "Wyostrzanie", "0"},
        {"Obraz", "Auto", "0"},
        {"Obraz", "Wlaczone", "1"},
        {"AI", "KluczGemini", ""},
        {"AI", "Model", "gemini-2.5-flash"},
        {"AI", "Obszary", "1"},
        {"Pobieranie", "Archiwum", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetSetting(c.section, c.key), QString::fromUtf8(c.value)) << c.section << "/" << c.key;
        // A default is returned without being stored, so HasSetting stays false for every listed
        // key.
        EXPECT_FALSE(HasSetting(c.section, c.key));
    }
    // An empty text stored on purpose is not replaced by the default.
    SaveSetting("AI", "Model", "");
    EXPECT_EQ(GetSetting("AI", "Model"), "");
}

TEST_F(Settings, ValuesAreStoredAsTextUnderSectionAndKey) {
    SaveSetting("Widok", "Wielkosc", "125");
    // The typed writers also store text: the int -40 becomes "-40" and a false flag becomes "0".
    SaveSettingInt("Widok", "OknoXpx", -40);
    SaveSettingFlag("Settings", "AutoFill", false);
    SaveSetting("JednostkiJezyk", "72_1_0_15", "łacina");
    QSettings raw(QStringLiteral("MERO"), QStringLiteral("MERO"));
    EXPECT_EQ(raw.value("Widok/Wielkosc").toString(), "125");
    EXPECT_EQ(raw.value("Widok/OknoXpx").toString(), "-40");
    EXPECT_EQ(raw.value("Settings/AutoFill").toString(), "0");
    EXPECT_EQ(GetSetting("JednostkiJezyk", "72_1_0_15"), "łacina");
    EXPECT_FALSE(GetSettingFlag("Settings", "AutoFill"));
    EXPECT_EQ(GetSettingInt("Widok", "OknoXpx"), -40);
    DeleteSetting("Widok", "OknoXpx");
    // After deletion the key reads its default again, which for OknoXpx is -1.
    EXPECT_EQ(GetSettingInt("Widok", "OknoXpx"), -1);
}

TEST_F(Settings, AValueStoredAlreadyIsNotWrittenAgain) {
    // A save replaces the settings file, which changes its inode number, so comparing inodes shows
    // whether a write happened. A result of 0 means stat failed.
    const auto inode = [] {
        struct stat st {};
        return ::stat(SettingsLocation().toLocal8Bit().constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    SaveSetting("Widok", "Formularz", "2");
    const ino_t first = inode();
    ASSERT_NE(first, ino_t(0));
    // Every write replaces the file whole; the same value again leaves it as it is.
    SaveSettingInt("Widok", "Formularz", 2);
    EXPECT_EQ(inode(), first);
    SaveSettingInt("Widok", "Formularz", 3);
    EXPECT_NE(inode(), first);
    EXPECT_EQ(QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).value("Widok/Formularz").toString(), "3");

    // Changed by another run meanwhile: the value is written again.
    QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).setValue("Widok/Formularz", "12");
    SaveSettingInt("Widok", "Formularz", 3);
    EXPECT_EQ(QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).value("Widok/Formularz").toString(), "3");
    // A key never written is written even with its default value.
    SaveSetting("Widok", "Pionowy", "0");
    EXPECT_TRUE(QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).contains("Widok/Pionowy"));
}

// Parsing skips leading blanks and takes an optional sign, digits and one decimal point. It
// accepts no exponent and no comma decimal, so "1e3" gives 1 and "3,5" gives 3. The int form
// truncates toward zero ("-1.5" gives -1) and saturates at the int maximum.
TEST(LenientNumbers, LeadingNumericPartNoNumberGivesZero) {
    struct Case {
        const char* text;
        double number;
        int whole;
    };
    const Case cases[] = {
        {"125", 125, 125},
        {"  42abc", 42, 42},
        {"-3", -3, -3},
        {"+7x", 7, 7},
        {"2.75 cm", 2.75, 2},
        {"-1.5", -1.5, -1},
        {".5", 0.5, 0},
        {"abc", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {"1e3", 1, 1},
        {"12 34", 12, 12},
        {"99999999999", 99999999999.0, 2147483647},
        {"3,5", 3, 3},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ParseLeadingNumber(c.text), c.number) << c.text;
        EXPECT_EQ(ParseLeadingInt(c.text), c.whole) << c.text;
    }
}

// ReadViewSettings parses each value leniently and falls back to 0, false or 1.0 when it is out of
// range. Placement keeps 4 and "3abc" as 3, but 7 and -1 fall back. lastDocked keeps 3 and
// truncates "2.9" to 2, but 4 falls back. vertical is true only for the exact text "1", so " 1"
// and "1.0" give false. The size keeps 125 to 200 percent ("175%" gives 1.75), while 99 and 250
// fall back.
TEST_F(Settings, ViewValuesOutsideTheirRangeFallBack) {
    struct Case {
        const char* formularz;
        const char* ostatnie;
        const char* pionowy;
        const char* wielkosc;
        int placement;
        int lastDocked;
        bool vertical;
        double factor;
    };
    const Case cases[] = {
        {"4", "3", "1", "200", 4, 3, true, 2.0},    {"2", "1", "0", "125", 2, 1, false, 1.25},
        {"7", "4", "yes", "250", 0, 0, false, 1.0}, {"-1", "-2", " 1", "99", 0, 0, false, 1.0},
        {"x", "", "1.0", "abc", 0, 0, false, 1.0},  {"3abc", "2.9", "1", "175%", 3, 2, true, 1.75},
    };
    for (const Case& c : cases) {
        SaveSetting("Widok", "Formularz", c.formularz);
        SaveSetting("Widok", "OstatnieMiejsce", c.ostatnie);
        SaveSetting("Widok", "Pionowy", c.pionowy);
        SaveSetting("Widok", "Wielkosc", c.wielkosc);
        const ViewSettings v = ReadViewSettings();
        EXPECT_EQ(v.placement, c.placement) << c.formularz;
        EXPECT_EQ(v.lastDocked, c.lastDocked) << c.ostatnie;
        EXPECT_EQ(v.vertical, c.vertical) << c.pionowy;
        EXPECT_DOUBLE_EQ(v.sizeFactor, c.factor) << c.wielkosc;
    }
}

// Both user flags default to true and the name defaults to empty. A stored "2" still reads as true
// for RememUser, while "0" reads as false for AutoFill.
TEST_F(Settings, StartValuesOfTheUserSections) {
    UserSettings u = ReadUserSettings();
    EXPECT_TRUE(u.autoFill);
    EXPECT_TRUE(u.rememUser);
    EXPECT_EQ(u.userName, "");
    SaveSetting("Settings", "AutoFill", "0");
    SaveSetting("Settings", "RememUser", "2");
    SaveSetting("User", "UserSet", "jan.kowalski");
    u = ReadUserSettings();
    EXPECT_FALSE(u.autoFill);
    EXPECT_TRUE(u.rememUser);
    EXPECT_EQ(u.userName, "jan.kowalski");
}
