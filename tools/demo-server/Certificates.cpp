#include "Certificates.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <vector>

namespace demo {

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

// Returns an owning pointer to a fresh EC key on the P-256 curve, or an empty one when generation
// fails.
KeyPtr NewKey() {
    return KeyPtr(EVP_EC_gen("P-256"), &EVP_PKEY_free);
}

bool AddExt(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Both issuer and subject go into the context because "hash" reads the subject's public key
    // and "keyid:always" reads the issuer's key identifier.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// issuer == nullptr makes a self-signed CA.
CertPtr MakeCert(EVP_PKEY* key, EVP_PKEY* signKey, X509* issuer, const std::string& cn,
                 const std::string& san, long fromSec, long toSec, long serial) {
    CertPtr cert(X509_new(), &X509_free);
    if (!cert) return cert;
    // The value 2 means X.509 version 3, which extensions need.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Offsets are seconds from the current time, so a negative value places the bound in the past.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), fromSec);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), toSec);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("MERO demo"),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()),
                               -1, -1, 0);
    // With no issuer the certificate signs itself and its issuer name equals its own subject.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    // This must come after X509_set_pubkey, since the "hash" identifier is computed from that key.
    bool ok = AddExt(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (issuer) {
        ok = ok && AddExt(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
        ok = ok && AddExt(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        ok = ok && AddExt(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        ok = ok && AddExt(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        ok = ok && AddExt(cert.get(), signer, NID_subject_alt_name, san.c_str());
    } else {
        ok = ok && AddExt(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        ok = ok && AddExt(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    // A failed extension or signature yields an empty pointer instead of a partly built
    // certificate.
    if (!ok || X509_sign(cert.get(), signKey, EVP_sha256()) == 0) cert.reset();
    return cert;
}

bool WriteCert(const std::string& path, X509* cert) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = PEM_write_X509(f, cert) == 1;
    // The fclose result is included so a failed final flush also reports false.
    return std::fclose(f) == 0 && ok;
}

bool WriteKey(const std::string& path, EVP_PKEY* key) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(f);
    // Restricts the key file to owner read and write.
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return ok;
}

bool ReadCertAndKey(const std::string& certPath, const std::string& keyPath, CertPtr& cert, KeyPtr& key) {
    FILE* f = std::fopen(certPath.c_str(), "rb");
    if (!f) return false;
    cert.reset(PEM_read_X509(f, nullptr, nullptr, nullptr));
    std::fclose(f);
    f = std::fopen(keyPath.c_str(), "rb");
    if (!f) return false;
    key.reset(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr));
    std::fclose(f);
    // Succeeds only when both files opened and both parsed as PEM.
    return cert && key;
}

} // namespace

bool EnsureCertificates(const std::string& folder, CertificateFiles& files, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error is ignored here, so an unusable folder shows up as a write failure below.
    fs::create_directories(folder, ec);
    const std::string caKey = folder + "/ca.key";
    files.caCert = folder + "/ca.pem";
    files.serverCert = folder + "/server.pem";
    files.serverKey = folder + "/server.key";
    files.wrongCert = folder + "/wrong-name.pem";
    files.wrongKey = folder + "/wrong-name.key";
    files.expiredCert = folder + "/expired.pem";
    files.expiredKey = folder + "/expired.key";

    CertPtr ca(nullptr, &X509_free);
    KeyPtr caPrivate(nullptr, &EVP_PKEY_free);
    if (!ReadCertAndKey(files.caCert, caKey, ca, caPrivate)) {
        caPrivate = NewKey();
        if (!caPrivate) return error = "cannot make a key", false;
        // Valid from one hour back for 10 × 365 × 86400 = 315,360,000 seconds, with serial 1.
        ca = MakeCert(caPrivate.get(), caPrivate.get(), nullptr, "MERO Demo CA", "", -3600, 10L * 365 * 86400,
                      1);
        if (!ca || !WriteKey(caKey, caPrivate.get()) || !WriteCert(files.caCert, ca.get()))
            return error = "cannot write the CA in " + folder, false;
        // Certificates of an older CA would no longer verify.
        fs::remove(files.serverCert, ec);
        fs::remove(files.wrongCert, ec);
        fs::remove(files.expiredCert, ec);
    }
    struct Leaf {
        // These refer to strings in files, which outlives the local leaves vector.
        const std::string& cert;
        const std::string& key;
        std::string cn;
        std::string san;
        long from;
        long to;
        long serial;
    };
    // The expired leaf runs from −63,072,000 s (two years ago) to −31,536,000 s (one year ago), so
    // its notAfter is already past at creation.
    const std::vector<Leaf> leaves = {
        {files.serverCert, files.serverKey, "127.0.0.1", "DNS:localhost,DNS:127.0.0.1,IP:127.0.0.1", -3600,
         5L * 365 * 86400, 2},
        {files.wrongCert, files.wrongKey, "wrong-name.invalid", "DNS:wrong-name.invalid", -3600,
         5L * 365 * 86400, 3},
        {files.expiredCert, files.expiredKey, "127.0.0.1", "DNS:localhost,DNS:127.0.0.1,IP:127.0.0.1",
         -2L * 365 * 86400, -365L * 86400, 4},
    };
    for (const Leaf& leaf : leaves) {
        // After a new CA the certificate files were removed, so this check fails and each leaf
        // gets a new key as well.
        if (fs::exists(leaf.cert) && fs::exists(leaf.key)) continue;
        KeyPtr key = NewKey();
        if (!key) return error = "cannot make a key", false;
        // Signed with the CA's private key, with the CA as issuer so the authority key identifier
        // points to it.
        CertPtr cert = MakeCert(key.get(), caPrivate.get(), ca.get(), leaf.cn, leaf.san, leaf.from, leaf.to,
                                leaf.serial);
        if (!cert || !WriteKey(leaf.key, key.get()) || !WriteCert(leaf.cert, cert.get()))
            return error = "cannot write " + leaf.cert, false;
    }
    return true;
}

} // namespace demo
