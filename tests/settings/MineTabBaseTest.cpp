/*
 * Exercises the mine tab from reply parsing up to its rows. The parser is fed literal JSON, then
 * the proxy is run against the local HTTP peer, and the remaining tests push a real screen and
 * read its option items and cells. Account data is placed in the peer before the screen opens. The
 * screen shows its rows at once and fills the account row when the reply arrives, so checks of
 * reply values come after settle().
 */
#include "settings/mine/IMBaseMineSettingViewController.h"
#include "tests/support/Nowhere.h"
#include "net/ServiceHosts.h"
#include "settings/mine/IMMineSettingOptionItem.h"
#include "settings/mine/IMMineSettingOptionView.h"
#include "settings/mineinfo/IMMineInfoModel.h"
#include "settings/mineinfo/IMMineInfoProxy.h"

#include "foundation/Bundle.h"
#include "storage/models/IMOperatinDM.h"
#include "ui/Image.h"
#include "ui/Label.h"

#include "tests/settings/SettingsPeerFixture.h"

class MineTabBaseTest : public SettingsPeerTest {
protected:
    // Returns with the push finished but without waiting for the account request. Callers that
    // check reply values must call settle() first, while the initial rows can be read straight
    // away.
    std::shared_ptr<IMBaseMineSettingViewController> openMine() {
        auto screen = std::make_shared<IMBaseMineSettingViewController>();
        nav->pushViewController(screen, false);
        ui::drive::advance(0.5);
        return screen;
    }
    // Replaces the shared operation hook, so a later call overrides an earlier one. The base
    // TearDown resets the hooks, which keeps the operation from reaching the next test.
    void operationOn(const char* on, const char* tip = "抽奖") {
        auto operation = std::make_shared<IMOperatinDM>();
        operation->on = std::string(on);
        operation->texttip = std::string(tip);
        operation->url = std::string("tjob:me");
        // The lambda captures the shared pointer by value, so the operation outlives this
        // function. Only kind 4 yields it, and other kinds get null.
        IMSettingHooks::shared().operationInfoWithType = [operation](uint64_t kind) {
            return kind == 4 ? operation : nullptr;
        };
    }
};

TEST_F(MineTabBaseTest, ReplyReading) {
    // `answered` says whether readReply() returns a pair at all, and `success` is the flag
    // expected inside that pair.
    struct Case {
        const char* reply;
        bool answered, success;
    };
    // Success needs both a respCode of 0, as number or string, and an object in respData. An
    // array, a missing respData, code 1 or no code still gives a pair, but with a false flag and
    // no record. A top-level array gives no pair.
    const Case cases[] = {
        {R"({"respCode":0,"respData":{"name":"demo"}})", true, true},
        {R"({"respCode":"0","respData":{"name":"demo"}})", true, true},
        {R"({"respCode":0,"respData":[{"name":"demo"}]})", true, false},
        {R"({"respCode":0})", true, false},
        {R"({"respCode":1,"respData":{"name":"demo"}})", true, false},
        {R"({"respData":{"name":"demo"}})", true, false},
        {R"([1,2])", false, false},
    };
    for (const auto& c : cases) {
        auto outcome = IMMineInfoProxy::readReply(*fd::parseJson(c.reply));
        ASSERT_EQ(outcome.has_value(), c.answered) << c.reply;
        // Without a pair there is nothing to dereference below. The ASSERT above has already
        // confirmed that this was expected.
        if (!outcome) continue;
        EXPECT_EQ(outcome->second, c.success) << c.reply;
        EXPECT_EQ(bool(outcome->first), c.success) << c.reply;
    }
    auto only = IMMineInfoProxy::readReply(*fd::parseJson(R"({"respCode":0,"respData":{"name":"demo"}})"))->first;
    EXPECT_EQ(only->name, "demo");
    // Fields that the reply leaves out must stay unset rather than become empty strings, so the
    // optionals themselves are tested.
    for (const auto* field : {&only->realname, &only->mobile, &only->email, &only->company, &only->nickname, &only->head})
        EXPECT_FALSE(*field);
}

TEST_F(MineTabBaseTest, RequestAgainstThePeer) {
    accounts.setMineInfo(kUid, R"({"realname":"王","mobile":"13800000000","name":"demo2","company":"青禾","head":""})");
    // Filled by the callback through a reference capture, so it may only be read after settle().
    // An empty value there means the callback never ran.
    std::optional<std::pair<std::shared_ptr<IMMineInfoModel>, bool>> got;
    IMMineInfoProxy().IMGetMineInfoWithRespBlock([&](const IMMineInfoProxy::Result& result, bool success) {
        got = std::make_pair(result.info, success);
    });
    settle();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->second);
    EXPECT_EQ(got->first->company, "青禾");
    EXPECT_EQ(got->first->mobile, "13800000000");
    auto asked = http.requestsTo("/comm/userinfo");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, "GET");

    // A failed request: no record, the client's message.
    ServiceHosts::shared().pointAllAt(kNowhere);
    // A separate optional tells "the callback ran with no record" apart from "the callback did not
    // run".
    std::optional<IMMineInfoProxy::Result> failed;
    IMMineInfoProxy().IMGetMineInfoWithRespBlock([&](const IMMineInfoProxy::Result& result, bool success) {
        EXPECT_FALSE(success);
        failed = result;
    });
    // Runs the main loop until the callback has filled `failed`, with 40 as the limit. The ASSERT
    // that follows catches a run that hit the limit.
    fd::RunLoop::main().runUntil([&] { return failed.has_value(); }, 40);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->info);
}

TEST_F(MineTabBaseTest, RowsAndTheAccountRowFromMyInformation) {
    accounts.setMineInfo(kUid, R"({"name":"demo2","company":"","head":"company_logo"})");
    auto screen = openMine();
    EXPECT_EQ(screen->title(), "我");
    ASSERT_EQ(screen->optionItems.size(), 3u);
    auto account = screen->getMineInfoItem();
    ASSERT_TRUE(account);
    // The fixed height of 80 explains the label positions checked later: a lone title sits at y
    // 30, while a title with a company line sits at 15 with the company at 45.
    EXPECT_EQ(account->optionViewHeight, 80);
    EXPECT_EQ(screen->optionItems[1][0]->title, "我的资金");
    EXPECT_EQ(screen->optionItems[2][0]->title, "设置");
    settle();
    EXPECT_EQ(account->title, "账号：demo2");
    // Accepts both an unset and an empty detail text, since either leaves the line blank.
    EXPECT_FALSE(account->detailText && !account->detailText->empty()) << "an empty company leaves the line empty";
    EXPECT_EQ(account->iconName, "company_logo") << "a bare name is an image resource";
    auto* cell = dynamic_cast<IMMineInfoTableViewCell*>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLab->frame().y(), 30);
    // One appearance so far gives one event. Coming back from the funds screen below is the second
    // appearance, which gives the count of 2 at the end. Tapping the account row adds none, as it
    // never leaves the screen.
    EXPECT_EQ(eventCount("tjob_w_wtab_click"), 1u);

    // Tapping the account row only deselects it; funds and settings push their screens.
    ASSERT_TRUE(ui::drive::selectRow(*screen->tableView(), {0, 0}));
    EXPECT_EQ(top(), screen);
    EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow());
    ASSERT_TRUE(ui::drive::selectRow(*screen->tableView(), {1, 0}));
    ui::drive::advance(0.5);
    EXPECT_EQ(top()->typeName(), "IMCapitalViewController");
    EXPECT_EQ(top()->title(), "我的资金");
    EXPECT_TRUE(top()->hidesBottomBarWhenPushed);
    nav->popViewController(false);
    ui::drive::advance(0.5);
    ASSERT_TRUE(ui::drive::selectRow(*screen->tableView(), {2, 0}));
    ui::drive::advance(0.5);
    EXPECT_EQ(top()->typeName(), "IMSettingViewController");
    EXPECT_EQ(eventCount("tjob_w_wtab_click"), 2u) << "once per appearance";
}

// The reply's head names a picture of the resources; one they lack keeps the row's own, and
// is no miss of the code's.
TEST_F(MineTabBaseTest, AHeadNamingAPictureTheResourcesLackKeepsTheRowsOwn) {
    accounts.setMineInfo(kUid, R"({"name":"demo2","company":"","head":"no_such_head_picture"})");
    // The list of missed names is shared by the process, so the test compares its size before and
    // after instead of expecting it to be empty.
    const size_t missedBefore = ui::Image::missedNames().size();
    auto screen = openMine();
    settle();
    auto account = screen->getMineInfoItem();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->title, "账号：demo2") << "the reply was read";
    EXPECT_EQ(account->iconName, "company_logo");
    EXPECT_EQ(ui::Image::missedNames().size(), missedBefore);
}

TEST_F(MineTabBaseTest, CompanyShownUnderTheAccount) {
    accounts.setMineInfo(kUid, R"({"name":"","company":"青禾"})");
    auto screen = openMine();
    settle();
    auto account = screen->getMineInfoItem();
    // "demo" is the username that the peer fixture gives the logged-in user.
    EXPECT_EQ(account->title, "账号：demo") << "an empty name keeps the user's account";
    EXPECT_EQ(account->detailText, "公司名称：青禾");
    auto* cell = dynamic_cast<IMMineInfoTableViewCell*>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLab->frame().y(), 15);
    EXPECT_EQ(cell->detailLab->frame().y(), 45);
}

TEST_F(MineTabBaseTest, OperationRowOnceAfterFunds) {
    auto screen = openMine();
    // Set after the screen has opened, so p_loadOperationItem() is called by hand to read the hook
    // again.
    operationOn("0");
    screen->p_loadOperationItem();
    EXPECT_FALSE(screen->isOperationItem);
    operationOn("1");
    screen->p_loadOperationItem();
    screen->p_loadOperationItem();
    // Two loads with the operation on still give one added row: funds at index 0 and the operation
    // at index 1.
    ASSERT_EQ(screen->optionItems[1].size(), 2u);
    const auto& entry = screen->optionItems[1][1];
    EXPECT_EQ(entry->optionType, 6u);
    EXPECT_EQ(entry->detailText, "抽奖");
    EXPECT_EQ(entry->title, fd::Bundle::main().localizedString("setting_operation", ""));

    // Rows without "我的资金": the end of the last section.
    auto other = std::make_shared<IMBaseMineSettingViewController>();
    other->view();
    // Neither title is the funds title, so there is no row to insert after. The operation goes
    // behind "乙" in section 1, and section 0 keeps its single row.
    other->setOptionItems({{IMBaseMineSettingViewController::createNormalOptionItemWithTitle("甲", "", "", "", {})},
                           {IMBaseMineSettingViewController::createNormalOptionItemWithTitle("乙", "", "", "", {})}});
    other->p_loadOperationItem();
    EXPECT_EQ(other->optionItems[1].size(), 2u);
    EXPECT_EQ(other->optionItems[0].size(), 1u);

    // Its tap: the event and the operation's link through the page jumps (here the mine tab).
    settle();
    ASSERT_TRUE(ui::drive::selectRow(*screen->tableView(), {1, 1}));
    ui::drive::advance(0.5);
    EXPECT_EQ(eventCount("tjob_w_yunywrk_click"), 1u);
}
