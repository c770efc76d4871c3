/*
 * Drives the funds page by way of its web view and checks what it requests, which links it takes
 * as recharge orders and how it goes back. Setup points the shared pay centre host at a local
 * address, empties the shared order record and puts a base screen on a navigation stack; teardown
 * puts the old host back. Tests open the page on that stack, tell the web view that loading has
 * finished where links matter, then follow links as a user would. Results are read from the web
 * view's list of loads and from the recorded orders, so no real page or payment is needed.
 */
#include "net/ServiceHosts.h"
#include "render/Renderer.h"
#include "settings/capital/IMCapitalSelectDelegate.h"
#include "settings/capital/IMCapitalViewController.h"
#include "ui/NavigationController.h"
#include "widgets/neighbours/IMReCharge.h"
#include "widgets/web/IMWebView.h"

#include "tests/settings/SettingsFixture.h"
#include "tests/support/RechargeRecord.h"

// The funds page over a base screen; the pay centre's pages on a local address.
class CapitalPageTest : public SettingsTest {
protected:
    // The old host has to be read before it is replaced, since ServiceHosts is shared by the whole
    // process and teardown has nothing else to restore it from.
    void SetUp() override {
        SettingsTest::SetUp();
        previousHttp = ServiceHosts::shared().payCentreHttpHost();
        ServiceHosts::shared().setPayCentreHttpHost(kPages);
        recharge_record::orders().clear();
        nav = std::make_shared<ui::NavigationController>(std::make_shared<IMBaseViewController>());
        window->setRootViewController(nav);
        ui::drive::advance(0.5);
    }
    void TearDown() override {
        ServiceHosts::shared().setPayCentreHttpHost(previousHttp);
        recharge_record::orders().clear();
        nav.reset();
        SettingsTest::TearDown();
    }
    // Pushes without animation, then lets half a second pass so that the push settles before the
    // caller reads capitalWebView. Set userPPU and the host before calling it, because the first
    // load takes its address and cookie from them.
    std::shared_ptr<IMCapitalViewController> open() {
        auto page = std::make_shared<IMCapitalViewController>();
        nav->pushViewController(page, false);
        ui::drive::advance(0.5);
        return page;
    }

    static constexpr const char* kPages = "http://127.0.0.1:18086";
    // The inner quotes and the closing semicolon are part of the value; the tests expect the
    // Cookie header to repeat it character for character.
    static constexpr const char* kTicket = "PPU=\"UID=700&TK=t1\";";
    std::string previousHttp;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(CapitalPageTest, AccountPageWithTheTicketWhenThereIsOne) {
    // One round: the stored ticket, the host setting and the cookie expected with the first
    // request. A missing ticket and an empty one must both give no Cookie header at all, not an
    // empty header.
    struct Case {
        std::optional<std::string> ppu;
        std::string pages;
        std::optional<std::string> cookie;
    } cases[] = {{kTicket, kPages, kTicket},
                 {std::nullopt, kPages, std::nullopt},
                 {std::string(), kPages, std::nullopt},
                 // A pages setting without a scheme names no host in the ticket's scope.
                 {kTicket, "127.0.0.1:18086", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages);
        IMMemMgr::sharedInstance().userPPU = c.ppu;
        ServiceHosts::shared().setPayCentreHttpHost(c.pages);
        auto page = open();
        EXPECT_EQ(page->title(), "我的资金");
        ui::Rect b = window->bounds();
        EXPECT_EQ(page->capitalWebView->frame(), ui::Rect(0, 0, b.width(), b.height() - 64));
        EXPECT_TRUE(page->capitalWebView->scalesPageToFit);
        ASSERT_EQ(page->capitalWebView->loads().size(), 1u);
        EXPECT_EQ(page->capitalWebView->loads()[0], c.pages + "/wapaccount?payfrom=6&platfrom=app");
        const auto& headers = page->capitalWebView->loadHeaders()[0];
        // An absent header becomes nullopt here, which keeps "no cookie" apart from "empty cookie"
        // in the comparison.
        EXPECT_EQ(headers.count("Cookie") ? std::optional<std::string>(headers.at("Cookie")) : std::nullopt, c.cookie);
        // Popping leaves the base screen on top again, so the pages of earlier rounds don't pile
        // up under the next.
        nav->popViewController(false);
        ui::drive::advance(0.5);
    }
}

TEST_F(CapitalPageTest, RechargeLinksByTransType) {
    IMMemMgr::sharedInstance().userPPU = kTicket;
    auto page = open();
    page->capitalWebView->finishLoad();
    const std::string pages = kPages;
    // loads is what followLink returns: true when the web view goes to the address itself, false
    // when the page keeps the link. The type is 10 plus transType, so 0, 1 and 2 give 10, 11 and
    // 12. The value is percent-decoded (%32 is "2"), the last of two equal keys wins, and a
    // fragment is cut off first. A value of 3, a malformed pair or a missing key still stops the
    // load but places no order. Without a real query, or with the name found merely inside another
    // page's query, the link loads normally.
    struct Case {
        std::string url;
        bool loads;
        std::optional<int> type;
    } cases[] = {
        {pages + "/paycenter.capital?transType=0", false, 10},
        {pages + "/paycenter.capital?transType=1&x=2", false, 11},
        {pages + "/paycenter.capital?transType=%32", false, 12},
        {pages + "/paycenter.capital?transType=0&transType=2", false, 12},
        {pages + "/paycenter.capital?transType=1=1&x", false, std::nullopt},
        {pages + "/paycenter.capital?transType=3", false, std::nullopt},
        {pages + "/paycenter.capital?transType=1#top", false, 11},
        {pages + "/paycenter.capital#?transType=1", true, std::nullopt},
        {pages + "/paycenter.capital?x=1", false, std::nullopt},
        {pages + "/paycenter.capital", true, std::nullopt},
        {pages + "/account?next=paycenter.capital&transType=1", true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Emptied for every link, so that the count of one below belongs to this link alone.
        recharge_record::orders().clear();
        EXPECT_EQ(page->capitalWebView->followLink(c.url), c.loads);
        if (c.type) {
            ASSERT_EQ(recharge_record::orders().size(), 1u);
            EXPECT_EQ(recharge_record::orders()[0].rechargeType, *c.type);
            EXPECT_EQ(recharge_record::orders()[0].productName, "Tessel充值");
            EXPECT_EQ(recharge_record::orders()[0].desc, "我的资金Tessel充值");
            ASSERT_TRUE(page->imReCharge);
            // Closes the recharge without a result, neither paid nor failed, so the next link
            // doesn't meet one that is still open.
            page->imReCharge->closeRechargeScreen(std::nullopt);
            ui::drive::advance(0.5);
        } else {
            EXPECT_TRUE(recharge_record::orders().empty());
        }
        // A link that loaded has moved the web view on; going back gives the next link the account
        // page to start from.
        if (c.loads) {
            page->capitalWebView->goBack();
        }
    }
}

TEST_F(CapitalPageTest, ForeignDocumentsAndFramesLoadTheirLinks) {
    auto page = open();
    auto& web = *page->capitalWebView;
    web.finishLoad();
    // In the pay centre's own main page this link would place an order of type 11. The frame is
    // tried first, because the next step moves the main frame to another site.
    const std::string link = std::string(kPages) + "/paycenter.capital?transType=1";
    // A frame of the pay centre's page does not start a recharge.
    int frame = web.addFrame(std::string(kPages) + "/ad");
    EXPECT_TRUE(web.followLink(link, ui::WebNavigationType::LinkClicked, frame));
    // A page of another site in the main frame neither.
    EXPECT_TRUE(web.followLink("http://other.example/page"));
    EXPECT_TRUE(web.followLink(link));
    EXPECT_TRUE(recharge_record::orders().empty());
}

TEST_F(CapitalPageTest, APaidRechargeReloadsAndAFailedOneChangesNothing) {
    IMMemMgr::sharedInstance().userPPU = kTicket;
    auto page = open();
    auto& web = *page->capitalWebView;
    web.finishLoad();
    EXPECT_FALSE(web.followLink(std::string(kPages) + "/paycenter.capital?transType=2"));
    ui::drive::advance(0.5);
    page->imReCharge->closeRechargeScreen(false);
    ui::drive::advance(0.5);
    // The one load is the opening request, so a failed recharge has added none.
    EXPECT_EQ(web.loads().size(), 1u);

    EXPECT_FALSE(web.followLink(std::string(kPages) + "/paycenter.capital?transType=2"));
    ui::drive::advance(0.5);
    page->imReCharge->closeRechargeScreen(true);
    ui::drive::advance(0.5);
    ASSERT_EQ(web.loads().size(), 2u);
    // After payment the page requests the full account address again, with the ticket, where a
    // plain repeat could have lost the header.
    EXPECT_EQ(web.loads()[1], std::string(kPages) + "/wapaccount?payfrom=6&platfrom=app");
    EXPECT_EQ(web.loadHeaders()[1].at("Cookie"), kTicket);
    ui::Renderer::saveScreenshotIfRequested(*window, "payment-funds-page");
}

TEST_F(CapitalPageTest, BackGoesBackInThePageFirst) {
    auto page = open();
    auto& web = *page->capitalWebView;
    web.finishLoad();
    web.followLink(std::string(kPages) + "/detail");
    // The web view has a /detail entry to leave, so the first back action stays on this screen;
    // the second finds no earlier page and pops it.
    page->backAction();
    ui::drive::advance(0.5);
    EXPECT_EQ(nav->topViewController(), page.get());
    EXPECT_EQ(web.currentURL(), std::string(kPages) + "/wapaccount?payfrom=6&platfrom=app");
    page->backAction();
    ui::drive::advance(0.5);
    // The local shared pointer keeps the popped page alive, so comparing its address is still
    // valid.
    EXPECT_NE(nav->topViewController(), page.get());
}

TEST_F(CapitalPageTest, TheRowActionPushesTheFundsPage) {
    auto screen = nav->topViewController()->shared_from_this();
    // The delegate gets no option item here, so the push has to work from the controller alone.
    // The last check makes sure the opening screen isn't left with its bottom bar flag set.
    IMCapitalSelectDelegate().settingOptionItemSelectWithController(nullptr, screen);
    ui::drive::advance(0.5);
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    auto* page = dynamic_cast<IMCapitalViewController*>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_FALSE(screen->hidesBottomBarWhenPushed);
}
