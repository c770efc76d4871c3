/*
 * Hands an accepted socket to the shared connections object without a TLS context; its callback
 * has the library process a request on the stream.
 */
#include "peers/http/bounds/BoundedServer.h"

namespace peer {

BoundedServer::BoundedServer(std::shared_ptr<PeerConnections> connections) : connections_(std::move(connections)) {}

bool BoundedServer::process_and_close_socket(socket_t sock) {
    connections_->serve(sock, nullptr, [this](httplib::Stream& stream) {
        bool closed = false;
        process_request(stream, true, closed, nullptr);
    });
    return true;
}

}  // namespace peer
