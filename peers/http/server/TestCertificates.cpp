/*
 * Makes a small chain of trust: one key signs its own authority certificate, then signs the
 * certificate of a second key, the server's. The three results a server and its clients need go to
 * PEM files, while the authority's private key is never written and ends with the call. A failed
 * step surfaces as an empty pointer or false, which create() turns into no result; PEM files
 * already written by then stay in the folder.
 */
#include "peers/http/server/TestCertificates.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace peer {

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

// Elliptic-curve keys: made in well under a millisecond, where an RSA pair takes tens of them
// (tessel makes a pair at every start of its local HTTPS peer).
KeyPtr makeKey() { return KeyPtr(EVP_EC_gen("P-256"), &EVP_PKEY_free); }

bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context lets values refer to the certificates: "hash" is worked out from the subject's
    // public key, so that key must be set before extensions are added.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores a copy, so this one is freed whether or not the adding succeeded.
    X509_EXTENSION_free(ext);
    return ok;
}

CertPtr makeCert(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, EVP_PKEY* issuerKey,
                 bool isAuthority) {
    CertPtr cert(X509_new(), &X509_free);
    if (!cert) return cert;
    // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Starting a day back keeps the certificate valid for a client whose clock runs somewhat
    // behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                               -1, 0);
    // With no issuer the certificate names itself, so the subject must be filled in first.
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    X509* issuerCert = issuer ? issuer : cert.get();
    bool ok = true;
    if (isAuthority) {
        ok = addExtension(cert.get(), issuerCert, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(cert.get(), issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign") &&
             addExtension(cert.get(), issuerCert, NID_subject_key_identifier, "hash");
    } else {
        ok = addExtension(cert.get(), issuerCert, NID_basic_constraints, "CA:FALSE") &&
             addExtension(cert.get(), issuerCert, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1") &&
             addExtension(cert.get(), issuerCert, NID_ext_key_usage, "serverAuth");
    }
    // The signature covers every field and extension, so signing comes last.
    if (!ok || X509_sign(cert.get(), issuerKey, EVP_sha256()) == 0) return CertPtr(nullptr, &X509_free);
    return cert;
}

// Writes the certificate when one is given, otherwise the private key, unencrypted.
bool writePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = cert ? PEM_write_X509(file, cert) == 1
                   : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // fclose stands first so the file is closed even after a failed write; its result also catches
    // buffered data that could not be flushed.
    return std::fclose(file) == 0 && ok;
}

}  // namespace

std::optional<TestCertificates> TestCertificates::create(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return std::nullopt;

    KeyPtr caKey = makeKey();
    KeyPtr serverKey = makeKey();
    if (!caKey || !serverKey) return std::nullopt;
    CertPtr caCert = makeCert(caKey.get(), "Tessel Test Authority", 1, nullptr, caKey.get(), true);
    if (!caCert) return std::nullopt;
    // Serial 2, as an issuer's serial numbers must differ and the authority's own certificate took
    // 1.
    CertPtr serverCert = makeCert(serverKey.get(), "localhost", 2, caCert.get(), caKey.get(), false);
    if (!serverCert) return std::nullopt;

    TestCertificates files{folder + "/ca.pem", folder + "/server.pem", folder + "/server-key.pem"};
    if (!writePem(files.caFile, caCert.get(), nullptr) || !writePem(files.certFile, serverCert.get(), nullptr) ||
        !writePem(files.keyFile, nullptr, serverKey.get()))
        return std::nullopt;
    return files;
}

}  // namespace peer
