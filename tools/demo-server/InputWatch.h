#pragma once

#include <httplib.h>

namespace demo {

// Stops the server once its standard input reaches its end. A program that starts the server
// with a pipe on its standard input holds the other end; the system closes that end however
// the program ends (closed, crashed or killed), so the server never outlives it.
void EndWhenInputCloses(httplib::Server& server);

} // namespace demo
