#pragma once

#include "net/ServiceHosts.h"
#include "peers/http/server/HttpPeer.h"
#include "tests/support/Nowhere.h"

// Stops a test's HTTP peer with the hosts moved to kNowhere first: what the app sends while the
// test ends (a usage batch, a late reload) goes nowhere instead of to the freed port, which
// another program's peers may take.
inline void stopPeerQuietly(peer::HttpPeer& peer) {
    if (!peer.isRunning()) return;
    ServiceHosts::shared().pointAllAt(kNowhere);
    peer.stop();
}
