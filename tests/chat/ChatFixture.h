/*
 * Builds the world a chat test runs in and takes it down again. SetUp gives each test its own home
 * folder, puts the shared singletons back to a known state and logs user 500 in; TearDown undoes
 * this in an order that lets queued work finish first. The two peers stay off until a test calls
 * startHttp() or startMessaging(), so a test without them runs with no server. Tests then drive
 * the main run loop with waitFor() and read results back from the database or the hint view.
 */
#pragma once

#include "audio/AudioPlayer.h"
#include "tests/support/QuietStop.h"
#include "audio/AudioRecorder.h"
#include "audio/AudioSession.h"
#include "net/ServiceHosts.h"
#include "chat/model/IMUIMessageModel.h"
#include "chat/upload/IMChatUploadImgProxy.h"
#include "connection/manager/IMSocketManager.h"
#include "connection/queue/IMSocketTool.h"
#include "connection/queue/ManageQueue.h"
#include "connection/socket/IMSocket.h"
#include "foundation/AppFolders.h"
#include "foundation/Clock.h"
#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/messaging/MessagingPeer.h"
#include "tests/connection/PeerConnection.h"
#include "storage/files/IMLocalFileManager.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "ui/Driver.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"

#include "tests/support/FreshHome.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <vector>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

// A one-second 440 Hz tone at half scale, the microphone's input.
inline std::string writeTone(const std::filesystem::path& dir) {
    // The file lies in the given folder, so a tone written under home_ goes away with it in
    // TearDown.
    auto path = (dir / "tone.wav").string();
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    std::vector<short> samples(44100);
    // Sample i is 16384 * sin(2 * pi * 440 * i / 44100), so one wave takes about 100 samples. The
    // peak of 16384 fits a 16-bit sample with room to spare.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(16384 * std::sin(static_cast<double>(i) * 2 * M_PI * 440 / 44100));
    sf_writef_short(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(f);
    return path;
}

// A fresh home, a manual clock, a window, a logged-in user (500) and, when asked, the local
// HTTP peer as the picture host and the local messaging peer connected.
class ChatTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter lives as long as the process, so each test of a run gets a different folder
        // number.
        static int counter = 0;
        home_ = freshTestHome("chat", std::to_string(counter++));
        window = ui::drive::resetForTesting();
        // The cast gives null when the current clock is not a manual one, and tests that call
        // clock_->advance() depend on it.
        clock_ = std::dynamic_pointer_cast<fd::ManualClock>(fd::currentClock());
        IMUIUtility::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        // User 500 is the account the pushed and answered messages in the tests are addressed to
        // or sent from.
        IMMemMgr::sharedInstance().uid.set(500);
        IMMemMgr::sharedInstance().username = std::string("老板");
        resetConnection();
        IMChatUploadImgProxy::sharedInstance().resetForTesting();
        fd::AudioSession::sharedInstance().resetForTesting();
        fd::ProximitySensor::shared().resetForTesting();
        fd::AudioRecorder::setInputFile("");
        fd::AudioPlayer::resetCounts();
        IMLocalFileManager::imCreateCacheFilesRootPath();
    }

    // The peers stop before the run loop is drained, so callbacks already queued run here and not
    // in the next test. The home folder goes last, because that late work may still touch files in
    // it.
    void TearDown() override {
        IMChatUploadImgProxy::sharedInstance().resetForTesting();
        resetConnection();
        stopPeerQuietly(http_);
        if (messaging_started_) messaging_.stop();
        fd::RunLoop::main().runUntilIdle();
        IMUIUtility::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        fd::setClock(nullptr);
        std::filesystem::remove_all(home_);
    }

    static void resetConnection() {
        peer_connection::resetSocketLayers();
    }

    void startHttp() {
        // A failed ASSERT leaves only this method, not the test that called it; the hosts then
        // keep their former addresses.
        ASSERT_GT(http_.start(), 0);
        ServiceHosts::shared().pointAllAt(http_.baseUrl());
        ServiceHosts::shared().setPictureUploadUrl(http_.baseUrl());
    }

    void startMessaging() {
        ASSERT_GT(messaging_.start(), 0);
        // Set before connecting, so TearDown stops the peer even when the connection check below
        // fails.
        messaging_started_ = true;
        ASSERT_TRUE(peer_connection::connectTo(messaging_));
    }

    // The limit counts real seconds, apart from the manual clock, which a test moves itself.
    // Callers wrap the result in ASSERT_TRUE, since the steps after it need the condition to hold.
    bool waitFor(const std::function<bool()>& cond, double realSeconds = 10) {
        return fd::RunLoop::main().runUntil(cond, realSeconds);
    }

    std::shared_ptr<IMPrivateDatabaseManageObject> db() { return IMPrivateDatabaseManageObject::create(); }

    int64_t sendStatus(const std::string& msgid) {
        // Held in a local so that the database object outlives the result set read below.
        auto keep = db();
        auto rs = keep->msgLogProxy->executeQuery("SELECT send_status FROM cloudMsgLog WHERE msgid = ?",
                                                  fd::Value::array({msgid}));
        // -100 stands for "no such row", so a test can tell a missing message from a stored
        // status.
        if (!rs || !rs->next()) return -100;
        return rs->longLongIntForColumn("send_status");
    }

    std::string hintText() {
        auto* hud = IMUIUtility::hintView();
        // An empty result means either no hint view or one without text.
        return hud ? hud->detailsLabelText() : std::string();
    }

    // A message to the partner 600 as a conversation shows it.
    static std::shared_ptr<IMUIMessageModel> message(int contentType, int type, const std::string& content = "") {
        auto m = std::make_shared<IMUIMessageModel>();
        m->contentType = contentType;
        m->type = type;
        m->content = content;
        m->userId = "600";
        m->time = "今天 10:30";
        return m;
    }

    std::filesystem::path home_;
    std::shared_ptr<ui::Window> window;
    // The clock that was current in SetUp; advancing it makes timers and time-outs due without
    // real waiting.
    std::shared_ptr<fd::ManualClock> clock_;
    peer::HttpPeer http_;
    peer::MessagingPeer messaging_;
    bool messaging_started_ = false;
};
