// The prompt and response schema for every field set, the user's prompt files and the prompt
// folder, checked against texts written out for each case in tests/data/ai.
#include "OpenedUrls.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "ai/AiFields.h"
#include "ai/AiPrompt.h"
#include "ai/AiPromptFolder.h"
#include "ai/AiSchema.h"
#include "model/modJson.h"
#include "platform/CodePage.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <clocale>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// Test data files are decoded as UTF-8 without any fallback.
QString DataText(const QString& rel) {
    return QString::fromUtf8(ReadAll(TestData(QStringLiteral("ai/") + rel)));
}

// JsonTextFromUtf8 is applied to the raw bytes before ParseJson.
JsonValue DataJson(const QString& rel) {
    return ParseJson(JsonTextFromUtf8(ReadAll(TestData(QStringLiteral("ai/") + rel))));
}

// The UTF-8 byte order mark, written at the start of the program's prompt files and accepted when
// they are read.
const QByteArray kBom("\xEF\xBB\xBF");

struct SetName {
    FieldGroup group;
    const char* tag;
    const char* kind;
};
const SetName kSets[] = {{GroupA, "A", "urodzenia"},
                         {GroupB, "B", "malzenstwa"},
                         {GroupC, "C", "zgony"},
                         {GroupD, "D", "inne"},
                         {GroupREG, "REG", "meldunkowe"}};

// A negative row means the code is unknown, which the tests guard against with ASSERT_GE.
int Row(const char* code) {
    return DocTypeRow(QString::fromLatin1(code));
}

// Runs a block under a named C locale (LC_ALL), restoring the previous one afterwards.
class LocaleScope {
public:
    // The previous name is copied into a std::string because the pointer setlocale returns can be
    // overwritten by the next setlocale call.
    explicit LocaleScope(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
        ok_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    // The old locale is restored even when setting the new one failed, which is harmless since it
    // is still the current one.
    ~LocaleScope() { std::setlocale(LC_ALL, previous_.c_str()); }
    bool ok() const { return ok_; }

private:
    std::string previous_;
    bool ok_ = false;
};

} // namespace

// Each row of fields.json is an array of string, number, string, number, turned into an AiField in
// that member order. QList equality is ordered, so the field order of each set is checked as well.
TEST(AiFields, EveryFieldSetAsTabled) {
    const JsonValue table = DataJson(QStringLiteral("fields.json"));
    for (const SetName& s : kSets) {
        const auto rows = JsonGet(table, QString::fromLatin1(s.tag)).array();
        ASSERT_TRUE(rows) << s.tag;
        QList<AiField> expected;
        for (const JsonValue& r : *rows) {
            const auto cols = r.array();
            expected.append({cols->at(0).toString(), int(cols->at(1).toNumber()), cols->at(2).toString(),
                             int(cols->at(3).toNumber())});
        }
        EXPECT_EQ(AiFieldsFor(s.group), expected) << s.tag;
        EXPECT_EQ(PromptKindName(s.group), QString::fromLatin1(s.kind));
    }
}

// The default text must not end in CR LF because BuildPrompt itself adds the blank line before the
// response-format block.
TEST(AiPrompt, DefaultTextOfEachFieldSet) {
    for (const SetName& s : kSets) {
        const QString expected = DataText(QStringLiteral("default_%1.txt").arg(QString::fromLatin1(s.kind)));
        EXPECT_EQ(DefaultPrompt(s.group), expected) << s.tag;
        EXPECT_TRUE(DefaultPrompt(s.group).contains(QStringLiteral("{RODZAJ}")));
        EXPECT_FALSE(DefaultPrompt(s.group).endsWith(QStringLiteral("\r\n")));
    }
}

// Without a Prompty folder the built-in texts are used. The page prompt and the schema examples
// are the same files the tool test compares against.
TEST(AiPrompt, CompleteExamples) {
    TempProgramFolder folder; // no Prompty folder: the built-in texts
    EXPECT_EQ(BuildPrompt(Row("usc_a"), GroupA, false, true),
              DataText(QStringLiteral("prompt_usc_a_example.txt")));
    EXPECT_EQ(BuildSchema(GroupD, true, true),
              DataText(QStringLiteral("schema_other_page_boxes_example.txt")));
}

// Each of five types (one per field set) as a single read and as a whole page, with region
// boxes on and off: the exact prompt and schema.
TEST(AiPrompt, EveryFieldSetSingleAndPageWithAndWithoutBoxes) {
    // Keys look like "<code> <page|single> <boxes|...>", and 20 entries cover five types, single
    // and page, boxes on and off: 5 × 2 × 2. The field group comes from DocTypes, not from the
    // key.
    TempProgramFolder folder;
    const JsonValue cases = DataJson(QStringLiteral("prompts.json"));
    const auto obj = cases.object();
    ASSERT_TRUE(obj);
    ASSERT_EQ(obj->count(), 20);
    for (const QString& key : obj->keys()) {
        const QStringList parts = key.split(QLatin1Char(' '));
        const int row = DocTypeRow(parts.at(0));
        ASSERT_GE(row, 0) << key.toStdString();
        const FieldGroup group = DocTypes().at(row).field_group;
        // Any second word other than "page" means a single read, and any third word other than
        // "boxes" means boxes off.
        const bool page = parts.at(1) == QStringLiteral("page");
        const bool boxes = parts.at(2) == QStringLiteral("boxes");
        const QString prompt = BuildPrompt(row, group, page, boxes);
        const QString schema = BuildSchema(group, page, boxes);
        EXPECT_EQ(prompt, JsonGet(obj->value(key), QStringLiteral("prompt")).toString()) << key.toStdString();
        EXPECT_EQ(schema, JsonGet(obj->value(key), QStringLiteral("schema")).toString()) << key.toStdString();
        if (!boxes) {
            EXPECT_FALSE(prompt.contains(QStringLiteral("obszar"))) << key.toStdString();
            EXPECT_FALSE(schema.contains(QStringLiteral("obszar"))) << key.toStdString();
        }
        // The schema is JSON the program's own reader takes.
        EXPECT_NO_THROW(ParseJson(schema)) << key.toStdString();
    }
}

// The checks rely on keys() keeping the schema's key order. Each age key in set B must be followed
// directly by its unit key and then its region key, while "komentarz" gets no region key. In set
// D, the items of "inne_osoby" carry exactly these four keys in this order.
TEST(AiSchema, AgeUnitAndBoxKeysFollowTheirAge) {
    const auto props =
        JsonGet(ParseJson(BuildSchema(GroupB, false, true)), QStringLiteral("properties")).object();
    ASSERT_TRUE(props);
    const QStringList keys = props->keys();
    for (const char* age : {"m1_wiek", "m2_wiek"}) {
        const int at = int(keys.indexOf(QString::fromLatin1(age)));
        ASSERT_GE(at, 0);
        const QString name = QString::fromLatin1(age);
        EXPECT_EQ(keys.mid(at, 3),
                  (QStringList{name, name + QStringLiteral("_jednostka"), name + QStringLiteral("_obszar")}));
    }
    EXPECT_FALSE(keys.contains(QStringLiteral("komentarz_obszar")));
    const auto persons =
        JsonGet(JsonGet(JsonGet(ParseJson(BuildSchema(GroupD, false, false)), QStringLiteral("properties")),
                        QStringLiteral("inne_osoby")),
                QStringLiteral("items"));
    EXPECT_EQ(JsonGet(persons, QStringLiteral("properties")).object()->keys(),
              (QStringList{"imiona", "nazwisko", "opis", "data"}));
}

class PromptFiles : public ::testing::Test {
protected:
    // Files go into Prompty under the current directory, which the fixture's TempProgramFolder
    // supplies for each test; the folder is created first if needed.
    void Put(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QStringLiteral("Prompty"));
        ASSERT_TRUE(WriteAll(QStringLiteral("Prompty/") + name, bytes));
    }
    // BasePrompt is the prompt without the response-format block, for the type's own field group.
    static QString Base(const char* code) {
        const int row = Row(code);
        return BasePrompt(row, DocTypes().at(row).field_group);
    }
    TempProgramFolder folder;
};

// Lookup order is the file named after the type code, then the file named after the set's kind,
// then the built-in text. Every {RODZAJ} is replaced with the type's display name, and a leading
// byte order mark is dropped.
TEST_F(PromptFiles, TypeFileThenKindFileThenBuiltIn) {
    Put(QStringLiteral("other.txt"), QByteArray("Pamiętnik: {RODZAJ}; znowu {RODZAJ}."));
    Put(QStringLiteral("inne.txt"), kBom + QByteArray("Inne dokumenty ({RODZAJ})"));
    EXPECT_EQ(Base("other"), QStringLiteral("Pamiętnik: Pozostałe; znowu Pozostałe."));
    EXPECT_EQ(Base("usc_d"), QStringLiteral("Inne dokumenty (USC - inne)"));
    EXPECT_EQ(Base("kat_d"), QStringLiteral("Inne dokumenty (Parafia rzymskokatolicka - inne)"));
    EXPECT_EQ(Base("ewa_d"), QStringLiteral("Inne dokumenty (Parafia ewangelicka - inne)"));
    // The response format is appended after the user's text whatever it says.
    const QString full = BuildPrompt(Row("other"), GroupD, false, true);
    EXPECT_TRUE(full.startsWith(
        QStringLiteral("Pamiętnik: Pozostałe; znowu Pozostałe.\r\n\r\nFORMAT ODPOWIEDZI\r\n")));
    EXPECT_TRUE(full.contains(QStringLiteral("- \"komentarz\": ")));

    // A blank type file falls through to the kind file; a blank kind file to the built-in text.
    Put(QStringLiteral("other.txt"), QByteArray("   \r\n\t \r\n"));
    EXPECT_EQ(Base("other"), QStringLiteral("Inne dokumenty (Pozostałe)"));
    Put(QStringLiteral("inne.txt"), QByteArray("    "));
    const QString builtIn =
        DefaultPrompt(GroupD).replace(QStringLiteral("{RODZAJ}"), QStringLiteral("Pozostałe"));
    EXPECT_EQ(Base("other"), builtIn);
    // Deleting the files brings the built-in text back too.
    ASSERT_TRUE(QFile::remove(QStringLiteral("Prompty/other.txt")));
    ASSERT_TRUE(QFile::remove(QStringLiteral("Prompty/inne.txt")));
    EXPECT_EQ(Base("other"), builtIn);
    // A file of another set's kind is not read.
    Put(QStringLiteral("urodzenia.txt"), QByteArray("Chrzty: {RODZAJ}"));
    EXPECT_EQ(Base("kat_a"), QStringLiteral("Chrzty: Parafia rzymskokatolicka - akt chrztu"));
    EXPECT_EQ(Base("ewa_k"), QStringLiteral("Chrzty: Parafia ewangelicka - konfirmacja"));
    // kat_b belongs to set B, so urodzenia.txt does not apply to it. Only the opening ten
    // characters are compared, which is enough to tell the built-in text from the file's text.
    EXPECT_EQ(Base("kat_b").left(10), DefaultPrompt(GroupB).left(10));
}

// The reading is the same whatever the C library's locale (the program runs under the user's).
TEST_F(PromptFiles, ReadingUtf8BomAndAnsiFallback) {
    const QString polish = QStringLiteral("Zażółć gęślą jaźń ŁÓDŹ");
    struct Case {
        const char* what;
        QByteArray bytes;
        QString text;
    };
    // Bytes that are not valid UTF-8 are decoded as Windows-1250 through ToAnsi's code page. A
    // byte order mark alone gives an empty text, and CR LF is passed through as it is.
    const Case cases[] = {
        {"UTF-8 with its mark", kBom + polish.toUtf8(), polish},
        {"UTF-8 without a mark", polish.toUtf8(), polish},
        {"Windows-1250", ToAnsi(polish), polish},
        {"the mark alone", kBom, QString()},
        {"two bytes", QByteArray("ab"), QStringLiteral("ab")},
        {"CR LF kept", QByteArray("a\r\nb"), QStringLiteral("a\r\nb")},
        {"empty", QByteArray(), QString()},
    };
    // A missing locale is reported as a failure, not silently skipped, so the locale independence
    // is really tested on every run.
    for (const char* locale : {"C.UTF-8", "pl_PL.UTF-8"}) {
        LocaleScope scope(locale);
        if (!scope.ok()) {
            ADD_FAILURE() << "locale " << locale << " is not installed (scripts/install-deps.sh makes it)";
            continue;
        }
        for (const Case& c : cases) {
            Put(QStringLiteral("x.txt"), c.bytes);
            EXPECT_EQ(ReadPromptFile(QStringLiteral("Prompty/x.txt")), c.text) << c.what << " " << locale;
        }
        EXPECT_EQ(ReadPromptFile(QStringLiteral("Prompty/missing.txt")), QString());
        // A path that is a folder, like a missing file, reads as an empty text and raises no
        // error.
        EXPECT_EQ(ReadPromptFile(QStringLiteral("Prompty")), QString()); // a folder cannot be read
    }
    // A file in the code page is used through the fallback.
    Put(QStringLiteral("zgony.txt"), ToAnsi(QStringLiteral("Zgony - {RODZAJ}: żółć")));
    const int row = Row("usc_c");
    // The file in the code page is decoded through the fallback. The page variant then follows the
    // user's text after a blank line.
    EXPECT_TRUE(BuildPrompt(row, GroupC, true, false)
                    .startsWith(QStringLiteral(
                        "Zgony - USC - akt zgonu (C): żółć\r\n\r\nObraz to cały skan strony")));
}

TEST_F(PromptFiles, FolderWrittenOnceAndNeverOverwritten) {
    QString error;
    // The first call writes each set's kind file as the byte order mark plus its default text,
    // along with _czytaj.txt.
    ASSERT_TRUE(WritePromptFolder(QStringLiteral("Prompty"), error)) << error.toStdString();
    for (const SetName& s : kSets) {
        const QByteArray bytes = ReadAll(QStringLiteral("Prompty/%1.txt").arg(QString::fromLatin1(s.kind)));
        EXPECT_EQ(bytes, kBom + DefaultPrompt(s.group).toUtf8()) << s.kind;
    }
    EXPECT_EQ(ReadAll(QStringLiteral("Prompty/_czytaj.txt")),
              kBom + DataText(QStringLiteral("czytaj.txt")).toUtf8());
    // What the folder holds now reads back as the built-in text.
    EXPECT_EQ(BasePrompt(Row("usc_b"), GroupB),
              DefaultPrompt(GroupB).replace(QStringLiteral("{RODZAJ}"),
                                            QStringLiteral("USC - akt małżeństwa (B)")));

    // The user's edits and deletions: a second opening writes only what is missing.
    Put(QStringLiteral("urodzenia.txt"), QByteArray("moje"));
    Put(QStringLiteral("zgony.txt"), QByteArray());
    ASSERT_TRUE(QFile::remove(QStringLiteral("Prompty/inne.txt")));
    const QDateTime before = QFileInfo(QStringLiteral("Prompty/_czytaj.txt")).lastModified();
    ASSERT_TRUE(WritePromptFolder(QStringLiteral("Prompty"), error));
    EXPECT_EQ(ReadAll(QStringLiteral("Prompty/urodzenia.txt")), QByteArray("moje"));
    EXPECT_EQ(ReadAll(QStringLiteral("Prompty/zgony.txt")), QByteArray());
    EXPECT_EQ(ReadAll(QStringLiteral("Prompty/inne.txt")), kBom + DefaultPrompt(GroupD).toUtf8());
    EXPECT_EQ(QFileInfo(QStringLiteral("Prompty/_czytaj.txt")).lastModified(), before);
    EXPECT_FALSE(QDir(QStringLiteral("Kopia")).exists() && !QDir(QStringLiteral("Kopia")).isEmpty());

    // A third opening with everything present writes nothing at all.
    QStringList stamps;
    // Each file's name, modification time in milliseconds and size together form a stamp, and
    // listing them sorted by name makes the two lists comparable.
    for (const QFileInfo& fi : QDir(QStringLiteral("Prompty")).entryInfoList(QDir::Files, QDir::Name))
        stamps << fi.fileName() + fi.lastModified().toString(Qt::ISODateWithMs) + QString::number(fi.size());
    ASSERT_TRUE(WritePromptFolder(QStringLiteral("Prompty"), error));
    QStringList after;
    for (const QFileInfo& fi : QDir(QStringLiteral("Prompty")).entryInfoList(QDir::Files, QDir::Name))
        after << fi.fileName() + fi.lastModified().toString(Qt::ISODateWithMs) + QString::number(fi.size());
    EXPECT_EQ(after, stamps);
}

TEST_F(PromptFiles, FolderThatCannotBeMadeIsAnError) {
    // A regular file named "plik" stands where the parent folder would have to be, so the folder
    // cannot be created.
    ASSERT_TRUE(WriteAll(QStringLiteral("plik"), QByteArray("x")));
    QString error;
    EXPECT_FALSE(WritePromptFolder(QStringLiteral("plik/Prompty"), error));
    // The error message names the path exactly as it was passed in.
    EXPECT_EQ(error, QStringLiteral("Nie można utworzyć folderu plik/Prompty"));
}

TEST_F(PromptFiles, OpeningTheFolderWritesItAndShowsIt) {
    // The notifier and browser objects record calls made while they are in scope, so nothing is
    // really shown or opened.
    RecordingNotifier notifier;
    OpenedUrls browser(QStringLiteral("file"));
    AiOpenPromptFolder();
    EXPECT_TRUE(notifier.calls.isEmpty());
    EXPECT_EQ(ReadAll(QStringLiteral("Prompty/zgony.txt")), kBom + DefaultPrompt(GroupC).toUtf8());
    ASSERT_EQ(browser.urls.size(), 1);
    // On success there is no notification, the missing files are written, and exactly one file URL
    // of the folder's absolute path is opened.
    EXPECT_EQ(browser.urls.at(0), QUrl::fromLocalFile(QDir(QStringLiteral("Prompty")).absolutePath()));

    // A file where the folder should be: reported, nothing opened.
    ASSERT_TRUE(QDir(QStringLiteral("Prompty")).removeRecursively());
    ASSERT_TRUE(WriteAll(QStringLiteral("Prompty"), QByteArray("x")));
    // A file at Prompty makes creation fail. The error is reported once with number 75 and the
    // function name, and the browser is not called again.
    AiOpenPromptFolder();
    ASSERT_EQ(notifier.calls.size(), 1);
    EXPECT_TRUE(notifier.calls.at(0).text.startsWith(
        QStringLiteral("Błąd 75 (Nie można utworzyć folderu Prompty) w modAI.AiOpenPromptFolder")))
        << notifier.calls.at(0).text.toStdString();
    EXPECT_EQ(browser.urls.size(), 1);
}

