#include "PushFixture.h"

#include "connection/push/IMOfflineMsgProxy.h"

namespace {

peer::OfflinePageScript page(std::vector<CProtocolServerResp> envelopes, uint64_t lastTime, uint64_t lastId) {
    peer::OfflinePageScript p;
    p.envelopes = std::move(envelopes);
    p.lastMsgTime = lastTime;
    p.lastMsgId = lastId;
    return p;
}

CMsgGetOfflineMsgReq cursorOf(const peer::ReceivedPacket& packet) {
    CMsgGetOfflineMsgReq req;
    req.ParseFromString(packet.envelope.protocol_content());
    return req;
}

}  // namespace

class OfflineTest : public PushTest {
protected:
    CProtocolServerResp text(int64_t from, uint64_t id) {
        return peer::MessagingPeer::chatEnvelope("notify", chat(from, kMe, id, R"(<msg n="W"><text c="x"/></msg>)"));
    }
    CProtocolServerResp system(uint64_t id) {
        CPushMsgPBContent m;
        m.set_msg_id(id);
        m.set_msg_type(1);
        m.set_msg_data("<msg><title>T</title><body>B</body></msg>");
        return peer::MessagingPeer::systemEnvelope(m);
    }
    bool ended() {
        return waitFor([&] { return posts_["notification_new_offlinemsg"] + posts_["notification_offlinemsg_done"] > 0; });
    }
};

TEST_F(OfflineTest, NothingKeptEndsAtOnceWithoutSound) {
    vibrateOnMessages();
    auto fetch = IMOfflineMsgProxy::createProxyAndStartGetOfflineMsg();
    ASSERT_TRUE(ended());
    EXPECT_EQ(posts_["notification_offlinemsg_done"], 1);
    EXPECT_EQ(posts_["notification_new_offlinemsg"], 0);
    EXPECT_EQ(fd::Vibration::shared().count(), 0u);
    auto requests = peer_.packetsOf("msg", "get_offline_msg");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(cursorOf(requests[0]).start_id(), 0u);
    EXPECT_EQ(cursorOf(requests[0]).field_4(), 5u);
}

TEST_F(OfflineTest, PagesAreFetchedByCursorUntilAnEmptyPageAndSoundOnce) {
    vibrateOnMessages();
    peer_.enqueueOfflinePage(page({text(600, 1), system(50)}, 1000, 11));
    peer_.enqueueOfflinePage(page({text(601, 2), text(601, 3)}, 2000, 22));
    CProtocolServerResp other;
    other.set_cmd("msg");
    other.set_sub_cmd("something_else");
    peer_.enqueueOfflinePage(page({text(602, 4), other}, 3000, 33));
    auto fetch = IMOfflineMsgProxy::createProxyAndStartGetOfflineMsg();
    ASSERT_TRUE(ended());
    EXPECT_EQ(posts_["notification_new_offlinemsg"], 1);

    auto requests = peer_.packetsOf("msg", "get_offline_msg");
    ASSERT_EQ(requests.size(), 4u);
    const uint64_t ids[] = {0, 11, 22, 33};
    const uint64_t times[] = {0, 1000, 2000, 3000};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(cursorOf(requests[i]).start_id(), ids[i]);
        EXPECT_EQ(cursorOf(requests[i]).start_time(), times[i]);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM systemmessage"), 1);
    // Kept chat messages are neither announced one by one nor acknowledged.
    EXPECT_EQ(posts_[kIMNotifyUserMsgDidReceived], 0);
    EXPECT_TRUE(acks().empty());
    // One vibration for the fetch, one for the system message stored on the way.
    EXPECT_EQ(fd::Vibration::shared().count(), 2u);
    EXPECT_EQ(fetch->msgCount, 5u);  // the unknown packet is not counted
}

TEST_F(OfflineTest, TimedOutPageIsAskedForAgainFromItsOwnCursor) {
    peer_.enqueueOfflinePage(page({text(600, 1)}, 1000, 11));
    peer_.enqueueOfflinePage(page({text(600, 2), system(60)}, 2000, 22));
    peer_.enqueueOfflinePage(page({text(600, 3)}, 3000, 33));
    peer_.silenceNth("msg", "get_offline_msg", 3);
    auto fetch = IMOfflineMsgProxy::createProxyAndStartGetOfflineMsg();
    ASSERT_TRUE(waitFor([&] { return peer_.packetsOf("msg", "get_offline_msg").size() == 3; }));
    clock_->advance(6.0);   // the third request times out
    EXPECT_EQ(peer_.packetsOf("msg", "get_offline_msg").size(), 3u);
    clock_->advance(10.0);  // and is asked for again
    ASSERT_TRUE(ended());
    auto requests = peer_.packetsOf("msg", "get_offline_msg");
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(cursorOf(requests[3]).start_id(), 22u);
    EXPECT_EQ(cursorOf(requests[3]).start_time(), 2000u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM systemmessage"), 1);
    EXPECT_EQ(posts_["notification_new_offlinemsg"], 1);
}

TEST_F(OfflineTest, RemindersAndRecommendationsTakeTheirOwnRoads) {
    peer_.setDisplayName(700, "Sun Xiansheng");
    CProtocolServerResp reminder =
        peer::MessagingPeer::chatEnvelope("remind_notify", chat(700, kMe, 5, "visited your post"));
    CProtocolServerResp recommendation = peer::MessagingPeer::chatEnvelope(
        "notify", chat(701, kMe, 6, R"(<msg n="Zhao"><bell><card type="21" c="c"/></bell></msg>)"));
    peer_.enqueueOfflinePage(page({reminder, recommendation}, 1, 1));
    auto fetch = IMOfflineMsgProxy::createProxyAndStartGetOfflineMsg();
    ASSERT_TRUE(ended());
    ASSERT_TRUE(waitFor([&] { return posts_[kNotificationRemindMsg] == 1; }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM remindmessage WHERE fromUid = 700 AND showName = 'Sun Xiansheng'"), 1);
    EXPECT_EQ(posts_[kIMNotifyUserRecMsgDidReceived], 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog"), 0);
}
