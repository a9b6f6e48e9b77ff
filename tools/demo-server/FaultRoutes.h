#pragma once

#include <httplib.h>

namespace demo {

// Faults for the fault-injection tests, beyond the misbehaviour switches. POST /_demo/faults
// with form fields, each counting the next requests it spoils (control requests never count):
//   drop=N           the connection is closed without any answer
//   garbage=N        bytes that are neither TLS nor HTTP are written on the connection, then
//                    it is closed
//   noise=N          200 with 64 KiB of random bytes as the body
//   huge-mb=M        200 with a body of M MiB, its length announced (sent only as far as
//                    the client reads), to every request until reset
//   huge-chunked-mb=M  the same, chunked, without a length
//   reset=1          clears them all
void RegisterFaultRoutes(httplib::SSLServer& server);

// Applied first by every answering handler (through Misbehave): true when the request was
// spoiled and needs no other answer.
bool ApplyFault(const httplib::Request& req, httplib::Response& res);

// The socket of the request's connection: the library does not hand it to handlers, so it is
// found by its two ports. -1 when it is not found.
int ConnectionSocket(const httplib::Request& req);
// Ends the request's connection without a word: the client sees it close before any answer.
bool DropConnection(const httplib::Request& req);

} // namespace demo
