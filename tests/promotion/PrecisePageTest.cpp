/*
 * Tests a web page pushed over a base screen whose links can carry commands to the app. A test
 * opens the page, plays the web view's part with finishLoad, failLoad and followLink, and then
 * checks the loads, the navigation stack, the opener's refresh count and the recorded recharge
 * orders. followLink returns whether the link was allowed to load, so a command gives false
 * whether it ran or was ignored, and only the side effects tell the two apart. The payment
 * service, the order record and the user data are shared between tests, so they are put into a
 * known state around each one.
 */
#include "tests/promotion/PromotionFixture.h"

#include "foundation/Bundle.h"
#include "payment/orders/PayQvRechargeOrder.h"
#include "payment/service/PayQv.h"
#include "promotion/precise/JobPositionAccurateViewController.h"
#include "render/Renderer.h"
#include "ui/Driver.h"
#include "widgets/neighbours/IMReCharge.h"
#include "widgets/web/IMWebView.h"
#include "tests/support/RechargeRecord.h"

// What the page told its opener.
struct PreciseOpener : JobAccurateDelegate {
    // A counter and not a flag, because one page can notify its opener several times before it is
    // gone.
    int refreshes = 0;
    void upTableData() override { ++refreshes; }
};

// The precise-promotion page pushed over a base screen; the local peer's address is in the
// ticket scope, "ads.example.com" is not.
class PrecisePageTest : public PromotionTest {
protected:
    void SetUp() override {
        // The base set-up runs first, since the address of the peer is read from http below.
        PromotionTest::SetUp();
        payqv::PayQv::payQvDefaultService().reset();
        recharge_record::orders().clear();
        IMMemMgr::sharedInstance().bCloseQvPay = false;
        local = http.baseUrl();
    }
    void TearDown() override {
        payqv::PayQv::payQvDefaultService().reset();
        recharge_record::orders().clear();
        PromotionTest::TearDown();
    }

    // The address and the opener are set before the push because the page starts loading when it
    // is shown. settle() then finishes the animated push.
    std::shared_ptr<JobPositionAccurateViewController> open(const std::string& infoUrl) {
        showPushed();
        auto page = std::make_shared<JobPositionAccurateViewController>();
        page->infoUrl = infoUrl;
        page->delegate = opener;
        rootNav->pushViewController(page, true);
        settle();
        return page;
    }
    bool onTop(const std::shared_ptr<JobPositionAccurateViewController>& page) const {
        return rootNav->viewControllers().back() == page;
    }

    std::string local;
    std::shared_ptr<PreciseOpener> opener = std::make_shared<PreciseOpener>();
};

// The first load carries the ticket only to a ticket host; only web addresses load; the
// loading view stays up while the page loads, and a failure says so.
TEST_F(PrecisePageTest, FirstLoadAndTheTicket) {
    const std::string ticket = *IMMemMgr::sharedInstance().userPPU;
    // A cookie is expected only for the local peer. The other web address loads without one, also
    // when its scheme and host are written in mixed case.
    struct Case {
        std::string url;
        bool loads;
        bool cookie;
    } cases[] = {
        {local + "/precise/123?from=app", true, true},
        {"https://ads.example.com/precise/123", true, false},
        {"HTTP://Ads.Example.com/p", true, false},
        {"", false, false},
        {"javascript:alert(1)", false, false},
        {"file:///etc/passwd", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto page = open(c.url);
        EXPECT_EQ(page->title(), fd::Bundle::main().localizedString("job_position_accurate_title"));
        const ui::Rect bounds = window->bounds();
        EXPECT_EQ(page->webView()->frame(), ui::Rect(0, 0, bounds.width(), bounds.height() - 64));
        // A refused address leaves no load and no loading view. Skipping the rest also avoids
        // indexing the empty list of headers.
        if (!c.loads) {
            EXPECT_TRUE(page->webView()->loads().empty());
            EXPECT_FALSE(IMUIUtility::loadingView());
            continue;
        }
        // The address is passed on exactly as written, so the mixed-case one is not normalised.
        ASSERT_EQ(page->webView()->loads(), std::vector<std::string>{c.url});
        const auto& headers = page->webView()->loadHeaders()[0];
        EXPECT_EQ(headers.count("Cookie") ? headers.at("Cookie") : "<none>", c.cookie ? ticket : "<none>");
        EXPECT_TRUE(IMUIUtility::loadingView());
        page->webView()->finishLoad();
        EXPECT_FALSE(IMUIUtility::loadingView());
    }

    auto page = open(local + "/precise/7");
    page->webView()->failLoad(-1001, "timed out");
    EXPECT_FALSE(IMUIUtility::loadingView());
    EXPECT_TRUE(ui::drive::findByText(*window, JobPositionAccurateViewController::kFailureText));
}

// Command links of the page's own documents: completion and close refresh the opener and pop
// the page 0.1 s later; other links load.
TEST_F(PrecisePageTest, CommandLinksRefreshAndClose) {
    // The scheme is matched without regard to case, and text after the command, such as "?x=1",
    // does not stop it. The same words inside the query or path of a web link are no command, and
    // an unknown command is treated like an ordinary link.
    struct Case {
        std::string link;
        bool closes;
    } cases[] = {
        {"Qvtessel:close", true},
        {"qvtessel:close", true},
        {"QVTESSEL:completeSet", true},
        {"Qvtessel:completeModify?x=1", true},
        {local + "/page?next=Qvtessel:close", false},
        {local + "/Qvtessel:close", false},
        {"Qvtessel:other", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        opener->refreshes = 0;
        auto page = open(local + "/precise/123");
        page->webView()->finishLoad();
        const bool loaded = page->webView()->followLink(c.link);
        if (!c.closes) {
            EXPECT_TRUE(loaded);
            EXPECT_EQ(opener->refreshes, 0);
            settle();
            EXPECT_TRUE(onTop(page));
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_EQ(opener->refreshes, 1);
        // The opener is told at once, but the page must still be there at 0.09 s, just before the
        // pop at 0.1 s.
        ui::drive::advance(0.09);
        EXPECT_TRUE(onTop(page));
        settle();
        EXPECT_FALSE(onTop(page));
        EXPECT_EQ(page->webView()->loads().size(), 1u);
    }

    // Links while the page goes: the opener hears each, only the page is popped.
    opener->refreshes = 0;
    auto page = open(local + "/precise/123");
    page->webView()->finishLoad();
    // The stack size without the page: a second pop would leave fewer controllers than this.
    const size_t below = rootNav->viewControllers().size() - 1;
    EXPECT_FALSE(page->webView()->followLink("Qvtessel:completeSet"));
    ui::drive::advance(0.05);
    EXPECT_FALSE(page->webView()->followLink("Qvtessel:close"));
    // The links fall at 0, 0.05 and 0.15 s. The pop of the first is due at 0.1 s, so the last one
    // arrives while the page is already leaving, and its refresh still counts towards the three.
    ui::drive::advance(0.1);
    EXPECT_FALSE(page->webView()->followLink("Qvtessel:close"));
    settle();
    EXPECT_EQ(opener->refreshes, 3);
    EXPECT_EQ(rootNav->viewControllers().size(), below);
}

// A command counts only from the main frame's document of infoUrl's host or a ticket host;
// from anywhere else it neither runs nor loads.
TEST_F(PrecisePageTest, CommandsFromElsewhereDoNothing) {
    struct Case {
        std::string infoUrl;
        std::string document;  // shown in the main frame before the link, "" for the first page
        int frame;             // the link's frame: 0 the main frame, 1 a frame of the document
        bool runs;
    } cases[] = {
        {"http://ads.example.com/precise", "", 0, true},
        {"http://ads.example.com/precise", local + "/help", 0, true},
        {"http://ads.example.com/precise", "https://ADS.example.com/next", 0, true},
        {"http://ads.example.com/precise", "http://other.example.com/page", 0, false},
        {"http://ads.example.com/precise", "", 1, false},
        {local + "/precise", "", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.infoUrl + " " + c.document + " " + std::to_string(c.frame));
        opener->refreshes = 0;
        auto page = open(c.infoUrl);
        auto& web = *page->webView();
        web.finishLoad();
        if (!c.document.empty()) {
            ASSERT_TRUE(web.followLink(c.document));
            web.finishLoad();
        }
        // The frame's address lies under infoUrl, which rules out its host as the reason for the
        // refusal.
        const int frame = c.frame ? web.addFrame(c.infoUrl + "/frame") : 0;
        EXPECT_FALSE(web.followLink("Qvtessel:buy?money=12.5;t=1", ui::WebNavigationType::LinkClicked, frame));
        EXPECT_EQ(recharge_record::orders().size(), c.runs ? 1u : 0u);
        settle();
        // A recharge screen exists only where the command ran. It is closed as abandoned before
        // the close command is tried, so the checks on the stack concern the page itself.
        if (page->imReCharge()) {
            page->imReCharge()->closeRechargeScreen(std::nullopt);
            settle();
        }
        EXPECT_FALSE(web.followLink("Qvtessel:close", ui::WebNavigationType::LinkClicked, frame));
        EXPECT_EQ(opener->refreshes, c.runs ? 1 : 0);
        // Neither command may navigate, so the main frame still shows the document it had before.
        EXPECT_EQ(web.currentURL(), c.document.empty() ? c.infoUrl : c.document);
        settle();
        EXPECT_EQ(onTop(page), !c.runs);
        recharge_record::orders().clear();
    }
}

// Buy links recharge the promotion balance (type 12, amount preset, editable); a paid recharge
// loads the page again without a ticket, a failed or abandoned one changes nothing.
TEST_F(PrecisePageTest, BuyLinksRechargeAndAPaidOneReloads) {
    // The amount is the text between "money=" and the next semicolon. Without the semicolon, as in
    // "money=30", it is 0, and so it is for text that is not a number. In "a=1?money=7.5;" it is
    // found although another parameter comes first.
    struct Case {
        const char* link;
        float money;
        const char* moneyText;
    } cases[] = {
        {"Qvtessel:buy?money=12.5;t=1", 12.5f, "12.5"},
        {"Qvtessel:buy?money=30", 0, "0"},
        {"Qvtessel:buy", 0, "0"},
        {"Qvtessel:buy?a=1?money=7.5;", 7.5f, "7.5"},
        {"QVTESSEL:buy?money=abc;", 0, "0"},
        {"QVTESSEL:buy?money=5;", 5, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        recharge_record::orders().clear();
        auto page = open(local + "/precise/123");
        page->webView()->finishLoad();
        EXPECT_FALSE(page->webView()->followLink(c.link));
        ASSERT_EQ(recharge_record::orders().size(), 1u);
        const auto& order = recharge_record::orders()[0];
        EXPECT_EQ(order.productName, "Qv推广余额充值");
        EXPECT_EQ(order.desc, "Qv推广余额充值");
        EXPECT_EQ(order.rechargeType, 12);
        EXPECT_FLOAT_EQ(order.money, c.money);
        ASSERT_TRUE(order.order);
        // The order also holds the amount as text, written without trailing zeros: "5" and not
        // "5.0".
        EXPECT_EQ(order.order->orderMoney, std::optional<std::string>(c.moneyText));
        EXPECT_TRUE(order.order->isMoneyEditable);
        EXPECT_EQ(opener->refreshes, 0);
        settle();
        EXPECT_TRUE(onTop(page));
        page->imReCharge()->closeRechargeScreen(std::nullopt);
        settle();
    }

    auto page = open(local + "/precise/123");
    auto& web = *page->webView();
    web.finishLoad();
    // false stands for a failed payment and an empty optional for an abandoned one. Neither may
    // add to the single first load.
    for (const std::optional<bool> paid : {std::optional<bool>(false), std::optional<bool>()}) {
        EXPECT_FALSE(web.followLink("Qvtessel:buy?money=12.5;t=1"));
        settle();
        page->imReCharge()->closeRechargeScreen(paid);
        settle();
        EXPECT_EQ(web.loads().size(), 1u);
    }
    EXPECT_FALSE(web.followLink("Qvtessel:buy?money=12.5;t=1"));
    settle();
    page->imReCharge()->closeRechargeScreen(true);
    settle();
    ASSERT_EQ(web.loads().size(), 2u);
    EXPECT_EQ(web.loads()[1], local + "/precise/123");
    // The first load of this address carried the ticket as a cookie; the reload after payment
    // sends no extra headers at all.
    EXPECT_TRUE(web.loadHeaders()[1].empty());
    web.finishLoad();
    settle();
    EXPECT_TRUE(onTop(page));
    // Paying leaves the page open and does not count as a change for the opener, unlike the
    // completion and close commands.
    EXPECT_EQ(opener->refreshes, 0);
    ui::Renderer::saveScreenshotIfRequested(*window, "promotion-precise-page");
}
