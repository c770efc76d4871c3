/*
 * Gives the message tests a common base: SetUp puts the process-wide singletons into a known state
 * around a numbered home folder, and TearDown undoes that in an order that lets pending work
 * finish first. The two local peers stay off until a test calls startHttp or startMessaging. Tests
 * then drive the main run loop through waitFor and barrier, since replies are handled while that
 * loop runs. captureChats swaps the conversation screen for a recorder, so a test can look at what
 * a tap handed over.
 */
#pragma once

#include "net/ServiceHosts.h"
#include "tests/support/QuietStop.h"
#include "chat/model/IMChatInputParamModel.h"
#include "connection/manager/IMSocketManager.h"
#include "connection/push/IMNotifyProxy.h"
#include "connection/queue/IMSocketTool.h"
#include "connection/queue/ManageQueue.h"
#include "connection/socket/IMSocket.h"
#include "foundation/AppFolders.h"
#include "foundation/Clock.h"
#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "messages/seams/MessageSeams.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/messaging/MessagingPeer.h"
#include "tests/connection/PeerConnection.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/ViewController.h"
#include "ui/Driver.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"

#include "tests/support/FreshHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <unistd.h>

// A fresh home, a manual clock, a window, a logged-in user (500) and, when asked, the local
// messaging peer connected and the local HTTP peer as every service host.
class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so the number goes on rising across the tests of one process and two of them do
        // not share a home name.
        static int counter = 0;
        home_ = freshTestHome("messages", std::to_string(counter++));
        window = ui::drive::resetForTesting();
        // The cast gives null when the current clock is not a ManualClock, so a test that uses
        // clock_ relies on one being in place here.
        clock_ = std::dynamic_pointer_cast<fd::ManualClock>(fd::currentClock());
        IMUIUtility::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        // Set after the reset, which would otherwise be free to clear it; the tests address their
        // pushes to this same id, 500.
        IMMemMgr::sharedInstance().uid.set(500);
        resetConnection();
        IMNotifyProxy::sharedInstance().resetForTesting();
    }

    void TearDown() override {
        MessageSeams::shared().resetForTesting();
        resetConnection();
        stopPeerQuietly(http_);
        if (messaging_started_) messaging_.stop();
        // Callbacks still queued run here, while the singletons and the home folder they may touch
        // exist; the resets and the removal follow.
        fd::RunLoop::main().runUntilIdle();
        IMNotifyProxy::sharedInstance().resetForTesting();
        IMUIUtility::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        fd::setClock(nullptr);
        std::filesystem::remove_all(home_);
    }

    static void resetConnection() {
        peer_connection::resetSocketLayers();
    }

    void startHttp() {
        // A failed ASSERT leaves this helper, not the calling test, which carries on with its next
        // line.
        ASSERT_GT(http_.start(), 0);
        ServiceHosts::shared().pointAllAt(http_.baseUrl());
    }

    void startMessaging() {
        ASSERT_GT(messaging_.start(), 0);
        // Set before the connection is tried, so TearDown stops a peer that started even if
        // connecting to it fails.
        messaging_started_ = true;
        ASSERT_TRUE(peer_connection::connectTo(messaging_));
    }

    bool waitFor(const std::function<bool()>& cond, double realSeconds = 10) {
        return fd::RunLoop::main().runUntil(cond, realSeconds);
    }

    // Sends a user query and runs the loop until its reply is handled: every reply the peer
    // wrote before it has been handled too (one connection keeps their order).
    void barrier() {
        struct Flag : IMSocketQueryUserProtocol {
            bool done = false;
            void queryUserInfoSuccess(const IMSelectUserInfoRespModel&) override { done = true; }
        };
        auto flag = std::make_shared<Flag>();
        auto& manager = IMSocketManager::sharedInstance();
        // The barrier borrows the shared delegate slot and puts the former delegate back, also
        // after a timeout, because EXPECT does not return.
        auto before = manager.queryUserDelegate;
        manager.queryUserDelegate = flag;
        manager.reqOtherUserQueryStatus({1});
        EXPECT_TRUE(waitFor([&] { return flag->done; }));
        manager.queryUserDelegate = before;
    }

    // The conversation screen as a plain screen, recording what each opening was handed.
    void captureChats() {
        MessageSeams::shared().resetForTesting();
        // One opening appends to both vectors, so the same index in opened_ and hideRightBar_
        // means the same opening. The lambda captures the fixture, and TearDown resets the seams
        // before the fixture is gone.
        MessageSeams::shared().chatScreen = [this](const IMChatInputParamModel& params, bool hideRightBar) {
            opened_.push_back(params);
            hideRightBar_.push_back(hideRightBar);
            return std::make_shared<ui::ViewController>();
        };
    }

    std::shared_ptr<IMPrivateDatabaseManageObject> db() { return IMPrivateDatabaseManageObject::create(); }

    std::string hintText() {
        // With no hint on show the result is an empty string, so callers need no null check.
        auto* hud = IMUIUtility::hintView();
        return hud ? hud->detailsLabelText() : std::string();
    }

    std::filesystem::path home_;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<fd::ManualClock> clock_;
    peer::HttpPeer http_;
    peer::MessagingPeer messaging_;
    bool messaging_started_ = false;
    std::vector<IMChatInputParamModel> opened_;
    std::vector<bool> hideRightBar_;
};
