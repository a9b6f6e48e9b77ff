#pragma once

#include <QString>

namespace mero {

// The version as text: the major version, then the minor version and the revision with three
// digits each (2.0.19 gives "2000019"). Written in the start log line, the index file header
// and every request to the indexing server.
QString MakeAppVer(int major, int minor, int revision);
QString AppVer();
// "2.0.19", for people.
QString AppVersionDotted();

} // namespace mero
