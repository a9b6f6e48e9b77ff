#pragma once

#include <httplib.h>

#include <string>

namespace demo {

// "mero/upload_v2.php": keeps every upload in dataDir/uploads (NNNN.body, NNNN.headers and
// NNNN-<file name> with the file part's bytes), checks the user, the size and MD5 fields
// against the file part, and answers "200" with the MD5 (or without it, with --upload-no-md5),
// a status of --statuses, or nothing at all with --upload-drop.
void RegisterUploadRoutes(httplib::SSLServer& server, const std::string& dataDir);

} // namespace demo
