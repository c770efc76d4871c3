#pragma once

#include "peers/http/bounds/PeerConnections.h"

#include <httplib.h>

#include <memory>

namespace peer {

// The server library's plain HTTP server, its connections served by PeerConnections.
class BoundedServer : public httplib::Server {
public:
    explicit BoundedServer(std::shared_ptr<PeerConnections> connections);

private:
    bool process_and_close_socket(socket_t sock) override;

    std::shared_ptr<PeerConnections> connections_;
};

}  // namespace peer
