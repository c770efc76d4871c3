/*
 * Drives the offline message fetch against a local messaging peer, from its first request to its
 * end. A test queues the pages the peer will give, or names the requests it will leave unanswered,
 * before starting the fetch, and then waits until requests or notifications show how far it has
 * come. Time-outs and retries happen only when the test advances the manual clock: 6 s passes a
 * request's time-out and 10 s more brings the retry. The results are read from three places: the
 * cursors in the requests the peer received, the rows in the user's database and the notifications
 * posted.
 */
#include "PushFixture.h"

#include "connection/push/IMOfflineMsgProxy.h"

namespace {

// The last time and id are the cursor the next request must carry. Tests make them differ from the
// ids of the messages inside (message 1, last id 11), so a cursor taken from a message would show.
peer::OfflinePageScript page(std::vector<CProtocolServerResp> envelopes, uint64_t lastTime, uint64_t lastId) {
    peer::OfflinePageScript p;
    p.envelopes = std::move(envelopes);
    p.lastMsgTime = lastTime;
    p.lastMsgId = lastId;
    return p;
}

// Decodes the request from the bytes the peer received, so the checks see what really went over
// the wire.
CMsgGetOfflineMsgReq cursorOf(const peer::ReceivedPacket& packet) {
    CMsgGetOfflineMsgReq req;
    req.ParseFromString(packet.envelope.protocol_content());
    return req;
}

}  // namespace

class OfflineTest : public PushTest {
protected:
    // The body has a single text part, so each message makes one row and the tests can count rows
    // as messages.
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
    // A reply to page request `seq`, written by the peer as if it had come late.
    void lateReply(uint32_t seq, const std::vector<CProtocolServerResp>& envelopes, uint64_t lastTime, uint64_t lastId) {
        CMsgGetOfflineMsgResp body;
        for (const auto& envelope : envelopes) {
            auto* data = body.add_msgs();
            std::string bytes = envelope.SerializeAsString();
            data->set_msg_len(static_cast<uint32_t>(bytes.size()));
            data->set_msg_body(bytes);
        }
        body.set_last_msg_time(lastTime);
        body.set_last_msg_id(lastId);
        CProtocolServerResp resp;
        resp.set_cmd("msg");
        resp.set_sub_cmd("get_offline_msg");
        // The sequence number is what ties a reply to its request, so callers copy it from a
        // request the peer has received.
        resp.set_seq(seq);
        resp.set_type(PACK_TYPE_REPLY);
        resp.set_protocol_content(body.SerializeAsString());
        peer_.pushEnvelope(resp);
    }
    // Counts since the start of the test, across reconnections.
    size_t requestCount() { return peer_.packetsOf("msg", "get_offline_msg").size(); }
    // A fetch that runs to its end posts one of these two names, depending on whether it brought
    // anything; waiting for either lets the test then check which.
    bool ended() {
        return waitFor([&] { return posts_["notification_new_offlinemsg"] + posts_["notification_offlinemsg_done"] > 0; });
    }
};

TEST_F(OfflineTest, NothingKeptEndsAtOnceWithoutSound) {
    // Vibration is switched on so that the count of 0 below comes from the fetch and not from the
    // settings.
    vibrateOnMessages();
    auto fetch = IMOfflineMsgProxy::createProxyAndStartGetOfflineMsg();
    ASSERT_TRUE(ended());
    EXPECT_EQ(posts_["notification_offlinemsg_done"], 1);
    EXPECT_EQ(posts_["notification_new_offlinemsg"], 0);
    EXPECT_EQ(fd::Vibration::shared().count(), 0u);
    auto requests = peer_.packetsOf("msg", "get_offline_msg");
    // With no page queued the first answer is empty, which already ends the fetch.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(cursorOf(requests[0]).start_id(), 0u);
    EXPECT_EQ(cursorOf(requests[0]).field_4(), 5u);
}

TEST_F(OfflineTest, PagesAreFetchedByCursorUntilAnEmptyPageAndSoundOnce) {
    vibrateOnMessages();
    peer_.enqueueOfflinePage(page({text(600, 1), system(50)}, 1000, 11));
    peer_.enqueueOfflinePage(page({text(601, 2), text(601, 3)}, 2000, 22));
    // A packet with an unknown sub-command must be passed over without losing its page: message 4
    // beside it is still stored and cursor 33 is still used.
    CProtocolServerResp other;
    other.set_cmd("msg");
    other.set_sub_cmd("something_else");
    peer_.enqueueOfflinePage(page({text(602, 4), other}, 3000, 33));
    auto fetch = IMOfflineMsgProxy::createProxyAndStartGetOfflineMsg();
    ASSERT_TRUE(ended());
    EXPECT_EQ(posts_["notification_new_offlinemsg"], 1);

    auto requests = peer_.packetsOf("msg", "get_offline_msg");
    // Three pages with messages, then the empty one that ends the fetch.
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
    // The silenced request uses up no page: the third page goes to the fourth request, and the
    // fifth gets the empty one.
    peer_.silenceNth("msg", "get_offline_msg", 3);
    auto fetch = IMOfflineMsgProxy::createProxyAndStartGetOfflineMsg();
    // The third request must have arrived before the clock moves, or the time-out would fall on an
    // earlier one.
    ASSERT_TRUE(waitFor([&] { return peer_.packetsOf("msg", "get_offline_msg").size() == 3; }));
    clock_->advance(6.0);   // the third request times out
    // The time-out alone sends nothing; the retry has a delay of its own.
    EXPECT_EQ(peer_.packetsOf("msg", "get_offline_msg").size(), 3u);
    clock_->advance(10.0);  // and is asked for again
    ASSERT_TRUE(ended());
    auto requests = peer_.packetsOf("msg", "get_offline_msg");
    ASSERT_EQ(requests.size(), 5u);
    // The retry starts from the end of page two, so neither that page's chat nor its system
    // message is fetched twice.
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
        "notify", chat(701, kMe, 6, "<?xml version=\"1.0\"?>\n<msg n=\"Zhao\"><font n=\"&#x5B8B;&#x4F53;\" s=\"12\" b=\"0\" i=\"0\" ul=\"0\" "
                                "c=\"#000000\"/><bell type=\"21\"><content c=\"c\"/></bell><text c=\"&#10;\"/></msg>\n"));
    peer_.enqueueOfflinePage(page({reminder, recommendation}, 1, 1));
    auto fetch = IMOfflineMsgProxy::createProxyAndStartGetOfflineMsg();
    ASSERT_TRUE(ended());
    // The reminder needs its sender's name from a query of its own, whose answer may come after
    // the fetch has ended.
    ASSERT_TRUE(waitFor([&] { return posts_[kNotificationRemindMsg] == 1; }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM remindmessage WHERE fromUid = 700 AND showName = 'Sun Xiansheng'"), 1);
    // Unlike ordinary kept chats, a recommendation is announced during a fetch, and it gets no row
    // in the chat log.
    EXPECT_EQ(posts_[kIMNotifyUserRecMsgDidReceived], 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog"), 0);
}

TEST_F(OfflineTest, LateReplyToATimedOutPageStandsAndThePageIsNotAskedForAgain) {
    // This page is for the second request; the first one's answer is written by hand below.
    peer_.enqueueOfflinePage(page({text(600, 2)}, 2000, 22));
    peer_.silenceNth("msg", "get_offline_msg", 1);
    auto fetch = IMOfflineMsgProxy::createProxyAndStartGetOfflineMsg();
    ASSERT_TRUE(waitFor([&] { return requestCount() == 1; }));
    clock_->advance(6.0);  // timed out; asked for again in 10 s unless the reply still comes
    lateReply(peer_.packetsOf("msg", "get_offline_msg")[0].envelope.seq(), {text(600, 1)}, 1000, 11);
    ASSERT_TRUE(ended());
    // The counter would also move for a request that was tried but never reached the peer, which
    // the peer's own list could not show.
    const int32_t lastSeq = IMSocketTool::current();
    // This is when the retry would have been due.
    clock_->advance(10.0);
    EXPECT_EQ(IMSocketTool::current(), lastSeq);  // nothing more went out
    auto requests = peer_.packetsOf("msg", "get_offline_msg");
    // The one that timed out, the one from cursor 11 and the one from 22, answered with an empty
    // page.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(cursorOf(requests[1]).start_id(), 11u);
    EXPECT_EQ(cursorOf(requests[2]).start_id(), 22u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog"), 2);
    EXPECT_EQ(posts_["notification_new_offlinemsg"], 1);
}

TEST_F(OfflineTest, ReplyToARequestThatWasAskedAgainIsIgnored) {
    peer_.enqueueOfflinePage(page({text(600, 1)}, 1000, 11));
    peer_.silenceNth("msg", "get_offline_msg", 1);
    peer_.silenceNth("msg", "get_offline_msg", 2);
    auto fetch = IMOfflineMsgProxy::createProxyAndStartGetOfflineMsg();
    ASSERT_TRUE(waitFor([&] { return requestCount() == 1; }));
    clock_->advance(6.0);
    clock_->advance(10.0);
    ASSERT_TRUE(waitFor([&] { return requestCount() == 2; }));

    // The first request's reply comes while the second is awaited: it is stale.
    lateReply(peer_.packetsOf("msg", "get_offline_msg")[0].envelope.seq(), {text(600, 9)}, 9000, 99);
    // A push behind it in the stream shows when the stale reply has been handled.
    peer_.pushChat(chat(601, kMe, 77, R"(<msg n="V"><text c="y"/></msg>)"));
    ASSERT_TRUE(waitFor([&] { return posts_[kIMNotifyUserMsgDidReceived] == 1; }));
    // The stale reply has moved nothing on: no request followed from its cursor 99.
    EXPECT_EQ(requestCount(), 2u);

    clock_->advance(6.0);   // the second request times out too
    clock_->advance(10.0);  // and the page is asked for once more
    ASSERT_TRUE(ended());
    auto requests = peer_.packetsOf("msg", "get_offline_msg");
    ASSERT_EQ(requests.size(), 4u);
    // The page is asked for from the beginning again, and only its real answer moves the cursor to
    // 11.
    EXPECT_EQ(cursorOf(requests[2]).start_id(), 0u);
    EXPECT_EQ(cursorOf(requests[3]).start_id(), 11u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog WHERE msgid = '9'"), 0);
    // Message 1 from the page and the pushed message 77.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog"), 2);
}

TEST_F(OfflineTest, FetchStopsOnDisconnectAndNeverAsksOnAClosedConnection) {
    struct Case {
        const char* name;
        std::function<void()> end;
    } cases[] = {
        {"own disconnect", [] { IMSocketManager::sharedInstance().cutSocketConnect(); }},
        {"server cut", [this] {
             // The client must have noticed the cut before the clock moves, or the time-out would
             // still find an open connection.
             peer_.cutConnections();
             ASSERT_TRUE(waitFor([] { return !IMSocketManager::sharedInstance().isSocketConnect(); }));
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends the connection, so the next needs a new one.
        ASSERT_TRUE(connectToPeer());
        const size_t before = requestCount();
        // The peer's count runs on over both cases, so the request to silence is the first in one
        // and the second in the other.
        peer_.silenceNth("msg", "get_offline_msg", static_cast<int>(before) + 1);
        auto fetch = IMOfflineMsgProxy::createProxyAndStartGetOfflineMsg();
        ASSERT_TRUE(waitFor([&] { return requestCount() == before + 1; }));
        const int32_t lastSeq = IMSocketTool::current();
        c.end();
        clock_->advance(6.0);
        // Well past the 10 s after which a retry would go out.
        clock_->advance(30.0);
        EXPECT_EQ(IMSocketTool::current(), lastSeq);  // nothing more was sent, or tried
        // The fetch is over, yet neither ending is posted, since it did not run to its end.
        EXPECT_TRUE(fetch->finished());
        EXPECT_EQ(posts_["notification_new_offlinemsg"] + posts_["notification_offlinemsg_done"], 0);
    }
}

TEST_F(OfflineTest, FetchStopsOnLogoutAndDropsItsRetry) {
    peer_.silenceNth("msg", "get_offline_msg", 1);
    auto fetch = IMOfflineMsgProxy::createProxyAndStartGetOfflineMsg();
    ASSERT_TRUE(waitFor([&] { return requestCount() == 1; }));
    clock_->advance(6.0);  // timed out: a retry is due in 10 s
    // Clearing the uid is the logout; the retry already waiting must see it when its time comes.
    IMMemMgr::sharedInstance().uid.set(std::nullopt);
    clock_->advance(20.0);
    EXPECT_EQ(requestCount(), 1u);
    EXPECT_TRUE(fetch->finished());

    // Logged out while a page is awaited: its time-out asks for nothing either.
    login(kMe);
    // The request from the first half is still counted, so this fetch's first request is the
    // second.
    peer_.silenceNth("msg", "get_offline_msg", 2);
    auto second = IMOfflineMsgProxy::createProxyAndStartGetOfflineMsg();
    ASSERT_TRUE(waitFor([&] { return requestCount() == 2; }));
    IMMemMgr::sharedInstance().uid.set(std::nullopt);
    clock_->advance(6.0);
    clock_->advance(20.0);
    EXPECT_EQ(requestCount(), 2u);
    EXPECT_EQ(posts_["notification_new_offlinemsg"] + posts_["notification_offlinemsg_done"], 0);
}
