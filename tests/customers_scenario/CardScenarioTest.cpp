#include "tests/support/ScenarioRun.h"

#include "foundation/AppFolders.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/customers/IMDataBaseCustomersProxy.h"

TEST(CardScenario, CardFromARecommendedSeekersChatIsStoredWithItsFollowUp) {
    const ScenarioRun run = runScenario("tests/customers_scenario/card.scenario", "card");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    expectScreenshots(run, {"map-from-post.png", "customer-card.png", "follow-up.png", "customer-card-follow.png"});

    // The shop account's own database in the program's home.
    fd::AppFolders::shared().setHome((run.dir / "home").string());
    IMMemMgr::sharedInstance().uid.set(19000001);
    auto db = IMPrivateDatabaseManageObject::create();
    ASSERT_TRUE(db && db->customerProxy && db->followProxy);
    auto cards = db->customerProxy->selectAllCustomerData();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]->tel, "13800138000");
    EXPECT_EQ(cards[0]->name, "张伟");
    EXPECT_EQ(cards[0]->source, "通过Ostrel建立名片");
    EXPECT_EQ(cards[0]->demand, "求购");
    auto follows = db->followProxy->selectFollowDataBy(std::string("13800138000")).value_or(FollowRows{});
    ASSERT_EQ(follows.size(), 2u);
    std::vector<std::string> contents;
    for (const auto& f : follows) contents.push_back(f->content.value_or(""));
    EXPECT_NE(std::find(contents.begin(), contents.end(), "约面试"), contents.end());
    EXPECT_NE(std::find(contents.begin(), contents.end(), "通过Ostrel建立名片"), contents.end());
    EXPECT_EQ(db->followProxy->selectFollowDataBy(std::string("10000")).value_or(FollowRows{}).size(), 0u);
    db.reset();
    IMMemMgr::sharedInstance().resetForTesting();

    // Started again in the same home: the recommendation came once, so it is listed once.
    const ScenarioRun again = runScenarioAgain(run, "tests/customers_scenario/card-again.scenario");
    ASSERT_EQ(again.code, 0) << again.said;
    EXPECT_NE(again.said.find("steps done, stopped"), std::string::npos) << again.said;
    const std::string dump = again.dump();
    size_t rows = 0;
    for (size_t at = dump.find("\"您好，我正在找服务员\""); at != std::string::npos;
         at = dump.find("\"您好，我正在找服务员\"", at + 1))
        ++rows;
    EXPECT_EQ(rows, 1u) << dump;
}
