/*
 * Connects an upload result to the waiting queue: queued list items get a queued caption, a failed
 * send counts as unreachable only when nothing at all came back, and the user's yes turns it into
 * a queue entry.
 */
#include "net/ui/ExportQueueUi.h"

#include "model/Notifier.h"
#include "net/ExportQueueRunner.h"
#include "net/ExportUpload.h"
#include "net/TransportError.h"

namespace mero {

void ShowQueuedStatuses(QList<ExportListItem>& items, const ExportQueueRunner* queue) {
    // A null queue leaves every status as it was, as does an item the queue does not find.
    if (!queue) return;
    for (ExportListItem& item : items)
        if (const auto q = queue->Find(item.key)) item.statusText = QueuedStatusText(q->queuedAt);
}

bool FailedToReachServer(const ExportSendResult& r, int transportError) {
    // All four must hold: the read succeeded, nothing was answered, the code is "BRAK", and
    // IsUnreachableError accepts the transport error.
    return !r.readFailed && !r.answer.answered && r.answer.code == QStringLiteral("BRAK") &&
           IsUnreachableError(transportError);
}

bool OfferToQueue(const ExportSendResult& r, ExportQueueRunner& queue) {
    const Notifier::Answer answer = CurrentNotifier().Show(
        QStringLiteral("Nie można połączyć się z serwerem. Wysłać indeks, gdy połączenie wróci?"),
        QStringLiteral("Eksport"), Notifier::Icon::Question, Notifier::Buttons::YesNo);
    if (answer != Notifier::Answer::Yes) return false;
    // A failed Add is reported as a warning and also gives false, the same as a "Nie".
    if (queue.Add(r.key, r.md5)) return true;
    Notify(QStringLiteral("Nie udało się zapisać kolejki wysyłki (szczegóły w mero_http.log). Indeks ") +
               r.key + QStringLiteral(" nie czeka na wysłanie."),
           QStringLiteral("Eksport"), Notifier::Icon::Warning);
    return false;
}

} // namespace mero
