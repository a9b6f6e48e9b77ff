// Telling which scans are on the disk from one listing per folder gives the same answer as
// asking the file system about each path.
#include "TestEnv.h"
#include "model/FileListings.h"
#include "model/IndexEntry.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace mero;

namespace {

// Touch writes one byte so the file exists with content; a failed open stops the test and names
// the path.
void Touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
}

} // namespace

TEST(FileListings, AgreeWithAskingEachPath) {
    test::TempProgramFolder folder;
    ASSERT_TRUE(QDir().mkpath("Skany/u1/miniatury"));
    ASSERT_TRUE(QDir().mkpath("Skany/u2"));
    Touch("Skany/u1/IMG_0001.jpg");
    Touch("Skany/u1/.ukryty.jpg");
    Touch("Skany/u1/Skan 2 ąę.JPG");
    Touch("Skany/u2/IMG_0001.jpg");
    Touch("luzem.jpg");
    // A symbolic link to an existing scan must count as present.
    ASSERT_TRUE(
        QFile::link(QDir::current().absoluteFilePath("Skany/u1/IMG_0001.jpg"), "Skany/u1/dowiazanie.jpg"));
    // A link whose target was never created must count as absent, as it does when the file system
    // is asked directly.
    ASSERT_TRUE(QFile::link(QDir::current().absoluteFilePath("Skany/u1/nie-ma.jpg"), "Skany/u1/zerwane.jpg"));
    const QString abs = QDir::currentPath();
    struct Case {
        QString path;
        bool exists;
    };
    // Each path is paired with whether it names an existing file, so folders, a trailing
    // separator, . and .. and the empty path all count as absent. Off Windows, a name that differs
    // only in letter case must not match.
    const QList<Case> cases = {
        {"Skany/u1/IMG_0001.jpg", true},
        {abs + "/Skany/u1/IMG_0001.jpg", true},
        {"Skany/u1/.ukryty.jpg", true},
        {"Skany/u1/Skan 2 ąę.JPG", true},
        {"Skany/u1/IMG_0002.jpg", false},
        {"Skany/u1/miniatury", false},
        {"Skany/u1/dowiazanie.jpg", true},
        {"Skany/u1/zerwane.jpg", false},
        {"Skany/u2/IMG_0001.jpg", true},
        {"Skany/u3/IMG_0001.jpg", false},
        {"luzem.jpg", true},
        {"Skany/u1/", false},
        {"Skany/u1/.", false},
        {"Skany/u1/..", false},
        {"", false},
#ifndef Q_OS_WIN
        {"Skany/u1/img_0001.jpg", false},
#endif
    };
    // One FileListings object answers every case in turn, for absolute paths as well as relative
    // ones.
    FileListings files;
    for (const Case& c : cases) {
        // Both checks run on each path, so a failure message shows which of the two disagrees for
        // that path.
        EXPECT_EQ(files.Exists(c.path), c.exists) << c.path.toStdString();
        EXPECT_EQ(FileExists(c.path), c.exists) << c.path.toStdString();
    }
}
