/*
 * Exercises the smaller tables of the public and per-user databases through the proxies that the
 * two manager objects hold. A test typically writes rows through a proxy, reads them back through
 * the same one and checks what was kept, refused, replaced or trimmed. Results depend on shared
 * state that is set first: the logged-in user, the test clock, the device time zone and the
 * industry selected in IMMemMgr. Where a proxy's own listing would cap or change the rows, the
 * test queries the table or opens the database file directly.
 */
#include "StorageFixture.h"

#include "foundation/TimeZone.h"

#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"
#include "storage/tables/customers/IMDataBaseCustomersProxy.h"
#include "storage/tables/misc/HouseRecommendProxy.h"
#include "storage/tables/misc/IMDBHeaderProxy.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "storage/tables/misc/IMDBServerListProxy.h"
#include "storage/tables/misc/IMDBTFastReplyProxy.h"
#include "storage/tables/misc/IMDeskSaveImageProxy.h"
#include "storage/tables/misc/IMOperationTabPrxoy.h"
#include "storage/tables/misc/PTMyInfoProxy.h"

// The login comes before the managers are created, and tests that look into the per-user file
// afterwards find it under that user's id, 3000.
class MiscTablesTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        login(3000);
        shared_ = IMPublicDatabaseManageObject::create();
        user_ = IMPrivateDatabaseManageObject::create();
    }
    std::shared_ptr<IMPublicDatabaseManageObject> shared_;
    std::shared_ptr<IMPrivateDatabaseManageObject> user_;
};

TEST_F(MiscTablesTest, KeyValuesFollowTheRegistryOfTheirFile) {
    auto& pub = *shared_->keyValueProxy;
    auto& mine = *user_->keyValueProxy;
    // Both proxies are offered each key, and the flags tell in which file it is expected to stay.
    // A proxy drops a key that is not registered for its own file, so "unregistered" ends up in
    // neither and "my_GUIDE_7" in both.
    struct Case {
        std::string key;
        bool shared;
        bool perUser;
    } cases[] = {{"Job_FreeInvite_number", false, true}, {"Public_Coordinate", true, false},
                 {"my_GUIDE_7", true, true},              {"unregistered", false, false},
                 {"我的资金_403", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        pub.setValueForKey(std::string("v"), c.key);
        mine.setValueForKey(std::string("v"), c.key);
        EXPECT_EQ(pub.stringForKey(c.key).has_value(), c.shared);
        EXPECT_EQ(mine.stringForKey(c.key).has_value(), c.perUser);
    }
    mine.setValueForKey(std::string("2"), std::string("Job_FreeInvite_number"));
    // A missing value does not erase the row: the "2" written just before is still there.
    mine.setValueForKey(std::nullopt, std::string("Job_FreeInvite_number"));
    EXPECT_EQ(*mine.stringForKey(std::string("Job_FreeInvite_number")), "2");
    EXPECT_FALSE(mine.stringForKey(std::nullopt));
    // Pasted into the statement, this text would turn the condition into one that matches any row.
    // As a plain key it finds nothing.
    EXPECT_FALSE(mine.stringForKey(std::string("x' OR '1'='1")));
}

TEST_F(MiscTablesTest, KeyValueProxyKnowsItsFileAfterItsManagerIsGone) {
    // The copied pointer keeps the proxy alive after the manager is reset, so the write below has
    // to decide from the proxy alone that this key belongs to the per-user file.
    auto proxy = user_->keyValueProxy;
    user_.reset();
    proxy->setValueForKey(std::string("1"), std::string("Job_Message_Batch"));
    EXPECT_EQ(*proxy->stringForKey(std::string("Job_Message_Batch")), "1");
}

TEST_F(MiscTablesTest, AvatarChoices) {
    auto& proxy = *user_->headerImgProxy;
    // With no rows the proxy still returns an object, with type 0 and no uid, whereas a lookup by
    // an unknown uid further down returns nullptr.
    auto empty = proxy.returnlastTypeNum();
    EXPECT_EQ(empty->typeNum(), 0);
    EXPECT_FALSE(empty->uid);
    IMDBHeaderObject a;
    a.uid = "1";
    a.setTypeNum(3);
    ASSERT_TRUE(proxy.insertTableWithModel(a));
    // The clock is set between the two inserts so that "2" is the latest row by time as well as by
    // arrival.
    clock_->setTimeOnly(1'700'000'001);
    IMDBHeaderObject b;
    b.uid = "2";
    ASSERT_TRUE(proxy.insertTableWithModel(b));  // unset type stored as 0
    // The uid "1" is already stored, so a second insert is refused and the first row keeps its
    // type 3.
    EXPECT_FALSE(proxy.insertTableWithModel(a));
    EXPECT_EQ(*proxy.returnlastTypeNum()->uid, "2");
    EXPECT_EQ(proxy.selectInfoFromTableWithUid("1")->typeNum(), 3);
    EXPECT_EQ(proxy.selectInfoFromTableWithUid("9"), nullptr);
    // Without a uid there is nothing to store the row under, and the insert fails.
    IMDBHeaderObject none;
    EXPECT_FALSE(proxy.insertTableWithModel(none));
}

TEST_F(MiscTablesTest, ServerListNewestFirstOneRowPerAddress) {
    auto& proxy = *shared_->serverListProxy;
    EXPECT_FALSE(proxy.get_AllServerList());
    for (double t : {100.0, 99.0, 98.0}) {
        IMDBServerListModel e;
        e.ip = "10.0.0." + std::to_string(static_cast<int>(t));
        e.port = 8000;
        e.sortTime = t;
        ASSERT_TRUE(proxy.insert_ServerList(&e));
    }
    // Same address and port as the row with sortTime 98, now with 101. The old row is replaced
    // instead of a fourth being added, so the order becomes 101, 100, 99 and the last entry has
    // 99.
    IMDBServerListModel again;
    again.ip = "10.0.0.98";
    again.port = 8000;
    again.sortTime = 101;
    ASSERT_TRUE(proxy.insert_ServerList(&again));
    auto list = proxy.get_AllServerList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(*list->front()->ip, "10.0.0.98");
    EXPECT_EQ(list->back()->sortTime, 99);
    // The other server list proxy of the same manager stays empty, so rows written through
    // serverListProxy do not show up in it.
    EXPECT_TRUE(shared_->sevListProxy->check_serverlist().empty());
    EXPECT_FALSE(proxy.insert_ServerList(nullptr));
}

TEST_F(MiscTablesTest, QuickRepliesPerIndustryInAppendOrder) {
    auto& proxy = *user_->fastReplyProxy;
    // ASSERT_TRUE needs a function returning void, and on failure it leaves just this lambda, not
    // the whole test.
    auto add = [&](const char* text) {
        IMDataFastReplyObject r;
        r.contentText = text;
        ASSERT_TRUE(proxy.insertRemindNotifyList(r));
    };
    add("A");
    add("B");
    add("C");
    auto list = proxy.fastReplyMsgFromList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(*list[0]->contentText, "A");
    // Kept from before the clearing: ids must go on rising afterwards, so a reply added later
    // never takes the id of a deleted one.
    const int highest = list[2]->idKey;
    ASSERT_TRUE(proxy.clearDataBase());
    // Added in reverse alphabetical order, to show that the list follows the order of adding and
    // not the text.
    add("C");
    add("A");
    list = proxy.fastReplyMsgFromList();
    EXPECT_EQ(*list[0]->contentText, "C");
    EXPECT_GT(list[0]->idKey, highest);
    ASSERT_TRUE(proxy.deleteRemindNotifyFromList(*list[0]));
    EXPECT_EQ(proxy.fastReplyMsgFromList().size(), 1u);

    // The proxy works on the replies of the selected industry. After the switch createTab prepares
    // the table for industry 4, and the reply "A" left under the previous industry must not appear
    // in it.
    IMMemMgr::sharedInstance().userSelectedIndustryId = 4;
    ASSERT_TRUE(proxy.createTab());
    EXPECT_TRUE(proxy.fastReplyMsgFromList().empty());
    // A reply without text is refused.
    IMDataFastReplyObject none;
    EXPECT_FALSE(proxy.insertRemindNotifyList(none));
}

TEST_F(MiscTablesTest, HouseRecommendations) {
    auto& proxy = *user_->recommendProxy;
    EXPECT_FALSE(proxy.newInfo());
    // The ids are chosen to differ in numeric and text order: as text "9" is greater than "11",
    // which is greater than "10". Message 9 therefore leads the list although 11 is the largest
    // number.
    for (int64_t id : {9, 10, 11}) {
        IMDataSystemMsgModelObject msg;
        msg.msgId = id;
        msg.msgData = "<msg><city>c" + std::to_string(id) + "</city></msg>";
        auto shown = proxy.receiveRecommendMsg(msg);
        EXPECT_EQ(shown->fields["city"], "c" + std::to_string(id));
    }
    // Repeats id 9 with an empty body. It must not add a row, so the list below still has three
    // entries.
    IMDataSystemMsgModelObject dup;
    dup.msgId = 9;
    dup.msgData = "<msg/>";
    proxy.receiveRecommendMsg(dup);
    ASSERT_TRUE(proxy.updateRecommendIsRead("10", true));
    auto list = proxy.getRecommends();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(*list[0]->msgID, "9");  // ids compare as text
    auto info = proxy.newInfo();
    // Three rows less the one marked read leaves two unread; the count is handed out as text.
    EXPECT_EQ(info->count, "2");
    EXPECT_EQ(*info->data->msgID, "9");
    ASSERT_TRUE(proxy.deleteRecommend("9"));
    ASSERT_TRUE(proxy.clearTable());
    EXPECT_TRUE(proxy.getRecommends().empty());
}

TEST_F(MiscTablesTest, OperationRecords) {
    auto& ops = *user_->operationProxy;
    // With no record for the pair the answer is -1, which callers can tell from a real time.
    EXPECT_EQ(ops.lastTimeWithIndustry(4, 2), -1);
    ASSERT_TRUE(ops.insertOperationRecord(4, 2, 123.5));
    // A later record for the same pair takes over: 200 is returned, not 123.5. Industry 0 does not
    // stand for any industry, so asking for it still gives -1.
    ASSERT_TRUE(ops.insertOperationRecord(4, 2, 200));
    EXPECT_EQ(ops.lastTimeWithIndustry(4, 2), 200);
    EXPECT_EQ(ops.lastTimeWithIndustry(0, 2), -1);

    auto& launch = *shared_->operationLaunchProxy;
    EXPECT_EQ(launch.selectLaunchOperationInfoLastDate(), nullptr);
    IMOperatinDM op;
    op.on = "1";
    op.url = "http://a";
    op.pic = "http://pic/1.png";
    op.version = "9";
    ASSERT_TRUE(launch.insertLaunchOperationRecord(op, 4));
    op.url = "http://b";
    ASSERT_TRUE(launch.insertLaunchOperationRecord(op, 4));
    // Moves the clock on by at least a visible step, so that the record for industry 0 is the
    // latest by date.
    clock_->setTimeOnly(1'700'000'100);
    ASSERT_TRUE(launch.insertLaunchOperationRecord(op, 0));
    auto row = launch.selectLaunchOperationInfoWithIndustry(4);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(*row->url, "http://b");
    // Fields of the row do not match those of the operation one to one: version reads "1", as
    // op.on does, and not "9"; pic holds the industry number as text, and the picture address is
    // found in picurl.
    EXPECT_EQ(*row->version, "1");
    EXPECT_EQ(*row->pic, "4");
    EXPECT_EQ(*row->picurl, "http://pic/1.png");
    EXPECT_EQ(row->advertisementType, 5u);
    EXPECT_EQ(*launch.selectLaunchOperationInfoLastDate()->pic, "0");
}

TEST_F(MiscTablesTest, DeskPicturesListTwentyAndTrimOne) {
    auto& proxy = *user_->deskImageProxy;
    // Times run from 1000 for f0.jpg to 1024 for f24.jpg, so the file number also gives the age.
    for (int i = 0; i < 25; ++i) {
        IMDeskSaveImageModel m;
        m.time = 1000 + i;
        m.uid = "3000";
        m.sendResult = "1";
        m.fileName = "f" + std::to_string(i) + ".jpg";
        ASSERT_TRUE(proxy.saveImageData(&m));
    }
    // Agrees with f0.jpg in time, uid and result. The different file name does not make it a new
    // picture, so it is refused.
    IMDeskSaveImageModel same;
    same.time = 1000;
    same.uid = "3000";
    same.sendResult = "1";
    same.fileName = "x.jpg";
    EXPECT_FALSE(proxy.saveImageData(&same));
    // Reads the table directly, because selectAllDeskImageWithUid stops at twenty rows and may
    // delete one as it lists, which would disturb the count being checked.
    auto storedOf = [&](const std::string& uid) {
        std::vector<std::string> names;
        auto rs = proxy.executeQuery("SELECT fileName FROM DeskImageTable WHERE uid = ? ORDER BY time", fd::Value::array({uid}));
        while (rs && rs->next()) names.push_back(*rs->stringForColumn("fileName"));
        if (rs) rs->close();
        return names;
    };
    auto list = proxy.selectAllDeskImageWithUid("3000");
    ASSERT_EQ(list.size(), 20u);
    EXPECT_EQ(*list[0]->fileName, "f24.jpg");
    // One listing removes exactly one row, the oldest.
    auto left = storedOf("3000");
    ASSERT_EQ(left.size(), 24u);
    EXPECT_EQ(left.front(), "f1.jpg");
    EXPECT_EQ(proxy.selectAllDeskImageWithUid("3000").size(), 20u);
    left = storedOf("3000");
    ASSERT_EQ(left.size(), 23u);
    EXPECT_EQ(left.front(), "f2.jpg");
    EXPECT_EQ(left.back(), "f24.jpg");
    // At 21 rows a listing removes nothing.
    proxy.selectAllDeskImageWithUid("3000");
    proxy.selectAllDeskImageWithUid("3000");
    // From 23 rows, the two listings above take one each, which gives 21.
    EXPECT_EQ(storedOf("3000").size(), 21u);
    proxy.selectAllDeskImageWithUid("3000");
    EXPECT_EQ(storedOf("3000").size(), 21u);
    // Empty text and the words for a null value, in any of these spellings, are not accepted as
    // file names.
    for (const char* bad : {"", "null", "NuLl", "(null)"}) EXPECT_FALSE(proxy.reSetImageSendResWithFileName(std::string(bad), "0"));
    EXPECT_FALSE(proxy.reSetImageSendResWithFileName(std::nullopt, "0"));
    ASSERT_TRUE(proxy.reSetImageSendResWithFileName(std::string("f24.jpg"), "0"));
    // The newest picture, f24.jpg, comes first in the listing, so the changed result is visible at
    // index 0.
    EXPECT_EQ(*proxy.selectAllDeskImageWithUid("3000")[0]->sendResult, "0");
}

TEST_F(MiscTablesTest, CustomerCards) {
    auto& cards = *user_->customerProxy;
    // 1'700'000'000 is 06:13:20 in China; eight hours more, less 13 minutes and 20 seconds, is
    // 14:00:00.
    clock_->setTimeOnly(1'700'000'000 + 8 * 3600 - 13 * 60 - 20);  // 14:00:00 China time
    clock_->setTimeOnly(fd::clock().now() + 5 * 60);                   // 14:05
    // The model stamps itself when constructed, so the clock has to be set before. Dropping the
    // first eleven characters, the date and a separator, leaves the hour and minute.
    IMDataBaseCustomerModelObject card;
    EXPECT_EQ(card.timestamp->substr(11), "14:05");
    // Within the same second, another zone and then the next minute are written anew.
    fd::TimeZone::setDevice(fd::TimeZone::utc());
    EXPECT_EQ(IMDataBaseCustomerModelObject().timestamp->substr(11), "06:05");
    // The zone goes back to China first, so the next stamp differs from the card's by the minute
    // alone.
    fd::TimeZone::setDevice(fd::TimeZone::china());
    clock_->setTimeOnly(fd::clock().now() + 60);
    EXPECT_EQ(IMDataBaseCustomerModelObject().timestamp->substr(11), "14:06");
    clock_->setTimeOnly(fd::clock().now() - 60);
    card.tel = "13800000000";
    card.name = "Li";
    EXPECT_FALSE(cards.insertCustomerData(&card));  // source and demand unset
    card.source = "手动添加名片";
    card.demand = "求购";
    card.serverTel = "srv";
    card.initialName = "L";
    ASSERT_TRUE(cards.insertCustomerData(&card));
    // The same card may be stored twice: the telephone number does not have to be unique.
    ASSERT_TRUE(cards.insertCustomerData(&card));
    EXPECT_EQ(cards.selectCustomerDataBy(std::string("13800000000"))->size(), 2u);
    // A number that is empty or spells out null gives no list at all, while an unknown but proper
    // number gives an empty list.
    for (const char* bad : {"NULL", "Null", "(null)", ""}) EXPECT_FALSE(cards.selectCustomerDataBy(std::string(bad)));
    EXPECT_TRUE(cards.selectCustomerDataBy(std::string("1"))->empty());

    // The copy keeps the telephone number, by which the stored card is found again. The update
    // takes the new name but leaves serverTel at "srv", and initialName stays "L" even though the
    // name is now "Wang".
    IMDataBaseCustomerModelObject edit = card;
    edit.name = "Wang";
    edit.data = "notes";
    edit.serverTel = "changed";
    ASSERT_TRUE(cards.updateCustomerData(&edit));
    auto stored = cards.selectCustomerDataBy(std::string("13800000000"))->front();
    EXPECT_EQ(*stored->name, "Wang");
    EXPECT_EQ(*stored->serverTel, "srv");
    EXPECT_EQ(*stored->initialName, "L");
    // One delete removes both copies, and does so although the stored name may no longer be the
    // card's "Li".
    ASSERT_TRUE(cards.deleteCustomerData(&card));
    EXPECT_TRUE(cards.selectAllCustomerData().empty());
}

TEST_F(MiscTablesTest, FollowUpsStayWithTheirCustomer) {
    auto& follows = *user_->followProxy;
    auto add = [&](const std::string& tel, int i, const std::string& content) {
        IMDBAddFollowModel r;
        r.tel = tel;
        r.type = "call";
        // The day is padded to two digits so that dates compared as text keep their order:
        // "2024-01-09" comes before "2024-01-10".
        r.time = "2024-01-" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        r.content = content;
        ASSERT_TRUE(follows.insertFollowData(&r));
    };
    for (int i = 1; i <= 12; ++i) add("111", i, "note" + std::to_string(i));
    // Has the same text as the first note of 111, so that the deletion below shows whether the
    // number is compared too.
    add("222", 1, "note1");
    auto newest = follows.selectFollowDataBy(std::string("111"));
    ASSERT_EQ(newest->size(), 10u);
    EXPECT_EQ(*newest->front()->time, "2024-01-12");

    ASSERT_TRUE(follows.deleteFollowData(std::string("note1"), std::string("111")));
    EXPECT_EQ(follows.selectFollowDataBy(std::string("222"))->size(), 1u);

    ASSERT_TRUE(follows.setUpDefaultNum(std::string("111"), std::string("333")));
    // All eleven remaining records are copied, not only the newest ten.
    SqliteDatabase db(documentsFile("3000"));
    ASSERT_TRUE(db.open());
    // Counted in the file itself, since selectFollowDataBy returns at most ten rows here and could
    // not show eleven: twelve notes less the deleted one.
    auto rs = db.executeQuery("SELECT count(*) FROM follows WHERE tel = '333'");
    ASSERT_TRUE(rs && rs->next());
    EXPECT_EQ(rs->longLongIntForColumnIndex(0), 11);
    // Lets go of the result set before the proxy reads the same file again.
    rs.reset();
    EXPECT_EQ(follows.selectFollowDataBy(std::string("111"))->size(), 10u);  // the old records stay
    // The word "null" is refused as the number to copy from.
    EXPECT_FALSE(follows.setUpDefaultNum(std::string("null"), std::string("444")));
}

TEST_F(MiscTablesTest, MyInfoAndVillagesWhenACallerMakesThem) {
    auto info = IMDataBaseTableProxy::initWithDB<PTMyInfoProxy>(user_->db);
    auto villages = IMDataBaseTableProxy::initWithDB<PTVillageHistoryProxy>(user_->db);
    // Creating the manager does not make this table; it appears once the caller runs createTable.
    EXPECT_FALSE(tablesOf("3000").count("ptMyInfo"));
    ASSERT_TRUE(info->createTable());
    ASSERT_TRUE(villages->createTable());
    PTMyInfoModel me;
    me.dataID = "1";
    me.companyName = "Co";
    ASSERT_TRUE(info->updateInfo(me));
    // The dataID stays "1", so the second update replaces the row instead of adding another.
    me.companyName = "Co2";
    ASSERT_TRUE(info->updateInfo(me));
    auto rows = info->getMyInfo();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(*rows[0]->companyName, "Co2");
    PTVillageHistoryModel v;
    v.dataID = "2";
    v.villageName = "Garden";
    ASSERT_TRUE(villages->insertVillage(v));
    // The whole text is taken as one id. No village has it, yet the call succeeds, and "Garden"
    // remains.
    ASSERT_TRUE(villages->deleteVillage("1 OR 1=1"));
    EXPECT_EQ(villages->getHistoryVillage().size(), 1u);
}
