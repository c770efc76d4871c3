#include "PushFixture.h"

#include "storage/tables/chat/UnreadCountCache.h"

#include <atomic>
#include <numeric>
#include <thread>

namespace {
const std::string kText = R"(<msg n="Wang"><text c="hello"/></msg>)";
}

TEST_F(PushTest, ChatPushIsStoredAnnouncedAndThenAcknowledged) {
    vibrateOnMessages();
    peer_.pushChat(chat(600, kMe, 1700000000001, kText));
    ASSERT_TRUE(waitFor([&] { return acks().size() == 1; }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog WHERE uid = '600' AND msgid = '1700000000001' AND isrecrived = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM contacts WHERE uid = '600' AND account = 'Wang'"), 1);
    EXPECT_EQ(posts_[kIMNotifyUserMsgDidReceived], 1);
    EXPECT_EQ(withObject_[kIMNotifyUserMsgDidReceived], 1);
    EXPECT_EQ(fd::Vibration::shared().count(), 1u);

    auto a = acks();
    EXPECT_EQ(a[0].subCmd(), "ack");
    CMsgAckContent ack;
    ASSERT_TRUE(ack.ParseFromString(a[0].envelope.protocol_content()));
    EXPECT_EQ(ack.from_uid(), 500u);
    EXPECT_EQ(ack.to_uid(), 600u);
    EXPECT_EQ(ack.ack_msgid(), 1700000000001u);
    EXPECT_EQ(ack.to_source_type(), 0u);

    // A repeat delivery is acknowledged again but stored and announced once.
    peer_.pushChat(chat(600, kMe, 1700000000001, kText));
    ASSERT_TRUE(waitFor([&] { return acks().size() == 2; }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog"), 1);
    EXPECT_EQ(posts_[kIMNotifyUserMsgDidReceived], 1);

    // A temporary message's acknowledgement names the sender's client type.
    peer_.pushChat(chat(601, kMe, 1700000000002, kText), true);
    ASSERT_TRUE(waitFor([&] { return acks().size() == 3; }));
    EXPECT_EQ(acks()[2].subCmd(), "ack_tmp");
    ASSERT_TRUE(ack.ParseFromString(acks()[2].envelope.protocol_content()));
    EXPECT_EQ(ack.to_source_type(), 2u);
}

TEST_F(PushTest, MessageForAnotherUserIsAcknowledgedAndDroppedADamagedOneIsNeither) {
    peer_.pushChat(chat(600, 777, 1, kText));
    CProtocolServerResp damaged;
    damaged.set_cmd("msg");
    damaged.set_sub_cmd("notify");
    damaged.set_type(PACK_TYPE_PUSH);
    damaged.set_protocol_content(std::string("\x08\x96", 2));  // a varint cut short
    peer_.pushEnvelope(damaged);
    peer_.pushChat(chat(600, kMe, 2, kText));
    ASSERT_TRUE(waitFor([&] { return acks().size() == 2; }));
    // Only this user's message is stored; the other user's is acknowledged so it is not
    // delivered for ever, and the damaged one is left for the server to deliver again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog"), 1);
    EXPECT_EQ(posts_[kIMNotifyUserMsgDidReceived], 1);
    std::vector<uint64_t> acked;
    for (const auto& packet : acks()) {
        CMsgAckContent ack;
        ASSERT_TRUE(ack.ParseFromString(packet.envelope.protocol_content()));
        acked.push_back(ack.ack_msgid());
    }
    EXPECT_EQ(acked, (std::vector<uint64_t>{1, 2}));
    CMsgAckContent first;
    ASSERT_TRUE(first.ParseFromString(acks()[0].envelope.protocol_content()));
    EXPECT_EQ(first.from_uid(), 777u);  // acknowledged as its addressee would
    EXPECT_EQ(first.to_uid(), 600u);
}

TEST_F(PushTest, OwnMessageFromAnotherDeviceIsStoredAsSentWithoutSound) {
    vibrateOnMessages();
    peer_.pushChat(chat(kMe, 600, 3, kText));
    ASSERT_TRUE(waitFor([&] { return acks().size() == 1; }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog WHERE uid = '600' AND isrecrived = 0"), 1);
    EXPECT_EQ(fd::Vibration::shared().count(), 0u);
}

TEST_F(PushTest, MessageThatCannotBeStoredIsNotAcknowledgedButAFailedContactKeepsTheMessage) {
    // First push creates the tables; then the message table is broken.
    peer_.pushChat(chat(600, kMe, 10, kText));
    ASSERT_TRUE(waitFor([&] { return acks().size() == 1; }));
    ASSERT_TRUE(exec("DROP TABLE cloudMsgLog"));
    ASSERT_TRUE(exec("CREATE TABLE cloudMsgLog (other TEXT)"));
    peer_.pushChat(chat(600, kMe, 11, kText));
    peer_.pushKickout();  // a marker behind it
    ASSERT_TRUE(waitFor([&] { return posts_[kNotificationKickoutMsg] == 1; }));
    fd::RunLoop::main().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(acks().size(), 1u);

    // A broken contacts table costs only the contact.
    ASSERT_TRUE(exec("DROP TABLE cloudMsgLog"));
    IMNotifyProxy::sharedInstance().resetForTesting();  // a fresh manager recreates the table
    ASSERT_TRUE(exec("DROP TABLE contacts"));
    ASSERT_TRUE(exec("CREATE TABLE contacts (other TEXT)"));
    peer_.pushChat(chat(600, kMe, 12, kText));
    ASSERT_TRUE(waitFor([&] { return acks().size() == 2; }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog WHERE msgid = '12'"), 1);
}

TEST_F(PushTest, BodyWithPicturesIsStoredAsOneRowPerPart) {
    peer_.pushChat(chat(600, kMe, 100, R"(<msg n="W"><text c="hi"/><capimg s="A"/><capimg s="B"/></msg>)"));
    ASSERT_TRUE(waitFor([&] { return acks().size() == 1; }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog WHERE msgid IN ('100', '101', '103')"), 3);
    EXPECT_EQ(posts_[kIMNotifyUserMsgDidReceived], 3);
}

TEST_F(PushTest, VisitorNameIsMadeFromThePartnerId) {
    const struct {
        int64_t partner;
        const char* account;
    } cases[] = {{12345678, "访客12345678"}, {1234567890, "访客34567890"}};
    for (const auto& c : cases) {
        size_t before = acks().size();
        peer_.pushChat(chat(c.partner, kMe, static_cast<uint64_t>(c.partner), "<msg><text c=\"x\"/></msg>"));
        ASSERT_TRUE(waitFor([&] { return acks().size() == before + 1; }));
        EXPECT_EQ(count("SELECT COUNT(*) FROM contacts WHERE uid = ? AND account = ?",
                        fd::Value::array({std::to_string(c.partner), c.account})),
                  1)
            << c.partner;
    }
}

// A card is a recommendation by the kind on its "bell" element, as the chat reads it; a kind on the
// card's content alone makes no recommendation.
TEST_F(PushTest, RecommendationCardIsStoredInItsOwnTable) {
    const std::string head = "<?xml version=\"1.0\"?>\n<msg n=\"Zhao\"><font n=\"&#x5B8B;&#x4F53;\" s=\"12\" b=\"0\" "
                             "i=\"0\" ul=\"0\" c=\"#000000\"/>";
    const std::string tail = "<text c=\"&#10;\"/></msg>\n";
    const struct {
        const char* card;
        bool recommendation;
    } cases[] = {
        {R"(<bell type="21"><content c="a fitting candidate"/></bell>)", true},
        {R"(<bell><content type="21" c="a fitting candidate"/></bell>)", false},
        {R"(<bell type="20"><content type="21" c="a fitting candidate"/></bell>)", false},
    };
    uint64_t id = 200;
    int64_t recs = 0, rows = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        const size_t before = acks().size();
        peer_.pushChat(chat(600, kMe, ++id, head + c.card + tail));
        ASSERT_TRUE(waitFor([&] { return acks().size() == before + 1; }));
        (c.recommendation ? recs : rows) += 1;
        EXPECT_EQ(count("SELECT COUNT(*) FROM userrecommend WHERE fromuid = '600' AND showname = 'Zhao' AND "
                        "message = 'a fitting candidate'"),
                  recs);
        EXPECT_EQ(posts_[kIMNotifyUserRecMsgDidReceived], recs);
        EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog"), rows);
    }
}

TEST_F(PushTest, SystemMessagesAreStoredOrPostedUnderTheirRegisteredName) {
    vibrateOnMessages();
    IMMemMgr::sharedInstance().bizSysMsgArray =
        fd::Value::array({fd::Value{{"tid", "77"}, {"notification_name", "notification_recommend"}}});
    CPushMsgPBContent plain;
    plain.set_msg_id(1);
    plain.set_msg_type(1);
    plain.set_msg_data("<msg><title>T</title><body>B</body></msg>");
    CPushMsgPBContent registered = plain;
    registered.set_msg_id(2);
    registered.set_msg_type(2);
    registered.set_msg_data(R"(<msg tid="77"><title>T</title><body>B</body></msg>)");
    peer_.pushSystemMessage(plain);
    peer_.pushSystemMessage(registered);
    ASSERT_TRUE(waitFor([&] { return posts_["notification_recommend"] == 1 && posts_[kNotificationSystemMsg] == 1; }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM systemmessage"), 1);
    EXPECT_EQ(count("SELECT msgId FROM systemmessage"), 1);
    EXPECT_EQ(fd::Vibration::shared().count(), 1u);
    EXPECT_TRUE(acks().empty());
}

TEST_F(PushTest, RemindersWaitPerSenderForTheirOwnNames) {
    peer_.setDisplayName(601, "Chen Laoshi");
    peer_.setDisplayName(602, "Liu Jingli");
    auto remind = [](int64_t from, int64_t to, const std::string& data) {
        CWebRemindContent r;
        r.set_from_uid(static_cast<uint64_t>(from));
        r.set_to_uid(static_cast<uint64_t>(to));
        r.set_time(1700000000);
        r.set_remind_type(1);
        r.set_remind_data(data);
        return r;
    };
    peer_.pushRemind(remind(601, kMe, "a"));
    peer_.pushRemind(remind(602, kMe, "b"));
    peer_.pushRemind(remind(kMe, kMe, "self"));
    ASSERT_TRUE(waitFor([&] { return posts_[kNotificationRemindMsg] == 2; }));
    EXPECT_EQ(events_, (std::vector<std::string>{"tjob_recv_footprint", "tjob_recv_footprint", "tjob_recv_footprint"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM remindmessage WHERE fromUid = 601 AND showName = 'Chen Laoshi'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM remindmessage WHERE fromUid = 602 AND showName = 'Liu Jingli'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM remindmessage"), 2);
    EXPECT_EQ(withObject_[kNotificationRemindMsg], 0);
    EXPECT_EQ(IMNotifyProxy::sharedInstance().waitingReminders(), 0u);

    // A known sender's reminder is merged and announced at once, with its row.
    peer_.pushRemind(remind(601, kMe, "c"));
    ASSERT_TRUE(waitFor([&] { return posts_[kNotificationRemindMsg] == 3; }));
    EXPECT_EQ(withObject_[kNotificationRemindMsg], 1);
    EXPECT_EQ(peer_.packetsOf("user", "query").size(), 2u);
}

TEST_F(PushTest, ReminderWithoutANameStaysWaitingWhenTheQueryIsRefused) {
    peer_.setQueryCode(500);
    CWebRemindContent r;
    r.set_from_uid(601);
    r.set_to_uid(kMe);
    peer_.pushRemind(r);
    ASSERT_TRUE(waitFor([&] { return peer_.packetsOf("user", "query").size() == 1; }));
    fd::RunLoop::main().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(posts_[kNotificationRemindMsg], 0);
    EXPECT_EQ(IMNotifyProxy::sharedInstance().waitingReminders(), 1u);

    // Another user logs in: the name that finally comes does not put the reminder in their file.
    login(kMe + 1);
    peer_.setQueryCode(200000);
    int statusReplies = 0;
    auto token = fd::NotificationCenter::defaultCenter().observe(
        kIMNotifyUserQueryStatusRet, nullptr, [&](const fd::Notification&) { ++statusReplies; });
    IMNotifyProxy::sharedInstance().queryOtherUserStatus(601);
    ASSERT_TRUE(waitFor([&] { return statusReplies == 1; }));
    EXPECT_EQ(posts_[kNotificationRemindMsg], 0);
    EXPECT_EQ(IMNotifyProxy::sharedInstance().waitingReminders(), 0u);
}

TEST_F(PushTest, AcknowledgementOfASentMessageChangesOnlyTheRowSentToThatPeer) {
    for (const char* partner : {"600", "700"}) {
        IMDBMsgLogObject row;
        row.uid = std::string(partner);
        row.msgid = std::string("900");
        row.content = std::string("<msg/>");
        row.isrecrived = false;
        auto db = IMPrivateDatabaseManageObject::create();
        ASSERT_TRUE(db->msgLogProxy->addMsgLog(row));
        ASSERT_TRUE(db->msgLogProxy->excuteUpdateSqlWithArrParameter(
            "UPDATE cloudMsgLog SET send_status = 1 WHERE uid = ?", fd::Value::array({partner})));
    }
    CMsgAckContent ack;
    ack.set_from_uid(600);
    ack.set_to_uid(kMe);
    ack.set_ack_msgid(900);
    peer_.pushAckTmpNotify(ack);
    ASSERT_TRUE(waitFor([&] { return count("SELECT send_status FROM cloudMsgLog WHERE uid = '600'") == 0; }));
    EXPECT_EQ(count("SELECT send_status FROM cloudMsgLog WHERE uid = '700'"), 1);
}

TEST_F(PushTest, KickOutIsAnnounced) {
    peer_.pushKickout();
    ASSERT_TRUE(waitFor([&] { return posts_[kNotificationKickoutMsg] == 1; }));
    EXPECT_EQ(withObject_[kNotificationKickoutMsg], 0);
}

TEST_F(PushTest, ScreensQueriesAnnounceStatusAndRecommendationCounts) {
    std::vector<int32_t> counts;
    std::vector<int64_t> statusUids;
    auto a = fd::NotificationCenter::defaultCenter().observe(
        kIMNotifyProxyVipRecommendDidReceived, nullptr, [&](const fd::Notification& n) {
            counts.push_back(static_cast<const IMVipRecommendModel*>(n.object)->recommend_count);
        });
    auto b = fd::NotificationCenter::defaultCenter().observe(
        kIMNotifyUserQueryStatusRet, nullptr, [&](const fd::Notification& n) {
            statusUids.push_back(static_cast<const IMSelectUserInfoRespModel*>(n.object)->user_results.at(0).uid);
        });
    peer_.setRecommendCounts(3, 9);
    IMNotifyProxy::sharedInstance().queryVipRecommendInfo();
    IMNotifyProxy::sharedInstance().queryOtherUserStatus(601);
    ASSERT_TRUE(waitFor([&] { return counts.size() == 1 && statusUids.size() == 1; }));
    EXPECT_EQ(counts[0], 9);
    EXPECT_EQ(statusUids[0], 601);
}

// The chat's status query is answered to the notify proxy even when a list takes the query
// delegate right after asking (the recommendation list refreshes as the chat opens).
TEST_F(PushTest, AChatsStatusReplyIsNotTakenByAListAskingAfterIt) {
    struct List : IMSocketQueryUserProtocol {
        std::vector<int64_t> heard;
        void queryUserInfoSuccess(const IMSelectUserInfoRespModel& resp) override {
            for (const auto& result : resp.user_results) heard.push_back(result.uid);
        }
    };
    std::vector<int64_t> statusUids;
    auto token = fd::NotificationCenter::defaultCenter().observe(
        kIMNotifyUserQueryStatusRet, nullptr, [&](const fd::Notification& n) {
            statusUids.push_back(static_cast<const IMSelectUserInfoRespModel*>(n.object)->user_results.at(0).uid);
        });
    auto list = std::make_shared<List>();
    auto& manager = IMSocketManager::sharedInstance();
    IMNotifyProxy::sharedInstance().queryOtherUserStatus(601);
    manager.queryUserDelegate = list;
    manager.reqOtherUserQueryStatus({602}, list);
    ASSERT_TRUE(waitFor([&] { return statusUids.size() == 1 && list->heard.size() == 1; }));
    EXPECT_EQ(statusUids[0], 601);
    EXPECT_EQ(list->heard, std::vector<int64_t>{602});
    fd::RunLoop::main().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(statusUids.size(), 1u);
    manager.queryUserDelegate.reset();
}

// Storing runs beside the main loop, and a message is acknowledged only once its rows are
// committed: while another connection holds the file's write lock, pushes after the chats are
// still handled at once, and no chat is acknowledged until the lock is let go.
TEST_F(PushTest, ChatsAreStoredOffTheMainLoopAndAcknowledgedAfterTheirCommit) {
    peer_.pushChat(chat(600, kMe, 1, kText));  // creates the tables
    ASSERT_TRUE(waitFor([&] { return acks().size() == 1; }));

    SqliteDatabase writer(fd::AppFolders::shared().documents() + "/" + std::to_string(kMe));
    ASSERT_TRUE(writer.open());
    ASSERT_TRUE(writer.executeUpdate("BEGIN IMMEDIATE"));
    for (uint64_t id = 2; id <= 4; ++id) peer_.pushChat(chat(600, kMe, id, kText));
    peer_.pushKickout();
    EXPECT_TRUE(fd::RunLoop::main().runUntil([&] { return posts_[kNotificationKickoutMsg] == 1; }, 1.0));
    fd::RunLoop::main().runUntil([] { return false; }, 0.1);
    EXPECT_EQ(acks().size(), 1u);
    EXPECT_EQ(posts_[kIMNotifyUserMsgDidReceived], 1);

    ASSERT_TRUE(writer.executeUpdate("COMMIT"));
    ASSERT_TRUE(waitFor([&] { return acks().size() == 4; }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog"), 4);
    EXPECT_EQ(posts_[kIMNotifyUserMsgDidReceived], 4);
    EXPECT_EQ(IMMemMgr::sharedInstance().noReadedCount.get(), 4);
}

// A run whose commit fails kept nothing, so it acknowledges nothing: not even a repeat that
// found its first copy stored earlier in the same run (acknowledged, it would be lost).
TEST_F(PushTest, ARunWhoseCommitFailsAcknowledgesNoneOfItsMessages) {
    auto manager = IMPrivateDatabaseManageObject::create();
    SqliteDatabase& handle = *manager->db;
    ASSERT_TRUE(handle.open());
    // Every stored row leaves a reference that is checked only at the commit, and fails it.
    ASSERT_TRUE(handle.executeStatements(
        "PRAGMA foreign_keys = ON;"
        "CREATE TABLE anchor(id INTEGER PRIMARY KEY);"
        "CREATE TABLE dangling(ref INTEGER REFERENCES anchor(id) DEFERRABLE INITIALLY DEFERRED);"
        "CREATE TRIGGER dangle AFTER INSERT ON cloudMsgLog BEGIN INSERT INTO dangling VALUES (1); END;"));
    handle.close();  // the connection keeps its setting

    ChatStoreWorker worker(manager);
    std::vector<std::pair<uint64_t, ChatStoreResult>> results;
    auto store = [&](uint64_t id) {
        IMMessageModel message;
        message.objectModelWithPb(chat(600, kMe, id, kText));
        worker.store(message, kMe, 1700000000, [&results, id](ChatStoreOutcome outcome) {
            EXPECT_TRUE(outcome.rows.empty());
            results.emplace_back(id, outcome.result);
        });
    };
    {
        // The first run takes message 1 alone and waits for the handle; 2 and its repeat then
        // go in one run together.
        auto guard = handle.lock();
        store(1);
        while (worker.waitingForTesting() > 0) std::this_thread::yield();
        store(2);
        store(2);
    }
    ChatStoreWorker::waitUntilStored();
    fd::RunLoop::main().runUntilIdle();
    using R = ChatStoreResult;
    EXPECT_EQ(results, (std::vector<std::pair<uint64_t, R>>{{1, R::Failed}, {2, R::Failed}, {2, R::Failed}}));
    for (const auto& [id, result] : results) EXPECT_FALSE(shouldAcknowledge(result)) << id;
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog"), 0);
}

// The acknowledgements of a run go after its commit, one request per message in arrival order
// (each "ack" or "ack_tmp" as its push asked), though they leave the socket together.
TEST_F(PushTest, ARunsAcknowledgementsAreOneRequestEachInArrivalOrder) {
    std::vector<std::pair<std::string, uint64_t>> expected;
    for (uint64_t id = 1; id <= 60; ++id) {
        const bool temporary = id % 3 == 0;
        peer_.pushChat(chat(600 + static_cast<int64_t>(id % 4), kMe, id, kText), temporary);
        expected.emplace_back(temporary ? "ack_tmp" : "ack", id);
    }
    // A repeat is acknowledged again.
    peer_.pushChat(chat(601, kMe, 1, kText));
    expected.emplace_back("ack", 1);
    ASSERT_TRUE(waitFor([&] { return acks().size() == expected.size(); }));
    std::vector<std::pair<std::string, uint64_t>> seen;
    for (const auto& packet : peer_.packets()) {
        if (packet.cmd() != "msg" || (packet.subCmd() != "ack" && packet.subCmd() != "ack_tmp")) continue;
        CMsgAckContent ack;
        ASSERT_TRUE(ack.ParseFromString(packet.envelope.protocol_content()));
        seen.emplace_back(packet.subCmd(), ack.ack_msgid());
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog"), 60);
}

// A burst far longer than one read of the socket (3,000 pushes, about 300 KiB in writes of
// 256 KiB) is read over several wake-ups: every message is stored once and acknowledged once,
// in the order the peer sent them.
TEST_F(PushTest, ABurstLongerThanOneReadIsStoredWholeAndAcknowledgedInOrder) {
    const uint64_t total = 3000;
    peer_.pushChatBurst(600, kMe, 1, total);
    ASSERT_TRUE(waitFor([&] { return peer_.countOf("msg", "ack") >= total; }, 60));
    std::vector<uint64_t> acked;
    for (const auto& packet : acks()) {
        CMsgAckContent ack;
        ASSERT_TRUE(ack.ParseFromString(packet.envelope.protocol_content()));
        acked.push_back(ack.ack_msgid());
    }
    std::vector<uint64_t> expected(total);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(acked, expected);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog"), static_cast<int64_t>(total));
    EXPECT_EQ(count("SELECT COUNT(DISTINCT msgid) FROM cloudMsgLog"), static_cast<int64_t>(total));
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog WHERE msgid = '3000' AND content LIKE '%burst 3000%'"), 1);
}

// An acknowledgement waits for the end of the loop's pass to leave with the others, but one
// written right before the connection is cut still goes.
TEST_F(PushTest, AnAcknowledgementWrittenRightBeforeACutStillGoes) {
    IMMsgAckContentModel ack;
    ack.ack_msgid = 42;
    ack.from_uid = kMe;
    ack.to_uid = 600;
    IMSocketManager::sharedInstance().sendAck(ack);
    IMSocketManager::sharedInstance().cutSocketConnect();
    ASSERT_TRUE(waitFor([&] { return acks().size() == 1; }));
    CMsgAckContent sent;
    ASSERT_TRUE(sent.ParseFromString(acks()[0].envelope.protocol_content()));
    EXPECT_EQ(sent.ack_msgid(), 42u);
}

// The unread count after a run is carried forward from the run before only while the log holds
// nothing but what the runs inserted; after a screen marked a conversation read, a message of
// several parts, or a run that was rolled back, it is counted again. Each time it is the log's.
TEST_F(PushTest, TheUnreadCountAfterEachRunIsTheLogsOwn) {
    auto& mem = IMMemMgr::sharedInstance();
    auto manager = IMPrivateDatabaseManageObject::create();
    ChatStoreWorker worker(manager);
    uint64_t nextId = 1;
    auto run = [&](std::vector<std::pair<int64_t, std::string>> messages) {
        for (const auto& [from, xml] : messages) {
            IMMessageModel message;
            message.objectModelWithPb(chat(from, from == kMe ? 600 : kMe, nextId++, xml));
            worker.store(message, kMe, 1700000000, [](ChatStoreOutcome) {});
        }
        ChatStoreWorker::waitUntilStored();
        fd::RunLoop::main().runUntilIdle();
        return mem.noReadedCount.get();
    };
    const std::string unreadSql = UnreadCountCache::kCountSql;
    EXPECT_EQ(run({{600, kText}, {601, kText}, {600, kText}}), 3);
    EXPECT_EQ(run({{kMe, kText}, {602, kText}}), 4);  // one sent by the user
    EXPECT_EQ(count(unreadSql), 4);

    auto screen = IMPrivateDatabaseManageObject::create();
    ASSERT_TRUE(screen->msgLogProxy->updateMsgReaded(1, "600"));
    EXPECT_EQ(run({{603, kText}}), 3);
    EXPECT_EQ(count(unreadSql), 3);

    // A picture's parts go in as rows of their own.
    // Each run is stored before the log is counted.
    const int64_t afterPicture = run({{604, R"(<msg n="Li"><text c="a"/><capimg s="A"/><capimg s="B"/></msg>)"}});
    EXPECT_EQ(afterPicture, count(unreadSql));
    const int64_t afterText = run({{605, kText}});
    EXPECT_EQ(afterText, count(unreadSql));

    // A run whose commit fails leaves the log as it was.
    const int64_t before = count(unreadSql);
    ASSERT_TRUE(exec("CREATE TABLE anchor(id INTEGER PRIMARY KEY);"));
    ASSERT_TRUE(exec("CREATE TABLE dangling(ref INTEGER REFERENCES anchor(id) DEFERRABLE INITIALLY DEFERRED);"));
    ASSERT_TRUE(exec("CREATE TRIGGER dangle AFTER INSERT ON cloudMsgLog BEGIN INSERT INTO dangling VALUES (1); END;"));
    {
        SqliteDatabase& handle = *manager->db;
        auto guard = handle.lock();
        ASSERT_TRUE(handle.open());
        ASSERT_TRUE(handle.executeStatements("PRAGMA foreign_keys = ON;"));
        handle.close();
    }
    EXPECT_EQ(run({{606, kText}, {607, kText}}), before);
    EXPECT_EQ(count(unreadSql), before);
    ASSERT_TRUE(exec("DROP TRIGGER dangle"));
    EXPECT_EQ(run({{608, kText}}), before + 1);
    EXPECT_EQ(count(unreadSql), before + 1);
}

// A burst that piles up while the handle is held goes in runs of at most kMaxBatch: every message
// is stored once and completed once, in arrival order, across the runs' edges.
TEST_F(PushTest, AHeldBurstIsStoredWholeAndCompletedInArrivalOrder) {
    auto manager = IMPrivateDatabaseManageObject::create();
    ChatStoreWorker worker(manager);
    std::vector<uint64_t> completed;
    auto store = [&](uint64_t id) {
        IMMessageModel message;
        message.objectModelWithPb(chat(600 + id % 3, kMe, id, kText));
        worker.store(message, kMe, 1700000000, [&completed, id](ChatStoreOutcome outcome) {
            // Each completion gets its own message's outcome: the row it stored.
            if (outcome.result == ChatStoreResult::Stored && outcome.rows.size() == 1 &&
                outcome.rows.front()->msgid == std::to_string(id) && outcome.rows.front()->content == kText)
                completed.push_back(id);
        });
    };
    const uint64_t total = 2 * ChatStoreWorker::kMaxBatch + 2;
    {
        auto guard = manager->db->lock();
        store(1);
        while (worker.waitingForTesting() > 0) std::this_thread::yield();
        for (uint64_t id = 2; id <= total; ++id) store(id);
        EXPECT_EQ(worker.waitingForTesting(), total - 1);
    }
    ChatStoreWorker::waitUntilStored();
    fd::RunLoop::main().runUntilIdle();
    std::vector<uint64_t> expected(total);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(completed, expected);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog"), static_cast<int64_t>(total));
    EXPECT_EQ(count("SELECT COUNT(DISTINCT msgid) FROM cloudMsgLog"), static_cast<int64_t>(total));
    EXPECT_EQ(IMMemMgr::sharedInstance().noReadedCount.get(), static_cast<int64_t>(total));
}

// Messages of one partner stored in one run leave its contact as one store each would: the name
// of the first (from its body when the message names none), the time of the last.
TEST_F(PushTest, OnePartnersMessagesInOneRunKeepTheFirstNameAndTheLastTime) {
    auto manager = IMPrivateDatabaseManageObject::create();
    ChatStoreWorker worker(manager);
    int stored = 0;
    auto store = [&](uint64_t id, const std::string& xml, double now) {
        IMMessageModel message;
        message.objectModelWithPb(chat(600, kMe, id, xml));
        worker.store(message, kMe, now, [&stored](ChatStoreOutcome outcome) {
            stored += outcome.result == ChatStoreResult::Stored;
        });
    };
    {
        // The handle is held until all three wait, so they go in one run.
        auto guard = manager->db->lock();
        store(1, kText, 1700000001);
        while (worker.waitingForTesting() > 0) std::this_thread::yield();
        store(2, R"(<msg n="Li"><text c="again"/></msg>)", 1700000002);
        store(3, R"(<msg n="Li"><text c="a card"/><bell><x type="1" c="c"/></bell></msg>)", 1700000003);
    }
    ChatStoreWorker::waitUntilStored();
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(stored, 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM contacts"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM contacts WHERE uid = '600' AND account = 'Wang' AND time_contacts = 1700000003"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cloudMsgLog WHERE uid = '600'"), 3);
}

// The store thread reads the user state's new values, but only the main thread sets them.
TEST_F(PushTest, UserStateChangesOnlyOnTheMainThreadWhileChatsAreStored) {
    auto& mem = IMMemMgr::sharedInstance();
    const auto mainThread = std::this_thread::get_id();
    std::atomic<int> changes{0}, offMain{0};
    auto note = [&](const auto&, const auto&) {
        ++changes;
        if (std::this_thread::get_id() != mainThread) ++offMain;
    };
    const auto unread = mem.noReadedCount.observe(note);
    const auto newest = mem.lastMsgLogObj.observe(note);
    const auto contact = mem.lastContactObj.observe(note);
    for (uint64_t id = 1; id <= 20; ++id) peer_.pushChat(chat(600, kMe, id, kText));
    const bool acked = waitFor([&] { return acks().size() == 20; });
    mem.noReadedCount.unobserve(unread);
    mem.lastMsgLogObj.unobserve(newest);
    mem.lastContactObj.unobserve(contact);
    ASSERT_TRUE(acked);
    EXPECT_GT(changes.load(), 0);
    EXPECT_EQ(offMain.load(), 0);
    EXPECT_EQ(mem.noReadedCount.get(), 20);
    EXPECT_TRUE(mem.lastMsgLogObj.get());
}

// The store thread's refresh of the user state reaches the main loop after the fact: a
// conversation the screen marked read in between stays read, and the newest message still comes.
TEST_F(PushTest, AConversationReadWhileItsChatsWereStoredStaysRead) {
    auto& mem = IMMemMgr::sharedInstance();
    ChatStoreWorker worker(IMPrivateDatabaseManageObject::create());
    int stored = 0;
    for (uint64_t id = 1; id <= 3; ++id) {
        IMMessageModel message;
        message.objectModelWithPb(chat(600, kMe, id, kText));
        worker.store(message, kMe, 1700000000,
                     [&stored](ChatStoreOutcome outcome) { stored += outcome.result == ChatStoreResult::Stored; });
    }
    ChatStoreWorker::waitUntilStored();
    EXPECT_EQ(stored, 0);  // the loop has not run what the store posted
    auto screen = IMPrivateDatabaseManageObject::create();
    ASSERT_TRUE(screen->msgLogProxy->updateMsgReaded(1, "600"));
    EXPECT_EQ(mem.noReadedCount.get(), 0);
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(stored, 3);
    EXPECT_EQ(mem.noReadedCount.get(), 0);
    EXPECT_TRUE(mem.lastMsgLogObj.get());
}
