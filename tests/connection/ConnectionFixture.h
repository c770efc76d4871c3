#pragma once

#include "connection/manager/IMSocketManager.h"
#include "tests/connection/PeerConnection.h"
#include "connection/queue/IMSocketTool.h"
#include "connection/queue/ManageQueue.h"
#include "connection/socket/IMSocket.h"
#include "foundation/AppFolders.h"
#include "foundation/Clock.h"
#include "foundation/ManualClock.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "peers/messaging/MessagingPeer.h"
#include "storage/memory/IMMemMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// A manual clock, a fresh home folder and user state, the connection's singletons reset, and
// a local messaging peer on 127.0.0.1 for every test.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        fd::RunLoop::main();
        home_ = std::filesystem::temp_directory_path() /
                ("tessel-connection-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_);
        fd::AppFolders::shared().setHome(home_.string());
        fd::UserDefaults::standard().reload();
        clock_ = fd::ManualClock::install(1'700'000'000.0);
        fd::RunLoop::main().resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        resetConnection();
        ASSERT_GT(peer_.start(), 0);
    }

    void TearDown() override {
        resetConnection();
        peer_.stop();
        fd::RunLoop::main().runUntilIdle();
        fd::RunLoop::main().resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        fd::setClock(nullptr);
        std::filesystem::remove_all(home_);
    }

    static void resetConnection() {
        peer_connection::resetSocketLayers();
    }

    // Pumps the main loop (sockets and posted work; the manual clock does not move) until
    // cond holds.
    bool waitFor(const std::function<bool()>& cond, double realSeconds = 10) {
        return fd::RunLoop::main().runUntil(cond, realSeconds);
    }

    // Connects the socket manager to the peer and waits for the connection.
    bool connectToPeer() {
        return peer_connection::connectTo(peer_);
    }

    // The peer has accepted the client's current connection (so its pushes reach it).
    bool peerHasOurConnection() { return peer_connection::peerHasOurConnection(peer_); }

    // Waits until the peer has recorded at least n packets.
    bool peerGot(size_t n) {
        return waitFor([&] { return peer_.packetCount() >= n; });
    }

    void login(int64_t uid) { IMMemMgr::sharedInstance().uid.set(uid); }

    std::filesystem::path home_;
    std::shared_ptr<fd::ManualClock> clock_;
    peer::MessagingPeer peer_;

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
};

