/*
 * Tests the send queue and the socket below it, with a recorder in the place of the socket
 * manager. A request is numbered, queued and sent; it leaves the queue through a matching reply, a
 * time-out or a deliberate disconnect, and the recorder notes which. Other tests feed raw bytes or
 * cut the connection to check packet framing and error reports. Waiting on the run loop moves real
 * traffic, while advancing the test clock moves only the time-outs, so a test finishes the first
 * before doing the second.
 */
#include "ConnectionFixture.h"

#include "wire/msg.pb.h"

namespace {

// Stands in for the socket manager behind the send queue and records what it is told.
struct QueueRecorder : ManageQueueDelegate {
    // The time is taken from the same clock the tests advance, so a wait can be measured by
    // subtracting the moment of sending.
    struct Event {
        std::string kind;
        int32_t seq;
        double time;
    };
    std::vector<Event> events;
    int connects = 0;
    int errors = 0;

    void add(const char* kind, const MessageModelPtr& msg) { events.push_back({kind, msg->seq, fd::clock().now()}); }
    void didConnectSuccessToHost(const std::string&, uint16_t) override { ++connects; }
    void didReceiveError(const std::optional<SocketError>&) override { ++errors; }
    void recNotifyMessage(const MessageModelPtr& m) override { add("push", m); }
    void recUserLoginCallBack(const MessageModelPtr& m) override { add("login", m); }
    void recUserLoginTimeOut(const MessageModelPtr& m) override { add("login-timeout", m); }
    void recUserLoginDisconnected(const MessageModelPtr& m) override { add("login-disconnect", m); }
    void recCommonCallBack(const MessageModelPtr& m) override { add("reply", m); }
    void recCommonTimeOut(const MessageModelPtr& m) override { add("timeout", m); }

    size_t count(const std::string& kind) const {
        size_t n = 0;
        // The comparison yields 0 or 1, so the sum is the number of matching events.
        for (auto& e : events) n += e.kind == kind;
        return n;
    }
};

// The same number goes into the message and its envelope. The queue is searched by the first and
// the peer sees the second, so they must agree for a reply to find its request.
MessageModelPtr request(const std::string& cmd, const std::string& sub) {
    auto msg = std::make_shared<MessageModel>();
    msg->seq = IMSocketTool::nextSeq();
    msg->req.set_cmd(cmd);
    msg->req.set_sub_cmd(sub);
    msg->req.set_seq(static_cast<uint32_t>(msg->seq));
    msg->repeatNum = 1;
    return msg;
}

// Type 2 is used for replies and type 3 for pushes. The header command is not part of the envelope
// and is chosen separately when it is pushed.
CProtocolServerResp envelope(uint32_t type, uint32_t seq, const std::string& cmd = "msg",
                             const std::string& sub = "notify") {
    CProtocolServerResp resp;
    resp.set_cmd(cmd);
    resp.set_sub_cmd(sub);
    resp.set_seq(seq);
    resp.set_type(static_cast<EConstPackTypes>(type));
    return resp;
}

}  // namespace

class SendQueueTest : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        recorder_ = std::make_shared<QueueRecorder>();
        // Replaces the delegate after the base set-up, so queue events end in the recorder and not
        // in the manager's own routing.
        ManageQueue::sharedInstance().delegate = recorder_;
    }

    ManageQueue& queue() { return ManageQueue::sharedInstance(); }
    bool connect() {
        queue().initDataWithHost("127.0.0.1", static_cast<uint16_t>(peer_.port()));
        // Waits for both ends, because our side can report success before the peer has accepted.
        // The connects count is not cleared here, so a test that reconnects must zero it first.
        return waitFor([&] { return recorder_->connects > 0 && peerHasOurConnection(); });
    }

    std::shared_ptr<QueueRecorder> recorder_;
};

TEST_F(SendQueueTest, UnansweredRequestIsReportedOnceAfterFiveSecondsAndNeverResent) {
    ASSERT_TRUE(connect());
    peer_.setSilent(true);
    double sent = clock_->now();
    queue().sendCommon(request("user", "query"));
    ASSERT_TRUE(peerGot(1));

    // Exactly 5.0 seconds is not yet a time-out; the limit has to be exceeded. The next second
    // brings it, so the measured wait lies above 5.0 and at most at 6.0.
    clock_->advance(5.0);
    EXPECT_EQ(recorder_->count("timeout"), 0u);
    clock_->advance(1.0);
    ASSERT_EQ(recorder_->count("timeout"), 1u);
    double waited = recorder_->events[0].time - sent;
    EXPECT_GT(waited, 5.0);
    EXPECT_LE(waited, 6.0);

    // A further minute on the clock plus real loop time would expose a second report or a resend.
    // The peer still holds one packet.
    clock_->advance(60);
    fd::RunLoop::main().runUntil([] { return false; }, 0.1);
    EXPECT_EQ(recorder_->count("timeout"), 1u);
    EXPECT_EQ(peer_.packetCount(), 1u);
    EXPECT_TRUE(queue().messageQueueManager().getTimeOutQueue().empty());
}

TEST_F(SendQueueTest, RepliesAreRoutedByEnvelopeTypeAndHeaderCommand) {
    ASSERT_TRUE(connect());
    auto common = request("user", "query");
    queue().sendCommon(common);
    ASSERT_TRUE(waitFor([&] { return recorder_->count("reply") == 1; }));
    EXPECT_EQ(recorder_->events.back().seq, common->seq);
    EXPECT_TRUE(queue().messageQueueManager().getTimeOutQueue().empty());

    auto login = request("user", "login");
    queue().sendUserLogin(login);
    ASSERT_TRUE(waitFor([&] { return recorder_->count("login") == 1; }));

    // A push reaches the push road whatever header command it came under.
    peer_.pushEnvelope(envelope(3, 0), 4);
    peer_.pushEnvelope(envelope(3, 0), 9);
    ASSERT_TRUE(waitFor([&] { return recorder_->count("push") == 2; }));

    // A reply numbered 0 removes nothing; type 1 is neither reply nor push.
    peer_.setSilent(true);
    auto waiting = request("user", "query");
    queue().sendCommon(waiting);
    peer_.pushEnvelope(envelope(2, 0, "user", "query"), 2);
    peer_.pushEnvelope(envelope(1, static_cast<uint32_t>(waiting->seq), "user", "query"), 2);
    // The push is sent last as a marker: when it is counted, the two envelopes before it on the
    // same connection have been handled, and the checks below can rely on that.
    peer_.pushEnvelope(envelope(3, 0), 2);
    ASSERT_TRUE(waitFor([&] { return recorder_->count("push") == 3; }));
    EXPECT_EQ(recorder_->count("reply"), 2u);  // the one numbered 0 still goes to its road
    EXPECT_NE(queue().messageQueueManager().getTimeOutQueueMsgWithKey(waiting->seq), nullptr);
}

TEST_F(SendQueueTest, KeepAliveAndLogoutAreBareHeadersAndTimeOutSilently) {
    ASSERT_TRUE(connect());
    auto& manager = IMSocketManager::sharedInstance();
    // Set again after the manager has been fetched, so that the recorder is the delegate whatever
    // fetching it did.
    ManageQueue::sharedInstance().delegate = recorder_;
    manager.keepLive();
    manager.logOut();
    // With numbering from 1000, the two calls take 1000 and 1001. Bare headers therefore use up
    // numbers and wait in the queue like other requests, though their time-out is not reported.
    EXPECT_EQ(IMSocketTool::current(), 1001);
    ASSERT_TRUE(peerGot(2));
    auto packets = peer_.packets();
    EXPECT_EQ(packets[0].headerCmd, 3);
    EXPECT_EQ(packets[1].headerCmd, 5);
    for (auto& p : packets) {
        EXPECT_EQ(p.orgLen, 0);
        EXPECT_TRUE(p.body.empty());
    }
    EXPECT_EQ(queue().messageQueueManager().getTimeOutQueue().size(), 2u);
    clock_->advance(6.0);
    EXPECT_TRUE(queue().messageQueueManager().getTimeOutQueue().empty());
    EXPECT_TRUE(recorder_->events.empty());
}

TEST_F(SendQueueTest, ProgramDisconnectReportsWaitingRequestsAtOnce) {
    ASSERT_TRUE(connect());
    peer_.setSilent(true);
    queue().sendCommon(request("user", "query"));
    queue().sendUserLogin(request("user", "login"));
    ASSERT_TRUE(peerGot(2));
    // The reports are made inside this call: the checks follow without running the loop. The queue
    // must also forget both requests, or advancing 30 seconds would add to the two events.
    queue().closeSocketConnect();
    EXPECT_EQ(recorder_->count("timeout"), 1u);
    EXPECT_EQ(recorder_->count("login-timeout"), 0u);  // a login is told of the disconnect instead
    EXPECT_EQ(recorder_->count("login-disconnect"), 1u);
    clock_->advance(30);
    EXPECT_EQ(recorder_->events.size(), 2u);
    EXPECT_EQ(recorder_->errors, 0);  // the program's own cut reports no disconnection
}

TEST_F(SendQueueTest, SendBeforeAnyConnectTimesOutLikeAnUnsentPacket) {
    // With no socket the request is still queued, so the caller learns of the failure through the
    // ordinary time-out instead of an immediate error.
    queue().sendCommon(request("msg", "send_tmp"));
    clock_->advance(6.0);
    EXPECT_EQ(recorder_->count("timeout"), 1u);
    EXPECT_EQ(peer_.packetCount(), 0u);
}

TEST_F(SendQueueTest, UnfinishedPacketOfAnEarlierConnectionDoesNotPrefixTheNextOne) {
    ASSERT_TRUE(connect());
    std::string whole = peer::MessagingPeer::packet(2, envelope(3, 0).SerializeAsString());
    peer_.sendRaw(whole.substr(0, 30));
    // The 30 bytes must be in our buffer before the cut, or the test would not show that they are
    // discarded. If they stayed, the next connection's first packet would be read as their
    // continuation.
    ASSERT_TRUE(waitFor([] { return IMSocket::sharedInstance().bufferedBytes() == 30; }));
    peer_.cutConnections();
    ASSERT_TRUE(waitFor([&] { return recorder_->errors == 1; }));
    EXPECT_EQ(IMSocket::sharedInstance().bufferedBytes(), 0u);

    // Without this reset, the count left from the first connection would already satisfy half of
    // the condition in connect().
    recorder_->connects = 0;
    ASSERT_TRUE(connect());
    peer_.pushEnvelope(envelope(3, 0));
    ASSERT_TRUE(waitFor([&] { return recorder_->count("push") == 1; }));
}

TEST_F(SendQueueTest, MalformedInputIsDroppedAndValidPacketsAroundItArrive) {
    ASSERT_TRUE(connect());
    std::string valid = peer::MessagingPeer::packet(2, envelope(3, 0).SerializeAsString());
    // A body that does not parse sits between two valid packets of the same read.
    std::string unparsable = peer::MessagingPeer::packet(2, std::string("\xff\xff\xff\x0f", 4));
    // All three go out in one write. The middle packet is framed correctly and only its body
    // fails, so just that packet is lost and reading goes on at the next one.
    peer_.sendRaw(valid + unparsable + valid);
    ASSERT_TRUE(waitFor([&] { return recorder_->count("push") == 2; }));

    // A bad magic number and a huge length each drop the buffer, then framing resumes.
    std::string badMagic = valid;
    badMagic[4] = 0;
    // The counter is compared with its starting value, so corrupt headers counted earlier do not
    // matter.
    const uint64_t corrupt = IMSocket::sharedInstance().corruptHeaders();
    peer_.sendRaw(badMagic);
    // Each bad packet must be seen and dropped before more is sent. Valid bytes sharing the buffer
    // with it would be thrown away too.
    ASSERT_TRUE(waitFor([&] { return IMSocket::sharedInstance().corruptHeaders() == corrupt + 1; }));
    std::string huge = valid;
    huge[20] = 0x7f;
    peer_.sendRaw(huge);
    ASSERT_TRUE(waitFor([&] { return IMSocket::sharedInstance().corruptHeaders() == corrupt + 2; }));
    peer_.sendRaw(valid);
    ASSERT_TRUE(waitFor([&] { return recorder_->count("push") == 3; }));

    // A truncated packet waits; the connection stays up.
    peer_.sendRaw(valid.substr(0, valid.size() - 1));
    ASSERT_TRUE(waitFor([&] { return IMSocket::sharedInstance().bufferedBytes() == valid.size() - 1; }));
    EXPECT_TRUE(IMSocket::sharedInstance().isSocketConnect());
    // The one missing byte completes the packet, raising the push count from 3 to 4, so the
    // partial data was kept intact.
    peer_.sendRaw(valid.substr(valid.size() - 1));
    ASSERT_TRUE(waitFor([&] { return recorder_->count("push") == 4; }));
}

TEST_F(SendQueueTest, PeerCuttingTheConnectionIsReportedOnceAndWaitingRequestsStillTimeOut) {
    ASSERT_TRUE(connect());
    peer_.setSilent(true);
    queue().sendCommon(request("user", "query"));
    ASSERT_TRUE(peerGot(1));
    // Unlike closeSocketConnect(), a cut by the peer does not end waiting requests at once. The
    // connection error comes first, and the request runs to its usual time-out without adding
    // another error.
    peer_.cutConnections();
    ASSERT_TRUE(waitFor([&] { return recorder_->errors == 1; }));
    EXPECT_FALSE(IMSocket::sharedInstance().isSocketConnect());
    clock_->advance(6.0);
    EXPECT_EQ(recorder_->count("timeout"), 1u);
    EXPECT_EQ(recorder_->errors, 1);
}

TEST_F(SendQueueTest, HostNameIsLookedUpWithoutHoldingTheLoop) {
    // The lookup runs elsewhere: the call returns with the attempt under way and no socket yet.
    queue().initDataWithHost("localhost", static_cast<uint16_t>(peer_.port()));
    EXPECT_TRUE(IMSocket::sharedInstance().isConnecting());
    EXPECT_EQ(IMSocket::sharedInstance().localPort(), 0);
    ASSERT_TRUE(waitFor([&] { return recorder_->connects == 1 && peerHasOurConnection(); }));
    EXPECT_EQ(recorder_->errors, 0);

    // A name that does not resolve ends as one disconnection.
    queue().initDataWithHost("no-such-host.invalid", static_cast<uint16_t>(peer_.port()));
    // The longer limit allows for a slow system resolver; the .invalid domain is reserved and does
    // not resolve. Replacing the live connection from the first part adds no error of its own, so
    // the count is 1.
    ASSERT_TRUE(waitFor([&] { return recorder_->errors == 1; }, 30));
    EXPECT_FALSE(IMSocket::sharedInstance().isSocketConnect());
    EXPECT_FALSE(IMSocket::sharedInstance().isConnecting());

    // A send during the lookup ends the attempt, reported once.
    queue().initDataWithHost("localhost", static_cast<uint16_t>(peer_.port()));
    // Sent before the loop runs again, so the lookup result cannot have been handled yet. The
    // abandoned attempt adds one error, and connects stays at 1 from the first part.
    queue().sendCommon(request("user", "query"));
    ASSERT_TRUE(waitFor([&] { return recorder_->errors == 2; }));
    EXPECT_FALSE(IMSocket::sharedInstance().isConnecting());
    EXPECT_EQ(recorder_->connects, 1);
}
