#pragma once

#include "apps/tessel/LocalPeers.h"
#include "foundation/TimeoutFactor.h"

#include <httplib.h>

#include <memory>
#include <string>

// A client of the local peer at `base`, HTTP or HTTPS (its authority not checked), patient enough
// for a loaded machine (the sanitizers, CI), which may take longer than the client's 5 s.
inline std::unique_ptr<httplib::ClientImpl> localPeerClient(const std::string& base) {
    const int secure = tessel::LocalPeers::localSecurePort(base);
    std::unique_ptr<httplib::ClientImpl> client;
    if (secure != 0) {
        auto tls = std::make_unique<httplib::SSLClient>("127.0.0.1", secure);
        tls->enable_server_certificate_verification(false);
        client = std::move(tls);
    } else {
        client = std::make_unique<httplib::ClientImpl>("127.0.0.1", tessel::LocalPeers::localPort(base));
    }
    client->set_read_timeout(static_cast<time_t>(fd::scaledTimeout(10)));
    return client;
}
