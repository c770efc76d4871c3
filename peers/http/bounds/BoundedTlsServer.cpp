/*
 * Hands an accepted socket, with the TLS context the library built from the certificate and key,
 * to the shared connections object; its callback has the library process a request.
 */
#include "peers/http/bounds/BoundedTlsServer.h"

namespace peer {

BoundedTlsServer::BoundedTlsServer(const char* certFile, const char* keyFile,
                                   std::shared_ptr<PeerConnections> connections)
    : httplib::SSLServer(certFile, keyFile), connections_(std::move(connections)) {}

bool BoundedTlsServer::process_and_close_socket(socket_t sock) {
    connections_->serve(sock, ssl_context(), [this](httplib::Stream& stream) {
        bool closed = false;
        process_request(stream, true, closed, nullptr);
    });
    return true;
}

}  // namespace peer
