#pragma once

#include "ai/AiBatchRules.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QNetworkReply>

namespace mero {

// The background batch's generateContent request: sent without waiting, then polled from the
// batch's timer (which never blocks), read once done, or dropped. Same address, path, headers
// and certificate checks as the single read; no exchange phase may stall for more than 120 s.
class GeminiAsyncRequest : public QObject {
    Q_OBJECT
public:
    explicit GeminiAsyncRequest(QObject* parent = nullptr);
    ~GeminiAsyncRequest() override; // drops a request still running

    // Sends the body (UTF-8) for the configured model and key. False, with ErrorText, when the
    // Gemini address is missing or unusable; nothing is sent then.
    bool Send(const QByteArray& body);
    // Whether the answer is complete (or the exchange failed); never waits.
    bool IsDone() const;
    bool IsRunning() const { return reply_ && !IsDone(); }
    // The HTTP status of the answer; 0 when none came.
    int Status() const { return status_; }
    QByteArray ResponseBody() const { return body_; }
    // Why no answer came (empty when one did).
    QString ErrorText() const { return error_; }
    // What kind of failure that was (meaningful while Status() is 0).
    AiNoAnswer Failure() const { return failure_; }
    // Drops the request; nothing more arrives.
    void Abort();

private:
    void Finish();

    QPointer<QNetworkReply> reply_;
    QUrl url_;
    bool done_ = false;
    int status_ = 0;
    QByteArray body_;
    QString error_;
    AiNoAnswer failure_ = AiNoAnswer::Connection;
};

} // namespace mero
