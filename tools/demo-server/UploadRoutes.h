#pragma once

#include <httplib.h>

#include <string>

namespace demo {

// "mero/upload_v2.php": checks the user first (a wrong one is answered "300" and nothing is
// kept), keeps the upload in dataDir/uploads (NNNN.body, NNNN.headers and NNNN-<file name>
// with the file part's bytes; the oldest go when all kept uploads would pass
// --upload-keep-kb), checks the size and MD5 fields against the file part, and answers
// "200" with the MD5 (or without it, with --upload-no-md5), a status of --statuses, or
// nothing at all with --upload-drop.
void RegisterUploadRoutes(httplib::SSLServer& server, const std::string& dataDir);

// The server's pre-routing step for uploads: the library would parse a multipart body itself
// and then no longer give its bytes as they came, so the content type is put aside first.
httplib::Server::HandlerResponse PrepareUploadRequest(const httplib::Request& req, httplib::Response& res);

} // namespace demo
