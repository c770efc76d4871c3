/*
 * Gives the push tests a logged-in user on a live connection to a local peer, and gathers what
 * they look at. Setting up resets the push singletons and installs the recorders before it
 * connects, so that no push can arrive unobserved. Tests then send through the peer, wait, and
 * read the recorded posts and events, the acknowledgements the peer received or the user's
 * database file.
 */
#pragma once

#include "ConnectionFixture.h"

#include "connection/push/IMNotifyManager.h"
#include "connection/push/IMNotifyProxy.h"
#include "foundation/Vibration.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/sqlite/SqliteDatabase.h"
#include "storage/sqlite/SqliteResultSet.h"
#include "storage/tables/accounts/IMDataBaseLocalUserModelObject.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "wire/msg.pb.h"
#include "wire/web.pb.h"

#include <map>

// A logged-in user (500) with the notify proxy wired to the socket manager and the peer.
class PushTest : public ConnectionTest {
protected:
    static constexpr int64_t kMe = 500;

    void SetUp() override {
        ConnectionTest::SetUp();
        login(kMe);
        IMNotifyManager::sharedInstance().resetForTesting();
        IMNotifyProxy::sharedInstance().resetForTesting();
        IMNotifyManager::setUsageEventRecorder([this](const std::string& name) { events_.push_back(name); });
        fd::Vibration::shared().clear();
        for (const char* name : {kIMNotifyUserMsgDidReceived, kIMNotifyUserRecMsgDidReceived, kNotificationSystemMsg,
                                 kNotificationRemindMsg, kNotificationKickoutMsg, "notification_new_offlinemsg",
                                 "notification_offlinemsg_done", "notification_recommend"}) {
            std::string n = name;
            tokens_.push_back(fd::NotificationCenter::defaultCenter().observe(
                n, nullptr, [this, n](const fd::Notification& note) {
                    posts_[n] += 1;
                    // Adds 1 only for a post that carried an object, so this count never exceeds
                    // the one above.
                    withObject_[n] += note.object != nullptr;
                }));
        }
        ASSERT_TRUE(connectToPeer());
    }

    void TearDown() override {
        tokens_.clear();
        // The recorder captures this fixture and must not outlive it.
        IMNotifyManager::setUsageEventRecorder(nullptr);
        IMNotifyProxy::sharedInstance().resetForTesting();
        IMMemMgr::sharedInstance().localUserData.reset();
        ConnectionTest::TearDown();
    }

    // Vibration only, no quiet time: a message is observable without a sound file.
    void vibrateOnMessages() {
        auto local = std::make_shared<IMDataBaseLocalUserModelObject>();
        local->isopensound = false;
        local->isopenvibrate = true;
        local->donotdisturbtime = std::string("-1|22:00|08:00");
        local->reserve1 = std::string("31");
        IMMemMgr::sharedInstance().localUserData = local;
    }

    static CMsgPBContent chat(int64_t from, int64_t to, uint64_t id, const std::string& xml) {
        CMsgPBContent m;
        m.set_from_uid(static_cast<uint64_t>(from));
        m.set_to_uid(static_cast<uint64_t>(to));
        m.set_msg_id(id);
        m.set_time(1700000000);
        m.set_time32(1700000000);
        m.set_msg_type(1);
        // The acknowledgement of a temporary message repeats this value, so tests expect 2 there.
        m.set_from_source_type(2);
        m.set_msg_data(xml);
        return m;
    }

    // Runs a query on a connection of the test's own to the user's file.
    int64_t count(const std::string& sql, const fd::Value& args = fd::Value::array()) {
        // A separate connection sees only what has been committed. Any failure gives -1, so a
        // missing table is not mistaken for an empty one.
        SqliteDatabase db(fd::AppFolders::shared().documents() + "/" + std::to_string(kMe));
        if (!db.open()) return -1;
        auto rs = db.executeQuery(sql, args);
        if (!rs || !rs->next()) return -1;
        return rs->longLongIntForColumnIndex(0);
    }
    bool exec(const std::string& sql) {
        SqliteDatabase db(fd::AppFolders::shared().documents() + "/" + std::to_string(kMe));
        return db.open() && db.executeUpdate(sql);
    }

    std::vector<peer::ReceivedPacket> acks() {
        // Lists every "ack" before any "ack_tmp", whatever order they came in; a test of the order
        // across both kinds has to walk all the peer's packets.
        auto a = peer_.packetsOf("msg", "ack");
        auto b = peer_.packetsOf("msg", "ack_tmp");
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // Pumps until the proxy's database shows n chat rows.
    bool rowsBecome(int64_t n) {
        // While the table does not exist yet the count is -1, and the wait simply goes on.
        return waitFor([&] { return count("SELECT COUNT(*) FROM cloudMsgLog") == n; });
    }

    std::vector<fd::ObserverToken> tokens_;
    std::map<std::string, int> posts_;
    std::map<std::string, int> withObject_;
    std::vector<std::string> events_;
};
