// A log that cannot be written: the program says so once and goes on, saving as before.
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "app/ui/LogWarning.h"
#include "model/IndexFile.h"
#include "model/LogFailure.h"
#include "model/modLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

using namespace mero;

namespace {

// For each way of putting something unwritable in the log's place, the test expects three lost log
// writes to bring exactly one notice, raised later from the event loop, while the index save still
// produces its file.
TEST(LogFailure, ALogThatCannotBeWrittenIsToldOnceAndNothingElseFails) {
    // Each case pairs a trace label with a function run after the program folder exists and before
    // logging starts.
    const struct {
        const char* what;
        void (*spoil)();
    } cases[] = {
        {"a folder in the log's place", [] { QDir().mkdir(QStringLiteral("mero_http.log")); }},
        {"a link to a folder that does not exist",
         [] { QFile::link(QStringLiteral("brak/katalogu/mero_http.log"), QStringLiteral("mero_http.log")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh program folder per case, so what one case spoils cannot reach the next.
        test::TempProgramFolder folder;
        test::RecordingNotifier notes;
        QDir().mkdir(QStringLiteral("Dane"));
        // Spoiled before WarnWhenLogFails, so the very first write already fails.
        c.spoil();
        WarnWhenLogFails();
        for (int i = 0; i < 3; ++i)
            LogWrite(QStringLiteral("linia %1").arg(i));
        // A save goes through as before, its own log line lost too.
        EntryTable t;
        t.append(MakeScanEntry("1", "2", "3", "4", "77", QStringLiteral("p1"), 1, "ala"));
        t[0].changed = true;
        SaveIndexData(t, QStringLiteral("Dane"));
        // The file name joins the entry's first four fields with underscores: "1","2","3","4"
        // gives 1_2_3_4.mero.
        EXPECT_TRUE(QFile::exists(QStringLiteral("Dane/1_2_3_4.mero")));
        EXPECT_TRUE(notes.calls.isEmpty()) << "told from the event loop, not from inside the logging";
        // Two rounds of the event loop are run before the notices are counted.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(notes.calls.size(), 1);
        // The text must equal LogFailureMessage built from the log's full path inside this case's
        // folder.
        EXPECT_EQ(notes.calls[0].text, LogFailureMessage(folder.file(QStringLiteral("mero_http.log"))));
        EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Warning);
        // A write after the notice has been shown brings no second one.
        LogWrite(QStringLiteral("jeszcze jedna"));
        QCoreApplication::processEvents();
        EXPECT_EQ(notes.calls.size(), 1);
        // Clearing the handler keeps it from reaching the next case or test.
        SetLogFailureHandler({});
    }
}

// No spoiling and no Dane folder here: logging works, and no notice may appear.
TEST(LogFailure, AWritableLogBringsNoWarning) {
    test::TempProgramFolder folder;
    test::RecordingNotifier notes;
    WarnWhenLogFails();
    LogWrite(QStringLiteral("zwykła linia"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(notes.calls.isEmpty());
    // Only the ASCII prefix "zwyk" is matched, so the check does not depend on how the "ł" is
    // encoded in the file.
    EXPECT_TRUE(test::ReadAll(QStringLiteral("mero_http.log")).contains("zwyk"));
    SetLogFailureHandler({});
}

} // namespace
