/*
 * Opens the résumé package purchase page against a local HTTP service and checks which addresses
 * load, where the ticket is sent and how the page's command links act. SetUp installs the package
 * service on the fixture's HTTP peer; open pushes a page onto the navigation stack, and
 * openSitePage also finishes its load so that links can be followed. A command link ends in a
 * payment, a hint followed by closing, closing at once, or nothing. Tests read the outcome from
 * the navigation stack, the hint text, the recorded payments and the usage events.
 */
#include "tests/resumes/DetailFixture.h"

#include "peers/http/resumes/ResumePackageService.h"
#include "resumes/JobResumeDetailViewController.h"
#include "resumes/download/JobResumeDownloadModel.h"
#include "resumes/purchase/JobBuyWebViewController.h"
#include "render/Renderer.h"
#include "ui/Screen.h"
#include "ui/URLCache.h"
#include "widgets/neighbours/IMPayModel.h"
#include "widgets/neighbours/IMReCharge.h"
#include "widgets/web/IMWebView.h"
#include "tests/support/RechargeRecord.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The page as the resume site serves it, asked for over a plain socket (with or without the ticket).
std::string purchaseFetchPage(int port, const std::string& cookie) {
    // Speaks HTTP over a raw loopback socket, so the web view under test plays no part in fetching
    // the links. A failed connection returns an empty string, which then shows up in the callers'
    // link-count assertions.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Socket addresses hold the port and the address in network byte order, hence htons here and
    // htonl below.
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return "";
    }
    // "Connection: close" matters: the loop below reads until the peer ends the stream, and a
    // connection kept alive would leave it waiting.
    std::string request = std::string("GET ") + peer::ResumePackageService::kPagePath +
                          "?newapp=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!cookie.empty()) request += "Cookie: " + cookie + "\r\n";
    request += "\r\n";
    (void)!write(fd, request.data(), request.size());
    std::string reply;
    char buffer[4096];
    // A return of 0 is the end of the stream and a negative one an error; both stop the loop. The
    // reply keeps its status line and headers in front of the HTML.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) reply.append(buffer, size_t(n));
    close(fd);
    return reply;
}

}  // namespace

class PurchasePageTest : public DetailTest {
protected:
    // The base set-up runs first because http comes from the base class. The URL cache and the
    // payment record outlive a single test, so both are emptied here to keep earlier entries out
    // of the exact comparisons.
    void SetUp() override {
        DetailTest::SetUp();
        site = http.baseUrl();
        packages = std::make_unique<peer::ResumePackageService>(site);
        packages->install(http);
        ui::URLCache::shared().clear();
        recharge_record::payments().clear();
    }

    // Returns null when the address makes no page, and then pushes nothing. The purchase data is
    // set before the push so that the page has it by the time it is shown.
    std::shared_ptr<JobBuyWebViewController> open(const std::string& address,
                                                  std::shared_ptr<JobBuyModel> buyData = nullptr) {
        auto page = JobBuyWebViewController::initWithUrl(address);
        if (!page) return nullptr;
        page->buyData = std::move(buyData);
        nav->pushViewController(page, false);
        settle();
        return page;
    }
    // The load is finished by hand, as the web view is driven by the test. The page is used
    // unchecked because this address is known to make one.
    std::shared_ptr<JobBuyWebViewController> openSitePage(std::shared_ptr<JobBuyModel> buyData = nullptr) {
        auto page = open(site + peer::ResumePackageService::kPagePath, std::move(buyData));
        page->webView->finishLoad();
        return page;
    }
    bool onScreen(const std::shared_ptr<JobBuyWebViewController>& page) const {
        return nav->viewControllers().back() == page;
    }
    // Hints hide after 2 s and then run their block.
    void hintsGo() {
        ui::drive::advance(2.5);
        settle();
    }
    // The site page's links for the ticket (none: the page without a ticket), made absolute.
    std::vector<std::string> siteLinks(bool withTicket) {
        // Needs a ticket to be set when withTicket is true, since userPPU is dereferenced. Links
        // keep the order in which the page lists them, and the tests pick them by index.
        std::string html = purchaseFetchPage(http.port(), withTicket ? *IMMemMgr::sharedInstance().userPPU : "");
        std::vector<std::string> links;
        for (const auto& link : peer::ResumePackageService::links(html)) links.push_back(site + link);
        return links;
    }
    // The value comes back as text in the "isfist" field of the click event: 1 is recorded as "1"
    // and 0 as "0".
    static std::shared_ptr<JobBuyModel> firstBuy(int64_t value) {
        auto data = std::make_shared<JobBuyModel>();
        data->firstbuy = value;
        return data;
    }

    // Scheme, host and port without a closing slash, so paths are appended starting with "/".
    std::string site;
    // Held by the fixture so that the service outlives SetUp, where it is installed on the peer.
    std::unique_ptr<peer::ResumePackageService> packages;
};

TEST_F(PurchasePageTest, OnlyAUsableAddressMakesAPage) {
    // The address arrives as a loosely typed value, so the list covers no value, a number, an
    // object, an empty string and several spellings of null.
    for (const fd::Value& bad : {fd::Value(), fd::Value(5), fd::Value(""), fd::Value("NULL"), fd::Value("Null"),
                                 fd::Value("(null)"), fd::Value::object()})
        EXPECT_FALSE(JobBuyWebViewController::initWithUrl(bad)) << bad.dump();
    auto page = JobBuyWebViewController::initWithUrl("http://pay.example.com/buy");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->buyUrl, "http://pay.example.com/buy");

    // The detail screen pushes nothing for an address that makes no page.
    auto detail = JobResumeDetailViewController::initViewControllerWithType(resumeFromJson(R"({"resumeid":880024})"), 2);
    nav->pushViewController(detail, false);
    settle();
    // The detail screen must still be on top after an address without a value.
    detail->showBuyPageAlertViewWithBuyUrl(JobBuyResumeMdObj(), fd::Value());
    settle();
    EXPECT_EQ(nav->viewControllers().back(), detail);
}

// The ticket goes only to the resume site's scheme, host and port; only http and https load;
// "?newapp=1" is appended whatever the address holds; the cached answer is dropped first.
TEST_F(PurchasePageTest, OpensWithTheTicketOnlyOnTheResumeSite) {
    const std::string port = std::to_string(http.port());
    const std::string ticket = *IMMemMgr::sharedInstance().userPPU;
    struct Case {
        std::string address;
        bool loads, ticket;
    } cases[] = {
        {site + "/tessel/showresumepackage", true, true},
        {"HTTP://127.0.0.1:" + port + "/tessel/showresumepackage?level=2", true, true},
        {"http://pay.example.com/buy?level=2", true, false},
        {"http://127.0.0.1:" + std::to_string(http.port() + 1) + "/tessel/showresumepackage", true, false},
        {"https://127.0.0.1:" + port + "/tessel/showresumepackage", true, false},
        {"http://127.0.0.1.evil.example:" + port + "/tessel/showresumepackage", true, false},
        {"javascript:alert(document.cookie)", false, false},
        {"file:///etc/passwd", false, false},
        {"tjob:resume", false, false},
    };
    for (const auto& c : cases) {
        // Clearing also empties the list of removals, so the check below sees this page's entry
        // alone.
        ui::URLCache::shared().clear();
        auto page = open(c.address);
        ASSERT_TRUE(page) << c.address;
        EXPECT_EQ(page->title(), "购买简历套餐");
        const ui::Rect screen = ui::Screen::main().bounds();
        EXPECT_EQ(page->webView->frame(), ui::Rect(0, 0, screen.width(), screen.height() - 64));
        // An address that already has a query gets a second question mark: "buy?level=2" becomes
        // "buy?level=2?newapp=1".
        const std::string expected = c.address + "?newapp=1";
        EXPECT_EQ(ui::URLCache::shared().removals(), std::vector<std::string>{expected});
        // A refused scheme still opens the page, but it shows the failure alert, and tapping the
        // button closes it. The rest of the pass is skipped because there is no load whose headers
        // could be read.
        if (!c.loads) {
            EXPECT_TRUE(page->webView->loads().empty()) << c.address;
            EXPECT_TRUE(ui::drive::tapAlertButton(JobBuyWebViewController::kFailureButton)) << c.address;
            settle();
            EXPECT_FALSE(onScreen(page)) << c.address;
            continue;
        }
        ASSERT_EQ(page->webView->loads(), std::vector<std::string>{expected});
        const auto& headers = page->webView->loadHeaders()[0];
        EXPECT_EQ(headers.count("Cookie") ? headers.at("Cookie") : "<none>", c.ticket ? ticket : "<none>") << c.address;
        // Leaves the stack as it was before this case.
        nav->popViewController(false);
        settle();
    }
}

// The page's agent is the engine's with " tessel " and the app's version, registered once.
TEST_F(PurchasePageTest, PagesGoWithTheAppsAgent) {
    const std::string agent = std::string(ui::WebView::kEngineUserAgent) + " tessel 1.0";
    // Two pages are opened because a second registration could append the suffix to an agent that
    // already has it.
    auto first = open(site + "/a");
    auto second = open(site + "/b");
    EXPECT_EQ(fd::UserDefaults::standard().stringForKey("UserAgent"), agent);
    EXPECT_EQ(first->webView->loadAgents(), std::vector<std::string>{agent});
    EXPECT_EQ(second->webView->loadAgents(), std::vector<std::string>{agent});
}

// The links the resume site's page carries: paying for a package through the payment module,
// the completed purchase, closing; without a ticket the page reports the failed check.
TEST_F(PurchasePageTest, TheSitesLinksPayCompleteAndClose) {
    auto links = siteLinks(true);
    ASSERT_EQ(links.size(), 4u);  // two packages, the completion, close

    auto page = openSitePage(firstBuy(1));
    ui::Renderer::saveScreenshotIfRequested(*window, "resume-purchase-page");
    EXPECT_EQ(events("tjob_gmjltc_goumjltcy_show").size(), 1u);
    // A false result means the web view does not navigate: the page has taken the link as a
    // command.
    EXPECT_FALSE(page->webView->followLink(links[0]));
    ASSERT_EQ(recharge_record::payments().size(), 1u);
    const auto& payment = recharge_record::payments()[0];
    EXPECT_EQ(payment.productName, "简历套餐10份");
    EXPECT_EQ(payment.desc, "10份简历下载数");
    EXPECT_EQ(payment.backUrl, site + "/tessel/resumepackage/notify?orderid=800001");  // "=" kept
    ASSERT_TRUE(payment.order);
    EXPECT_EQ(payment.order->orderid, "800001");
    EXPECT_EQ(payment.order->ordermoney, "30");
    EXPECT_EQ(payment.order->merid, "1001");
    EXPECT_EQ(payment.order->validpaytime, "1800");
    // The signed text joins the user id, order id and amount with bars: 700, 800001 and 30, the
    // last two matching the order fields above.
    EXPECT_EQ(payment.order->sign, peer::md5Hex("700|800001|30"));
    auto clicks = events("tjob_gmjltc_lijgm_click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].value("isfist", ""), "1");
    ASSERT_TRUE(page->recharge);
    // Reports the payment as successful. The page stays while the hint is visible and closes once
    // it has gone.
    page->recharge->closeRechargeScreen(true);
    settle();
    EXPECT_EQ(hint(), "购买简历套餐成功");
    EXPECT_TRUE(onScreen(page));
    hintsGo();
    EXPECT_FALSE(onScreen(page));

    // Opened without purchase data, so the "1" recorded for the completed purchase cannot come
    // from buyData.
    page = openSitePage();
    EXPECT_FALSE(page->webView->followLink(links[2]));
    settle();
    EXPECT_EQ(hint(), "购买简历套餐成功");
    auto done = events("tjob_gmjltc_jianlbgmcgts_show");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].value("isfist", ""), "1");
    hintsGo();
    EXPECT_FALSE(onScreen(page));

    page = openSitePage();
    EXPECT_FALSE(page->webView->followLink(links[3]));
    settle();
    EXPECT_FALSE(onScreen(page));

    // The page served without a ticket holds a single link, the failed-check report. It is
    // followed here from an ordinary site page.
    auto guestLinks = siteLinks(false);
    ASSERT_EQ(guestLinks.size(), 1u);
    page = openSitePage();
    EXPECT_FALSE(page->webView->followLink(guestLinks[0]));
    settle();
    EXPECT_EQ(hint(), "数据验证失败，请稍后重试");
    hintsGo();
    EXPECT_FALSE(onScreen(page));
}

// Command links as the page may write them, taken from the resume site's own document.
TEST_F(PurchasePageTest, CommandLinks) {
    // Stays and Closes show no hint. Bought and NotBought show one first, and the page closes when
    // it hides.
    enum Outcome { Stays, Closes, Bought, NotBought };
    // What the rows establish: the text before the command does not matter, percent escapes are
    // decoded (%2F and %3A), and the command prefix is case-sensitive. Parameters follow "{;}" and
    // are split at ";" in any order. A successflag of 1 means bought, while 0 or a flag without a
    // value means not bought. An extra part after close, an unknown command, or buy and
    // buycomplete without parameters do nothing.
    struct Case {
        std::string link;
        Outcome outcome;
        bool loads;
    } cases[] = {
        {"http://elsewhere.example/any/where/Qvtessel:close", Closes, false},
        {"Qvtessel:close", Closes, false},
        {site + "/tessel%2FQvtessel%3Aclose", Closes, false},
        {site + "/tessel/Qvtessel:close:more", Stays, false},
        {site + "/tessel/Qvtessel:buycomplete{;}successflag=1;isfirst=1", Bought, false},
        {site + "/tessel/Qvtessel:buycomplete{;}isfirst=1;successflag", NotBought, false},
        {site + "/tessel/Qvtessel:buycomplete{;}successflag=0", NotBought, false},
        {site + "/tessel/Qvtessel:buycomplete", Stays, false},
        {site + "/tessel/Qvtessel:buy", Stays, false},
        {site + "/tessel/Qvtessel:refund{;}a=1", Stays, false},
        {site + "/tessel/QVTESSEL:close", Stays, true},
        {"https://pay.example.com/next", Stays, true},
        {"tel:10086", Stays, false},
        {"javascript:alert(1)", Stays, false},
    };
    for (const auto& c : cases) {
        // Drops the previous case's hint, which would otherwise be read as this case's.
        IMUIUtility::resetForTesting();
        auto page = openSitePage();
        // Events pile up over the cases, so the failure event is checked as one more than this
        // count.
        const size_t failures = events("tjob_gmjltc_jianlbgmsbts_show").size();
        EXPECT_EQ(page->webView->followLink(c.link), c.loads) << c.link;
        settle();
        // Bought and NotBought pages are still on screen at this point because their hint has not
        // hidden yet.
        EXPECT_EQ(onScreen(page), c.outcome != Closes) << c.link;
        EXPECT_EQ(hint(), c.outcome == Bought      ? "购买简历套餐成功"
                          : c.outcome == NotBought ? "购买简历套餐失败"
                                                   : "")
            << c.link;
        if (c.outcome == NotBought) {
            auto recorded = events("tjob_gmjltc_jianlbgmsbts_show");
            ASSERT_EQ(recorded.size(), failures + 1) << c.link;
            EXPECT_FALSE(recorded.back().contains("isfist"));  // no purchase data
        }
        if (c.outcome == Bought || c.outcome == NotBought) {
            hintsGo();
            EXPECT_FALSE(onScreen(page)) << c.link;
        }
        // A page that stayed is removed by hand, so the next case starts from the same stack.
        if (onScreen(page)) nav->popViewController(false);
        settle();
    }
}

// Commands are taken only from the resume site's documents; links of other documents never load.
TEST_F(PurchasePageTest, CommandsOfOtherDocumentsAreRefused) {
    const std::string close = site + "/tessel/Qvtessel:close";
    auto page = openSitePage();
    // A command is judged by the document of the frame it comes from. Both frames follow the same
    // link and both get false, so only the page's presence tells the refused command from the
    // accepted one.
    const int ad = page->webView->addFrame("http://ads.example/banner.html");
    EXPECT_FALSE(page->webView->followLink(close, ui::WebNavigationType::LinkClicked, ad));
    settle();
    EXPECT_TRUE(onScreen(page));
    const int own = page->webView->addFrame(site + "/tessel/frame.html");
    EXPECT_FALSE(page->webView->followLink(close, ui::WebNavigationType::LinkClicked, own));
    settle();
    EXPECT_FALSE(onScreen(page));

    page = openSitePage();
    // The main document is now another site's. The close link still names the resume site, but the
    // document that holds it decides, so neither it nor the buy link has an effect.
    EXPECT_TRUE(page->webView->followLink("http://evil.example/page.html"));
    EXPECT_FALSE(page->webView->followLink(close));
    EXPECT_FALSE(page->webView->followLink(site + "/tessel/Qvtessel:buy{;}productname=x;orderid=1"));
    settle();
    EXPECT_TRUE(onScreen(page));
    EXPECT_TRUE(recharge_record::payments().empty());
}

TEST_F(PurchasePageTest, ALoadOrPaymentFailureClosesThePage) {
    // Uses open and not openSitePage, so the load has not been finished when it is made to fail.
    auto page = open(site + "/tessel/showresumepackage");
    page->webView->failLoad(-1009, "offline");
    settle();
    ASSERT_TRUE(ui::drive::tapAlertButton(JobBuyWebViewController::kFailureButton));
    settle();
    EXPECT_FALSE(onScreen(page));

    // Counts the click events recorded with "isfist" 0. The test compares before and after, so
    // earlier events do not matter.
    auto firstBuyZero = [this] {
        auto clicks = events("tjob_gmjltc_lijgm_click");
        return std::count_if(clicks.begin(), clicks.end(), [](const fd::Value& e) { return e.value("isfist", "") == "0"; });
    };
    const auto before = firstBuyZero();
    page = openSitePage(firstBuy(0));
    // Carries no order fields, yet the payment screen is still created. Closing it with false then
    // reports a failed payment.
    EXPECT_FALSE(page->webView->followLink(site + "/tessel/Qvtessel:buy{;}productname=p;productdesc=d;notifyurl=n"));
    settle();
    ASSERT_TRUE(page->recharge);
    page->recharge->closeRechargeScreen(false);
    settle();
    EXPECT_EQ(hint(), "购买简历套餐失败");
    hintsGo();
    EXPECT_FALSE(onScreen(page));
    EXPECT_EQ(firstBuyZero(), before + 1);
}
