#include "app/ui/MeroWindows.h"

#include "ai/ui/SettingsCommands.h"
#include "app/ui/ExportQueueCommand.h"
#include "app/ui/JournalOffer.h"
#include "app/ui/ScanDownloadMenus.h"
#include "app/ui/ServerMenus.h"
#include "app/ui/ServerWindows.h"
#include "app/ui/UpdateMenu.h"
#include "check/ui/ChecksCommands.h"
#include "form/ui/DictEditorCommands.h"
#include "localunit/ui/DiskUsageCommands.h"
#include "localunit/ui/LocalUnitCommands.h"

namespace mero {

MeroWindows::MeroWindows() : unitsFromDisk_(window_.indexState()) {
    AttachUnitsFromDisk(window_, unitsFromDisk_);
    AttachScanDownload(window_);
    // "Z serwera..." opens the catalogue, "Eksport indeksów..." the export window.
    ConnectServerMenus(window_, ServerWindows(window_));
    // Indexes that could not reach the server wait in a queue and are sent when it answers.
    AttachExportQueue(window_);
    ConnectUpdateMenu(window_);
    // "Słownik autouzupełniania..." opens the dictionary editor.
    AttachDictEditor(window_);
    // "Sprawdź indeks..." lists the doubts about the open units.
    AttachChecks(window_);
    AttachDiskUsage(window_);
    AttachSettings(window_);
    // What is typed is journalled; a journal left by a crash is offered back.
    AttachTypingJournal(window_, unitsFromDisk_);
}

} // namespace mero
