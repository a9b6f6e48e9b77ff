/*
 * Checks the text protection behind remembered passwords. ProtectText turns text into the
 * lowercase prefix "dpapi:" and uppercase hex, using a 32-byte key file at the path set by
 * SetSecretKeyFilePath. UnprotectText gives the text back, or an empty string for any value it
 * cannot open. The fixture gives each test a key path inside its own temporary folder and clears
 * it afterwards, so no two tests share a key.
 */
#include "net/modSecure.h"
#include "platform/SecretStore.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace mero;

namespace {

// Every test gets its own key file in a fresh folder.
class SecureTest : public ::testing::Test {
protected:
    // The conf/MERO folders under the key path do not exist yet, so the first ProtectText has to
    // create them along with the key file.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SetSecretKeyFilePath(keyPath());
    }
    // Clearing the path keeps later tests from reaching a key inside a folder QTemporaryDir has
    // already removed.
    void TearDown() override { SetSecretKeyFilePath(QString()); }
    QString keyPath() const { return dir.filePath(QStringLiteral("conf/MERO/klucz-hasel.bin")); }
    // Returns only the permission bits, such as 0600, or 0xFFFF when stat fails, which no expected
    // mode here equals.
    static unsigned Mode(const QString& path) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0xFFFF;
        return st.st_mode & 0777;
    }
    QTemporaryDir dir;
};

// Mixes Polish letters, a dash, a character outside the Basic Multilingual Plane, quotes and the
// characters that delimit a request body, so the round trip covers multi-byte UTF-8.
const QString kPolish = QStringLiteral("Zażółć gęślą jaźń – ŁÓDŹ ęĘ \U0001F600 \"x\"&pass=");

TEST_F(SecureTest, PolishTextSurvivesTheRoundTrip) {
    // 500 copies of ł make 1000 UTF-8 bytes, a longer value beside the single letter.
    for (const QString& text : {kPolish, QStringLiteral("a"), QString(500, QChar(u'ł'))}) {
        SCOPED_TRACE(text.left(20).toStdString());
        const QString stored = ProtectText(text);
        EXPECT_TRUE(IsProtected(stored));
        EXPECT_EQ(UnprotectText(stored), text);
    }
}

// Protecting one text twice must give two different values, so each stored value carries fresh
// bytes of its own. The pattern demands whole bytes in uppercase hex.
TEST_F(SecureTest, StoredFormIsPrefixAndUpperCaseHexWithAFreshNonceEachTime) {
    const QString a = ProtectText(kPolish);
    const QString b = ProtectText(kPolish);
    static const QRegularExpression form(QStringLiteral("^dpapi:([0-9A-F]{2})+$"));
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b) << "the same text must not give the same stored value twice";
    EXPECT_FALSE(a.contains(QStringLiteral("Za")));
    // Lower-case digits are read as well.
    EXPECT_EQ(UnprotectText(QStringLiteral("dpapi:") + a.mid(6).toLower()), kPolish);
}

// Nothing to store means the key file is never created.
TEST_F(SecureTest, EmptyTextIsStoredEmpty) {
    EXPECT_EQ(ProtectText(QString()), QString());
    EXPECT_FALSE(QFile::exists(keyPath())) << "nothing to protect needs no key";
}

// Every malformed or altered value reads as an empty string. The prefix must be exact and
// lowercase at the start, followed by an even count of hex digits with no blank. A value of only
// 30 bytes, or one with a byte changed, cut off or added, does not open.
TEST_F(SecureTest, BadValuesReadAsEmpty) {
    const QString good = ProtectText(QStringLiteral("hasło"));
    ASSERT_EQ(UnprotectText(good), QStringLiteral("hasło"));
    QString flipped = good;
    const qsizetype last = flipped.size() - 1;
    // Swaps the last hex digit between 0 and 1, so exactly one byte changes.
    flipped[last] = flipped[last] == u'0' ? u'1' : u'0';
    QString nonceChanged = good;
    // Index 6 is the first digit after the six-character prefix, so this alters the first stored
    // byte.
    nonceChanged[6] = nonceChanged[6] == u'0' ? u'1' : u'0';

    const struct {
        const char* what;
        QString stored;
    } cases[] = {
        {"empty", QString()},
        {"prefix alone", QStringLiteral("dpapi:")},
        {"prefix and three digits", QStringLiteral("dpapi:ABC")},
        {"prefix in capitals", QStringLiteral("DPAPI:AB")},
        {"prefix in capitals before a good value", QStringLiteral("DPAPI:") + good.mid(6)},
        {"plain password", QStringLiteral("hasło")},
        {"blank before the prefix", QStringLiteral(" ") + good},
        {"not hexadecimal", QStringLiteral("dpapi:GG")},
        {"blank among the digits", good.left(10) + QStringLiteral(" ") + good.mid(11)},
        {"odd length", good.chopped(1)},
        {"two digits only", QStringLiteral("dpapi:00")},
        {"too short to be sealed", good.left(6 + 2 * 30)},
        {"last byte changed", flipped},
        {"nonce changed", nonceChanged},
        {"byte cut off", good.chopped(2)},
        {"byte added", good + QStringLiteral("00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UnprotectText(c.stored), QString());
    }
}

// IsProtected looks only at the exact lowercase prefix at position 0, so the prefix alone counts
// even with no digits after it.
TEST_F(SecureTest, IsProtectedWantsTheExactPrefix) {
    EXPECT_TRUE(IsProtected(QStringLiteral("dpapi:")));
    EXPECT_TRUE(IsProtected(QStringLiteral("dpapi:00")));
    EXPECT_FALSE(IsProtected(QStringLiteral("DPAPI:00")));
    EXPECT_FALSE(IsProtected(QStringLiteral("dpapi")));
    EXPECT_FALSE(IsProtected(QStringLiteral(" dpapi:00")));
    EXPECT_FALSE(IsProtected(QString()));
}

// The key follows the current path: a value opens only while the path of the key that made it is
// set again.
TEST_F(SecureTest, ValueWrittenWithAnotherKeyReadsAsEmpty) {
    const QString stored = ProtectText(kPolish);
    SetSecretKeyFilePath(dir.filePath(QStringLiteral("other/klucz-hasel.bin")));
    EXPECT_EQ(UnprotectText(stored), QString());
    const QString second = ProtectText(kPolish);
    EXPECT_EQ(UnprotectText(second), kPolish);
    // Back to the first key: its own value reads again, the other one does not.
    SetSecretKeyFilePath(keyPath());
    EXPECT_EQ(UnprotectText(stored), kPolish);
    EXPECT_EQ(UnprotectText(second), QString());
}

// The key is made on the first ProtectText and reused afterwards, so its bytes stay the same and
// earlier values still open.
TEST_F(SecureTest, KeyFileIsMadeOnFirstUseReadableByTheUserOnly) {
    ASSERT_FALSE(QFile::exists(keyPath()));
    const QString stored = ProtectText(QStringLiteral("x"));
    ASSERT_TRUE(QFile::exists(keyPath()));
    EXPECT_EQ(Mode(keyPath()), 0600u);
    EXPECT_EQ(QFileInfo(keyPath()).size(), 32);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(QFileInfo(keyPath()).absolutePath()).entryList(QDir::Files).size(), 1);
    // The key stays the same across uses.
    const QByteArray key = test::ReadAll(keyPath());
    EXPECT_EQ(UnprotectText(ProtectText(QStringLiteral("y"))), QStringLiteral("y"));
    EXPECT_EQ(test::ReadAll(keyPath()), key);
    EXPECT_EQ(UnprotectText(stored), QStringLiteral("x"));
}

// Eight threads protect at once while no key exists. Every value must open with the one key left
// in the file, and no other file may remain beside it.
TEST_F(SecureTest, ProgramsStartingAtOnceAgreeOnOneKey) {
    // Each thread finds no key and makes one; only one of them may end up in the file, or the
    // others' values could never be read again.
    constexpr int kThreads = 8;
    std::vector<QString> stored(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [&stored, i] { stored[size_t(i)] = ProtectText(QStringLiteral("hasło %1").arg(i)); });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(UnprotectText(stored[size_t(i)]), QStringLiteral("hasło %1").arg(i)) << i;
    EXPECT_EQ(QDir(QFileInfo(keyPath()).absolutePath()).entryList(QDir::Files).size(), 1);
}

// A key file readable by group and others is still used, so old values open, and using it narrows
// the mode back to 0600.
TEST_F(SecureTest, KeyFileOthersCouldReadIsNarrowedAndKept) {
    const QString stored = ProtectText(kPolish);
    ASSERT_TRUE(QFile::setPermissions(keyPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                     QFile::ReadOther));
    ASSERT_EQ(Mode(keyPath()), 0644u);
    EXPECT_EQ(UnprotectText(stored), kPolish);
    EXPECT_EQ(Mode(keyPath()), 0600u);
}

// A key file of the wrong size is replaced by a fresh 32-byte key with mode 0600. Values made with
// the old key then read as empty, while new ones round trip.
TEST_F(SecureTest, DamagedKeyFileIsReplacedAndOldValuesReadAsEmpty) {
    const QString stored = ProtectText(kPolish);
    ASSERT_TRUE(test::WriteAll(keyPath(), QByteArray("short")));
    EXPECT_EQ(UnprotectText(stored), QString());
    EXPECT_EQ(QFileInfo(keyPath()).size(), 32);
    EXPECT_EQ(Mode(keyPath()), 0600u);
    EXPECT_EQ(UnprotectText(ProtectText(kPolish)), kPolish);
}

// A key path that is a symbolic link makes ProtectText store nothing, and the link's target keeps
// its 32 bytes.
TEST_F(SecureTest, KeyFileBehindALinkIsNotUsed) {
    const QString target = dir.filePath(QStringLiteral("elsewhere.bin"));
    ASSERT_TRUE(test::WriteAll(target, QByteArray(32, 'k')));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(keyPath()).absolutePath()));
    ASSERT_TRUE(QFile::link(target, keyPath()));
    EXPECT_EQ(ProtectText(kPolish), QString());
    EXPECT_EQ(test::ReadAll(target), QByteArray(32, 'k'));
}

// A regular file stands where a folder on the key path must go, so no key can be made and
// ProtectText returns an empty string.
TEST_F(SecureTest, NoPlaceForTheKeyMeansNothingIsRemembered) {
    const QString blocker = dir.filePath(QStringLiteral("file"));
    ASSERT_TRUE(test::WriteAll(blocker, "x"));
    SetSecretKeyFilePath(blocker + QStringLiteral("/sub/klucz-hasel.bin"));
    EXPECT_EQ(ProtectText(kPolish), QString());
}

} // namespace
