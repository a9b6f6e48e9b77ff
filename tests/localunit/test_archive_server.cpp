// The archive list of the unit dialog from the demo server over loopback, its local copy, and
// the fallback to that copy when the server fails.
#include "DemoServer.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "localunit/UnitsFromDisk.h"
#include "model/modLog.h"
#include "net/WinInetModule.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

TEST(ArchiveListFromServer, FetchesKeepsACopyAndFallsBackToIt) {
    TempProgramFolder folder;
    RecordingNotifier notifier;
    DemoServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    server.PointProgramHere();
    SetRetryWaitUnitMs(10);

    IndexState state;
    UnitsFromDisk units(state);
    QStringList ids, names;
    ASSERT_GE(units.LoadArchiveList(ids, names), 3);
    const qsizetype poznan = ids.indexOf(QStringLiteral("53"));
    ASSERT_GE(poznan, 0);
    EXPECT_EQ(names[poznan], QStringLiteral("Archiwum Państwowe w Poznaniu"));
    EXPECT_TRUE(server.LastRequest().contains(QStringLiteral("/mero/archiwa.php")));
    const QByteArray copy = ReadAll(QStringLiteral("archiwa.json"));
    EXPECT_TRUE(copy.startsWith("[")) << copy.constData();
    EXPECT_TRUE(copy.contains("Archiwum Państwowe w Poznaniu"));
    EXPECT_FALSE(ReadAll(QString::fromLatin1(kLogFileName)).contains("Lista archiwow z pliku"));

    // The server fails every attempt: the copy is used and the log says so.
    ASSERT_TRUE(server.Configure({{QStringLiteral("statuses"), QStringLiteral("500,500,500")}}));
    QStringList ids2, names2;
    EXPECT_EQ(units.LoadArchiveList(ids2, names2), ids.size());
    EXPECT_EQ(ids2, ids);
    EXPECT_EQ(ReadAll(QStringLiteral("archiwa.json")), copy);
    EXPECT_TRUE(ReadAll(QString::fromLatin1(kLogFileName))
                    .contains("Lista archiwow z pliku archiwa.json (serwer niedostepny)\r\n"));

    // An answer that is no archive list never replaces the copy.
    ASSERT_TRUE(server.Configure({{QStringLiteral("reset"), QStringLiteral("1")},
                                  {QStringLiteral("empty-body"), QStringLiteral("1")}}));
    EXPECT_EQ(units.LoadArchiveList(ids2, names2), ids.size());
    EXPECT_EQ(ReadAll(QStringLiteral("archiwa.json")), copy);

    // No server and no copy: the archives built into the program.
    server.Stop();
    QFile::remove(QStringLiteral("archiwa.json"));
    EXPECT_EQ(units.LoadArchiveList(ids2, names2), 80);
    EXPECT_EQ(names2.value(ids2.indexOf(QStringLiteral("53"))),
              QStringLiteral("Archiwum Państwowe w Poznaniu"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("archiwa.json")));
    SetRetryWaitUnitMs(kDefaultRetryWaitUnitMs);
}
