/*
 * Sends requests through the shared socket manager to a test peer and checks which delegate gets
 * each reply or time-out, and when only the loading indicator is hidden. One recording object
 * fills the delegate slots, and the tests compare what it collected with the packets the peer
 * received. Replies arrive while the run loop is being waited on. Time-outs are produced by
 * silencing the peer, waiting until it holds the requests, and then advancing the test clock.
 */
#include "ConnectionFixture.h"

#include "wire/msg.pb.h"
#include "wire/user.pb.h"

namespace {

// Keeps copies where a test compares fields or order, and bare counters where it only matters that
// the call came. The time-out and failure callbacks have their own records, so a time-out cannot
// pass for a reply.
struct Families : IMSocketManagerMsgDelegate,
                  IMMsgSendTmpRespDeleagate,
                  IMCMsgGetOnlineNewRespDelegate,
                  IMSocketQueryUserProtocol,
                  IMSocketVipInfoProtocol,
                  IMUserLastContactsRespDelegate,
                  IMSocketUserStateProtocol,
                  IMSocketTesselTeamProtocol {
    std::vector<std::pair<IMMsgSendTmpResp, int32_t>> sendReplies;
    std::vector<IMMessageModel> sendTimeouts;
    std::vector<bool> history;  // true for a page, false for a time-out
    std::vector<IMSelectUserInfoRespModel> queries;
    std::vector<IMVipRecommendModel> counts;
    int contactsFailed = 0;
    int states = 0;
    int team = 0;

    void getMsgSendTmpRespDelegate(const IMMsgSendTmpResp& r, int32_t seq) override { sendReplies.push_back({r, seq}); }
    void senMsgTimeOut(IMSocketManager&, const IMMessageModel& m) override { sendTimeouts.push_back(m); }
    // The null pointer is itself the time-out signal, so only its nullness is stored and nothing
    // is read through it.
    void getOnlineNewRespDelegate(const IMCMsgGetOnlineNewResp* r) override { history.push_back(r != nullptr); }
    void queryUserInfoSuccess(const IMSelectUserInfoRespModel& r) override { queries.push_back(r); }
    void vipRecommendSuc(const IMVipRecommendModel& m) override { counts.push_back(m); }
    void getUserLastContactsFailed() override { ++contactsFailed; }
    void getUserStateSuccess(const IMUserStateModel&) override { ++states; }
    void tesselTeamSuccess(const IMTesselTeamRespModel&) override { ++team; }
};

}  // namespace

class RoutingTest : public ConnectionTest {
protected:
    // The base set-up runs first and the delegates are in place before connecting, so no early
    // callback is missed. A failed connect is fatal here, and the test body is then skipped.
    void SetUp() override {
        ConnectionTest::SetUp();
        families_ = std::make_shared<Families>();
        auto& m = manager();
        m.msgDelegate = families_;
        m.imMsgSendTmpRespDeleagate = families_;
        m.imCMsgGetOnlineNewRespDelegate = families_;
        m.queryUserDelegate = families_;
        m.vipInfoDelegate = families_;
        m.imUserLastContactsRespDelegate = families_;
        m.userStateDelegate = families_;
        m.tesselTeamDelegate = families_;
        IMSocketManager::setHideLoadingHandler([this] { ++hidden_; });
        ASSERT_TRUE(connectToPeer());
    }
    void TearDown() override {
        // The handler is static and captures this fixture, so it must be cleared before the
        // fixture is destroyed, or a later call would write to a dead hidden_.
        IMSocketManager::setHideLoadingHandler(nullptr);
        ConnectionTest::TearDown();
    }
    IMSocketManager& manager() { return IMSocketManager::sharedInstance(); }

    std::shared_ptr<Families> families_;
    int hidden_ = 0;
};

TEST_F(RoutingTest, UserStatusQueryGoesOutWithItsFieldsAndItsReplyReachesTheFamily) {
    // An empty uid list returns 0 and takes no sequence number, which is why the next call still
    // gets 1000.
    EXPECT_EQ(manager().reqOtherUserQueryStatus({}), 0);
    int32_t seq = manager().reqOtherUserQueryStatus({42});
    EXPECT_EQ(seq, 1000);
    ASSERT_TRUE(waitFor([&] { return families_->queries.size() == 1; }));
    auto sent = peer_.packetsOf("user", "query");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].envelope.seq(), 1000u);
    CUserQueryReq req;
    ASSERT_TRUE(req.ParseFromString(sent[0].envelope.protocol_content()));
    EXPECT_EQ(std::vector<uint64_t>(req.query_uids().begin(), req.query_uids().end()), std::vector<uint64_t>{42});
    EXPECT_EQ(std::vector<uint32_t>(req.query_fields().begin(), req.query_fields().end()),
              (std::vector<uint32_t>{26, 27, 2}));
    EXPECT_EQ(req.query_type(), 2u);
    EXPECT_EQ(families_->queries[0].retCode, 200000);
    ASSERT_EQ(families_->queries[0].user_results.size(), 1u);
    EXPECT_EQ(families_->queries[0].user_results[0].uid, 42);

    // Without a delegate the reply is read and dropped.
    manager().queryUserDelegate.reset();
    manager().reqOtherUserQueryStatus({43});
    // This second request acts as a marker: once its reply is counted, the reply for uid 43 has
    // had its turn, so an unchanged queries size means it was dropped rather than late.
    manager().reqVipAutoRecommend();
    ASSERT_TRUE(waitFor([&] { return families_->counts.size() == 1; }));
    EXPECT_EQ(families_->queries.size(), 1u);
}

TEST_F(RoutingTest, ChatSendReplyCarriesTheCallersNumberAndItsCode) {
    peer_.setSendTmpCode(1);
    peer_.setSendTmpTimeStamp(77);
    IMMessageModel message;
    message.seq = 5;
    message.msgId = 1700000000123;
    int32_t seq = manager().sendMsg(message);
    // The wire number differs from the caller's 5. The reply must be translated back, so both
    // reply.seq and the separate argument show 5.
    EXPECT_NE(seq, 5);
    ASSERT_TRUE(waitFor([&] { return families_->sendReplies.size() == 1; }));
    auto& [reply, callerSeq] = families_->sendReplies[0];
    EXPECT_EQ(reply.retCode, 1);
    EXPECT_EQ(reply.seq, 5);
    EXPECT_EQ(callerSeq, 5);
    EXPECT_EQ(reply.msgTimeStamp, 77);
    EXPECT_EQ(reply.msgId, 1700000000123);
}

TEST_F(RoutingTest, TimeOutsGoToTheirFamiliesOrHideTheLoadingIndicator) {
    peer_.setSilent(true);
    IMMessageModel message;
    message.fromUid = 1;
    message.toUid = 2;
    message.msgId = 3000;
    message.msgData = "<msg/>";
    message.msgType = 1;
    message.time = 3;
    message.seq = 9;
    message.fromSourceType = 2;
    manager().sendMsg(message);
    IMMsgAckContentModel ack;
    manager().sendAck(ack);
    manager().sendAckTmp(ack);
    manager().reqGetOnlineMsgNew(IMCMsgGetOnlineNewReq());
    manager().reqLastContactInfo(IMCUserLastContactsReq());
    manager().reqUserState();
    manager().getUserRecommendSet();
    // All seven requests must have reached the silent peer before the clock moves, so that what
    // follows is a missing reply and not a failed send.
    ASSERT_TRUE(peerGot(7));
    clock_->advance(6.0);

    ASSERT_EQ(families_->sendTimeouts.size(), 1u);
    const auto& m = families_->sendTimeouts[0];
    EXPECT_EQ(m.fromUid, 1);
    EXPECT_EQ(m.toUid, 2);
    EXPECT_EQ(m.msgId, 3000);
    EXPECT_EQ(m.msgData, "<msg/>");
    EXPECT_EQ(m.msgType, 1);
    EXPECT_EQ(m.time, 3);
    // The message went in with 2 here and comes back with 14, the one field of those checked that
    // is not returned as given.
    EXPECT_EQ(m.fromSourceType, 14);
    EXPECT_EQ(m.seq, 9);
    EXPECT_EQ(families_->history, std::vector<bool>{false});
    EXPECT_EQ(families_->contactsFailed, 1);
    // The seven requests add up: one chat send, one history page and one contacts failure reach
    // delegates, two hide the indicator, and two acks leave no trace.
    EXPECT_EQ(hidden_, 2);  // user state and broker settings; acks do nothing
}

TEST_F(RoutingTest, RepliesWithoutAFamilyOnlyHideTheLoadingIndicator) {
    manager().getUserRecommendSet();
    manager().sendAck(IMMsgAckContentModel());
    manager().reqUserState();
    manager().reqTesselTeamMsg(IMTesselTeamReqModel());
    manager().reqLastContactInfo(IMCUserLastContactsReq());
    ASSERT_TRUE(waitFor([&] { return families_->states == 1 && families_->team == 1; }));
    ASSERT_TRUE(peerGot(5));
    // The predicate is never true, so this runs the loop for the full 0.05 seconds. Replies that
    // reach no delegate cannot be waited for by count, and this gives them time to be handled.
    fd::RunLoop::main().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(hidden_, 1);
    // An empty queue shows that all five requests were matched by replies, including those nobody
    // was told about.
    EXPECT_TRUE(ManageQueue::sharedInstance().messageQueueManager().getTimeOutQueue().empty());
    // The team request's own number 0 no longer goes on the wire.
    auto team = peer_.packetsOf("statis", "tessel");
    ASSERT_EQ(team.size(), 1u);
    EXPECT_NE(team[0].envelope.seq(), 0u);
}
