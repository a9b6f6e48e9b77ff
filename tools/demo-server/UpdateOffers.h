#pragma once

#include "DemoState.h"

#include <string>

namespace demo {

// What downloads/wersja.json offers (--offer KIND): the program file named by --offer-file as
// it is ("file", the default) or packed as "MERO" in a ZIP ("zip"), and the bad offers the
// program must refuse: "wrong-size", "wrong-md5", "short-md5", "dotdot" (a path with ".."),
// "zip-no-entry", "zip-traversal" (entries named "../MERO" and the like), "not-program",
// "one-byte" and "not-json".
bool IsUpdateOffer(const std::string& kind);
std::string UpdateOfferKinds();

// The answer of downloads/wersja.json and its content type. Makes the files the offer names
// in DIR/downloads first (packages, the text file that is not a program).
struct VersionAnswer {
    std::string body;
    std::string contentType;
};
VersionAnswer MakeVersionAnswer(const Settings& settings);

} // namespace demo
