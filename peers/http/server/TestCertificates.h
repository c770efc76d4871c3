#pragma once

#include "peers/http/server/HttpPeer.h"

#include <optional>
#include <string>

namespace peer {

// A throw-away certificate authority and a server certificate it signed for
// "localhost" and 127.0.0.1, written as PEM files into a folder. Clients trust the
// authority through a CA-file setting; verification itself stays on.
struct TestCertificates {
    std::string caFile;         // the authority's certificate
    std::string certFile;       // the server's certificate
    std::string keyFile;        // the server's private key

    // Makes a new authority and server certificate under `folder` (created if missing).
    static std::optional<TestCertificates> create(const std::string& folder);
    // A peer's options for serving HTTPS with the server certificate.
    HttpPeer::Options tlsOptions() const {
        HttpPeer::Options options;
        options.tls = true;
        options.certFile = certFile;
        options.keyFile = keyFile;
        return options;
    }
};

}  // namespace peer
