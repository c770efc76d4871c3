#include "StorageFixture.h"

#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"

using UserStateTest = StorageTest;

TEST_F(UserStateTest, BeforeLoginAndAfterLogout) {
    auto& mem = IMMemMgr::sharedInstance();
    EXPECT_FALSE(mem.uid.get());
    EXPECT_EQ(mem.uid_64(), 0);
    EXPECT_FALSE(mem.isVip());
    EXPECT_EQ(mem.searchPageSelectedAgeId, -10);
    EXPECT_EQ(mem.searchListSelectedCountryId, 0);
    EXPECT_EQ(mem.jobGrabFlag, 0);

    login(9);
    mem.bFreeLogin = true;
    mem.searchKeyword = "cook";
    mem.bOpenAlipay = true;
    mem.operationInfos = fd::Value{{"1", 2}};
    mem.userPPU = "PPU=\"x\"";
    mem.initializeMemMgr();
    EXPECT_EQ(mem.jobGrabFlag, -1);
    EXPECT_FALSE(mem.userPPU);
    EXPECT_FALSE(mem.uid.get());
    EXPECT_TRUE(mem.bFreeLogin);
    EXPECT_EQ(*mem.searchKeyword, "cook");
    EXPECT_TRUE(mem.bOpenAlipay);
    EXPECT_EQ(mem.operationInfos["1"], 2);
}

TEST_F(UserStateTest, MembershipByIndustry) {
    auto& mem = IMMemMgr::sharedInstance();
    mem.vipInfoArray = std::vector<IMVipInfoModel>{{fd::Value(1003), fd::Value(7), fd::Value::array({"12"})}};
    struct Case {
        int64_t industry;
        fd::Value isvip;
        bool vip;
    } cases[] = {{4, 1, true}, {4, 0, false}, {4, "1", true}, {0, 0, true}, {1, 0, false}, {2, 0, true}, {3, 1, false}};
    for (const auto& c : cases) {
        mem.userSelectedIndustryId = c.industry;
        mem.zpVipInfo = std::make_shared<IMZPVipInfoModel>();
        mem.zpVipInfo->isvip = c.isvip;
        EXPECT_EQ(mem.isVip(), c.vip) << c.industry << " " << c.isvip;
    }
    EXPECT_EQ(mem.getCityIDByProductID(7), "12");
    EXPECT_EQ(mem.getCityIDByProductID(8), 0);
    EXPECT_EQ(mem.randomImageServer().rfind("http://pic", 0), 0u);
}

TEST_F(UserStateTest, EverySetNotifiesEvenWithTheSameValue) {
    auto& mem = IMMemMgr::sharedInstance();
    int calls = 0;
    observe(mem.noReadedCount, [&](const int64_t&, const int64_t&) { ++calls; });
    mem.noReadedCount.set(0);
    mem.noReadedCount.set(0);
    EXPECT_EQ(calls, 2);
}

TEST_F(UserStateTest, PreparingAfterLoginLoadsTheChatState) {
    login(31);
    {
        auto manager = IMPrivateDatabaseManageObject::create();
        IMDataBaseContactObject c;
        c.uid = "5";
        c.time_contacts = 10;
        ASSERT_TRUE(manager->contactsProxy->addContactUser(c));
        IMDBMsgLogObject r;
        r.uid = "5";
        r.content = "<msg/>";
        r.isrecrived = true;
        ASSERT_TRUE(manager->msgLogProxy->addMsg(r));
    }
    auto& mem = IMMemMgr::sharedInstance();
    mem.noReadedCount.set(0);
    mem.lastContactObj.set(nullptr);
    mem.lastMsgLogObj.set(nullptr);
    mem.prepareMemData();
    EXPECT_EQ(mem.noReadedCount.get(), 1);
    ASSERT_NE(mem.lastContactObj.get(), nullptr);
    EXPECT_EQ(*mem.lastContactObj.get()->uid, "5");
    ASSERT_NE(mem.lastMsgLogObj.get(), nullptr);
}

TEST_F(UserStateTest, ChangesFromOtherThreadsArriveOnTheMainLoop) {
    login(32);
    auto manager = IMPrivateDatabaseManageObject::create();
    auto& mem = IMMemMgr::sharedInstance();
    std::thread worker([&] {
        IMDBMsgLogObject r;
        r.uid = "5";
        r.content = "<msg/>";
        r.isrecrived = true;
        manager->msgLogProxy->addMsgLog(r);
    });
    worker.join();
    EXPECT_EQ(mem.noReadedCount.get(), 0);  // not yet: posted to the main loop
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(mem.noReadedCount.get(), 1);
}
