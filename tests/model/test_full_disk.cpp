// Saves into a full small filesystem and into a data folder that became read-only leave the
// old file byte for byte, leave nothing behind and say so; once there is room again, or the
// folder is writable again, the next save goes through. The start refuses a data folder it
// cannot write. The filesystem is a real one: a 512 KiB tmpfs mounted for the test, which
// needs the right to mount (root); elsewhere these tests are skipped and the file-call seam
// of the safe save (test_safesave) stands in for them.
#include "IndexSamples.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "app/Startup.h"
#include "form/TypingJournal.h"
#include "localunit/LocalUnitFile.h"
#include "model/IndexFile.h"
#include "model/modSafeSave.h"
#include "shell/MainStart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mount.h>

using namespace mero;

namespace {

// SmallDisk mounts a fresh 512 KiB tmpfs over a temporary folder and runs each test inside it. A
// refused mount skips the test, and TearDown undoes only what SetUp managed to do.
class SmallDisk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        mountPoint = dir.path();
        const QByteArray where = QFile::encodeName(mountPoint);
        // The size limit is what Fill uses up; where mounting is not allowed, the test is skipped
        // rather than failed.
        if (::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k,mode=0755") != 0)
            GTEST_SKIP() << "no right to mount a small filesystem here: " << std::strerror(errno);
        mounted = true;
        previous = QDir::currentPath();
        // Making the mount the current folder puts the relative Dane paths of the saves on the
        // small filesystem.
        ASSERT_TRUE(QDir::setCurrent(mountPoint));
        MakeDataFolders();
    }
    void TearDown() override {
        // If SetUp skipped before mounting, there is nothing to restore or unmount.
        if (!mounted) return;
        // The previous folder is restored first; MNT_DETACH unmounts lazily, so a file still held
        // open cannot block the unmount.
        QDir::setCurrent(previous);
        ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH);
    }
    // Writes a filler file until the filesystem has no room left.
    void Fill() {
        QFile filler(QStringLiteral("zapelnienie.bin"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // Writes 4 KiB blocks until a write comes up short or a flush fails, which happens once
        // the tmpfs is out of room.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        // The probe confirms the filesystem is really full: it must fail to open, to write a whole
        // block or to flush. It is removed afterwards, which frees nothing the filler holds.
        QFile probe(QStringLiteral("probe"));
        ASSERT_TRUE(!probe.open(QIODevice::WriteOnly) || probe.write(block) < block.size() || !probe.flush());
        probe.close();
        QFile::remove(QStringLiteral("probe"));
    }
    // Free deletes the filler and gives its room back for the next save.
    void Free() { ASSERT_TRUE(QFile::remove(QStringLiteral("zapelnienie.bin"))); }
    void ReadOnly(bool on) {
        // The same tmpfs is remounted with or without MS_RDONLY and keeps its size, so the files
        // stay and only writing is switched.
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (on ? MS_RDONLY : 0);
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", flags, "size=512k"), 0)
            << std::strerror(errno);
    }

    QTemporaryDir dir;
    QString mountPoint;
    QString previous;
    bool mounted = false;
    // notes records each message shown by the saves and by the start check, so the tests can count
    // and compare them.
    test::RecordingNotifier notes;
};

// Unit returns the sample table with the comment in data slot 5 of its first entry and every entry
// marked changed, so a save writes the whole unit.
EntryTable Unit(const QString& comment) {
    EntryTable t = test::SampleUnitTable();
    t[0].data[5] = comment;
    for (int i = 0; i < t.size(); ++i)
        t[i].changed = true;
    return t;
}

// DiskUnit describes a unit whose scans live in a local folder; its id names the JSON file it is
// saved to.
LocalUnit DiskUnit() {
    LocalUnit u;
    u.id = QStringLiteral("dysk_1");
    u.archive = QStringLiteral("54");
    u.collection = QStringLiteral("1234");
    u.series = QStringLiteral("1");
    u.unit = QStringLiteral("7");
    u.location = QStringLiteral("Łęczyca");
    u.scansFolder = QStringLiteral("/home/anna/skany");
    return u;
}

// Every entry is given the disk unit's id as unit_key and its scans folder as local_dir, so all of
// them belong to that unit.
EntryTable DiskUnitTable(const QString& comment) {
    EntryTable t = Unit(comment);
    for (int i = 0; i < t.size(); ++i) {
        t[i].unit_key = DiskUnit().id;
        t[i].local_dir = DiskUnit().scansFolder;
    }
    return t;
}

// The unit's save, the file it writes and the warning a failed save shows.
struct SaveCase {
    const char* what;
    bool diskUnit;
    // An index is saved under Dane with a name built from its unit codes; a disk unit is saved
    // under Dane with its id as the name.
    QString file() const {
        return diskUnit ? QStringLiteral("Dane/dysk_1.json") : QStringLiteral("Dane/54_1234_1_77.mero");
    }
    void Save(const QString& comment) const {
        if (diskUnit)
            SaveLocalUnit(DiskUnit(), DiskUnitTable(comment));
        else
            SaveIndexData(Unit(comment), QStringLiteral("Dane"));
    }
    QString StoredComment() const {
        // The index is read back through Readfile. The disk unit's file is only searched for the
        // quoted short comment, so this works only for the exact text "druga wersja".
        if (!diskUnit) return Readfile(file()).value(0).data[5];
        return test::ReadAll(file()).contains("\"druga wersja\"") ? QStringLiteral("druga wersja")
                                                                  : QString();
    }
    QString Warning() const {
        // The warning names an index file by its bare name but a disk unit by its path under Dane.
        const QString name = diskUnit ? file() : QStringLiteral("54_1234_1_77.mero");
        return QStringLiteral("Nie udało się zapisać indeksu ") + name +
               QStringLiteral(
                   ".\r\nPoprzednia wersja pliku pozostała bez zmian (szczegóły w mero_http.log).");
    }
};
const SaveCase kSaves[] = {{"an index", false}, {"a unit from disk", true}};

// Temporaries lists .tmp files left in Dane; a failed save must leave none.
QStringList Temporaries() {
    return QDir(QStringLiteral("Dane")).entryList({QStringLiteral("*.tmp")}, QDir::Files);
}

TEST_F(SmallDisk, ASaveIntoAFullFilesystemLeavesTheOldFileAndSaysSo) {
    for (const SaveCase& c : kSaves) {
        SCOPED_TRACE(c.what);
        notes.calls.clear();
        c.Save(QStringLiteral("pierwsza wersja"));
        const QByteArray old = test::ReadAll(c.file());
        ASSERT_FALSE(old.isEmpty());
        // Filling happens after the first save, so the old file is already in place and only the
        // new, larger one lacks room.
        Fill();
        // A long comment: the new file is larger than the old one.
        c.Save(QStringLiteral("druga wersja ") + QString(3000, QChar(u'ż')));
        // The failed save must leave the old bytes unchanged, no temporary file and exactly one
        // warning.
        EXPECT_EQ(test::ReadAll(c.file()), old);
        EXPECT_EQ(Temporaries(), QStringList());
        ASSERT_EQ(notes.calls.size(), 1);
        EXPECT_EQ(notes.calls[0].text, c.Warning());
        EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Warning);
        // Room again: the same save goes through.
        Free();
        c.Save(QStringLiteral("druga wersja"));
        EXPECT_NE(test::ReadAll(c.file()), old);
        EXPECT_EQ(c.StoredComment(), QStringLiteral("druga wersja"));
        // The successful save shows nothing more, so the count stays at one.
        EXPECT_EQ(notes.calls.size(), 1);
    }
}

TEST_F(SmallDisk, ASaveIntoAReadOnlyFolderLeavesTheOldFileAndSaysSo) {
    for (const SaveCase& c : kSaves) {
        SCOPED_TRACE(c.what);
        notes.calls.clear();
        c.Save(QStringLiteral("pierwsza wersja"));
        const QByteArray old = test::ReadAll(c.file());
        // Read-only after the first save, so the second save must fail without touching the file.
        ReadOnly(true);
        c.Save(QStringLiteral("druga wersja"));
        EXPECT_EQ(test::ReadAll(c.file()), old);
        ASSERT_EQ(notes.calls.size(), 1);
        EXPECT_EQ(notes.calls[0].text, c.Warning());
        // Writable again before the next save, which must then succeed without any new message.
        ReadOnly(false);
        EXPECT_EQ(Temporaries(), QStringList());
        c.Save(QStringLiteral("druga wersja"));
        EXPECT_EQ(c.StoredComment(), QStringLiteral("druga wersja"));
        EXPECT_EQ(notes.calls.size(), 1);
    }
}

TEST_F(SmallDisk, TheStartRefusesADataFolderItCannotWrite) {
    ReadOnly(true);
    // The mount point is passed as both arguments. On the read-only filesystem the check returns
    // false and shows one message beginning with the folder in native separators.
    EXPECT_FALSE(CheckDataFolder(mountPoint, mountPoint));
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_TRUE(notes.calls[0].text.startsWith(QStringLiteral("Nie można zapisywać w katalogu danych:\r\n") +
                                               QDir::toNativeSeparators(mountPoint)))
        << notes.calls[0].text.toStdString();
    ReadOnly(false);
    notes.calls.clear();
    // Once writable again, the same check passes and shows no message.
    EXPECT_TRUE(CheckDataFolder(mountPoint, mountPoint));
    EXPECT_TRUE(notes.calls.isEmpty());
}

TEST_F(SmallDisk, TheJournalOfTypingOnAFullDiskFailsQuietlyAndGoesOnWithRoom) {
    JournalRecord r;
    r.unitKey = QStringLiteral("54_1234_1_77");
    r.wpisnum = 1;
    // A 2000-character box makes the record large, so after Fill the second append needs more room
    // than is left.
    r.boxes = {QString(2000, QChar(u'ł'))};
    TypingJournal journal;
    ASSERT_TRUE(journal.Append(r));
    Fill();
    r.boxes[0] += QStringLiteral("ść");
    // On a full disk Append returns false and shows nothing to the user.
    EXPECT_FALSE(journal.Append(r));
    EXPECT_TRUE(notes.calls.isEmpty());
    Free();
    // After Free the longer record is appended. Reading the journal gives it as the last record
    // with no damaged ones, so the failed append left nothing broken behind.
    ASSERT_TRUE(journal.Append(r));
    const JournalContents c = ReadJournalFile(journal.path());
    ASSERT_TRUE(c.last.has_value());
    EXPECT_EQ(*c.last, r);
    EXPECT_EQ(c.damaged, 0);
}

} // namespace
