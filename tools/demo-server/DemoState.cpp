/*
 * Turns named options into Settings. ApplyOption checks one name and value and writes it either
 * into the top-level fields or into the Misbehaviour part, and reports a message on an unknown
 * name or a bad value. OptionTakesValue says which names need a value, IsStartOption says which
 * ones belong only to the start, and UsageText describes them all. Options apply one at a time, so
 * a later one overrides an earlier one that writes the same field.
 */
#include "DemoState.h"
#include "UpdateOffers.h"

#include <charconv>
#include <set>
#include <sstream>

namespace demo {

namespace {

// Accepts only a whole decimal number: from_chars skips no blanks and takes no plus sign, so
// "12x", " 12", "+5" and an empty string all fail, as does a value outside int's range.
bool ToInt(const std::string& v, int& out) {
    const char* end = v.data() + v.size();
    auto [p, ec] = std::from_chars(v.data(), end, out);
    return ec == std::errc() && p == end;
}

// A flag given with no value is on; with a value it is off only for "0", "false" or "no", so "1",
// "yes" and even an empty value turn it on.
bool ToFlag(const std::string& v, bool hasValue) {
    return !hasValue || (v != "0" && v != "false" && v != "no");
}

// A name of a file directly inside the server's own folders: no separator, no "." or "..",
// nothing that a shell or a path would read as more than a name.
bool IsPlainName(const std::string& v) {
    if (v.empty() || v == "." || v == ".." || v.size() > 200) return false;
    for (char c : v) {
        // Compared as unsigned so that UTF-8 bytes, which are negative as a signed char, are not
        // taken for control characters and rejected.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 32 || u == 127) return false;
    }
    return true;
}

// Every other name ApplyOption knows is a flag that may be given bare.
const std::set<std::string>& ValueOptions() {
    static const std::set<std::string> names = {
        "dir",           "port",  "users",        "delay-ms",        "statuses",        "challenge-page",
        "only",          "alert", "regex-ids",    "regex-pages-num", "regex-pictures",  "offer-version",
        "offer-file",    "cert",  "login-answer", "offer",           "redirect-status", "redirect-to",
        "upload-keep-kb"};
    return names;
}

} // namespace

bool OptionTakesValue(const std::string& name) {
    return ValueOptions().count(name) > 0;
}

bool IsStartOption(const std::string& name) {
    // Where the server keeps and reads its files and whom it trusts: chosen by whoever starts
    // it, never by a request (any local program can reach the control paths).
    static const std::set<std::string> names = {
        "dir",          "port",           "users",         "cert", "wrong-name-cert",
        "expired-cert", "end-with-input", "upload-keep-kb"};
    return names.count(name) > 0;
}

// Applies start-only options as readily as the others; nothing here consults IsStartOption.
bool ApplyOption(Settings& s, const std::string& name, const std::string& value, bool hasValue,
                 std::string& error) {
    Misbehaviour& m = s.misbehaviour;
    int n = 0;
    // Every failure returns through the comma operator: the message goes into error and false is
    // returned, while fields written before the failure keep their new values.
    if (OptionTakesValue(name) && !hasValue) return error = "--" + name + " needs a value", false;
    if (name == "dir") {
        s.dataDir = value;
    } else if (name == "port") {
        // 0 is allowed; the usage text gives it as any free port.
        if (!ToInt(value, n) || n < 0 || n > 65535) return error = "bad port: " + value, false;
        s.port = n;
    } else if (name == "users") {
        s.usersFile = value;
    } else if (name == "cert") {
        if (value != "good" && value != "wrong-name" && value != "expired")
            return error = "--cert takes good, wrong-name or expired", false;
        s.certMode = value;
    } else if (name == "wrong-name-cert") {
        // These flags and --cert all write certMode, so the last one given wins; given the value
        // "0", the flag sets good rather than leaving the mode as it was.
        s.certMode = ToFlag(value, hasValue) ? "wrong-name" : "good";
    } else if (name == "expired-cert") {
        s.certMode = ToFlag(value, hasValue) ? "expired" : "good";
    } else if (name == "delay-ms") {
        if (!ToInt(value, n) || n < 0 || n > 600000) return error = "bad delay: " + value, false;
        m.delayMs = n;
    } else if (name == "statuses") {
        // Each --statuses replaces the whole queue, and empty items are skipped, so "500,,200"
        // queues 500 then 200 and an empty value leaves the queue empty. A bad item stops the
        // parse with the items before it already queued.
        m.statuses.clear();
        std::stringstream ss(value);
        std::string item;
        while (std::getline(ss, item, ',')) {
            if (item.empty()) continue;
            if (!ToInt(item, n) || n < 100 || n > 599) return error = "bad status: " + item, false;
            m.statuses.push_back(n);
        }
    } else if (name == "empty-body") {
        m.emptyBody = ToFlag(value, hasValue);
    } else if (name == "blocking-page") {
        m.blockingPage = ToFlag(value, hasValue);
    } else if (name == "challenge-page") {
        if (!ToInt(value, n) || n < 0 || n > 10000000) return error = "bad size: " + value, false;
        m.challengePageSize = n;
    } else if (name == "long-headers") {
        m.longHeaders = ToFlag(value, hasValue);
    } else if (name == "upload-drop") {
        m.uploadDrop = ToFlag(value, hasValue);
    } else if (name == "redirect-status") {
        // 0 switches redirects off; otherwise any 3xx is accepted, not only the five codes the
        // usage text names.
        if (!ToInt(value, n) || (n != 0 && (n < 300 || n > 399)))
            return error = "bad redirect status: " + value, false;
        m.redirectStatus = n;
    } else if (name == "redirect-to") {
        m.redirectTo = value;
    } else if (name == "only") {
        m.only = value;
    } else if (name == "login-answer") {
        // The separate flag lets an empty text count as an answer to send, which an empty
        // loginAnswer alone could not tell apart from unset.
        m.loginAnswerSet = true;
        m.loginAnswer = value;
    } else if (name == "reset") {
        // Only the misbehaviour part goes back to its defaults; alert, patterns, offer and upload
        // settings keep their values.
        m = Misbehaviour();
    } else if (name == "alert") {
        s.alert = value;
    } else if (name == "regex-ids") {
        s.regexIds = value;
    } else if (name == "regex-pages-num") {
        s.regexPagesNum = value;
    } else if (name == "regex-pictures") {
        s.regexPictures = value;
    } else if (name == "offer-version") {
        s.offerVersion = value;
    } else if (name == "offer-file") {
        // Only a file of DIR/downloads: the offer is read (its size and MD5 go out) and a
        // package is written beside it under the same name.
        if (!IsPlainName(value))
            return error = "--offer-file takes a plain file name in DIR/downloads", false;
        s.offerFile = value;
    } else if (name == "offer") {
        // The accepted kinds come from UpdateOffers, and the message lists them.
        if (!IsUpdateOffer(value))
            return error = "bad offer: " + value + " (" + UpdateOfferKinds() + ")", false;
        s.offerKind = value;
    } else if (name == "upload-keep-kb") {
        if (!ToInt(value, n) || n < 1 || n > 4 * 1024 * 1024) return error = "bad size: " + value, false;
        // Widened before multiplying: the top value of 4194304 KB times 1024 is 4294967296, past
        // int's range; the default of 65536 KB gives 67108864 bytes.
        s.uploadKeepBytes = static_cast<unsigned long long>(n) * 1024;
    } else if (name == "upload-no-md5") {
        s.uploadNoMd5 = ToFlag(value, hasValue);
    } else if (name == "end-with-input") {
        s.endWithInput = ToFlag(value, hasValue);
    } else {
        return error = "unknown option --" + name, false;
    }
    return true;
}

// Its option names and ranges mirror ApplyOption and have to change together with it.
std::string UsageText() {
    return "usage: mero-demo-server [options]\n"
           "  --dir DIR              data folder: certificates, users.txt, uploads/, downloads/, www/\n"
           "                         (default ./demo-server-data)\n"
           "  --port N               port on 127.0.0.1; 0 = any free port (default 0)\n"
           "  --users FILE           users file, lines user:password (default DIR/users.txt)\n"
           "  --cert good|wrong-name|expired, --wrong-name-cert, --expired-cert\n"
           "                         which server certificate to present\n"
           "  --alert TEXT           an Alert line in every successful login answer\n"
           "  --regex-ids P, --regex-pages-num P, --regex-pictures P   portal patterns sent at login\n"
           "  --offer-version V      version offered by downloads/wersja.json (default 2.0.19)\n"
           "  --offer-file NAME      file in DIR/downloads named by wersja.json (size and MD5 computed)\n"
           "  --offer KIND           how the file is offered: " +
           UpdateOfferKinds() +
           "\n"
           "                         (file = as it is, zip = as MERO in a ZIP; the others are bad offers)\n"
           "  --upload-no-md5        upload answers leave the MD5 out\n"
           "  --upload-keep-kb N     what all kept uploads may take together (default 65536 KB);\n"
           "                         the oldest go first, an upload of a wrong user is never kept\n"
           "  --end-with-input       stop when standard input closes: a program that starts the\n"
           "                         server with a pipe there takes it down however it ends\n"
           "misbehaviour (also settable at run time: POST /_demo/config with the same names):\n"
           "  --delay-ms N           wait N ms before every answer\n"
           "  --statuses S1,S2,...   answer the next requests with these statuses, one each (200 = normal)\n"
           "  --empty-body           answer 200 with an empty body\n"
           "  --blocking-page        answer with a blocking page\n"
           "  --challenge-page N     answer with a challenge page of exactly N bytes\n"
           "  --long-headers         add answer headers longer than 8192 characters\n"
           "  --upload-drop          close the connection of every upload without answering (kept)\n"
           "  --only PREFIX          misbehave only for paths that begin with PREFIX\n"
           "  --login-answer TEXT    answer every login with TEXT exactly (CR LF as given)\n"
           "  --redirect-status N    answer with this redirect status (301, 302, 303, 307, 308; 0 = off)\n"
           "  --redirect-to URL      ... and this Location; a URL ending in \"*\" gets the request's own\n"
           "                         path and query in place of the \"*\"\n"
           "  reset=1 (run time)     clears every misbehaviour\n"
           "At run time the folder, port, users file and certificate cannot be changed, and\n"
           "--offer-file names a file of DIR/downloads only.\n"
           "The port is printed on standard output as \"LISTENING <port>\" once the server listens.\n";
}

} // namespace demo
