/*
 * Checks the share web page and, with a second fixture, the sound switch for grab-talent messages.
 * The page loads its portal once with the device text and ticket, then inspects the links followed
 * in it: a command opens the share panel or goes to the jump seam and is not loaded, while an
 * ordinary link is. Panel, jump seam and user agent are shared between pages, so the fixture
 * resets the first two around each test. The switch test works through the private database, where
 * the setting is kept.
 */
#include "company/message/JobMsgSettingViewController.h"
#include "company/operation/JobSettingOperationViewController.h"
#include "foundation/UserDefaults.h"
#include "messages/seams/MessageSeams.h"
#include "render/Renderer.h"
#include "services/DeviceIdentifier.h"
#include "shell/state/IMVersionManager.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/Switch.h"
#include "ui/TableViewCell.h"
#include "ui/URLCache.h"
#include "widgets/share/IMShareKitView.h"
#include "widgets/web/IMWebView.h"

#include "tests/company/CompanyFixture.h"

// The share page pushed on the stack, the page-jump links recorded.
class OperationPageTest : public CompanyTest {
protected:
    // The share panel is one shared view, so it is reset at both ends. The jump lambda writes into
    // this fixture and must be removed before the fixture goes away.
    void SetUp() override {
        CompanyTest::SetUp();
        IMShareKitView::resetForTesting();
        MessageSeams::shared().jump = [this](const std::string& url) { jumps.push_back(url); };
    }
    void TearDown() override {
        MessageSeams::shared().jump = nullptr;
        IMShareKitView::resetForTesting();
        CompanyTest::TearDown();
    }
    // The test ends the load itself through finishLoad, so links are followed from a page that has
    // finished. This has to come after the push, and the driven half second gives the page time to
    // start its load.
    std::shared_ptr<JobSettingOperationViewController> open() {
        auto page = std::make_shared<JobSettingOperationViewController>();
        nav->pushViewController(page, false);
        ui::drive::advance(0.5);
        page->webView->finishLoad();
        return page;
    }
    // In order of arrival; a test with several links clears it between them.
    std::vector<std::string> jumps;
};

TEST_F(OperationPageTest, LoadsThePortalWithTheDeviceAndTheTicket) {
    auto& user = IMMemMgr::sharedInstance();
    user.jobSettingOperationTitle = std::string("分享有礼");
    auto page = open();
    EXPECT_EQ(page->title(), "分享有礼");
    const std::string device = "IMEI=" + fd::DeviceIdentifier::value();
    // The device text appears twice: as the query of the address here and at the end of the Cookie
    // header below.
    EXPECT_EQ(page->pageURL(), http.baseUrl() + "/?" + device);
    ASSERT_EQ(page->webView->loads().size(), 1u);
    // The ticket comes first, then "; " and the device text. The ticket is dereferenced, so it
    // must be set by then.
    EXPECT_EQ(page->webView->loadHeaders()[0].at("Cookie"), *user.userPPU + "; " + device);
    // The page drops any cached answer for its own address. The last removal is compared because
    // the shared cache lists removals from before this page as well.
    const auto removals = ui::URLCache::shared().removals();
    ASSERT_FALSE(removals.empty());
    EXPECT_EQ(removals.back(), page->pageURL());
    // The agent names the app once, however many pages are made.
    const std::string agent = fd::UserDefaults::standard().stringForKey(ui::WebView::kUserAgentKey);
    const std::string mark = " tesseljob " + IMVersionManager::shareInstance().nativeVersion();
    EXPECT_NE(agent.find(mark), std::string::npos) << agent;
    // The agent sent with the first load equals the stored one, so the mark was added before
    // loading began.
    EXPECT_EQ(page->webView->loadAgents()[0], agent);
    ui::Renderer::saveScreenshotIfRequested(*window, "company_operation");

    // No ticket: only the device text; an unusable title leaves the title unset.
    user.userPPU = std::string();
    user.jobSettingOperationTitle = std::string("(null)");
    auto second = open();
    EXPECT_EQ(second->title(), "");
    // Without a ticket the separator goes too: the header is the device text alone, with no
    // leading "; ".
    EXPECT_EQ(second->webView->loadHeaders()[0].at("Cookie"), device);
    // Equality with the earlier value shows that the second page added nothing; a repeated mark
    // would make the string longer.
    EXPECT_EQ(fd::UserDefaults::standard().stringForKey(ui::WebView::kUserAgentKey), agent);
}

TEST_F(OperationPageTest, PageCommandsOpenTheShareOrJumpAndLoadNothing) {
    // One link and its expected outcome. A command that is recognised but incomplete has neither
    // share, jump nor load.
    struct Case {
        std::string link;
        bool shared;
        std::string jump;  // "" for none
        bool loaded;
    };
    // "{:}" ends the command word and "{;}" parts the fields. The second link lacks shareContent
    // and the third has the title "(null)", which counts as missing; neither opens the panel, yet
    // both are still consumed as commands and not loaded.
    const std::vector<Case> cases = {
        {"tesseljob:show{:}shareUrl=https://jobs.tessel.test/s?a=1&b=2{;}shareTitle=标题=副{;}"
         "shareImaggUrl=https://img.tessel.test/p.png?w=1{;}shareContent=%E5%86%85%E5%AE%B9",
         true, "", false},
        {"tesseljob:show{:}shareUrl=https://jobs.tessel.test/s{;}shareTitle=t{;}shareImaggUrl=i", false, "", false},
        {"tesseljob:show{:}shareUrl=u{;}shareTitle=(null){;}shareImaggUrl=i{;}shareContent=c", false, "", false},
        {"tjob:company", false, "tjob:company", false},
        // "{:}" without the command word is no command.
        {http.baseUrl() + "/page{:}x", false, "", true},
        {http.baseUrl() + "/next", false, "", true},
    };
    for (const auto& c : cases) {
        // Panel and jump list outlive a page, so a share from the first case would otherwise show
        // up in the second.
        IMShareKitView::resetForTesting();
        jumps.clear();
        auto page = open();
        EXPECT_EQ(page->webView->followLink(c.link), c.loaded) << c.link;
        // The panel object exists all the time; having a superview is what tells that it is on
        // screen.
        EXPECT_EQ(static_cast<bool>(IMShareKitView::shareView()->superview()), c.shared) << c.link;
        EXPECT_EQ(jumps, c.jump.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.jump}) << c.link;
        // A followed link shows its document; a taken command leaves the page where it was.
        EXPECT_EQ(page->webView->currentURL() == c.link, c.loaded) << c.link;
        // loads() holds what the page itself asked for, so it stays at one even when a followed
        // link changes currentURL.
        EXPECT_EQ(page->webView->loads().size(), 1u);
        nav->popViewController(false);
        ui::drive::advance(0.5);
    }
}

TEST_F(OperationPageTest, ShareFieldsKeepTheLinkWholeAndTheTitleToItsFirstEqualsSign) {
    auto page = open();
    // Counted after opening and compared as a difference, so only the command below can account
    // for the increase.
    const size_t before = usageEvents("tjob_w_fx_fenx_click").size();
    // The values test the split at "=". The address keeps its "?a=1&b=2" whole, while "标题=副" is
    // cut to "标题". The content is percent-decoded: %E5%86%85%E5%AE%B9 becomes "内容". The extra
    // field other=1 must not disturb the known ones.
    page->webView->followLink(
        "tesseljob:show{:}shareUrl=https://jobs.tessel.test/s?a=1&b=2{;}shareTitle=标题=副{;}"
        "shareImaggUrl=https://img.tessel.test/p.png?w=1{;}shareContent=%E5%86%85%E5%AE%B9{;}other=1");
    EXPECT_EQ(page->shareUrl, "https://jobs.tessel.test/s?a=1&b=2");
    EXPECT_EQ(page->shareImageUrl, "https://img.tessel.test/p.png?w=1");
    EXPECT_EQ(page->shareTitle, "标题");
    EXPECT_EQ(page->shareContent, "内容");
    auto panel = IMShareKitView::shareView();
    EXPECT_EQ(panel->dicActivity["url"], "https://jobs.tessel.test/s?a=1&b=2");
    EXPECT_EQ(panel->dicActivity["title"], "标题");
    EXPECT_EQ(usageEvents("tjob_w_fx_fenx_click").size(), before + 1);
    // A new command starts from empty fields.
    page->webView->followLink("tesseljob:show{:}shareTitle=新");
    // The second command names no address, so it must be empty; a value left from the first would
    // pair the old link with the new title.
    EXPECT_EQ(page->shareUrl, "");
    EXPECT_EQ(page->shareTitle, "新");
}

TEST_F(OperationPageTest, CommandsFromForeignDocumentsAreRefusedAndNotLoaded) {
    auto page = open();
    // The returned number identifies the frame. Passing it to followLink makes the link come from
    // that foreign document and not from the page itself.
    const int frame = page->webView->addFrame("https://ads.elsewhere.test/banner");
    EXPECT_FALSE(page->webView->followLink(
        "tesseljob:show{:}shareUrl=u{;}shareTitle=t{;}shareImaggUrl=i{;}shareContent=c", ui::WebNavigationType::LinkClicked,
        frame));
    EXPECT_FALSE(page->webView->followLink("tjob:company", ui::WebNavigationType::LinkClicked, frame));
    EXPECT_FALSE(IMShareKitView::shareView()->superview());
    EXPECT_TRUE(jumps.empty());
    // The refusal comes before the fields are read: the title stays empty although the command was
    // complete.
    EXPECT_EQ(page->shareTitle, "");
    EXPECT_EQ(page->webView->loads().size(), 1u);
}

// backAction is called directly, and a full second passes so that the pop can end before the stack
// is counted; one controller left is the root.
TEST_F(OperationPageTest, BackRecordsItsEventAndLeaves) {
    auto page = open();
    const size_t before = usageEvents("tjob_w_fx_fanh_click").size();
    page->backAction();
    ui::drive::advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(usageEvents("tjob_w_fx_fanh_click").size(), before + 1);
}

// The recruiting message settings: the grab-talent row after the preferred-visitor row.
class GrabSoundSettingTest : public CompanyTest {
protected:
    std::shared_ptr<JobMsgSettingViewController> open() {
        auto screen = std::make_shared<JobMsgSettingViewController>();
        nav->pushViewController(screen, false);
        ui::drive::advance(0.5);
        return screen;
    }
    // An absent value means that the switch was never touched, which is kept apart from a stored
    // "0".
    static std::optional<std::string> stored() {
        return IMPrivateDatabaseManageObject::create()->keyValueProxy->stringForKey(
            std::string(JobMsgSettingViewController::kGrabDisableSoundKey));
    }
    // Finds the switch by its tag inside the cell. Gives null for a missing row or when the tagged
    // view is no switch, so check the result before tapping.
    static ui::Switch* rowSwitch(JobMsgSettingViewController& screen, int section, int row) {
        auto* cell = screen.tableView->cellForRowAtIndexPath({section, row});
        return cell ? dynamic_cast<ui::Switch*>(cell->contentView().viewWithTag(IMMessageSelectViewController::kSwitchTag))
                    : nullptr;
    }
};

// The database holds a disable flag, the reverse of what the switch shows: off is stored as "1",
// on as "0".
TEST_F(GrabSoundSettingTest, RowSitsAfterThePreferredVisitorsAndStoresTheOpposite) {
    auto screen = open();
    ASSERT_EQ(screen->tableView->numberOfRowsInSection(2), 2);
    EXPECT_EQ(screen->tableView->cellForRowAtIndexPath({2, 0})->textLabel().text(), "优选访客消息提醒");
    EXPECT_EQ(screen->tableView->cellForRowAtIndexPath({2, 1})->textLabel().text(), "抢人才消息提醒");
    // The new last row has no subtitle: the section has no footer text.
    EXPECT_EQ(screen->footerTextForSection(2), "");
    auto* toggle = rowSwitch(*screen, 2, 1);
    ASSERT_TRUE(toggle);
    // With nothing stored the switch is on, and merely opening the screen writes no value.
    EXPECT_TRUE(toggle->isOn());
    EXPECT_FALSE(stored());
    ui::Renderer::saveScreenshotIfRequested(*window, "company_message_settings");

    ASSERT_TRUE(ui::drive::tap(*toggle));
    EXPECT_EQ(stored(), "1");
    EXPECT_TRUE(screen->checkGrabDisableSoundFlag());
    // Switching on again writes "0" and does not remove the key.
    ASSERT_TRUE(ui::drive::tap(*toggle));
    EXPECT_EQ(stored(), "0");

    // The third tap leaves "1" behind. The screen opened next is a new object, so its switch can
    // be off only by reading the stored value.
    ASSERT_TRUE(ui::drive::tap(*toggle));
    nav->popViewController(false);
    ui::drive::advance(0.5);
    auto again = open();
    EXPECT_FALSE(rowSwitch(*again, 2, 1)->isOn());
}
