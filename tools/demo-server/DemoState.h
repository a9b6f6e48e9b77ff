#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace demo {

// How the server misbehaves, for tests: set by command-line options and changed at run time
// through POST /_demo/config.
struct Misbehaviour {
    int delayMs = 0;           // wait before every answer
    std::deque<int> statuses;  // answer these statuses first, one per request (200 = answer normally)
    bool emptyBody = false;    // 200 with no body
    bool blockingPage = false; // a blocking page ("Incapsula incident")
    int challengePageSize = 0; // a challenge page of exactly this many bytes (0 = off)
    bool longHeaders = false;  // answer headers longer than 8192 characters
    std::string only;          // apply only to paths that begin with this (empty = every path)
    bool uploadDrop = false;   // close the connection of every upload without an answer
    int redirectStatus = 0;    // answer with this redirect status and redirectTo as Location
    std::string redirectTo;    // a trailing "*" stands for the request's own path and query

    // Answer mero/login.php with this text, byte for byte, whoever logs in.
    bool loginAnswerSet = false;
    std::string loginAnswer;
};

struct Settings {
    std::string dataDir = "demo-server-data";
    int port = 0;
    std::string usersFile;         // default: dataDir/users.txt
    std::string certMode = "good"; // good, wrong-name, expired
    std::string alert;
    std::string regexIds = "skan/img/([0-9]+)";
    std::string regexPagesNum = "_Jednostka_cur=([0-9]+)";
    std::string regexPictures = "\"(/[^\"]*?/)max\"";
    std::string offerVersion = "2.0.19";
    std::string offerFile;          // a file in dataDir/downloads, named by wersja.json
    std::string offerKind = "file"; // how it is offered (UpdateOffers.h)
    bool uploadNoMd5 = false;
    unsigned long long uploadKeepBytes = 64ull * 1024 * 1024; // all kept uploads together
    bool endWithInput = false; // stop when standard input closes (the starting program ended)
    Misbehaviour misbehaviour;
};

// Applies one option ("delay-ms", "statuses", ...) given without its leading "--". Returns
// false with a message for an unknown name or a bad value.
bool ApplyOption(Settings& s, const std::string& name, const std::string& value, bool hasValue,
                 std::string& error);
// True for an option that takes a value.
bool OptionTakesValue(const std::string& name);
// True for an option that only the command line may give (not POST /_demo/config).
bool IsStartOption(const std::string& name);
std::string UsageText();

} // namespace demo
