#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

namespace mero {

// One POST to the indexing server that never waits: it is sent, the window goes on, and `done`
// runs on the user-interface thread once the answer is in or the exchange failed. The request
// log gets the same lines as a waiting request of one attempt; certificates are checked as for
// every request of the program, and a phase that makes no progress for the time-out fails as a
// time-out (12002).
class AsyncServerPost : public QObject {
    Q_OBJECT
public:
    explicit AsyncServerPost(QObject* parent = nullptr);
    ~AsyncServerPost() override; // drops a request still running, without calling `done`

    // False, with a log line, when the indexing server has no address (nothing is sent and
    // `done` does not run).
    bool Send(const QString& label, const QString& path, const QString& headers, const QByteArray& body,
              int timeoutMs, std::function<void()> done);
    bool Running() const { return reply_ != nullptr; }
    // Drops the request; `done` does not run.
    void Abort();

    // The outcome of the last exchange.
    bool Answered() const { return status_ != 0; }
    int Status() const { return status_; }
    QByteArray Body() const { return body_; }
    // Empty when the answer is accepted (status 200, a body, no blocking page), else the reason.
    QString Verdict() const { return verdict_; }
    bool Accepted() const { return Answered() && verdict_.isEmpty(); }
    // The WinINet error number when no answer came, else 0.
    int ErrorCode() const { return errorCode_; }

private:
    void Finish();

    QPointer<QNetworkReply> reply_;
    QTimer stall_;
    QElapsedTimer clock_;
    QString label_;
    QString url_;
    bool timedOut_ = false;
    int status_ = 0;
    int errorCode_ = 0;
    QByteArray body_;
    QString verdict_;
    std::function<void()> done_;
};

} // namespace mero
