/*
 * Builds the JSON record that downloads/wersja.json serves, and for some offer kinds first writes
 * the file that record points at into DIR/downloads. MakeVersionAnswer reads the program named by
 * offerFile and then, depending on the kind, repacks it into a ZIP or replaces it with a fixed
 * file. It fills wersja, plik, rozmiar and md5 from the bytes it will serve, then spoils one field
 * when the kind calls for it. Kinds is the one list that IsUpdateOffer checks and UpdateOfferKinds
 * joins with "|".
 */
#include "UpdateOffers.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>
#include <zip.h>

namespace fs = std::filesystem;

namespace demo {

namespace {

const std::vector<std::string>& Kinds() {
    // A kind listed here without a branch in MakeVersionAnswer behaves like "file".
    static const std::vector<std::string> kinds = {"file",        "zip",      "wrong-size",   "wrong-md5",
                                                   "short-md5",   "dotdot",   "zip-no-entry", "zip-traversal",
                                                   "not-program", "one-byte", "not-json"};
    return kinds;
}

std::string ReadBytes(const std::string& path) {
    // A missing file reads as an empty string, not an error. A wrong offerFile therefore shows up
    // as a zero-length offer.
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Written under another name and moved into place, so a download running meanwhile sees the
// old file or the new one, never half of one.
bool WriteBytes(const std::string& path, const std::string& bytes) {
    // The .part file sits in the same folder, so the rename replaces path in one step.
    const std::string tmp = path + ".part";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << bytes;
        if (!f) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

std::string Md5(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())),
                                    QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// A ZIP package with these entries (name, bytes), deflated, written to `path`.
bool WriteZip(const std::string& path, const Entries& entries) {
    // Built under .part and renamed like in WriteBytes, so a download never sees a half-written
    // package.
    const std::string tmp = path + ".part";
    int error = 0;
    zip_t* za = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) return false;
    for (const auto& [name, bytes] : entries) {
        // With freep 0, libzip neither copies nor frees the buffer. entries must therefore outlive
        // zip_close, which is where the data is read and compressed.
        zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
        if (!src) {
            zip_discard(za);
            return false;
        }
        const zip_int64_t index = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // When the add fails, the source is still the caller's to free. Once it has been
            // added, libzip owns it.
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    // zip_close writes the archive. If it fails, the archive is still open, and zip_discard
    // releases it without writing.
    if (zip_close(za) != 0) {
        zip_discard(za);
        return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

const char* kReadme = "MERO - nowa wersja programu.\r\nPlik MERO zastepuje program.\r\n";

} // namespace

bool IsUpdateOffer(const std::string& kind) {
    for (const auto& k : Kinds())
        if (k == kind) return true;
    return false;
}

std::string UpdateOfferKinds() {
    std::string out;
    for (const auto& k : Kinds())
        out += (out.empty() ? "" : "|") + k;
    return out;
}

VersionAnswer MakeVersionAnswer(const Settings& s) {
    const std::string& kind = s.offerKind;
    // not-json returns before any file work, so it writes nothing and needs no offerFile.
    if (kind == "not-json")
        return {"<html><body><h1>Serwis chwilowo niedost\xC4\x99pny</h1></body></html>",
                "text/html; charset=utf-8"};

    const std::string downloads = s.dataDir + "/downloads/";
    // With no offerFile, program and name stay empty, which leads to the empty record below unless
    // the kind sets its own name.
    std::string program = s.offerFile.empty() ? std::string() : ReadBytes(downloads + s.offerFile);
    std::string name = s.offerFile; // the file the record names, in DIR/downloads
    std::string bytes = program;    // the bytes served under that name
    if (kind == "zip" || kind == "zip-no-entry" || kind == "zip-traversal") {
        // Each of the three ZIP kinds adds the readme first. Only zip stores the program as MERO;
        // zip-no-entry uses another entry name, and zip-traversal uses only names that climb up or
        // start at the root.
        Entries entries = {{"CZYTAJ.txt", kReadme}};
        if (kind == "zip") {
            name = s.offerFile + ".zip";
            entries.push_back({"MERO", program});
        } else if (kind == "zip-no-entry") {
            name = s.offerFile + "-bez-programu.zip";
            entries.push_back({"mero-inny", program});
        } else {
            name = s.offerFile + "-sciezki.zip";
            entries.push_back({"../MERO", program});
            entries.push_back({"../../MERO", program});
            entries.push_back({"/tmp/MERO", program});
            entries.push_back({"x/../../MERO", program});
        }
        // bytes becomes the written package, so rozmiar and md5 describe the ZIP rather than the
        // program.
        if (!s.offerFile.empty() && WriteZip(downloads + name, entries)) bytes = ReadBytes(downloads + name);
    } else if (kind == "not-program") {
        // not-program and one-byte write fixed content under fixed names, so they work without
        // offerFile.
        name = "nie-program.bin";
        bytes = "To nie jest program MERO, tylko plik tekstowy.\r\n";
        WriteBytes(downloads + name, bytes);
    } else if (kind == "one-byte") {
        name = "jeden-bajt.bin";
        bytes = "M";
        WriteBytes(downloads + name, bytes);
    }

    QJsonObject o;
    o.insert(QStringLiteral("wersja"), QString::fromStdString(s.offerVersion));
    // Empty plik, rozmiar 0 and empty md5 mean that no file is offered.
    if (name.empty()) {
        o.insert(QStringLiteral("plik"), QStringLiteral(""));
        o.insert(QStringLiteral("rozmiar"), 0);
        o.insert(QStringLiteral("md5"), QStringLiteral(""));
    } else {
        std::string path = "downloads/" + name;
        // Both values are computed from the served bytes, then at most one is spoiled. With 1000
        // bytes, wrong-size gives rozmiar 1001; short-md5 gives 31 hex digits; one-byte gives
        // rozmiar 0 for a 1-byte file.
        double size = double(bytes.size());
        std::string md5 = Md5(bytes);
        if (kind == "wrong-size") size += 1;
        if (kind == "wrong-md5") md5 = Md5(bytes + "x");
        if (kind == "short-md5") md5.pop_back();
        // dotdot keeps the real file name but routes the path through downloads/.., and the Files
        // handler in main answers 404 to any path holding "..".
        if (kind == "dotdot") path = "downloads/../" + name;
        if (kind == "one-byte") size = 0;
        o.insert(QStringLiteral("plik"), QString::fromStdString(path));
        o.insert(QStringLiteral("rozmiar"), size);
        o.insert(QStringLiteral("md5"), QString::fromStdString(md5));
    }
    o.insert(QStringLiteral("zmiany"), QStringLiteral("Wersja demonstracyjna."));
    return {QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(), "application/json; charset=utf-8"};
}

} // namespace demo
