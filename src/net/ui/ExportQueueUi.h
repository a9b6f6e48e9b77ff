#pragma once

#include "net/ExportList.h"

#include <QList>
#include <QString>

namespace mero {

class ExportQueueRunner;
struct ExportSendResult;

// Items waiting in the queue read "czeka na wysłanie (od 12:41)" instead of their status.
void ShowQueuedStatuses(QList<ExportListItem>& items, const ExportQueueRunner* queue);

// Whether a failed upload failed because the server could not be reached at all (no answer,
// and the transport's error is one of not reaching it), given the transport's error number.
bool FailedToReachServer(const ExportSendResult& r, int transportError);

// After an upload that could not reach the server: asks "Nie można połączyć się z serwerem.
// Wysłać indeks, gdy połączenie wróci?" and queues the index on "Tak". True when it was queued.
bool OfferToQueue(const ExportSendResult& r, ExportQueueRunner& queue);

} // namespace mero
