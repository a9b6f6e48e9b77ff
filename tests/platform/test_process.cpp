/*
 * Tests the process-level helpers: choosing and entering the data folder, detecting an installed
 * program, holding one lock per data folder, and waiting on a process by its id. The data-folder
 * cases pass ChooseDataFolder a plain record of arguments, environment value, program folder, user
 * folder and installed flag, so each case states its inputs directly. The lock and wait tests
 * start real child processes and use POSIX fork and waitpid.
 */
#include "TestEnv.h"
#include "platform/DataFolder.h"
#include "platform/Process.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mero;

TEST(DataFolder, OptionThenEnvironmentThenWritableProgramFolderThenUserFolder) {
    QTemporaryDir exe;
    QTemporaryDir readOnly;
    // Removing write permission exercises the fallback for an unwritable program folder. A user
    // who can write anyway, as root can, would make that check meaningless, so it runs only when
    // the folder really reads as unwritable.
    QFile::setPermissions(readOnly.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool canTestReadOnly = !IsWritableFolder(readOnly.path()); // root writes anywhere
    struct Case {
        QStringList args;
        QString env;
        QString exeDir;
        QString expected;
        bool installed = false;
    };
    // The precedence is: a --data-dir option, in spaced or "=" form and anywhere among the
    // arguments; then the environment value; then the program folder, if it exists, is writable
    // and the program is not installed; and last the user folder. A lone "--data-dir" with no
    // value is ignored.
    const QList<Case> cases = {
        {{"mero", "--data-dir", "/d/opt"}, "/d/env", exe.path(), "/d/opt"},
        {{"mero", "--data-dir=/d/eq"}, "/d/env", exe.path(), "/d/eq"},
        {{"mero", "/po-aktualizacji:12", "--data-dir", "/d/late"}, "", exe.path(), "/d/late"},
        {{"mero", "--data-dir"}, "/d/env", exe.path(), "/d/env"},
        {{"mero"}, "/d/env", exe.path(), "/d/env"},
        {{"mero"}, "", exe.path(), exe.path()},
        {{"mero"}, "", "/no/such/folder", "/home/u/.local/share/MERO"},
        // Installed: the program's folder is never the data folder, writable or not.
        {{"mero"}, "", exe.path(), "/home/u/.local/share/MERO", true},
        {{"mero"}, "/d/env", exe.path(), "/d/env", true},
        {{"mero", "--data-dir", "/d/opt"}, "", exe.path(), "/d/opt", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseDataFolder({c.args, c.env, c.exeDir, "/home/u/.local/share/MERO", c.installed}),
                  c.expected)
            << c.args.join(' ').toStdString() << (c.installed ? " (installed)" : "");
    }
    if (canTestReadOnly) {
        EXPECT_EQ(ChooseDataFolder({{"mero"}, "", readOnly.path(), "/u"}), "/u");
    }
    // Write permission is restored so QTemporaryDir can delete the folder when it is destroyed.
    QFile::setPermissions(readOnly.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A program counts as installed only when the parent of its bin folder holds
// share/applications/mero.desktop. The empty applications folder alone is not enough, and an empty
// path is never installed.
TEST(DataFolder, AProgramIsInstalledWhenItsDesktopEntryLiesBesideBin) {
    QTemporaryDir prefix;
    QDir().mkpath(prefix.filePath("bin"));
    const QString bin = prefix.filePath("bin");
    EXPECT_FALSE(IsInstalledProgram(bin));
    QDir().mkpath(prefix.filePath("share/applications"));
    EXPECT_FALSE(IsInstalledProgram(bin));
    ASSERT_TRUE(test::WriteAll(prefix.filePath("share/applications/mero.desktop"), "[Desktop Entry]\n"));
    EXPECT_TRUE(IsInstalledProgram(bin));
    EXPECT_FALSE(IsInstalledProgram(QString()));
}

// EnterDataFolder creates the missing path, intermediate folders included, makes it the current
// directory and reports it through DataFolder(). The old current directory is restored so later
// tests do not run inside the temporary folder.
TEST(DataFolder, EnteringMakesTheFolderAndTheCurrentDirectory) {
    QTemporaryDir base;
    const QString before = QDir::currentPath();
    const QString made = EnterDataFolder(base.path() + "/a/b");
    EXPECT_TRUE(QFileInfo(base.path() + "/a/b").isDir());
    EXPECT_EQ(QDir::currentPath(), made);
    EXPECT_EQ(DataFolder(), made);
    QDir::setCurrent(before);
}

// The lock belongs to a data folder. While one object holds it, a second object on the same folder
// fails and reports it is not held. A different folder succeeds, and after release a new object
// can take the lock.
TEST(SingleInstance, ASecondLockOnTheSameFolderFails) {
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.tryAcquire());
    {
        SingleInstance second(dir.path());
        EXPECT_FALSE(second.tryAcquire());
        EXPECT_FALSE(second.isHeld());
    }
    // Another folder is another program.
    QTemporaryDir other;
    SingleInstance elsewhere(other.path());
    EXPECT_TRUE(elsewhere.tryAcquire());
    first.release();
    SingleInstance third(dir.path());
    EXPECT_TRUE(third.tryAcquire());
    EXPECT_EQ(SecondInstanceMessage(), "Program MERO 2.0 został już wcześniej uruchomiony.");
}

TEST(SingleInstance, ALockLeftByADeadProcessIsTakenOver) {
    QTemporaryDir dir;
    // What a crashed program leaves behind: a lock naming a process that no longer exists.
    QProcess gone;
    gone.start("true");
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    // The lock file written here holds the process id, the program name and the host name, one per
    // line. Because the named process has already ended, the next tryAcquire must take the lock
    // over.
    ASSERT_TRUE(test::WriteAll(dir.filePath("mero.lock"), QByteArray::number(deadPid) + "\nmero\n" +
                                                              QSysInfo::machineHostName().toUtf8() + "\n"));
    SingleInstance next(dir.path());
    EXPECT_TRUE(next.tryAcquire());
}

TEST(WaitForProcess, ADeadProcessReturnsAtOnceALiveOneAtTheLimit) {
    // Ended and reaped.
    QProcess quick;
    quick.start("true");
    ASSERT_TRUE(quick.waitForStarted());
    const qint64 quickPid = quick.processId();
    ASSERT_TRUE(quick.waitForFinished());
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(WaitForProcessEnd(quickPid, 5000));
    EXPECT_LT(t.elapsed(), 1000);

    // Ended but not yet reaped by its parent.
    const pid_t zombie = fork();
    if (zombie == 0) _exit(0);
    ASSERT_GT(zombie, 0);
    QThread::msleep(100);
    t.restart();
    EXPECT_TRUE(WaitForProcessEnd(zombie, 5000));
    EXPECT_LT(t.elapsed(), 1000);
    waitpid(zombie, nullptr, 0);

    // Zero and negative ids count as ended at once, without waiting.
    EXPECT_TRUE(WaitForProcessEnd(0, 5000));
    EXPECT_TRUE(WaitForProcessEnd(-5, 5000));

    // Still running: waits for the limit and no longer.
    QProcess slow;
    slow.start("sleep", {"30"});
    ASSERT_TRUE(slow.waitForStarted());
    t.restart();
    // A live process makes the wait last the full 400 ms. The 2500 ms bound checks that it does
    // not wait much beyond the limit.
    EXPECT_FALSE(WaitForProcessEnd(slow.processId(), 400));
    EXPECT_GE(t.elapsed(), 400);
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_TRUE(ProcessIsRunning(slow.processId()));
    EXPECT_TRUE(ProcessIsRunning(CurrentProcessId()));
    slow.kill();
    slow.waitForFinished();
}
