#pragma once

#include "CardTestSupport.h"

#include "net/HttpTransport.h"
#include "net/ServiceHosts.h"
#include "peers/http/defaults/DefaultReplies.h"
#include "peers/http/server/HttpPeer.h"
#include "ui/MessageComposeViewController.h"

// The customers fixture with a local HTTP peer a test may start: default replies, every service
// host pointed at it, texts may be sent.
class CustomersPeerTest : public CustomersTest {
protected:
    void startPeer() {
        peer::installDefaultReplies(peer);
        ASSERT_GT(peer.start(), 0);
        ServiceHosts::shared().pointAllAt(peer.baseUrl());
        ui::MessageComposeViewController::setCanSendText(true);
        peerStarted = true;
    }
    // Lets held replies go, waits for the requests in flight and stops a started peer.
    void stopPeer() {
        if (!peerStarted) return;
        peer.releaseHeld();
        fd::RunLoop::main().runUntil([] { return HttpTransport::shared().runningCount() == 0; }, 5);
        peer.stop();
    }

    peer::HttpPeer peer;
    bool peerStarted = false;
};
