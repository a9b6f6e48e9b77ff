#include "app/ui/MeroWindows.h"

#include "app/ui/ScanDownloadMenus.h"
#include "app/ui/ServerMenus.h"
#include "app/ui/ServerWindows.h"
#include "app/ui/UpdateMenu.h"
#include "dict/ui/DictEditorCommands.h"
#include "localunit/ui/LocalUnitCommands.h"

namespace mero {

MeroWindows::MeroWindows() : unitsFromDisk_(window_.indexState()) {
    AttachUnitsFromDisk(window_, unitsFromDisk_);
    AttachScanDownload(window_);
    // "Z serwera..." opens the catalogue, "Eksport indeksów..." the export window.
    ConnectServerMenus(window_, ServerWindows(window_));
    ConnectUpdateMenu(window_);
    // "Słownik autouzupełniania..." opens the dictionary editor.
    AttachDictEditor(window_);
}

} // namespace mero
