/*
 * Checks the socket manager against a test peer: how it builds an outgoing packet's envelope,
 * numbers packets, logs in, and tells its delegate about success, time-out or disconnect. Every
 * fixture test works on the one shared manager, while the peer records what arrives and the clock
 * is moved by hand. The LoginBodyTest cases need no connection, because they only convert between
 * login models and protobuf messages. The last test captures the log during a login to see that
 * the password stays out of it.
 */
#include "ConnectionFixture.h"

#include "foundation/Log.h"
#include "wire/WireRead.h"
#include "wire/user.pb.h"

namespace {

// Stores each delegate call so that a test can check both the count and the values once the
// asynchronous reply is in. The three vectors grow together, so index i in all of them belongs to
// the same reply.
struct LoginRecorder : IMSocketManagerLoginDelegate {
    std::vector<int64_t> codes;
    std::vector<uint64_t> uids;
    // The manager's own userId at the moment of the callback, which shows whether the delegate
    // runs before or after the id is taken.
    std::vector<uint64_t> managerUidWhenTold;
    int timeouts = 0;
    void userLogin(IMSocketManager& manager, int64_t code, const IMUserLoginRespModel& resp) override {
        codes.push_back(code);
        uids.push_back(resp.uid);
        managerUidWhenTold.push_back(manager.userId);
    }
    void userLoginTimeOut(IMSocketManager&) override { ++timeouts; }
    int disconnects = 0;
    void userLoginDisconnected(IMSocketManager&) override { ++disconnects; }
};

struct QueryRecorder : IMSocketQueryUserProtocol {
    std::vector<IMSelectUserInfoRespModel> replies;
    void queryUserInfoSuccess(const IMSelectUserInfoRespModel& resp) override { replies.push_back(resp); }
};

CUserLoginReq body(const IMUserLoginReqModel& model) { return model.userLoginReq(); }

}  // namespace

class SocketManagerTest : public ConnectionTest {
protected:
    IMSocketManager& manager() { return IMSocketManager::sharedInstance(); }
};

TEST_F(SocketManagerTest, EnvelopeTakesTheUserIdFromTheStateThenFromTheLastLogin) {
    auto& m = manager();
    // With neither a user id set nor a login done the envelope carries 0. The last argument of -1
    // means that the caller brings no number of its own.
    EXPECT_EQ(m.createMsgModel("user", "query", "", -1)->req.uid(), 0u);
    m.userId = 678;
    EXPECT_EQ(m.createMsgModel("user", "query", "", -1)->req.uid(), 678u);
    login(12345);
    auto msg = m.createMsgModel("msg", "send_tmp", "body", -1);
    EXPECT_EQ(msg->req.uid(), 12345u);
    EXPECT_EQ(msg->req.cmd(), "msg");
    EXPECT_EQ(msg->req.sub_cmd(), "send_tmp");
    EXPECT_EQ(msg->req.version(), "1.0");
    EXPECT_EQ(msg->req.source_type(), 14u);
    EXPECT_EQ(msg->req.protocol_content(), "body");
    // The field has to be absent altogether, which protobuf presence tells apart from one sent
    // with an empty value.
    EXPECT_FALSE(msg->req.has_source_detail());
    EXPECT_EQ(msg->repeatNum, 1);
}

TEST_F(SocketManagerTest, EveryPacketGetsTheNextCounterValueAndACallersNumberTravelsBeside) {
    // Reading the time stamp uses up a counter value, so these two calls take 1000 and 1001 and
    // the first packet below gets 1002.
    EXPECT_EQ(IMSocketTool::timeStamp(), "1000");
    EXPECT_EQ(IMSocketTool::timeStamp(), "1001");
    auto& m = manager();
    auto a = m.createMsgModel("user", "query", "", -1);
    EXPECT_EQ(a->seq, 1002);
    EXPECT_EQ(a->req.seq(), 1002u);
    // A caller's own number no longer goes on the wire, so two screens cannot collide.
    auto b = m.createMsgModel("msg", "send_tmp", "", 7);
    auto c = m.createMsgModel("msg", "send_tmp", "", 7);
    EXPECT_EQ(b->req.seq(), 1003u);
    EXPECT_EQ(c->req.seq(), 1004u);
    // The map goes from the wire number back to the caller's: 1003 leads to 7, while 1002 was made
    // with -1 and so has no entry.
    EXPECT_EQ(m.callerSeqFor(1003), 7);
    EXPECT_EQ(m.callerSeqFor(1002), std::nullopt);
}

TEST_F(SocketManagerTest, LoginOnTheConnectionReachesTheDelegateBeforeTheUserIdIsTaken) {
    auto recorder = std::make_shared<LoginRecorder>();
    manager().loginDelegate = recorder;
    ASSERT_TRUE(connectToPeer());

    peer_.setLoginUser(42, "li");
    IMUserLoginReqModel model;
    model.username = "account";
    model.passwd = "secret";
    model.client_version = "6.2.0";
    manager().userLogin(model);
    ASSERT_TRUE(waitFor([&] { return recorder->codes.size() == 1; }));
    EXPECT_EQ(recorder->codes[0], 200000);
    EXPECT_EQ(recorder->uids[0], 42u);
    // Still 0 here although the reply carries 42. A delegate that needs the new id must take it
    // from the reply, not from the manager.
    EXPECT_EQ(recorder->managerUidWhenTold[0], 0u);
    EXPECT_EQ(manager().userId, 42u);

    auto logins = peer_.packetsWithHeaderCmd(4);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].cmd(), "user");
    EXPECT_EQ(logins[0].subCmd(), "login");
    // No id is known before the first login, so the field is left out instead of being sent as 0.
    EXPECT_FALSE(logins[0].envelope.has_uid());
    CUserLoginReq sent;
    ASSERT_TRUE(sent.ParseFromString(logins[0].envelope.protocol_content()));
    EXPECT_EQ(sent.username(), "account");
    EXPECT_EQ(sent.passwd(), "secret");

    // Another code leaves the id; without a delegate the reply is still read.
    peer_.setLoginCode(300001);
    peer_.setLoginUser(43, "x");
    manager().userLogin(model);
    ASSERT_TRUE(waitFor([&] { return recorder->codes.size() == 2; }));
    EXPECT_EQ(manager().userId, 42u);
    manager().loginDelegate.reset();
    peer_.setLoginCode(200000);
    manager().userLogin(model);
    // The peer still answers with user 43, so the id moving from 42 to 43 proves that the reply
    // was handled with no delegate set.
    ASSERT_TRUE(waitFor([&] { return manager().userId == 43u; }));
}

// A login the server leaves unanswered times out once; one the program's own disconnect ends is
// reported as a disconnect, never as a time-out.
TEST_F(SocketManagerTest, UnansweredLoginTimesOutOnceAndOneCutByTheProgramIsADisconnect) {
    // Both passes run the same steps and differ only in the cut, so the counters at the end show
    // which single outcome was reported.
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "unanswered");
        auto recorder = std::make_shared<LoginRecorder>();
        manager().loginDelegate = recorder;
        ASSERT_TRUE(connectToPeer());
        peer_.setSilent(true);
        // Counted relative to what the peer already holds, so that packets from the earlier pass
        // do not satisfy the wait.
        const size_t sent = peer_.packetCount();
        manager().userLogin(IMUserLoginReqModel());
        ASSERT_TRUE(peerGot(sent + 1));
        if (cut) {
            manager().cutSocketConnect();
            // Checked before the clock moves, so the disconnect has to be reported within the cut
            // itself.
            EXPECT_EQ(recorder->disconnects, 1);
        }
        clock_->advance(6.0);
        // The second step would expose a repeated time-out, or one still pending after the cut.
        clock_->advance(10.0);
        EXPECT_EQ(recorder->timeouts, cut ? 0 : 1);
        EXPECT_EQ(recorder->disconnects, cut ? 1 : 0);
    }
}

// Only one kind of credential is sent. The cases show that a user name wins over a ticket, a
// cookie wins over a ticket, and an empty session is sent when nothing is set.
TEST(LoginBodyTest, CarriesExactlyOneCredentialInItsOrder) {
    IMUserLoginReqModel ticketOnly;
    ticketOnly.ppu = "ticket";
    ticketOnly.client_version = "6.2";
    auto t = body(ticketOnly);
    EXPECT_EQ(t.ppu(), "ticket");
    EXPECT_FALSE(t.has_username());
    EXPECT_FALSE(t.has_passwd());
    EXPECT_FALSE(t.has_cookie());
    EXPECT_FALSE(t.has_session());
    EXPECT_FALSE(t.has_device_token());
    EXPECT_EQ(t.session_timeout(), 259200u);
    EXPECT_EQ(t.client_version(), "6.2");
    EXPECT_EQ(t.status(), 1u);
    EXPECT_FALSE(t.has_pc_code());

    IMUserLoginReqModel both;
    both.username = "a";
    both.ppu = "ticket";
    both.device_token = std::string("\x01\x02", 2);
    auto b = body(both);
    EXPECT_EQ(b.username(), "a");
    // A user name always brings the password field with it, even when the password is empty.
    EXPECT_TRUE(b.has_passwd());
    EXPECT_EQ(b.passwd(), "");
    EXPECT_FALSE(b.has_ppu());
    EXPECT_EQ(b.device_token(), std::string("\x01\x02", 2));

    IMUserLoginReqModel cookie;
    cookie.cookie = "c";
    cookie.ppu = "p";
    EXPECT_EQ(body(cookie).cookie(), "c");
    EXPECT_FALSE(body(cookie).has_ppu());

    IMUserLoginReqModel nothing;
    // Set but empty, which must be treated like a token that was never set.
    nothing.device_token = std::string();
    auto n = body(nothing);
    EXPECT_TRUE(n.has_session());
    EXPECT_EQ(n.session(), "");
    EXPECT_FALSE(n.has_device_token());
    EXPECT_TRUE(n.has_client_version());
}

TEST(LoginBodyTest, ReplyWithoutSessionGivesEmptyBytes) {
    CUserLoginResp resp;
    resp.set_uid(9);
    resp.set_username("n");
    IMUserLoginRespModel model(200000, 3);
    // Fills in only what the reply carries. The code and the number given to the constructor must
    // survive, and the missing session becomes an empty string.
    model.createFromUserLoginResp(resp);
    EXPECT_EQ(model.uid, 9u);
    EXPECT_EQ(model.username, "n");
    EXPECT_EQ(model.session, "");
    EXPECT_EQ(model.retCode, 200000);
    EXPECT_EQ(model.seq, 3);
}

TEST_F(SocketManagerTest, LoginBodyNeverReachesTheLog) {
    std::vector<std::string> lines;
    fd::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    fd::Log::setEnabled(true);
    ASSERT_TRUE(connectToPeer());
    IMUserLoginReqModel model;
    model.username = "account";
    model.passwd = "s3cret-pass";
    manager().userLogin(model);
    ASSERT_TRUE(peerGot(1));
    ASSERT_TRUE(waitFor([&] { return manager().userId != 0 || !lines.empty(); }));
    // The condition is never true, so this simply runs the loop for 0.05 seconds and lets late log
    // lines arrive.
    fd::RunLoop::main().runUntil([] { return false; }, 0.05);
    fd::Log::setEnabled(false);
    fd::Log::setSink(nullptr);
    // Without at least one line the loop below would pass having checked nothing.
    EXPECT_FALSE(lines.empty());
    for (const auto& line : lines) EXPECT_EQ(line.find("s3cret-pass"), std::string::npos) << line;
}
