#pragma once

#include "peers/http/bounds/PeerConnections.h"

#include <httplib.h>

#include <memory>

namespace peer {

// The server library's HTTPS server (certificate and key as PEM files), its connections served
// by PeerConnections.
class BoundedTlsServer : public httplib::SSLServer {
public:
    BoundedTlsServer(const char* certFile, const char* keyFile, std::shared_ptr<PeerConnections> connections);

private:
    bool process_and_close_socket(socket_t sock) override;

    std::shared_ptr<PeerConnections> connections_;
};

}  // namespace peer
