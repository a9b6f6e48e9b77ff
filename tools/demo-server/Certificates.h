#pragma once

#include <string>

namespace demo {

// The demo server's certificates, made with OpenSSL at the first start in the data folder
// and reused afterwards: a CA, and three server certificates it signed — one for 127.0.0.1
// and localhost, one for a wrong name, one that expired.
struct CertificateFiles {
    std::string caCert;     // ca.pem: what the program is told to trust
    std::string serverCert; // server.pem / server.key
    std::string serverKey;
    std::string wrongCert; // wrong-name.pem / wrong-name.key
    std::string wrongKey;
    std::string expiredCert; // expired.pem / expired.key
    std::string expiredKey;
};

// Makes the missing files; returns false with a message in error on failure.
bool EnsureCertificates(const std::string& folder, CertificateFiles& files, std::string& error);

} // namespace demo
