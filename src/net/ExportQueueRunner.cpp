/*
 * Keeps the queue of indexes waiting for upload and sends them in the background, one at a time
 * from the head. The clock drives Tick, which picks credentials and logs in first when the run has
 * no login; TryNext then reads the head index and posts it. LoginDone and UploadDone run when an
 * answer arrives: they move on, count a failure through Failed, or stop the tries through Refused.
 * The entries live in memory and are rewritten to the queue file on each change. Every request
 * goes through the single post_, and Tick starts none while it runs.
 */
#include "net/ExportQueueRunner.h"

#include "model/Md5.h"
#include "model/modLog.h"
#include "net/ExportUpload.h"
#include "net/Login.h"
#include "net/WinInetModule.h"
#include "net/modExport.h"
#include "platform/SettingsStore.h"

#include <QFile>
#include <QFileInfo>

namespace mero {

namespace {

const QString kLogPrefix = QStringLiteral("Kolejka wysylki: ");

void QueueLog(const QString& text) {
    LogWrite(kLogPrefix + text);
}

// A step in the background: an unexpected error is logged, never put in front of the user.
template <typename F> void Background(const QString& where, F&& body) {
    // Wraps every callback of the clock and of the requests, so an exception ends only that step;
    // the error CurrentError then reports is logged.
    try {
        body();
    } catch (...) {
        const MeroError e = CurrentError();
        LogWrite(QStringLiteral("BLAD: ") + ErrorReportMessage(where, e.number, e.description, 0));
    }
}

// The MD5 of the last upload the server confirmed; empty when there is none.
QString LastConfirmedMd5(const QString& key) {
    const QList<ExportRecord> records = ReadExportLog(key);
    // Walks from the last record, so the latest confirmed success counts, and a later unconfirmed
    // one does not hide it.
    for (auto it = records.crbegin(); it != records.crend(); ++it)
        if (IsExportSuccess(it->code) && it->confirmed) return it->md5;
    return {};
}

} // namespace

SystemQueueClock::SystemQueueClock(QObject* parent) : QObject(parent) {
    elapsed_.start();
    timer_.setObjectName(QStringLiteral("tmrExportQueue"));
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (tick_) tick_();
    });
}

void SystemQueueClock::StartTicks(int intervalMs, std::function<void()> tick) {
    tick_ = std::move(tick);
    timer_.start(intervalMs);
}

// login, user and clock are kept as references and must outlive the runner; login is written to
// after a successful remembered login.
ExportQueueRunner::ExportQueueRunner(LoginValues& login, const UserSettings& user, ExportQueueClock& clock,
                                     QObject* parent)
    : QObject(parent), login_(login), user_(user), clock_(clock) {
    setObjectName(QStringLiteral("exportQueue"));
}

ExportQueueRunner::~ExportQueueRunner() {
    Stop();
}

void ExportQueueRunner::Start() {
    entries_ = ReadExportQueue();
    failures_ = 0;
    // A due time of now lets the first tick after Start try at once.
    nextTryAt_ = clock_.Now();
    started_ = true;
    if (!entries_.isEmpty())
        QueueLog(QString::number(entries_.size()) + QStringLiteral(" indeks(y) czeka na wyslanie"));
    clock_.StartTicks(
        kTickMs, [this] { Background(QStringLiteral("modExport.ExportQueueTick"), [this] { Tick(); }); });
}

void ExportQueueRunner::Stop() {
    // The clock is stopped only when Start ran; the entries stay in memory.
    if (started_) clock_.StopTicks();
    started_ = false;
    post_.Abort();
    tryingKey_.clear();
}

std::optional<QueuedIndex> ExportQueueRunner::Find(const QString& key) const {
    for (const QueuedIndex& e : entries_)
        if (e.key == key) return e;
    return std::nullopt;
}

bool ExportQueueRunner::Save() {
    return WriteExportQueue(entries_);
}

bool ExportQueueRunner::Add(const QString& key, const QString& md5) {
    if (!IsQueueableKey(key) || md5.size() != 32) return false;
    const QList<QueuedIndex> before = entries_;
    QueuedIndex e{key, md5, QDateTime::currentDateTime()};
    // Milliseconds are dropped, so the entry in memory equals the one the file gives back, whose
    // time format has whole seconds.
    e.queuedAt.setTime(
        QTime(e.queuedAt.time().hour(), e.queuedAt.time().minute(), e.queuedAt.time().second()));
    bool replaced = false;
    // A key already waiting gets the new MD5 and time in its old place.
    for (QueuedIndex& old : entries_)
        if (old.key == key) {
            old = e;
            replaced = true;
        }
    if (!replaced) entries_.append(e);
    if (!Save()) {
        // A failed write restores the previous list, so memory and file hold the same entries.
        entries_ = before;
        return false;
    }
    QueueLog(QStringLiteral("indeks ") + key + QStringLiteral(" dodany do kolejki (MD5 ") + md5 +
             QLatin1Char(')'));
    // The try that made the user queue the index was the first failure.
    failures_ = 1;
    nextTryAt_ = clock_.Now() + ExportRetryPauseMs(failures_);
    Q_EMIT changed();
    return true;
}

bool ExportQueueRunner::Remove(const QString& key, const QString& why) {
    if (!Find(key)) return false;
    RemoveEntry(key, why);
    return true;
}

void ExportQueueRunner::RemoveEntry(const QString& key, const QString& why) {
    bool found = false;
    // Walks backward so that a removal does not shift the entries still to check; every entry with
    // the key goes.
    for (qsizetype i = entries_.size() - 1; i >= 0; --i)
        if (entries_.at(i).key == key) {
            entries_.removeAt(i);
            found = true;
        }
    if (!found) return;
    Save();
    QueueLog(QStringLiteral("indeks ") + key + QStringLiteral(" usuniety z kolejki - ") + why);
    Q_EMIT changed();
}

void ExportQueueRunner::Tick() {
    // Nothing starts before Start, while held, while a request runs or with an empty queue, and
    // then not before the due time.
    if (!started_ || held_ || post_.Running() || entries_.isEmpty()) return;
    if (clock_.Now() < nextTryAt_) return;
    QString user;
    QString pass;
    const bool loggedIn = login_.LoggedIn();
    if (loggedIn) {
        user = login_.user;
        pass = login_.pass;
    } else if (user_.rememUser && !user_.userName.isEmpty()) {
        user = user_.userName;
        pass = RememberedPassword(user_);
    }
    if (user.trimmed().isEmpty() || pass.trimmed().isEmpty()) {
        // toldNoLogin_ keeps the log to one line per stretch without credentials; it is reset once
        // they appear.
        if (!toldNoLogin_) QueueLog(QStringLiteral("czeka na zalogowanie"));
        toldNoLogin_ = true;
        return;
    }
    toldNoLogin_ = false;
    // The login the server refused is not tried again; other credentials are.
    if (refused_ && user == refusedUser_ && pass == refusedPass_) return;
    refused_ = false;
    // With a login of the run the upload starts directly; otherwise the remembered credentials go
    // to the server first.
    if (loggedIn)
        TryNext();
    else
        StartLogin(user, pass);
}

void ExportQueueRunner::StartLogin(const QString& user, const QString& pass) {
    // TryingKey shows the head key while the login runs.
    tryingKey_ = entries_.first().key;
    const QByteArray body = RequestBody(LoginRequestBody(user, pass)).wireBytes();
    // When Send does not start the request, the try counts as failed at once.
    if (!post_.Send(QStringLiteral("Logowanie"), QStringLiteral("mero/login.php"), FormHeaders(), body, 40000,
                    [this, user, pass] {
                        Background(QStringLiteral("modExport.ExportQueueLogin"),
                                   [this, user, pass] { LoginDone(user, pass); });
                    }))
        Failed();
}

void ExportQueueRunner::LoginDone(const QString& user, const QString& pass) {
    tryingKey_.clear();
    if (!post_.Answered()) return Failed();
    // A body is read only from an accepted answer; otherwise an empty text goes to
    // ParseLoginAnswer.
    const QString answer = post_.Accepted() ? BytesToText(post_.Body()) : QString();
    const LoginAnswer parsed = ParseLoginAnswer(answer);
    if (parsed.kind == LoginAnswer::Kind::WrongCredentials) return Refused(user, pass);
    if (parsed.kind != LoginAnswer::Kind::Accepted) {
        QueueLog(QStringLiteral("logowanie nieudane - ") + FlattenForLog(answer, 200));
        return Failed();
    }
    // The remembered login works: it becomes the login of the run, as if typed.
    login_.user = user;
    login_.pass = pass;
    login_.userBytes = Utf8ByteText(CodePagePass(user));
    login_.passBytes = Utf8ByteText(CodePagePass(pass));
    login_.regexIDs = parsed.regexIDs;
    login_.regexPagesNum = parsed.regexPagesNum;
    login_.regexPictures = parsed.regexPictures;
    QueueLog(QStringLiteral("zalogowano zapamietanym loginem ") + user);
    TryNext();
}

void ExportQueueRunner::TryNext() {
    while (!entries_.isEmpty()) {
        // Only the head entry is tried, so while it keeps failing the entries behind it wait too.
        const QueuedIndex e = entries_.first();
        const QString path = IndexPath(e.key);
        // An index file deleted from disk leaves the queue, and the loop moves on to the next
        // entry.
        if (!QFileInfo::exists(path)) {
            RemoveEntry(e.key, QStringLiteral("plik ") + path + QStringLiteral(" nie istnieje"));
            continue;
        }
        QFile f(path);
        QByteArray bytes;
        if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
        const QString md5 = Md5Hex(bytes);
        // An unreadable or empty file keeps its place at the head and counts as a failed try.
        if (bytes.isEmpty() || md5.isEmpty()) {
            QueueLog(QStringLiteral("nie mozna odczytac pliku ") + path + QStringLiteral(" - proba pozniej"));
            return Failed();
        }
        // When the bytes match the last confirmed upload, the entry leaves unsent and the loop
        // continues.
        if (LastConfirmedMd5(e.key) == md5) {
            RemoveEntry(e.key, QStringLiteral("ta wersja (MD5 ") + md5 +
                                   QStringLiteral(") jest juz wyslana i potwierdzona, nie wysylam ponownie"));
            continue;
        }
        // The current bytes are sent even when they differ from the MD5 given to Add; the
        // difference is only logged and reported.
        const bool changedSince = md5 != e.md5;
        if (changedSince)
            QueueLog(QStringLiteral("indeks ") + e.key +
                     QStringLiteral(" zmieniony po dodaniu do kolejki - wysylam wersje obecna (MD5 ") + md5 +
                     QStringLiteral(", w kolejce ") + e.md5 + QLatin1Char(')'));
        const qint64 size = bytes.size();
        LogWrite(QStringLiteral("Eksport ") + e.key + QStringLiteral(": ") + QString::number(size) +
                 QStringLiteral(" B, MD5 ") + md5 + QStringLiteral(" (z kolejki)"));
        const QString boundary = MakeMultipartBoundary();
        const QByteArray body = BuildMultipartBody(boundary, e.key, RequestBody(bytes),
                                                   UploadFields(login_.user, login_.pass, size, md5));
        tryingKey_ = e.key;
        const QString key = e.key;
        // One upload per call: the loop returns after starting it, and UploadDone goes on with the
        // next entry.
        if (!post_.Send(QStringLiteral("Eksport"), QStringLiteral("mero/upload_v2.php"),
                        QStringLiteral("Content-Type: multipart/form-data; boundary=") + boundary +
                            QStringLiteral("\r\n"),
                        body, 60000, [this, key, size, md5, changedSince] {
                            // key, size, md5 and changedSince are captured by value, so the inner
                            // [&] lambda refers to the outer lambda's own copies.
                            Background(QStringLiteral("modExport.ExportQueueUpload"),
                                       [&] { UploadDone(key, size, md5, changedSince); });
                        })) {
            tryingKey_.clear();
            Failed();
        }
        return;
    }
}

void ExportQueueRunner::UploadDone(const QString& key, qint64 size, const QString& md5, bool changedSince) {
    tryingKey_.clear();
    const QString text = post_.Accepted() ? BytesToText(post_.Body()) : QString();
    const UploadAnswer a = ReadUploadAnswer(text, md5, post_.Status());
    QString recordError;
    // Every answer, failed or not, is appended to the index's export log; a failed write is only
    // logged.
    if (!AppendExportLog(key, a.code, a.message, size, md5, a.confirmed, &recordError))
        LogWrite(QStringLiteral("Eksport ") + key + QStringLiteral(": nie można zapisać pliku ") +
                 ExportLogPath(key) + QStringLiteral(" (") + recordError + QStringLiteral(")"));
    LogWrite(QStringLiteral("Eksport ") + key + QStringLiteral(": odpowiedz ") + a.code +
             (a.confirmed ? QStringLiteral(", suma MD5 potwierdzona")
                          : QStringLiteral(", suma MD5 niepotwierdzona")));
    // On success, failures go back to 0 and the next try is due now. The following entry is posted
    // at once if the runner is still started and not held.
    if (IsExportSuccess(a.code)) {
        failures_ = 0;
        nextTryAt_ = clock_.Now();
        RemoveEntry(key, QStringLiteral("wyslany, odpowiedz ") + a.code);
        Q_EMIT note(QStringLiteral("Wysłano indeks ") + key +
                    (changedSince ? QStringLiteral(" (z kolejki, wersja zmieniona po dodaniu do kolejki)")
                                  : QStringLiteral(" (z kolejki)")));
        // The server answers: the next waiting index goes at once.
        if (started_ && !held_) TryNext();
        return;
    }
    // Code 300 in an answer counts as a refused login for the run's credentials, so Tick skips
    // them until others are in use; the entry stays queued.
    if (a.answered && a.code == QStringLiteral("300")) return Refused(login_.user, login_.pass);
    // No answer, a server in trouble or an answer that is no answer of the upload: later again.
    if (!a.answered) return Failed();
    // The server read the index and would not take it: trying again would change nothing.
    RemoveEntry(key, QStringLiteral("serwer nie przyjal indeksu: ") + a.code + QLatin1Char(' ') + a.message);
    Q_EMIT note(QStringLiteral("Serwer nie przyjął indeksu ") + key + QStringLiteral(" z kolejki: ") +
                a.code + QLatin1Char(' ') + a.message);
    // A rejected index leaves the queue, but the server did answer, so the failure count resets.
    failures_ = 0;
    nextTryAt_ = clock_.Now();
    if (started_ && !held_) TryNext();
}

void ExportQueueRunner::Failed() {
    tryingKey_.clear();
    ++failures_;
    // Example: the second failure in a row gives 60000 ms, logged as 60 s. failures_ keeps
    // growing, so from the fifth failure on the pause stays at 600 s.
    const qint64 pause = ExportRetryPauseMs(failures_);
    nextTryAt_ = clock_.Now() + pause;
    QueueLog(QStringLiteral("nastepna proba za ") + QString::number(pause / 1000) + QStringLiteral(" s"));
}

void ExportQueueRunner::Refused(const QString& user, const QString& pass) {
    tryingKey_.clear();
    // The note is emitted only when tries were not already stopped and this pair differs from the
    // last refused one; the log line comes every time.
    const bool told = refused_ || (refusedUser_ == user && refusedPass_ == pass);
    refused_ = true;
    refusedUser_ = user;
    refusedPass_ = pass;
    QueueLog(QStringLiteral("serwer odrzucil logowanie ") + user + QStringLiteral(" - proby wstrzymane"));
    if (!told)
        Q_EMIT note(QStringLiteral("Serwer odrzucił logowanie ") + user +
                    QStringLiteral(" - indeksy z kolejki nie będą wysyłane do ponownego zalogowania."));
}

} // namespace mero
