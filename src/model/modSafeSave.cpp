#include "model/modSafeSave.h"

#include "model/IndexEntry.h"
#include "model/Md5.h"
#include "model/Notifier.h"
#include "model/SaveHooks.h"
#include "model/modJson.h"
#include "model/modLog.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <filesystem>
#include <memory>

namespace mero {

QDateTime SaveIo::Now() {
    return QDateTime::currentDateTime();
}
qint64 SaveIo::Write(QFile& file, const QByteArray& bytes) {
    return file.write(bytes);
}
bool SaveIo::FlushToDisk(QFile& file) {
    return mero::FlushToDisk(file);
}
bool SaveIo::Replace(const QString& from, const QString& to) {
    return ReplaceFileDurably(from, to);
}

namespace {
SaveIo defaultIo;
SaveIo* currentIo = &defaultIo;

const QString kStampFormat = QStringLiteral("yyyyMMdd_HHmm");

// Copies over an existing file (QFile::copy refuses to overwrite); the system copies the
// bytes itself, without passing them through this process.
bool CopyOver(const QString& from, const QString& to) {
    std::error_code ec;
    return std::filesystem::copy_file(std::filesystem::path(from.toStdU16String()),
                                      std::filesystem::path(to.toStdU16String()),
                                      std::filesystem::copy_options::overwrite_existing, ec);
}

// Keeps the bytes of a file that is about to be replaced by a rename under a second name. Data
// files are never written in place, only replaced whole, so a second link to the current file
// holds exactly what a copy would, at no cost; where the disk has no links, a copy. The link is
// made under a passing name and renamed over the target, so the target is never missing.
bool KeepUnder(const QString& from, const QString& to) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(to.toStdU16String());
    const fs::path passing((to + QStringLiteral(".link")).toStdU16String());
    fs::remove(passing, ec);
    fs::create_hard_link(fs::path(from.toStdU16String()), passing, ec);
    if (!ec) {
        fs::rename(passing, target, ec);
        // Renaming a link onto another link of the same file does nothing: the passing name
        // would stay behind.
        std::error_code ignored;
        fs::remove(passing, ignored);
        if (!ec) return true;
    }
    return CopyOver(from, to);
}

bool IsDigits(QStringView s) {
    return std::all_of(s.begin(), s.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

SaveIo& CurrentSaveIo() {
    return *currentIo;
}
void SetSaveIo(SaveIo* io) {
    currentIo = io ? io : &defaultIo;
}

DataFileName SplitDataFileName(const QString& path) {
    DataFileName n;
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    n.name = path.mid(slash + 1);
    const qsizetype dot = n.name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        n.base = n.name;
    } else {
        n.base = n.name.left(dot);
        n.ext = n.name.mid(dot + 1);
    }
    return n;
}

QString VersionPath(const QString& base, const QString& ext, const QDateTime& when) {
    return QString::fromLatin1(kVersionsFolder) + QLatin1Char('/') + base + QLatin1Char('_') +
           when.toString(kStampFormat) + QLatin1Char('.') + ext;
}

namespace {
// Only the user-interface thread saves.
int g_saveFailures = 0;

// One helper thread for the whole run (never one per save): it hashes the bytes in memory while
// the saving thread writes them and waits for the disk.
QThreadPool& HashThread() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool; // kept to the end: threads are not stopped during exit
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

// The MD5 digest of `bytes`, computed on the helper thread; the bytes must stay alive until the
// digest was taken or the object is gone (its end waits for the hashing). The helper keeps its
// own share of the result, so nothing it touches goes away under it.
class MemoryDigest {
public:
    explicit MemoryDigest(const QByteArray& bytes) : state_(std::make_shared<State>()) {
        HashThread().start([state = state_, &bytes] {
            try {
                state->digest = Md5Hex(bytes);
            } catch (...) {
                state->digest = QStringLiteral("-"); // out of memory: never the file's digest
            }
            state->done.release();
        });
    }
    ~MemoryDigest() {
        if (!taken_) state_->done.acquire();
    }
    MemoryDigest(const MemoryDigest&) = delete;
    MemoryDigest& operator=(const MemoryDigest&) = delete;
    QString get() {
        if (!taken_) state_->done.acquire();
        taken_ = true;
        return state_->digest;
    }

private:
    struct State {
        QString digest;
        QSemaphore done;
    };
    std::shared_ptr<State> state_;
    bool taken_ = false;
};
} // namespace

bool SafeSaveBytes(const QString& path, const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        LogWrite(QStringLiteral("Zapis ") + path + QStringLiteral(" pominiety - pusta tresc"));
        return false;
    }
    SaveIo& io = CurrentSaveIo();
    const QString tmp = path + QStringLiteral(".tmp");
    QString description;
    int systemCode = 0;
    MemoryDigest memoryDigest(bytes);
    try {
        // Steps 2 and 3 fill `description` on failure; the temporary file is checked as it lies
        // on the disk, not as this process believes it wrote it.
        [&] {
            QFile f(tmp);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                systemCode = LastSystemError();
                description = QStringLiteral("nie można utworzyć pliku ") + tmp;
                return;
            }
            const qint64 written = io.Write(f, bytes);
            if (written != bytes.size()) {
                systemCode = LastSystemError();
                description =
                    QStringLiteral("zapisano %1 z %2 B").arg(written < 0 ? 0 : written).arg(bytes.size());
                return;
            }
            if (!io.FlushToDisk(f)) {
                systemCode = LastSystemError();
                description = QStringLiteral("nie udało się zapisać danych na dysk");
                return;
            }
            f.close();
            const qint64 onDisk = QFileInfo(tmp).size();
            if (onDisk != bytes.size()) {
                description =
                    QStringLiteral("plik tymczasowy ma %1 B zamiast %2 B").arg(onDisk).arg(bytes.size());
                return;
            }
            if (FileMd5(tmp) != memoryDigest.get()) {
                description = QStringLiteral("suma MD5 pliku tymczasowego różni się od danych");
                return;
            }
            MakeBackup(path);
            if (!io.Replace(tmp, path)) {
                systemCode = LastSystemError();
                description = QStringLiteral("nie można zastąpić pliku");
            }
        }();
        if (description.isEmpty()) return true;
    } catch (...) {
        const MeroError e = CurrentError();
        description = e.description;
        systemCode = LastSystemError();
    }
    ++g_saveFailures;
    LogWrite(QStringLiteral("BLAD zapisu ") + path + QStringLiteral(" (") + description +
             QStringLiteral(", kod systemu ") + QString::number(systemCode) +
             (QFileInfo(path).isFile() ? QStringLiteral(") - poprzednia wersja pliku bez zmian")
                                       : QStringLiteral(") - pliku nie bylo, dane tylko w pamieci")));
    QFile::remove(tmp);
    return false;
}

bool FileHoldsBytes(const QString& path, const QByteArray& bytes) {
    const QFileInfo fi(path);
    if (!fi.isFile() || fi.size() != bytes.size()) return false;
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.readAll() == bytes;
}

int SafeSaveFailureCount() {
    return g_saveFailures;
}

QString SaveFailedMessage(const QString& name, const QString& path) {
    const QString details =
        QStringLiteral(" (szczegóły w ") + QString::fromLatin1(kLogFileName) + QStringLiteral(").");
    const QString head = QStringLiteral("Nie udało się zapisać indeksu ") + name + QStringLiteral(".\r\n");
    const SaveHooks& hooks = CurrentSaveHooks();
    const QString note = hooks.unsavedNote ? hooks.unsavedNote() : QString();
    if (QFileInfo(path).isFile())
        return head + QStringLiteral("Poprzednia wersja pliku pozostała bez zmian") + details + note;
    return head + QStringLiteral("Plik nie powstał: wpisane dane są tylko w pamięci programu") + details +
           note;
}

namespace {

// The newest version of each file name known to this run, with its stamp. While it is younger
// than ten minutes and still on the disk, no version is due and the folder of versions, which
// holds fifty of every index, is not listed at every save.
struct KnownVersion {
    QString path;
    QString stamp;
};
QHash<QString, KnownVersion> g_knownVersions;

} // namespace

void MakeBackup(const QString& path) {
    try {
        const QFileInfo fi(path);
        if (!fi.exists() || !fi.isFile() || fi.size() == 0) return;
        const DataFileName n = SplitDataFileName(path);
        EnsureFolder(QString::fromLatin1(kBackupFolder));
        KeepUnder(path, QString::fromLatin1(kBackupFolder) + QLatin1Char('/') + n.name);

        const QDateTime now = CurrentSaveIo().Now();
        const QString limit = now.addSecs(-60 * kVersionMinutes).toString(kStampFormat);
        const auto known = g_knownVersions.constFind(n.name);
        if (known != g_knownVersions.cend() && known->stamp > limit && QFileInfo::exists(known->path)) return;

        EnsureFolder(QString::fromLatin1(kVersionsFolder));
        const QStringList versions = ListVersions(n.base, n.ext);
        if (!versions.isEmpty()) {
            const DataFileName newest = SplitDataFileName(versions.last());
            const QString newestStamp = newest.name.mid(n.base.size() + 1, 13);
            if (newestStamp > limit) {
                g_knownVersions.insert(n.name, {versions.last(), newestStamp});
                return;
            }
        }
        const QString version = VersionPath(n.base, n.ext, now);
        if (KeepUnder(path, version)) g_knownVersions.insert(n.name, {version, now.toString(kStampFormat)});
        PruneVersions(n.base, n.ext);
    } catch (...) {
        // A failed backup never stops the save.
    }
}

QStringList ListVersions(const QString& base, const QString& ext) {
    QStringList out;
    const QDir dir(QString::fromLatin1(kVersionsFolder));
    if (!dir.exists()) return out;
    const QString prefix = base + QLatin1Char('_');
    const QString suffix = QLatin1Char('.') + ext;
    const qsizetype length = base.size() + ext.size() + 15;
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.size() != length || !name.startsWith(prefix) || !name.endsWith(suffix)) continue;
        const QStringView stamp = QStringView(name).mid(prefix.size(), 13);
        if (!IsDigits(stamp.left(8)) || stamp.at(8) != QLatin1Char('_') || !IsDigits(stamp.mid(9, 4)))
            continue;
        out.append(name);
    }
    std::sort(out.begin(), out.end());
    for (QString& name : out)
        name = QString::fromLatin1(kVersionsFolder) + QLatin1Char('/') + name;
    return out;
}

void PruneVersions(const QString& base, const QString& ext) {
    try {
        const QStringList versions = ListVersions(base, ext);
        for (qsizetype i = 0; i + kMaxVersions < versions.size(); ++i)
            QFile::remove(versions.at(i));
    } catch (...) {
    }
}

void EnsureFolder(const QString& path) {
    if (!IsFolder(path)) QDir().mkpath(path);
}

bool IsValidDataFile(const QString& path) {
    try {
        const QFileInfo fi(path);
        if (!fi.exists() || !fi.isFile() || fi.size() <= 9) return false;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return false;
        if (path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
            return ParseJson(JsonTextFromUtf8(f.readAll())).isObject();
        return f.read(6) == "# MERO";
    } catch (...) {
        return false;
    }
}

bool OfferRestore(const QString& path) {
    const QString title = QStringLiteral("Uszkodzony indeks");
    const DataFileName n = SplitDataFileName(path);
    auto failed = [&](const QString& description) {
        Notify(QStringLiteral("Nie udało się przywrócić kopii pliku ") + n.name + QStringLiteral(": ") +
                   description,
               title, Notifier::Icon::Warning);
        return false;
    };
    try {
        QString candidate;
        const QString lastCopy = QString::fromLatin1(kBackupFolder) + QLatin1Char('/') + n.name;
        if (IsValidDataFile(lastCopy)) {
            candidate = lastCopy;
        } else {
            const QStringList versions = ListVersions(n.base, n.ext);
            for (qsizetype i = versions.size() - 1; i >= 0 && candidate.isEmpty(); --i)
                if (IsValidDataFile(versions.at(i))) candidate = versions.at(i);
        }
        if (candidate.isEmpty()) {
            Notify(QStringLiteral("Plik indeksu ") + n.name +
                       QStringLiteral(" jest uszkodzony albo pusty, a w folderze ") +
                       QString::fromLatin1(kBackupFolder) + QStringLiteral(" nie ma jego poprawnej kopii."),
                   title, Notifier::Icon::Warning);
            return false;
        }
        const QString when = QFileInfo(candidate).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        const QString question = QStringLiteral("Plik indeksu ") + n.name +
                                 QStringLiteral(" jest uszkodzony albo pusty.\r\n\r\n") +
                                 QStringLiteral("Przywrócić kopię z ") + when + QStringLiteral("?\r\n(") +
                                 Native(candidate) +
                                 QStringLiteral(")\r\n\r\nUszkodzony plik zostanie odłożony do ") +
                                 Native(QString::fromLatin1(kDamagedFolder)) + QStringLiteral(".");
        if (CurrentNotifier().Show(question, title, Notifier::Icon::Question, Notifier::Buttons::YesNo) !=
            Notifier::Answer::Yes)
            return false;

        EnsureFolder(QString::fromLatin1(kBackupFolder));
        EnsureFolder(QString::fromLatin1(kDamagedFolder));
        SaveIo& io = CurrentSaveIo();
        if (QFileInfo::exists(path)) {
            const QString damaged = QString::fromLatin1(kDamagedFolder) + QLatin1Char('/') + n.base +
                                    QLatin1Char('_') + io.Now().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                                    QLatin1Char('.') + n.ext;
            if (!io.Replace(path, damaged))
                return failed(QStringLiteral("nie można przenieść pliku do ") + Native(damaged));
        }
        // Through a temporary copy, so an interrupted restore never leaves half a file in place.
        const QString tmp = path + QStringLiteral(".tmp");
        if (!CopyOver(candidate, tmp))
            return failed(QStringLiteral("nie można skopiować ") + Native(candidate));
        if (!io.Replace(tmp, path)) {
            QFile::remove(tmp);
            return failed(QStringLiteral("nie można zastąpić pliku ") + Native(path));
        }
        LogWrite(QStringLiteral("Przywrocono ") + path + QStringLiteral(" z kopii ") + candidate);
        return true;
    } catch (...) {
        return failed(CurrentError().description);
    }
}

void NoteSaved() {
    const SaveHooks& hooks = CurrentSaveHooks();
    if (hooks.noteSaved) hooks.noteSaved(CurrentSaveIo().Now());
}

} // namespace mero
