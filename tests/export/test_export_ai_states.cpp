// Values the AI read and nobody checked, at the export: the export window's details and
// `mero-tool index analyse` tell how many, and "Wyślij" asks once before sending them; the answer
// No sends nothing. An index without such values is sent as before.
#include "DemoServer.h"
#include "ExportFixtures.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "model/IndexFile.h"
#include "model/ValueStates.h"
#include "net/Login.h"
#include "net/WinInetModule.h"
#include "net/modExport.h"
#include "net/ui/frmExport.h"
#include "platform/SecretStore.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace mero;

namespace {

// Every value of the index's entries read by the AI; the first one of them checked since.
int GiveAiStates(const QString& key) {
    // Reads the index into a table so the states can be set per entry and saved against that
    // table.
    EntryTable table;
    for (const IndexEntry& e : Readfile(IndexPath(key)))
        table.append(e);
    ValueStateBook book;
    for (const IndexEntry& e : table)
        book.SetEntryStates(e, EntryValueTags(e), ValueState::Ai);
    const IndexEntry& first = table.at(0);
    book.SetState(first, EntryValueTags(first).first(), ValueState::AiChecked);
    // The states are saved apart from the index: the test that uses this helper finds the index
    // bytes unchanged afterwards.
    book.SaveChanged(table);
    return book.UncheckedTotal(table);
}

struct ToolRun {
    // Stays -1 when no run result was stored.
    int code = -1;
    QString out;
};

ToolRun Analyse(const QString& path) {
    QProcess p;
    // Runs "index analyse" on the given path and waits up to 30 seconds.
    p.start(QStringLiteral(MERO_TOOL), {QStringLiteral("index"), QStringLiteral("analyse"), path});
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

class ExportAiStates : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears the stored settings and moves the password key file into a temporary folder. A
        // retry wait unit of 0 lets failed requests retry without waiting. TearDown puts back the
        // key path and the default wait, so later tests do not inherit them.
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        SetSecretKeyFilePath(keys.filePath(QStringLiteral("klucz-hasel.bin")));
        SetRetryWaitUnitMs(0);
        login.user = QStringLiteral("demo");
        login.pass = QStringLiteral("demo");
    }
    void TearDown() override {
        SetSecretKeyFilePath(QString());
        SetRetryWaitUnitMs(kDefaultRetryWaitUnitMs);
    }
    test::TempProgramFolder folder;
    QTemporaryDir keys;
    test::RecordingNotifier notes;
    LoginValues login;
};

} // namespace

TEST_F(ExportAiStates, TheWindowTellsAndAsksOnceBeforeSending) {
    test::DemoServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    server.PointProgramHere();
    // Seven scans with one record each, except the fifth, which has two.
    const QString key = test::WriteIndex(QStringLiteral("7"), QStringLiteral("EEEE2EE"));
    const QByteArray before = test::ReadAll(IndexPath(key));
    const int unchecked = GiveAiStates(key);
    // More than four unchecked values are needed for the count to show.
    ASSERT_GT(unchecked, 4);
    // The states change nothing of the file that is sent.
    EXPECT_EQ(test::ReadAll(IndexPath(key)), before);

    frmExport dlg(login, nullptr);
    dlg.show();
    ASSERT_EQ(dlg.SelectedKey(), key);
    // The details line with the count must be followed by a newline.
    const QString line = QStringLiteral("Pola AI do sprawdzenia: %1").arg(unchecked);
    EXPECT_TRUE(dlg.txtFileInfo->toPlainText().contains(line + QLatin1Char('\n')))
        << dlg.txtFileInfo->toPlainText().toStdString();
    EXPECT_TRUE(dlg.cmdAdd->isEnabled());

    // No: nothing is sent.
    notes.answers.enqueue(Notifier::Answer::No);
    // Answering No gives exactly one question, writes no status record, and leaves no file ending
    // in "-" plus the key among the server's uploads.
    QTest::mouseClick(dlg.cmdAdd, Qt::LeftButton);
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_EQ(notes.calls[0].text,
              QStringLiteral("Indeks zawiera %1 pól odczytanych przez AI, których nikt nie sprawdził. "
                             "Wysłać mimo to?")
                  .arg(unchecked));
    EXPECT_EQ(notes.calls[0].title, QStringLiteral("Eksport"));
    EXPECT_TRUE(ReadExportLog(key).isEmpty());
    const QDir uploads(server.DataDir() + QStringLiteral("/uploads"));
    EXPECT_TRUE(uploads.entryList({QStringLiteral("*-") + key}, QDir::Files).isEmpty());

    // Yes: sent as it is, after that one question.
    notes.calls.clear();
    // Answering Yes gives the same question, then the result message. The upload is stored byte
    // for byte as the index was before the states were set.
    notes.answers.enqueue(Notifier::Answer::Yes);
    QTest::mouseClick(dlg.cmdAdd, Qt::LeftButton);
    ASSERT_EQ(notes.calls.size(), 2);
    EXPECT_TRUE(notes.calls[0].text.startsWith(QStringLiteral("Indeks zawiera ")));
    EXPECT_TRUE(notes.calls[1].text.startsWith(QStringLiteral("Indeks ") + key + QStringLiteral(" został ")))
        << notes.calls[1].text.toStdString();
    ASSERT_EQ(ReadExportLog(key).size(), 1);
    const QStringList sent = uploads.entryList({QStringLiteral("*-") + key}, QDir::Files);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(test::ReadAll(uploads.filePath(sent.first())), before);
    dlg.close();
}

TEST_F(ExportAiStates, WithoutUncheckedValuesNothingIsToldOrAsked) {
    test::DemoServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    server.PointProgramHere();
    const QString key = test::WriteIndex(QStringLiteral("7"), QStringLiteral("EE"));
    // States that no longer fit (the values changed since) count for nothing.
    GiveAiStates(key);
    EntryTable table;
    for (IndexEntry e : Readfile(IndexPath(key))) {
        if (EntryHasData(e)) e.data[0] = QStringLiteral("Jan");
        e.changed = true;
        table.append(e);
    }
    ASSERT_TRUE(SaveIndexData(table));
    frmExport dlg(login, nullptr);
    dlg.show();
    ASSERT_EQ(dlg.SelectedKey(), key);
    EXPECT_FALSE(dlg.txtFileInfo->toPlainText().contains(QStringLiteral("Pola AI")));
    QTest::mouseClick(dlg.cmdAdd, Qt::LeftButton);
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_TRUE(notes.calls[0].text.startsWith(QStringLiteral("Indeks ") + key + QStringLiteral(" został ")));
    dlg.close();
}

TEST_F(ExportAiStates, AnalyseToolAddsTheLineAndKeepsItsExitStatus) {
    // The first index has two typed scans. The second adds a scan with nothing typed, and the
    // analysis exits with 3 for it.
    const QString ready = test::WriteIndex(QStringLiteral("7"), QStringLiteral("EE"));
    const QString blocked = test::WriteIndex(QStringLiteral("8"), QStringLiteral("EE."));
    // Both analyses run before any states are set, giving the output and exit code to compare
    // with.
    const ToolRun readyBefore = Analyse(folder.file(IndexPath(ready)));
    const ToolRun blockedBefore = Analyse(folder.file(IndexPath(blocked)));
    const int a = GiveAiStates(ready);
    const int b = GiveAiStates(blocked);
    for (const auto& [key, was, n] :
         {std::tuple{ready, readyBefore, a}, std::tuple{blocked, blockedBefore, b}}) {
        const ToolRun now = Analyse(folder.file(IndexPath(key)));
        EXPECT_EQ(now.code, was.code);
        // Setting the states adds exactly one line at the end of the output, with that index's
        // unchecked count, and leaves the exit code as it was.
        EXPECT_EQ(now.out, was.out + QStringLiteral("Pola AI do sprawdzenia: %1\n").arg(n))
            << now.out.toStdString();
    }
    EXPECT_EQ(readyBefore.code, 0);
    EXPECT_EQ(blockedBefore.code, 3);
}
