/*
 * Opens the recruiting side's settings tab on a navigation stack and checks its profile cell, its
 * rows and the screens that taps lead to. The state under test lives in shared places: the
 * membership and share settings in the memory manager, the completeness in the private database
 * and the operation entry behind a hook. A test changes one of these, then posts a notification,
 * brings the screen up again or lets the driven clock run, and reads the result from the cell or
 * from optionItems. Membership requests add up over a test, so a wait names the total so far.
 */
#include "company/mine/JobCompanySettingCell.h"
#include "company/mine/JobSettingViewController.h"
#include "company/profile/JobCompanyProxy.h"

#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "peers/http/accounts/AccountService.h"
#include "render/Renderer.h"
#include "settings/mine/IMMineSettingOptionItem.h"
#include "settings/seams/IMSettingHooks.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/models/IMOperatinDM.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"

#include "tests/company/CompanyFixture.h"

// Starts its tests with a company already on record, once as the stored membership and once as the
// account service's scripted reply.
class MineTabTest : public CompanyTest {
protected:
    // The base set-up comes first because the account service is installed on the inherited http
    // peer.
    void SetUp() override {
        CompanyTest::SetUp();
        accounts.install(http);
        // The reply's name differs from the stored "旧名" below, so a label shows which of the two
        // sources it was filled from.
        accounts.setMembership(kUid, R"({"isvip":1,"createqy":1,"companyname":"京味餐饮有限公司","imageUrl":""})");
        auto vip = std::make_shared<IMZPVipInfoModel>();
        vip->isvip = 1;
        vip->createqy = 1;
        vip->companyname = std::string("旧名");
        IMMemMgr::sharedInstance().zpVipInfo = vip;
    }
    // The hooks are shared by all tests, and one test installs a lambda that holds a reference to
    // its own local variable, so they are reset before the next test can reach them.
    void TearDown() override {
        IMSettingHooks::shared().resetForTesting();
        CompanyTest::TearDown();
    }
    // Writing the value does not touch a cell that is already on screen; a test still has to post
    // a notification or call viewWillAppear.
    static void storePer(const std::string& value) {
        IMPrivateDatabaseManageObject::create()->keyValueProxy->setValueForKey(value, JobCompanySettingCell::kPerKey);
    }
    // Pushes without animation and lets half a second pass, so the table has its cells when the
    // caller asks for them. The caller shares ownership and can still use the screen after it is
    // popped.
    std::shared_ptr<JobSettingViewController> openTab() {
        auto screen = std::make_shared<JobSettingViewController>();
        nav->pushViewController(screen, false);
        ui::drive::advance(0.5);
        return screen;
    }
    // Gives null when the first row has no cell or one of another type, so callers assert on it
    // before use. The table keeps the cell; the pointer is borrowed.
    JobCompanySettingCell* profileCell(JobSettingViewController& screen) {
        return dynamic_cast<JobCompanySettingCell*>(screen.tableView()->cellForRowAtIndexPath({0, 0}));
    }
    // A missing title becomes "", which keeps the row in its place in the list. The section is not
    // range-checked: it must be below optionItems.size().
    std::vector<std::string> titles(const JobSettingViewController& screen, size_t section) {
        std::vector<std::string> out;
        for (const auto& item : screen.optionItems[section]) out.push_back(item->title.value_or(""));
        return out;
    }
    // A tap on the row's cell, as its tap recogniser takes it.
    bool tapRow(JobSettingViewController& screen, ui::IndexPath path) {
        // A row without a cell gives false just as an untaken tap does, so one ASSERT_TRUE at the
        // caller covers both.
        auto* cell = screen.tableView()->cellForRowAtIndexPath(path);
        return cell && ui::drive::tap(*cell);
    }
    std::shared_ptr<ui::ViewController> top() const { return nav->viewControllers().back(); }

    peer::AccountService accounts;
};

TEST_F(MineTabTest, ProfileRowWithCompletenessAndDot) {
    // Stored before the tab opens, since the first display reads it: 87 gives the text "87%" and,
    // being short of 100, a visible dot.
    storePer("87");
    auto screen = openTab();
    auto* cell = profileCell(*screen);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->companyPercentLabel->text(), "资料完整度：87%");
    EXPECT_FALSE(cell->redPointView->isHidden());
    EXPECT_EQ(cell->companyUserLabel->text(), "账号：demo");
    // A new cell starts from the membership's name ("旧名", or the reply's once it has come).
    const std::string kept = IMMemMgr::sharedInstance().zpVipInfo->companyname.value_or("");
    auto fresh = ui::make<JobCompanySettingCell>();
    EXPECT_EQ(fresh->companyNameLabel->text(), kept);
    // Both names are accepted because nothing has waited for the reply yet; the half second inside
    // openTab may or may not have brought it.
    EXPECT_TRUE(kept == "旧名" || kept == "京味餐饮有限公司") << kept;
    EXPECT_EQ(cell->redPointView->frame().y(), 43.5);
    // From here the reply is in, and its name must have reached three places: the label, the
    // cell's own copy and the shared membership.
    waitFor(JobCompanySettingCell::kPath, 1);
    EXPECT_EQ(cell->companyNameLabel->text(), "京味餐饮有限公司");
    EXPECT_EQ(cell->compnayName, "京味餐饮有限公司");
    EXPECT_EQ(IMMemMgr::sharedInstance().zpVipInfo->companyname, "京味餐饮有限公司");
    ui::Renderer::saveScreenshotIfRequested(*window, "mine-tab");

    // A saved profile: the dot reads the completeness again; the row on the next appearance.
    storePer("100");
    fd::NotificationCenter::defaultCenter().post("JobCompanyProfileSaved");
    EXPECT_TRUE(cell->redPointView->isHidden());
    // 99 against the 100 above pins the limit: one point short of complete brings the dot back. A
    // different notification is used this time, so both names are shown to refresh it.
    storePer("99");
    fd::NotificationCenter::defaultCenter().post("MyCircleSwitchChanged", nullptr, fd::Value("0"));
    EXPECT_FALSE(cell->redPointView->isHidden());
    storePer("100");
    // The flag asks the next appearance to refresh the profile row. viewWillAppear is called
    // directly because the screen never left the stack, and it must clear the flag, or later
    // appearances would refresh again.
    IMMemMgr::sharedInstance().companyChangedFlag = true;
    screen->viewWillAppear(false);
    EXPECT_FALSE(IMMemMgr::sharedInstance().companyChangedFlag);
    EXPECT_EQ(cell->companyPercentLabel->text(), "资料完整度：100%");
    // The refresh also asks for the membership again, which makes this the second request of the
    // test.
    waitFor(JobCompanySettingCell::kPath, 2);
}

TEST_F(MineTabTest, ReplyLogoAndNames) {
    // createqy is what the stored membership holds before the tab opens; the reply in result
    // carries the same value.
    struct Case {
        const char* result;
        int64_t createqy;
        const char* name;
    };
    // "(null)" and "Null" count as no name and give way to the account name "demo", while "(NULL)"
    // is shown as it stands. With createqy 0 the prompt replaces even a usable name such as "青禾".
    // The raw strings need the x delimiter because a name like "(null)" followed by its quote
    // would end a plain raw string early.
    const Case cases[] = {
        {R"x({"isvip":1,"createqy":1,"companyname":"(null)","imageUrl":""})x", 1, "demo"},
        {R"x({"isvip":1,"createqy":1,"companyname":"Null","imageUrl":""})x", 1, "demo"},
        {R"x({"isvip":1,"createqy":1,"companyname":"(NULL)","imageUrl":""})x", 1, "(NULL)"},
        {R"x({"isvip":1,"createqy":0,"companyname":"青禾"})x", 0, "您尚未填写公司资料"},
        {R"x({"isvip":1,"createqy":1,"companyname":"青禾","imageUrl":"http://127.0.0.1:9/logo.png"})x", 1, "青禾"},
    };
    // Requests of earlier cases stay counted. Waiting for 1 in the second case would be met at
    // once by the first case's request, before the new cell had its reply.
    size_t sent = 0;
    for (const auto& c : cases) {
        accounts.setMembership(kUid, c.result);
        // Set before the tab opens, so the stored record and the coming reply agree from the first
        // display on.
        IMMemMgr::sharedInstance().zpVipInfo->createqy = c.createqy;
        auto screen = openTab();
        waitFor(JobCompanySettingCell::kPath, ++sent);
        auto* cell = profileCell(*screen);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->companyNameLabel->text(), c.name) << c.result;
        // The membership record takes a logo address; an empty one leaves it as it was.
        const bool logo = std::string(c.result).find("logo.png") != std::string::npos;
        // The membership outlives the cases, and an address once taken would stay through later
        // empty ones. The case with a logo therefore has to be the last, or the cases after it
        // would no longer find nullopt.
        EXPECT_EQ(IMMemMgr::sharedInstance().zpVipInfo->imageUrl,
                  logo ? std::optional<std::string>("http://127.0.0.1:9/logo.png") : std::nullopt)
            << c.result;
        // The next case needs a new screen with a new cell, and the half second lets this pop end
        // before the next push.
        nav->popViewController(false);
        ui::drive::advance(0.5);
    }
    auto asked = http.requestsTo(JobCompanySettingCell::kPath);
    ASSERT_FALSE(asked.empty());
    auto query = asked.back().queryPairs();
    // An absent key gives "", which differs from all the values expected below, so a dropped
    // parameter fails its check.
    auto field = [&](const char* key) {
        for (const auto& [k, v] : query)
            if (k == key) return v;
        return std::string();
    };
    EXPECT_EQ(field("platformType"), "ios");
    EXPECT_EQ(field("dpi"), "326");
    EXPECT_EQ(field("source"), "14");
    EXPECT_EQ(field("cv"), "1.0");
}

// Tests the rule for the share row on its own first, then the rows of an open tab before and after
// the configuration changes.
TEST_F(MineTabTest, RowsAndTheirConditions) {
    struct Case {
        int64_t flag;
        std::optional<std::string> title, url;
        bool shown;
    };
    // The row needs flag 1, an address and a usable title. The bare word null is refused in mixed
    // case too, as "NuLl" shows, but the bracketed form only in lower case: "(null)" hides the row
    // and "(NULL)" keeps it.
    const Case cases[] = {
        {1, "分享有礼", "http://x.example/share", true},
        {1, "null", "http://x.example/share", false},
        {1, "NuLl", "http://x.example/share", false},
        {1, "(null)", "http://x.example/share", false},
        {1, "", "http://x.example/share", false},
        {1, "(NULL)", "http://x.example/share", true},
        {0, "分享有礼", "http://x.example/share", false},
        {1, "分享有礼", std::nullopt, false},
    };
    auto& user = IMMemMgr::sharedInstance();
    for (const auto& c : cases) {
        // All three fields are written in each round, so nothing from the case before decides the
        // result. The rule is static and reads the shared state, so no screen is needed.
        user.jobSettingOperationFlag = c.flag;
        user.jobSettingOperationTitle = c.title;
        user.jobSettingOperationUrl = c.url;
        EXPECT_EQ(JobSettingViewController::sharePageShown(), c.shown) << c.title.value_or("-");
    }

    // The first opening is to show the tab without a share row, so the flag goes back to 0.
    user.jobSettingOperationFlag = 0;
    auto screen = openTab();
    // Asserted, not merely expected, because the lines below index into the sections.
    ASSERT_EQ(screen->optionItems.size(), 3u);
    EXPECT_EQ(screen->optionItems[0][0]->optionViewHeight, 95);
    EXPECT_EQ(titles(*screen, 1), (std::vector<std::string>{"Zvell服务", "我的资金", "我的微招聘"}));
    EXPECT_EQ(titles(*screen, 2), std::vector<std::string>{"设置"});

    // The operation configuration loads: the rows change 0.1 s later, without leaving the tab.
    user.jobSettingOperationFlag = 1;
    user.jobSettingOperationTitle = std::string("分享有礼");
    user.jobSettingOperationUrl = std::string("http://x.example/share");
    auto operation = std::make_shared<IMOperatinDM>();
    operation->on = std::string("1");
    operation->texttip = std::string("抽奖");
    // Answers for kind 4 alone and gives null otherwise. The lambda shares the operation object,
    // so changing its fields later changes the answer without installing the hook again.
    IMSettingHooks::shared().operationInfoWithType = [operation](uint64_t kind) {
        return kind == 4 ? operation : nullptr;
    };
    fd::NotificationCenter::defaultCenter().post("MyTabBarReloadList");
    // At 0.05 s the old three rows must still stand; the next step brings the time to 0.15 s, past
    // the 0.1 s delay.
    ui::drive::advance(0.05);
    EXPECT_EQ(screen->optionItems[1].size(), 3u);
    ui::drive::advance(0.1);
    const std::string entry = fd::Bundle::main().localizedString("setting_operation", "");
    // The share row is titled "分享", not with the configured "分享有礼", which serves as a condition
    // here. The operation row takes its title from the bundle and its detail text from texttip.
    EXPECT_EQ(titles(*screen, 1), (std::vector<std::string>{"Zvell服务", "我的资金", "我的微招聘", "分享", entry}));
    EXPECT_EQ(screen->optionItems[1][4]->detailText, "抽奖");
    EXPECT_EQ(usageEvents("tjob_w_yunywrk_show").size(), 1u);

    // Switching the operation off removes its row and leaves the three fixed rows plus the share
    // row. The show event stays at one, since a reload without the row records nothing.
    operation->on = std::string("0");
    fd::NotificationCenter::defaultCenter().post("MyTabBarReloadList");
    ui::drive::advance(0.2);
    EXPECT_EQ(screen->optionItems[1].size(), 4u);
    EXPECT_EQ(usageEvents("tjob_w_yunywrk_show").size(), 1u);
}

// Taps through the rows on one open tab, returning to it after each screen.
TEST_F(MineTabTest, TapsOpenTheirScreens) {
    auto& user = IMMemMgr::sharedInstance();
    // The share row at {1, 3} exists only with these settings, and they must be in place before
    // the tab builds its rows.
    user.jobSettingOperationFlag = 1;
    user.jobSettingOperationTitle = std::string("分享有礼");
    user.jobSettingOperationUrl = std::string("http://x.example/share");
    auto screen = openTab();
    waitFor(JobCompanySettingCell::kPath, 1);

    // A null event means that no usage event is checked for the row.
    struct Case {
        ui::IndexPath path;
        const char* screen;
        const char* event;
    };
    const Case cases[] = {
        {{0, 0}, "JobCompanySettingViewController", "tjob_w_gongszl_click"},
        {{1, 0}, "JobFastHireViewController", "tjob_zvwd_rk_click"},
        {{1, 1}, "IMCapitalViewController", nullptr},
        {{1, 2}, "JobSmallJobWebViewController", "tjob_weizp_entry_click"},
        {{1, 3}, "JobSettingOperationViewController", "tjob_w_fenx_click"},
        {{2, 0}, "IMSettingViewController", nullptr},
    };
    for (const auto& c : cases) {
        // Rows respond in two ways: the profile row and most of section 1 take a tap on the cell,
        // while {1, 1} and {2, 0} are opened by the table's selection. Sending the wrong kind of
        // input would not test the row's real path.
        if (c.path.section == 0 || (c.path.section == 1 && c.path.row != 1)) ASSERT_TRUE(tapRow(*screen, c.path)) << c.screen;
        else ASSERT_TRUE(ui::drive::selectRow(*screen->tableView(), c.path)) << c.screen;
        ui::drive::advance(0.5);
        // The editor covers the window while it loads the profile: let that end before going back.
        if (c.path.section == 0) waitFor(JobCompanyProxy::kCompanyInfoPath, 1);
        // Three controllers are the root, the tab and the one just opened; two would mean that
        // nothing was pushed.
        ASSERT_EQ(nav->viewControllers().size(), 3u) << c.screen;
        EXPECT_EQ(top()->typeName(), c.screen);
        // The screens the base and the Zvell row push hide the bottom bar themselves.
        if (c.path.section == 2 || (c.path.section == 1 && c.path.row <= 1)) EXPECT_TRUE(top()->hidesBottomBarWhenPushed) << c.screen;
        // The tab's own flag must not stay set after a push, whoever sets the flag of the opened
        // screen.
        EXPECT_FALSE(screen->hidesBottomBarWhenPushed) << c.screen;
        if (c.event) EXPECT_EQ(usageEvents(c.event).size(), 1u) << c.event;
        nav->popToViewController(screen.get(), false);
        ui::drive::advance(0.5);
    }

    // A "tjob:" share link goes through the page jumps.
    std::optional<std::string> jumped;
    // The hook keeps the address for comparison and checks that neither a source controller nor an
    // operation comes with it.
    IMSettingHooks::shared().jumpPage = [&](const std::shared_ptr<ui::ViewController>& from,
                                            const std::optional<std::string>& url, std::shared_ptr<IMOperatinDM> op) {
        EXPECT_FALSE(from);
        EXPECT_FALSE(op);
        jumped = url;
    };
    // Changed after the rows were built and without a reload, so the tap has to read the address
    // from the shared state at that moment.
    user.jobSettingOperationUrl = std::string("tjob:company");
    ASSERT_TRUE(tapRow(*screen, {1, 3}));
    ui::drive::advance(0.5);
    EXPECT_EQ(jumped, "tjob:company");
    // The jump replaces the push: the tab is still on top.
    EXPECT_EQ(top(), screen);
}

TEST_F(MineTabTest, WithoutCompanyTheBatchShopForm) {
    // Only the stored record says 0. The scripted reply still carries createqy 1, and the checks
    // below expect the stored value to decide.
    IMMemMgr::sharedInstance().zpVipInfo->createqy = 0;
    auto screen = openTab();
    auto* cell = profileCell(*screen);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->companyNameLabel->text(), "您尚未填写公司资料");
    // No completeness was stored in this test; that reads as 0%, so the dot is shown as well.
    EXPECT_EQ(cell->companyPercentLabel->text(), "资料完整度：0%");
    EXPECT_FALSE(cell->redPointView->isHidden());
    ASSERT_TRUE(tapRow(*screen, {0, 0}));
    ui::drive::advance(0.5);
    EXPECT_EQ(top()->typeName(), "JobBatchShopInfoViewController");
    nav->popToViewController(screen.get(), false);
    ui::drive::advance(0.5);
    settle();

    // The option action: the editor named by the item once a company exists.
    auto item = std::make_shared<IMSettingOptionItem>();
    item->optionName = std::string("青禾");
    // Called directly, without a tap. The item carries a company name both times, yet the stored
    // createqy picks the screen: 0 leads to the batch shop form, 1 to the company editor.
    JobCompanySelectDelegate().settingOptionItemSelectWithController(item, screen);
    ui::drive::advance(0.5);
    EXPECT_EQ(top()->typeName(), "JobBatchShopInfoViewController");
    nav->popToViewController(screen.get(), false);
    ui::drive::advance(0.5);  // a push asked during the pop would be dropped
    IMMemMgr::sharedInstance().zpVipInfo->createqy = 1;
    JobCompanySelectDelegate().settingOptionItemSelectWithController(item, screen);
    ui::drive::advance(0.5);
    EXPECT_EQ(top()->typeName(), "JobCompanySettingViewController");
    EXPECT_FALSE(screen->hidesBottomBarWhenPushed);
    EXPECT_EQ(usageEvents("-1").size(), 2u);
}
