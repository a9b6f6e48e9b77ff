#pragma once

namespace httplib {
class Server;
}

namespace demo {

// The archive portal for the demo: unit pages of the current portal (several pages of scan
// links, as the patterns sent at login read them), list pages of the old portal with their
// pager block, and generated scan images. Some units misbehave on purpose, for tests:
//  - current portal 590: a unit page without scans;
//  - current portal 591: four scans, the second answered with an HTML page (status 200), the
//    third missing (404), the fourth after a 3-second wait;
//  - current portal 557: four large scans (A4 at 300 dpi, a few MB each).
// Register before the catch-all file routes.
void RegisterPortalRoutes(httplib::Server& server);

} // namespace demo
