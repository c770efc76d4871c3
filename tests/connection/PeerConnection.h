#pragma once

// Test support: the connection singletons' reset between tests, and a connection to a local
// messaging peer.

#include "connection/manager/IMSocketManager.h"
#include "connection/queue/IMSocketTool.h"
#include "connection/queue/ManageQueue.h"
#include "connection/socket/IMSocket.h"
#include "foundation/RunLoop.h"
#include "peers/messaging/MessagingPeer.h"

#include <cstdint>

namespace peer_connection {

inline void resetSocketLayers() {
    IMSocket::sharedInstance().resetForTesting();
    ManageQueue::sharedInstance().resetForTesting();
    IMSocketManager::sharedInstance().resetForTesting();
    IMSocketTool::resetForTesting();
}

// The peer has accepted the client's current connection, so its pushes reach it.
inline bool peerHasOurConnection(peer::MessagingPeer& peer) {
    int port = IMSocket::sharedInstance().localPort();
    return port != 0 && peer.hasConnectionFrom(port);
}

// Pumps the main loop (the manual clock does not move) until the connection is up on both ends.
inline bool connectTo(peer::MessagingPeer& peer, double realSeconds = 10) {
    IMSocketManager::sharedInstance().connetSvrWithHost("127.0.0.1", static_cast<uint16_t>(peer.port()));
    return fd::RunLoop::main().runUntil(
        [&] { return IMSocket::sharedInstance().isSocketConnect() && peerHasOurConnection(peer); }, realSeconds);
}

}  // namespace peer_connection
