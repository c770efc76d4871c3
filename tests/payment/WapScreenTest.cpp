/*
 * Drives the payment web screen inside a navigation controller against two local peers, one
 * speaking TLS as the pay centre and one serving plain HTTP addresses. The fixture points the
 * shared transport and the service addresses at them, open() pushes a screen, and the tests follow
 * links in its web view and check what was loaded, what the peers received and what the opener was
 * told. Some HTTPS pages need a touch first, a request through the transport that checks the
 * server's certificate, so those tests wait for it to end before they look at the loads.
 */
#include "net/HttpTransport.h"
#include "shell/state/ServiceAddresses.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"
#include "payment/net/PayQvCentre.h"
#include "payment/service/PayQv.h"
#include "payment/wap/WapPaymentViewController.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/server/TestCertificates.h"
#include "render/Renderer.h"
#include "ui/Driver.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

#include "foundation/Clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using payqv::PayQvCentre;
using payqv::WapPaymentViewController;

namespace {

using WapResult = std::map<std::string, std::string>;

// Keeps every result it is handed in order, so a test can tell one empty result from no call at
// all. With answers false it declines updates, and the screen must then leave without calling it.
class WapOpener : public payqv::WapPaymentViewControllerDelegate {
public:
    bool answers = true;
    std::vector<WapResult> results;
    bool respondsToWapPaymentUpdate() const override { return answers; }
    void wapPaymentUpdate(const WapResult& result) override { results.push_back(result); }
};

// The navigation controller starts with first as its root, so first on top again means the payment
// screen has left. The screen member is the one opened last; open() replaces it each time.
class WapScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = ui::drive::resetForTesting();
        payqv::PayQv::payQvDefaultService().reset();
        // The process id in the folder name keeps test runs going on at the same time from sharing
        // or deleting each other's certificates.
        folder = std::filesystem::temp_directory_path() / ("tessel-payment-wap-" + std::to_string(::getpid()));
        certs = peer::TestCertificates::create((folder / "tls").string());
        ASSERT_TRUE(certs);
        centre = std::make_unique<peer::HttpPeer>(certs->tlsOptions());
        // Both peers have to be listening before their base addresses are handed to
        // ServiceAddresses below, since start() is what yields the port.
        ASSERT_GT(centre->start(), 0);
        centre->on("GET", "/", peer::HttpReply::text("ok"));
        ASSERT_GT(pages.start(), 0);
        // The transport is one object shared by the whole process, so its CA file is noted before
        // it is replaced and TearDown puts it back for later tests.
        previousCa = HttpTransport::shared().caFile();
        HttpTransport::shared().setCAFile(certs->caFile);
        ServiceAddresses::shared().set(ServiceAddresses::kPayCentre, centre->baseUrl());
        ServiceAddresses::shared().set(ServiceAddresses::kPayCentreHttp, pages.baseUrl());
        opener = std::make_shared<WapOpener>();
        first = std::make_shared<ui::ViewController>();
        nav = std::make_shared<ui::NavigationController>(first);
        window->setRootViewController(nav);
        ui::drive::settle();
    }
    void TearDown() override {
        screen.reset();
        nav.reset();
        // Requests still running are given time to end while the peers are up and the test's CA
        // file is set; stopping the peers first would cut those requests off.
        fd::RunLoop::main().runUntil([] { return HttpTransport::shared().runningCount() == 0; }, 10);
        HttpTransport::shared().setCAFile(previousCa);
        centre->stop();
        pages.stop();
        std::filesystem::remove_all(folder);
        fd::setClock(nullptr);
    }
    // A web screen of the payment (0) or recharge (1) showing the payment form.
    void open(int payType, int loadType = WapPaymentViewController::kLoadHtml) {
        screen = std::make_shared<WapPaymentViewController>();
        screen->payType = payType;
        screen->loadType = loadType;
        screen->html = "<form action='https://other.example/pay'></form>";
        screen->cookie = "PPU=\"UID=700&TK=t\"";
        // The amount holds a space, an ampersand, an equals sign, a plus and a non-ASCII letter,
        // so a body posted without escaping would split or change the field.
        screen->orderDict = std::make_shared<fd::Value>(fd::Value{{"amount", "a b&c=d+é"}, {"payfrom", "10"}});
        screen->delegate = opener;
        nav->pushViewController(screen, false);
        ui::drive::settle();
    }
    ui::WebView& web() { return *screen->wap(); }
    // Runs the main loop until the touch has ended, whether it succeeded or not. The result is
    // false only when the limit of 10 passes first, so callers assert it before judging the
    // outcome.
    bool waitForTouch() {
        return fd::RunLoop::main().runUntil([&] { return !screen->isTouching(); }, 10);
    }

    std::shared_ptr<ui::Window> window;
    std::filesystem::path folder;
    std::optional<peer::TestCertificates> certs;
    std::unique_ptr<peer::HttpPeer> centre;
    peer::HttpPeer pages;
    std::string previousCa;
    std::shared_ptr<WapOpener> opener;
    std::shared_ptr<ui::ViewController> first;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<WapPaymentViewController> screen;
};

// A part counts only if it has exactly one equals sign: in "a&b=1=2&c=3&=4&d=" the parts "a" and
// "b=1=2" are dropped, while an empty name and an empty value are kept. Nothing is unescaped, so
// "a%20b" stays as written.
TEST(WapScreenResultPage, QueryIsReadRawPairsOnlyLastValueWinning) {
    WapPaymentViewController recharge, payment;
    recharge.payType = 1;
    payment.payType = 0;
    struct Case {
        WapPaymentViewController* screen;
        std::string url;
        WapResult expected;
    } cases[] = {
        {&recharge, "http://h/dowapresult?pay_charge_id=C9&state=ok&sign=a%20b", {{"pay_charge_id", "C9"}, {"state", "ok"}, {"sign", "a%20b"}}},
        {&recharge, "http://h/dowapresult?a&b=1=2&c=3&=4&d=", {{"c", "3"}, {"", "4"}, {"d", ""}}},
        {&recharge, "http://h/dowapresult?id=1&id=2", {{"id", "2"}}},
        {&recharge, "http://h/dowapresult", {}},
        {&payment, "http://h/dowapresult?pay_id=P1", {}},
        {&payment, "http://h/payservice/apppayreturn?pay_id=P1&x=y", {{"pay_id", "P1"}, {"x", "y"}}},
        {&payment, "http://h/other?next=apppayreturn?pay_id=P1", {}},
    };
    // The page looked for depends on payType: a payment reads nothing from dowapresult, nor from
    // an apppayreturn that only appears inside another page's query.
    for (const auto& c : cases) EXPECT_EQ(c.screen->genOrderDict(c.url), c.expected) << c.url;
}

TEST_F(WapScreenTest, LayoutTitleAndTheFormShownUnderTheLoadingView) {
    open(0);
    EXPECT_EQ(web().tag(), WapPaymentViewController::kWebViewTag);
    // The view's size when it loaded (the whole window), less the bars.
    ui::Rect b = window->bounds();
    // The 64 taken off the height is the room for the bars; the width stays whole.
    EXPECT_EQ(web().frame(), ui::Rect(0, 0, b.width(), b.height() - 64));
    EXPECT_EQ(web().htmlLoads(), std::vector<std::string>{screen->html});
    ASSERT_TRUE(screen->HUD);
    EXPECT_EQ(screen->HUD->detailsLabelText(), "正在加载支付信息...");
    // The loading view sits on the navigation controller's view, not on the screen's own, so it
    // has to be removed explicitly when loading ends.
    EXPECT_EQ(screen->HUD->superview(), nav->view().get());
    auto* title = dynamic_cast<ui::ImageView*>(screen->navigationItem().titleView().get());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->frame().size, ui::Size(80, 18));
    web().finishLoad();
    // Time is moved on before the check because the loading view may leave with a delay after the
    // load has finished.
    ui::drive::advance(0.5);
    EXPECT_FALSE(screen->HUD->superview());
    ui::Renderer::saveScreenshotIfRequested(*window, "payment-web-screen");

    // A text title in the order's font and colour.
    auto recharge = std::make_shared<WapPaymentViewController>();
    recharge->payType = 1;
    recharge->titleFont = ui::Font::systemFont(17);
    // Called directly on a screen that was never pushed, since the title needs only payType and
    // titleFont.
    recharge->configNav();
    auto* label = dynamic_cast<ui::Label*>(recharge->navigationItem().titleView().get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Qv充值");
    EXPECT_EQ(label->textColor(), ui::Color::whiteColor());
    EXPECT_EQ(label->frame().size, ui::Size(80, 20));
}

// Taking a page and reading its result are separate steps. A payment that reaches the recharge
// result page still leaves and tells the opener, but with an empty result, because genOrderDict
// finds no page of its own type. Pages on another host or port, or with a longer path such as
// apppayreturnx, load like ordinary ones.
TEST_F(WapScreenTest, OnlyThePayCentresOwnResultPageIsTaken) {
    std::string http = pages.baseUrl();
    struct Case {
        int payType;
        std::string url;
        bool taken;
        WapResult expected;
    } cases[] = {
        {0, http + "/payservice/apppayreturn?pay_id=P1&x=y", true, {{"pay_id", "P1"}, {"x", "y"}}},
        {1, http + "/dowapresult?pay_charge_id=C1", true, {{"pay_charge_id", "C1"}}},
        {0, http + "/dowapresult?pay_charge_id=C1", true, {}},
        {1, http + "/payservice/apppayreturn?pay_id=P1", true, {}},
        {0, "http://evil.example/go?to=" + http + "/payservice/apppayreturn?pay_id=P9", false, {}},
        {0, http + "/payservice/apppayreturnx?pay_id=P9", false, {}},
        {0, "http://127.0.0.1:1/payservice/apppayreturn?pay_id=P9", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        open(c.payType);
        // The opener is shared by all the cases, so results of the case before would spoil the
        // count of one.
        opener->results.clear();
        bool loaded = web().followLink(c.url);
        ui::drive::advance(0.5);
        // followLink tells whether the web view went on to load the page; a result page that is
        // taken is never loaded.
        EXPECT_EQ(loaded, !c.taken);
        if (c.taken) {
            ASSERT_EQ(opener->results.size(), 1u);
            EXPECT_EQ(opener->results[0], c.expected);
            EXPECT_EQ(nav->topViewController(), first.get());
        } else {
            EXPECT_TRUE(opener->results.empty());
            EXPECT_EQ(nav->topViewController(), screen.get());
            // A page that was not taken leaves the screen on the stack, so it is popped here and
            // the next case again starts from first.
            nav->popViewController(false);
        }
    }
    // An opener that does not answer is not told; the screen still leaves.
    open(0);
    opener->answers = false;
    opener->results.clear();
    web().followLink(http + "/payservice/apppayreturn?pay_id=P1");
    ui::drive::advance(0.5);
    EXPECT_TRUE(opener->results.empty());
    EXPECT_EQ(nav->topViewController(), first.get());
}

TEST_F(WapScreenTest, HttpsPagesLoadOnlyAfterTheirServerAnsweredAVerifiedTouch) {
    peer::HttpPeer other(certs->tlsOptions());
    // This peer uses the fixture's certificate options, so its certificate verifies against the
    // same CA file and the touch can succeed.
    ASSERT_GT(other.start(), 0);
    other.on("GET", "/pay", peer::HttpReply::text("form"));
    std::string otherPage = "https://127.0.0.1:" + std::to_string(other.port()) + "/pay?o=1";
    open(0);

    // The pay centre's own pages load directly; its bare address is touched, not loaded.
    EXPECT_TRUE(web().followLink(centre->baseUrl() + "/payservice/x"));
    EXPECT_FALSE(web().followLink(centre->baseUrl() + "/"));
    ASSERT_TRUE(waitForTouch());
    EXPECT_EQ(centre->requestsTo("/").size(), 1u);
    // Touching the pay centre's bare address does not open the way for other servers; only the
    // touch of another server's page does that below.
    EXPECT_FALSE(screen->authenticated());

    // Another server's first HTTPS page: refused, touched, then shown.
    size_t before = web().loads().size();
    EXPECT_FALSE(web().followLink(otherPage));
    EXPECT_EQ(web().loads().size(), before);
    ASSERT_TRUE(waitForTouch());
    ASSERT_EQ(other.requestsTo("/pay").size(), 1u);
    EXPECT_EQ(other.requestsTo("/pay")[0].query, "o=1");
    EXPECT_TRUE(screen->authenticated());
    // The link itself was refused, so this one new load was started by the screen once the touch
    // had succeeded, with the query intact.
    ASSERT_EQ(web().loads().size(), before + 1);
    EXPECT_EQ(web().loads().back(), otherPage);

    // From then on every HTTPS page loads directly.
    EXPECT_TRUE(web().followLink("https://127.0.0.1:" + std::to_string(other.port()) + "/next"));
    EXPECT_TRUE(web().followLink("https://third.example/"));
    // The single request is the touch: after it, "/next" is allowed without another one.
    EXPECT_EQ(other.requestCount(), 1u);
    other.stop();
}

TEST_F(WapScreenTest, PostModeTouchesThePayCentreThenPostsTheOrder) {
    for (int payType : {0, 1}) {
        SCOPED_TRACE(payType);
        // Both rounds use the same pay centre, so its requests are cleared for the count of one
        // bare-address touch to hold in each.
        centre->clearRequests();
        open(payType, 0);
        // The bare address went through the decision: touched, not loaded.
        EXPECT_TRUE(web().loads().empty());
        ASSERT_TRUE(waitForTouch());
        EXPECT_EQ(centre->requestsTo("/").size(), 1u);
        EXPECT_FALSE(screen->authenticated());
        ASSERT_EQ(web().loads().size(), 1u);
        EXPECT_EQ(web().loads()[0], centre->baseUrl() + (payType ? "/payservice/createrecharge" : "/payservice/createpay"));
        EXPECT_EQ(web().loadBodies()[0].method, "POST");
        // Names and values are escaped by their UTF-8 bytes: a space becomes %20 rather than a
        // plus, and é becomes %C3%A9. The separators between the fields stay plain.
        EXPECT_EQ(web().loadBodies()[0].body, "amount=a%20b%26c%3Dd%2B%C3%A9&payfrom=10");
        EXPECT_EQ(web().loadHeaders()[0].at("Cookie"), "PPU=\"UID=700&TK=t\"");
        EXPECT_EQ(web().loadHeaders()[0].at("Content-Type"), "application/x-www-form-urlencoded");
        nav->popViewController(false);
        ui::drive::settle();
    }
}

TEST_F(WapScreenTest, AnUntrustedCertificateShowsNoPage) {
    HttpTransport::shared().setCAFile("");
    open(0, 0);
    ASSERT_TRUE(waitForTouch());
    ui::drive::advance(0.5);
    EXPECT_TRUE(web().loads().empty());
    // The connection fails while the certificate is being checked, before an HTTP request is sent,
    // so the peer counts nothing. The failed touch must still take the loading view away.
    EXPECT_EQ(centre->requestCount(), 0u);
    EXPECT_FALSE(screen->HUD->superview());

    // The same for another server's page.
    open(0);
    EXPECT_FALSE(web().followLink("https://127.0.0.1:" + std::to_string(centre->port()) + "/pay"));
    ASSERT_TRUE(waitForTouch());
    EXPECT_TRUE(web().loads().empty());
    EXPECT_FALSE(screen->authenticated());
}

TEST_F(WapScreenTest, LeavingCancelsTheTouch) {
    auto held = peer::HttpReply::text("late");
    // The peer keeps this reply back, so the touch is certain to be still running when the screen
    // is popped.
    held.hold = true;
    centre->on("GET", "/slow", held);
    open(0);
    web().followLink("https://127.0.0.1:" + std::to_string(centre->port()) + "/slow");
    ASSERT_TRUE(screen->isTouching());
    // A weak pointer shows whether the running touch keeps the screen alive: with the stack and
    // the fixture both letting go, it must expire.
    std::weak_ptr<WapPaymentViewController> weak = screen;
    nav->popViewController(false);
    screen.reset();
    ui::drive::settle();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(fd::RunLoop::main().runUntil([] { return HttpTransport::shared().runningCount() == 0; }, 10));
    // Released only now, so the request above can have ended by being cancelled but not by being
    // answered.
    centre->releaseHeld();
}

}  // namespace
