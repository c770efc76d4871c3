/*
 * Checks the per-user tables for system notices, visitor reminders, team messages and user
 * recommendations. Rows go in through the manager's proxies, and the tests compare what the tables
 * return with the unread counts and last messages that the proxies keep in IMMemMgr. Several calls
 * do more than their result shows: some merge texts, mark rows as read or reset a flag, so the
 * order of the calls within a test matters.
 */
#include "StorageFixture.h"

#include "foundation/NotificationCenter.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/notices/IMDBUserRecTableProxy.h"
#include "storage/tables/notices/IMDataBaseTesselTeamTabProxy.h"
#include "storage/tables/notices/IMDataRemindMsgProxy.h"
#include "storage/tables/notices/IMDataSystemMsgProxy.h"

// User 2000 is logged in before the manager is created; the helper reminder() addresses its rows
// to that same id.
class NoticesTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        login(2000);
        manager_ = IMPrivateDatabaseManageObject::create();
    }

    // The calls that update or delete a notice are given one with time 0 and no text, so the id
    // alone has to identify the row.
    static IMDataSystemMsgModelObject notice(int64_t id, double time, const std::string& xml) {
        IMDataSystemMsgModelObject n;
        n.msgId = id;
        n.time = time;
        n.msgData = xml;
        return n;
    }

    // The setters for name and data are used instead of plain assignment because setShowName may
    // replace the name it is given.
    static IMDataRemindMsgModelObject reminder(int64_t from, double time, const std::string& data,
                                               const std::string& name = "a visitor") {
        IMDataRemindMsgModelObject r;
        r.fromUid = from;
        r.toUid = 2000;
        r.datetime = time;
        r.setShowName(name);
        r.setRemindData(data);
        return r;
    }

    std::shared_ptr<IMPrivateDatabaseManageObject> manager_;
};

TEST_F(NoticesTest, SystemNoticesNeedTitleAndBodyAndKeepTheUserStateCurrent) {
    auto& mem = IMMemMgr::sharedInstance();
    auto& proxy = *manager_->systemMsgProxy;
    const std::string good = "<msg><title>T</title><body>B</body></msg>";
    // An empty body and text that is not XML are both refused, and the unread count stays at 0.
    // Neither attempt uses up id 1, which is stored below.
    EXPECT_FALSE(proxy.insertSystemNotifyList(notice(1, 10, "<msg><title>T</title><body></body></msg>")));
    EXPECT_FALSE(proxy.insertSystemNotifyList(notice(1, 10, "not xml")));
    EXPECT_EQ(mem.noReadSystemMsgCount.get(), 0);

    EXPECT_TRUE(proxy.insertSystemNotifyList(notice(1, 10, good)));
    EXPECT_FALSE(proxy.insertSystemNotifyList(notice(1, 99, good)));  // the same id again
    EXPECT_TRUE(proxy.insertSystemNotifyList(notice(2, 20, good)));
    EXPECT_EQ(proxy.systemMsgFromList().size(), 2u);
    EXPECT_EQ(mem.noReadSystemMsgCount.get(), 2);
    EXPECT_EQ(mem.lastSystemMsgObj.get()->msgId, 2);

    // Reporting a notice sets ext1 to "YES" but does not count as reading it, so two remain
    // unread. Changing the state, below, is what lowers the count to 1.
    EXPECT_TRUE(proxy.updateSystemMsgsReportWith(notice(2, 0, "")));
    EXPECT_EQ(mem.noReadSystemMsgCount.get(), 2);
    EXPECT_EQ(*proxy.backANewData()->ext1, "YES");

    EXPECT_TRUE(proxy.updateSystemMsgsStateWith(notice(2, 0, "")));
    EXPECT_EQ(mem.noReadSystemMsgCount.get(), 1);
    EXPECT_EQ(mem.lastSystemMsgObj.get()->msgId, 2);

    // Removing the newest notice makes the one before it the last message; once that is gone too,
    // the last message is null.
    EXPECT_TRUE(proxy.deleteSystemNotifyFromList(notice(2, 0, "")));
    EXPECT_EQ(mem.lastSystemMsgObj.get()->msgId, 1);
    EXPECT_TRUE(proxy.deleteSystemNotifyFromList(notice(1, 0, "")));
    EXPECT_EQ(mem.lastSystemMsgObj.get(), nullptr);
}

TEST_F(NoticesTest, RemindersMergePerSender) {
    auto& proxy = *manager_->remindMsgProxy;
    ASSERT_TRUE(proxy.insertRemindNotifyList(reminder(12345, 1, "a")));
    EXPECT_FALSE(proxy.insertRemindNotifyList(reminder(12345, 1, "x")));  // one row per sender
    // Not a mere question: when the sender already has a row, the new text is appended to it with
    // "&,&" between the parts. Texts a, b and c thus become "a&,&b&,&c".
    ASSERT_TRUE(proxy.isHaveRemindMsg(reminder(12345, 2, "b")));
    ASSERT_TRUE(proxy.isHaveRemindMsg(reminder(12345, 3, "c")));
    auto row = proxy.userNoReadRemindInfoWithUid("12345");
    EXPECT_EQ(row->remindData(), "a&,&b&,&c");
    EXPECT_EQ(*row->remindTmpData, "a&,&b&,&c");

    ASSERT_TRUE(proxy.updateRemindMsgsStateWith(*row));
    // The row itself survives, as the next merge proves, but its temporary text is emptied. After
    // "d" arrives remindTmpData holds just "d", while remindData still has the whole history, and
    // the row counts as unread again.
    ASSERT_TRUE(proxy.deleteRemindReadMsgWithFromUid(row.get()));
    EXPECT_EQ(IMMemMgr::sharedInstance().noReadRemindMsgCount.get(), 0);
    ASSERT_TRUE(proxy.isHaveRemindMsg(reminder(12345, 4, "d")));
    row = proxy.userNoReadRemindInfoWithUid("12345");
    EXPECT_EQ(*row->remindTmpData, "d");
    EXPECT_EQ(row->remindData(), "a&,&b&,&c&,&d");
    EXPECT_FALSE(row->state);
    EXPECT_EQ(IMMemMgr::sharedInstance().noReadRemindMsgCount.get(), 1);

    // Sender 777 has no row to merge into, so the answer is false and the caller would have to
    // insert one.
    EXPECT_FALSE(proxy.isHaveRemindMsg(reminder(777, 5, "z")));
    // The sender is the logged-in user, and reminders from oneself are not stored.
    auto self = reminder(2000, 5, "z");
    EXPECT_FALSE(proxy.insertRemindNotifyList(self));
    EXPECT_FALSE(proxy.deleteRemindReadMsgWithFromUid(nullptr));
}

TEST_F(NoticesTest, ReminderNamesAndQuotes) {
    // The names "ab" and "" are replaced by 访客 and the last eight digits of the sender's id, so
    // 1234567890 gives 34567890 and the shorter 12345 is used whole. The other two names are kept
    // as they are.
    struct Case {
        int64_t from;
        std::string name;
        std::string shown;
    } cases[] = {{12345, "ab", "访客12345"},
                 {1234567890, "", "访客34567890"},
                 {5, "O'Brien's", "O'Brien's"},
                 {6, "访客访客访客", "访客访客访客"}};
    auto& proxy = *manager_->remindMsgProxy;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = reminder(c.from, 1, "it's");
        r.setShowName(c.name);
        // The shown name is compared before storing and again after reading, so a name that was
        // already replaced must come back unchanged. The apostrophes in name and text must survive
        // the statement too.
        EXPECT_EQ(r.showName(), c.shown);
        ASSERT_TRUE(proxy.insertRemindNotifyList(r));
        auto back = proxy.userNoReadRemindInfoWithUid(std::to_string(c.from));
        EXPECT_EQ(back->showName(), c.shown);
        EXPECT_EQ(back->remindData(), "it's");
    }
    // The count is not an exact limit: asking for 2 returns three of the four rows.
    EXPECT_EQ(proxy.remindMsgFromListWithCount(2).size(), 3u);
    EXPECT_EQ(proxy.remindMsgFromList().size(), 4u);
}

TEST_F(NoticesTest, ReopeningTheManagerTrimsRemindersAndRecommendationsToThirty) {
    // Makes 31 rows in each table, one above the thirty that are kept. Reminder senders run from
    // 101 to 131 with rising times.
    for (int i = 1; i <= 31; ++i) {
        ASSERT_TRUE(manager_->remindMsgProxy->insertRemindNotifyList(reminder(100 + i, 1000 + i, "r")));
        IMDBUserRecModelObject rec;
        rec.fromuid = std::to_string(i);
        rec.time = i == 1 ? 5000 : i;  // the first arrival is the newest
        rec.msgxml = "<x/>";
        ASSERT_TRUE(manager_->userRecProxy->addUserRec(rec));
    }
    fd::UserDefaults::standard().setObject("MarkDic", fd::Value{{"IsRemindMark", 1}});
    // The trimming is seen after a second manager is created for the same user, which also brings
    // the unread count and last reminder in IMMemMgr up to date.
    auto reopened = IMPrivateDatabaseManageObject::create();
    EXPECT_EQ(reopened->remindMsgProxy->returnNumTotalCount(), 30);
    EXPECT_FALSE(reopened->remindMsgProxy->userNoReadRemindInfoWithUid("101"));  // the oldest sender went
    EXPECT_EQ(IMMemMgr::sharedInstance().noReadRemindMsgCount.get(), 30);
    EXPECT_EQ(IMMemMgr::sharedInstance().lastRemindMsgObj.get()->fromUid, 131);

    EXPECT_EQ(reopened->userRecProxy->returnNumTotalCount(), 30);
    // The list runs from the last arrival to the first, not by time: "31" leads although "1" has
    // the time 5000. Trimming goes by time instead, which is why "2" is the one removed.
    auto rows = reopened->userRecProxy->userRecArr();
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows->back()->fromuid, "1");  // kept: it has the largest time
    EXPECT_EQ(*rows->front()->fromuid, "31");
    for (const auto& r : *rows) EXPECT_NE(*r->fromuid, "2");  // the smallest time went
}

TEST_F(NoticesTest, EmptyReminderTableGivesAnEmptyRow) {
    // On an empty table the newest row is an object whose texts are empty, not a null pointer, and
    // trimming reports false as there is nothing to remove.
    auto newest = manager_->remindMsgProxy->backANewData();
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->showName(), "");
    EXPECT_EQ(newest->remindData(), "");
    EXPECT_EQ(newest->cateInfo(), "");
    EXPECT_FALSE(manager_->remindMsgProxy->deleteMoreNum());
}

TEST_F(NoticesTest, TeamMessagesMustBeNewerPerTypeAndOnlyStoredOnesAreAnnounced) {
    auto& proxy = *manager_->teamProxy;
    // Declared before the token because the observer writes to it by reference, so the counter
    // outlives the token.
    int announced = 0;
    auto token = fd::NotificationCenter::defaultCenter().observe(IMDataBaseTesselTeamTabProxy::kNotification, nullptr,
                                                                 [&](const fd::Notification&) { ++announced; });
    // One time fills both checkdate and datetime, so a message is described fully by its time and
    // type.
    auto message = [](int64_t time, const char* type) {
        return IMDataBaseTesselTeamModelObject::initWithWFRespDic(
            fd::Value{{"message", "m"}, {"checkdate", time}, {"state", 1}, {"resultmsg", "t"}, {"type", type},
                      {"datetime", time}});
    };
    // A at 1000 is stored, and A at 900 is then too old. B at 900 is accepted because ages are
    // compared within a type, which makes two stored messages and two announcements.
    auto a1000 = message(1000, "A");
    auto a900 = message(900, "A");
    auto b900 = message(900, "B");
    auto b1000 = message(1000, "B");
    EXPECT_TRUE(proxy.insertTesselTeamMsg(&a1000));
    EXPECT_FALSE(proxy.insertTesselTeamMsg(&a900));
    EXPECT_TRUE(proxy.insertTesselTeamMsg(&b900));
    EXPECT_EQ(announced, 2);
    // Newer than every B, but its time is taken by A: refused by the key, and not announced.
    EXPECT_TRUE(proxy.isValidMsg(&b1000));
    EXPECT_FALSE(proxy.insertTesselTeamMsg(&b1000));
    EXPECT_EQ(announced, 2);
    EXPECT_FALSE(proxy.isValidMsg(nullptr));

    // Has to be read before the list is fetched: checkTesselTeamMsgs marks the messages as read,
    // and the count is 0 afterwards.
    EXPECT_EQ(proxy.checkTesselNotReadCount(), 2);
    EXPECT_EQ(proxy.checkTesselLastMsg()->datetime, 1000);
    auto all = proxy.checkTesselTeamMsgs();
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(proxy.checkTesselNotReadCount(), 0);
}

TEST_F(NoticesTest, RecommendationsFlagAndLists) {
    auto& proxy = *manager_->userRecProxy;
    EXPECT_FALSE(proxy.checkUserRecIsRead());
    // An empty table gives no list, not an empty one.
    EXPECT_FALSE(proxy.userRecArr());
    proxy.upDateUserRecIsRead(true);
    EXPECT_TRUE(proxy.checkUserRecIsRead());

    IMDBUserRecModelObject rec;
    rec.fromuid = "9";
    rec.msgxml = "<x/>";
    rec.time = 1;
    ASSERT_TRUE(proxy.addUserRec(rec));
    // Storing a recommendation puts the flag set to true above back to false.
    EXPECT_FALSE(proxy.checkUserRecIsRead());
    IMDBUserRecModelObject noXml;
    noXml.fromuid = "9";
    EXPECT_FALSE(proxy.addUserRec(noXml));
    // The same record may be stored repeatedly; with the first one this makes four rows. Asking
    // for two then returns three.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(proxy.addUserRec(rec));
    EXPECT_EQ(proxy.userRecArrWithCount(2)->size(), 3u);
    EXPECT_EQ(proxy.noReadMeeesageNum(), 4);
    auto last = proxy.lastMessageInfo();
    // The four rows have equal contents, so the row id is what singles one out. Marking it read
    // takes the unread count from 4 to 3.
    ASSERT_TRUE(proxy.updateMsgReaded(1, std::to_string(last->rowid)));
    EXPECT_EQ(proxy.noReadMeeesageNum(), 3);
    ASSERT_TRUE(proxy.deleteMsgWithModel(*last));
    EXPECT_EQ(proxy.returnNumTotalCount(), 3);
    ASSERT_TRUE(proxy.clearTable());
    EXPECT_EQ(proxy.returnNumTotalCount(), 0);
}
