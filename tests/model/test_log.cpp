/*
 * Checks the program log and error reporting. LogWrite and ReportError append stamped lines to
 * mero_http.log, and ReportError, Guarded and the Show calls put a message through the notifier
 * that RecordingNotifier records. WriteLayoutLog writes log.txt instead. Each test runs inside a
 * TempProgramFolder and reads the files back as bytes.
 */
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "model/modLog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace mero;

// Each line is a stamp with milliseconds, two blanks, the text and CR LF. Splitting on LF
// therefore leaves the CR on each line and an empty third piece. The Polish letters are compared
// as single bytes, not as UTF-8.
TEST(Log, LineFormatIsStampTwoBlanksTextCrLfInWindows1250) {
    test::TempProgramFolder folder;
    LogWrite("zażółć");
    LogWrite("druga");
    const QByteArray bytes = test::ReadAll("mero_http.log");
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 3);
    const QRegularExpression re(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}  )");
    EXPECT_TRUE(re.match(QString::fromLatin1(lines[0])).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("  za\xbf\xf3\xb3\xe6\r"));
    EXPECT_TRUE(lines[1].endsWith("druga\r"));
}

TEST(Log, ReportErrorLogsAndWarnsEvenWhenTheLogIsReadOnly) {
    test::TempProgramFolder folder;
    test::RecordingNotifier notes;
    ReportError("frmMain.cmdFit_Click", 9, "Indeks poza zakresem");
    // The optional fourth argument is a line number, which appears in the message as ", linia 12".
    ReportError("frmMain.lstPics_Click", 5, "X", 12);
    const QByteArray log = test::ReadAll("mero_http.log");
    EXPECT_TRUE(log.contains("  BLAD: B\xb3\xb9"
                             "d 9 (Indeks poza zakresem) w frmMain.cmdFit_Click\r\n"));
    ASSERT_EQ(notes.calls.size(), 2);
    EXPECT_EQ(notes.calls[0].title, "MERO");
    EXPECT_EQ(notes.calls[0].text, "Błąd 9 (Indeks poza zakresem) w frmMain.cmdFit_Click\r\n\r\n"
                                   "Program działa dalej. Szczegóły zapisano w pliku mero_http.log.");
    EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Warning);
    EXPECT_TRUE(notes.calls[1].text.startsWith("Błąd 5 (X) w frmMain.lstPics_Click, linia 12\r\n"));

    // A log that cannot be opened for writing (a folder in its place fails even for root):
    // the box is still shown and nothing is thrown.
    QFile::remove("mero_http.log");
    QDir().mkdir("mero_http.log");
    ReportError("m.h", 1, "d");
    EXPECT_EQ(notes.calls.size(), 3);
}

TEST(Log, GuardedReportsTheExceptionsNumberAndLocation) {
    test::TempProgramFolder folder;
    test::RecordingNotifier notes;
    // A MeroError reports its own number and line. Any other std::exception is reported as error 5
    // with its what() text and no line.
    Guarded("frmX.h", [] { throw MeroError(53, "Nie znaleziono pliku", 4); });
    Guarded("frmX.g", [] { throw std::runtime_error("boom"); });
    ASSERT_EQ(notes.calls.size(), 2);
    EXPECT_TRUE(notes.calls[0].text.startsWith("Błąd 53 (Nie znaleziono pliku) w frmX.h, linia 4"));
    EXPECT_TRUE(notes.calls[1].text.startsWith("Błąd 5 (boom) w frmX.g\r\n"));
}

TEST(Log, OtherErrorShapesAndLayoutLog) {
    test::TempProgramFolder folder;
    test::RecordingNotifier notes;
    const MeroError err(6, "Przepełnienie", 3);
    ShowRoutineError("PaintPic", err);
    ShowHandlerError("Form_Resize", err);
    // WriteLayoutLog is given only the error, yet log.txt starts with Form_Resize, the name passed
    // to the ShowHandlerError call just before. Only the two Show calls produce a message, and
    // none of the three writes to mero_http.log.
    WriteLayoutLog(err);
    ASSERT_EQ(notes.calls.size(), 2);
    EXPECT_EQ(notes.calls[0].text, "Przepełnienie\r\nPaintPic\r\n3");
    EXPECT_EQ(notes.calls[1].text, "Form_Resize: 6 (Przepełnienie); linia: 3 ");
    EXPECT_EQ(test::ReadAll("log.txt"), QByteArray("Form_Resize\r\n6 - Przepe\xb3nienie\r\nLinia: 3\r\n"));
    EXPECT_TRUE(test::ReadAll("mero_http.log").isEmpty());
}
