#pragma once

namespace mero {

// Why an exchange got no answer, as the WinINet error number of the request module.

// The number that stands for a failed exchange of the network layer (a
// QNetworkReply::NetworkError).
int TransportErrorCode(int networkError);
// Whether the error means that the server could not be reached at all (time-out, name not
// found, connection refused, cut or reset), as opposed to an answer the server gave.
bool IsUnreachableError(int code);
// The number of the final attempt of the last HttpRequest when that attempt got no answer; 0
// when it got one (whatever its status) or no exchange was made.
int LastTransportError();

} // namespace mero
