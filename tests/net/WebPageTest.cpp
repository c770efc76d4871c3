#include "NetTestSupport.h"

#include "net/HttpError.h"
#include "net/HttpTransport.h"
#include "net/TicketCookie.h"
#include "net/WebPageFetcher.h"
#include "peers/http/server/TestCertificates.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Application.h"
#include "ui/Driver.h"
#include "ui/Label.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include <algorithm>

namespace ui {
// Readable items in failure messages.
void PrintTo(const WebPageItem& item, std::ostream* out) {
    *out << "{" << int(item.kind) << ", \"" << item.text << "\", \"" << item.href << "\"}";
}
}  // namespace ui

namespace {

// The screen's part: what it heard, and which links it lets the page follow.
struct PageScreen : ui::WebViewDelegate {
    std::vector<std::string> heard;
    std::vector<std::pair<std::string, ui::WebNavigationType>> asked;
    std::string refuse;
    bool shouldStartLoadWithRequest(ui::WebView&, const std::string& url, ui::WebNavigationType type) override {
        asked.emplace_back(url, type);
        return refuse.empty() || url.find(refuse) == std::string::npos;
    }
    void webViewDidStartLoad(ui::WebView&) override { heard.push_back("started"); }
    void webViewDidFinishLoad(ui::WebView&) override { heard.push_back("finished"); }
    void didFailLoadWithError(ui::WebView&, int code, const std::string&) override {
        heard.push_back("failed " + std::to_string(code));
    }
};

class WebPageTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        window = ui::make<ui::Window>(ui::Rect(0, 0, 320, 568));
        ui::Application::shared().setWindow(window);
        window->makeKeyAndVisible();
        ui::WebView::setPageLoader(std::make_shared<WebPageFetcher>());
        web = ui::make<ui::WebView>(ui::Rect(0, 64, 320, 504));
        web->delegate = screen;
        window->addSubview(web);
    }
    void TearDown() override {
        ui::WebView::setPageLoader(nullptr);
        web.reset();
        ui::Application::shared().setWindow(nullptr);
        window.reset();
        NetTest::TearDown();
    }
    bool loadEnded() {
        return runUntil([&] { return !web->isLoading(); });
    }
    bool shows(const std::string& text) {
        ui::View* found = ui::drive::findByText(*window, text);
        return found && ui::drive::isVisible(*found);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::WebView> web;
    std::shared_ptr<PageScreen> screen = std::make_shared<PageScreen>();
};

const char* kHelpPage =
    "<!DOCTYPE html><html><head><title>帮助</title><style>p{color:red}</style>"
    "<script>document.write('script text')</script></head><body><h2>常见问题</h2>"
    "<p>如何发布职位？\n   在“管理”中发布。</p><img src=\"a.png\" alt=\"picture\">"
    "<ul><li><a href=\"next.html\">下一页</a></li><li><a href=\"tjob:resume\">简历</a></li></ul></body></html>";

}  // namespace

TEST_F(WebPageTest, APageFromTheLocalPeerLoadsAndShowsItsTextAndLinks) {
    peer.on("GET", "/help/index.html", peer::HttpReply::text(kHelpPage, "text/html; charset=utf-8"));
    web->cookieStore().setCookie("127.0.0.1", "PPU", "\"UID=7\"");
    web->cookieStore().setCookie("localhost", "other", "1");
    ASSERT_TRUE(web->loadRequest(url("/help/index.html"), {{"X-Page", "help"}}));
    EXPECT_TRUE(web->isLoading());
    ASSERT_TRUE(loadEnded());
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"started", "finished"}));
    EXPECT_FALSE(web->lastLoadEnd()->failed);

    using K = ui::WebPageItem::Kind;
    EXPECT_EQ(web->pageItems(), (std::vector<ui::WebPageItem>{{K::Heading, "常见问题", ""},
                                                              {K::Text, "如何发布职位？ 在“管理”中发布。", ""},
                                                              {K::Link, "下一页", url("/help/next.html")},
                                                              {K::Link, "简历", "tjob:resume"}}));
    ui::drive::settle();
    EXPECT_TRUE(shows("常见问题"));
    EXPECT_TRUE(shows("下一页"));
    EXPECT_FALSE(ui::drive::findByText(*window, "script text")) << "no scripts run";

    auto requests = peer.requestsTo("/help/index.html");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Cookie"), "PPU=\"UID=7\"") << "only the page host's cookies";
    EXPECT_EQ(requests[0].header("X-Page"), "help");
    EXPECT_EQ(requests[0].header("User-Agent"), ui::WebView::userAgent());
}

// A page is read in the character set its reply's Content-Type names, else the one its markup
// declares, else UTF-8: the GBK, GB2312 and GB18030 pages of Chinese servers show their text.
TEST_F(WebPageTest, APageIsReadInTheCharacterSetItsReplyOrMarkupNames) {
    const std::string gbkHiring = "\xD5\xD0\xC6\xB8", gbkWaiter = "\xB7\xFE\xCE\xF1\xD4\xB1";
    const std::string gbBody = "<h2>" + gbkHiring + "</h2><p>" + gbkWaiter + "</p>";
    const std::string utf8Body = "<h2>招聘</h2><p>服务员</p>";
    auto page = [](const std::string& head, const std::string& body) {
        return "<!DOCTYPE html><html><head>" + head + "<title>t</title></head><body>" + body + "</body></html>";
    };
    using K = ui::WebPageItem::Kind;
    const std::vector<ui::WebPageItem> hiring{{K::Heading, "招聘", ""}, {K::Text, "服务员", ""}};
    struct Case {
        const char* name;
        std::string contentType;
        std::string html;
        std::vector<ui::WebPageItem> items;
    } cases[] = {
        {"the reply names GBK", "text/html; charset=GBK", page("", gbBody), hiring},
        {"quoted, after another parameter", "text/html; level=1; Charset=\"gb2312\"", page("", gbBody), hiring},
        {"meta charset", "text/html", page("<meta charset=\"gbk\">", gbBody), hiring},
        {"meta http-equiv, unquoted", "text/html",
         page("<META HTTP-EQUIV=Content-Type CONTENT=\"text/html; charset=GB18030\">", gbBody + "<p>\x95\x32\x82\x36</p>"),
         {{K::Heading, "招聘", ""}, {K::Text, "服务员", ""}, {K::Text, "\xF0\xA0\x80\x80", ""}}},
        {"a declaration in a comment is none", "",
         page("<!-- <meta charset=\"big5\"> --><meta name=\"viewport\" content=\"width=device-width\"><meta charset=gbk>", gbBody),
         hiring},
        {"the reply wins over the markup", "text/html; charset=utf-8", page("<meta charset=\"gbk\">", utf8Body), hiring},
        {"the reply wins, GBK over a UTF-8 meta", "text/html; charset=gbk", page("<meta charset=\"utf-8\">", gbBody), hiring},
        {"a name nothing reads is passed over", "text/html; charset=x-no-such-set", page("<meta charset=\"gbk\">", gbBody),
         hiring},
        {"nothing declared is UTF-8", "text/html", page("", utf8Body), hiring},
        {"Big5", "text/html; charset=big5", page("", "<p>\xA9\xDB\xB8\x75</p>"), {{K::Text, "招聘", ""}}},
        {"a byte GBK cannot read", "text/html; charset=gbk", page("", "<p>" + gbkHiring + "\xFF</p>"),
         {{K::Text, "招聘\xEF\xBF\xBD", ""}}},
        {"plain text", "text/plain; charset=gbk", gbkHiring + "\n" + gbkWaiter, {{K::Text, "招聘", ""}, {K::Text, "服务员", ""}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = "/charset/" + std::to_string(n++);
        peer.on("GET", path, peer::HttpReply::text(c.html, c.contentType));
        ASSERT_TRUE(web->loadRequest(url(path))) << c.name;
        ASSERT_TRUE(loadEnded()) << c.name;
        EXPECT_FALSE(web->lastLoadEnd()->failed) << c.name;
        EXPECT_EQ(web->pageItems(), c.items) << c.name;
    }
    ui::drive::settle();
    EXPECT_TRUE(shows("服务员"));
}

TEST_F(WebPageTest, FailuresEndTheLoadWithTheirCodes) {
    peer.on("GET", "/big", peer::HttpReply::text("<p>" + std::string(5000, 'x') + "</p>", "text/html"));
    struct Case {
        std::string address;
        int code;
    } cases[] = {
        {"http://127.0.0.1:1/page", kHttpErrorCannotConnectToHost},  // nothing listens
        {url("/big"), kHttpErrorDataLengthExceedsMaximum},       // above the app's reply limit
        {"ftp://127.0.0.1/page", kHttpErrorUnsupportedURL},
    };
    HttpTransport::shared().setMaxReplyBytes(1000);
    for (const auto& c : cases) {
        screen->heard.clear();
        ASSERT_TRUE(web->loadRequest(c.address));
        ASSERT_TRUE(loadEnded()) << c.address;
        EXPECT_EQ(screen->heard, (std::vector<std::string>{"started", "failed " + std::to_string(c.code)})) << c.address;
        ASSERT_TRUE(web->lastLoadEnd()) << c.address;
        EXPECT_TRUE(web->lastLoadEnd()->failed) << c.address;
        EXPECT_TRUE(web->pageItems().empty()) << c.address;
    }
    HttpTransport::shared().setMaxReplyBytes(HttpTransport::kDefaultMaxReplyBytes);
}

TEST_F(WebPageTest, EveryStatusShowsItsBodyAndFinishes) {
    peer.on("GET", "/gone", peer::HttpReply::text("<h1>页面不存在</h1>", "text/html", 404));
    peer.on("GET", "/broken", peer::HttpReply::text("<p>服务器出错了</p>", "text/html", 500));
    peer.on("GET", "/refused", peer::HttpReply::text("无权访问", "text/plain", 403));
    struct Case {
        std::string path, text;
    } cases[] = {{"/gone", "页面不存在"}, {"/broken", "服务器出错了"}, {"/refused", "无权访问"}};
    for (const auto& c : cases) {
        screen->heard.clear();
        ASSERT_TRUE(web->loadRequest(url(c.path)));
        ASSERT_TRUE(loadEnded()) << c.path;
        EXPECT_EQ(screen->heard, (std::vector<std::string>{"started", "finished"})) << c.path;
        ASSERT_TRUE(web->lastLoadEnd()) << c.path;
        EXPECT_FALSE(web->lastLoadEnd()->failed) << c.path;
        ui::drive::settle();
        EXPECT_TRUE(shows(c.text)) << c.path;
    }
    // An unscripted path: the peer's own 404 page loads too.
    screen->heard.clear();
    ASSERT_TRUE(web->loadRequest(url("/missing")));
    ASSERT_TRUE(loadEnded());
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"started", "finished"}));
}

TEST_F(WebPageTest, APageTooLargeToShowFailsAndShowsNothing) {
    peer.on("GET", "/small", peer::HttpReply::text("<p>小页面</p>", "text/html"));
    const std::string huge = "<p>" + std::string(ui::WebPageText::kMaxPageBytes, 'x') + "</p>";
    ASSERT_LT(huge.size(), HttpTransport::shared().maxReplyBytes()) << "the transport takes it";
    peer.on("GET", "/huge", peer::HttpReply::text(huge, "text/html"));
    ASSERT_TRUE(web->loadRequest(url("/small")));
    ASSERT_TRUE(loadEnded());
    ASSERT_TRUE(web->loadRequest(url("/huge")));
    ASSERT_TRUE(loadEnded());
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"started", "finished", "started",
                                                       "failed " + std::to_string(kHttpErrorDataLengthExceedsMaximum)}));
    EXPECT_TRUE(web->pageItems().empty());
    ui::drive::settle();
    EXPECT_FALSE(ui::drive::findByText(*window, "小页面")) << "the old page is gone";

    screen->heard.clear();
    web->loadHTMLString(huge, url("/base/"));
    ASSERT_TRUE(loadEnded());
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"started", "failed " + std::to_string(kHttpErrorDataLengthExceedsMaximum)}));
}

TEST_F(WebPageTest, ALoadReplacedWhileFetchedIsNeverReported) {
    peer::HttpReply slow = peer::HttpReply::text("<p>慢页面</p>", "text/html");
    slow.hold = true;
    peer.on("GET", "/slow", slow);
    peer.on("GET", "/fast", peer::HttpReply::text("<p>快页面</p>", "text/html"));
    ASSERT_TRUE(web->loadRequest(url("/slow")));
    ASSERT_TRUE(peer.waitForRequests(1));
    ASSERT_TRUE(web->loadRequest(url("/fast")));
    ASSERT_TRUE(loadEnded());
    peer.releaseHeld();
    ASSERT_TRUE(runUntil([] { return HttpTransport::shared().runningCount() == 0; }));
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"started", "started", "finished"}));
    EXPECT_EQ(web->currentURL(), url("/fast"));
    ui::drive::settle();
    EXPECT_TRUE(shows("快页面"));
    EXPECT_FALSE(ui::drive::findByText(*window, "慢页面"));
}

TEST_F(WebPageTest, ATappedLinkGoesThroughTheDelegatesDecision) {
    peer.on("GET", "/first", peer::HttpReply::text("<p><a href=\"/second\">往下</a></p><p><a href=\"/kept\">不去</a></p>",
                                                   "text/html"));
    peer.on("GET", "/second", peer::HttpReply::text("<p>第二页</p>", "text/html"));
    peer.on("GET", "/kept", peer::HttpReply::text("<p>不该打开</p>", "text/html"));
    screen->refuse = "/kept";
    ASSERT_TRUE(web->loadRequest(url("/first")));
    ASSERT_TRUE(loadEnded());
    ui::drive::settle();

    ui::View* kept = ui::drive::findByText(*window, "不去");
    ASSERT_TRUE(kept);
    ASSERT_TRUE(ui::drive::tap(*kept));
    ASSERT_FALSE(screen->asked.empty());
    EXPECT_EQ(screen->asked.back(), std::make_pair(url("/kept"), ui::WebNavigationType::LinkClicked));
    EXPECT_FALSE(web->isLoading()) << "a refused link loads nothing";
    EXPECT_EQ(web->currentURL(), url("/first"));

    ui::View* next = ui::drive::findByText(*window, "往下");
    ASSERT_TRUE(next);
    ASSERT_TRUE(ui::drive::tap(*next));
    EXPECT_EQ(screen->asked.back(), std::make_pair(url("/second"), ui::WebNavigationType::LinkClicked));
    ASSERT_TRUE(loadEnded());
    ui::drive::settle();
    EXPECT_TRUE(shows("第二页"));
    EXPECT_FALSE(ui::drive::findByText(*window, "往下")) << "the new page replaced the old";
    EXPECT_EQ(peer.requestsTo("/kept").size(), 0u);
    EXPECT_TRUE(web->canGoBack());
}

// A link flows in its sentence and takes taps where its words are drawn, on every line they lie on.
TEST_F(WebPageTest, ALinkInASentenceIsTappedWhereItsWordsAre) {
    const std::string wrapped = "a link whose words run on past the end of the first line of the page";
    web->loadHTMLString("<p>工作日 9:00 至 18:00 拨打客服电话 <a href=\"tel:4000000000\">400-000-0000</a>。</p>"
                        "<p>See <a href=\"/wrap\">" + wrapped + "</a> here.</p>",
                        url("/help"));
    ASSERT_TRUE(loadEnded());
    ui::drive::settle();
    auto* sentence = dynamic_cast<ui::Label*>(ui::drive::findByText(*window, "工作日 9:00 至 18:00 拨打客服电话 400-000-0000。"));
    ASSERT_TRUE(sentence);
    const auto lines = sentence->lines().drawn;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("400-000-0000。") != std::string::npos; }))
        << "the closing mark stays on the link's line";
    const auto phone = ui::drive::findAllByText(*window, "400-000-0000");
    ASSERT_EQ(phone.size(), 1u);
    const ui::Rect shown = ui::drive::frameInWindow(*sentence), area = ui::drive::frameInWindow(*phone[0]);
    EXPECT_TRUE(area.minX() >= shown.minX() && area.maxX() <= shown.maxX() && area.minY() >= shown.minY() &&
                area.maxY() <= shown.maxY() + 0.5)
        << "the link lies on its sentence's text";
    ASSERT_TRUE(ui::drive::tap(*phone[0]));
    EXPECT_EQ(screen->asked.back(), std::make_pair(std::string("tel:4000000000"), ui::WebNavigationType::LinkClicked));

    const auto parts = ui::drive::findAllByText(*window, wrapped);
    ASSERT_EQ(parts.size(), 2u) << "one area on each line";
    EXPECT_GT(ui::drive::frameInWindow(*parts[1]).y(), ui::drive::frameInWindow(*parts[0]).y());
    screen->refuse = "/wrap";
    for (ui::View* part : parts) {
        ASSERT_TRUE(ui::drive::tap(*part));
        EXPECT_EQ(screen->asked.back(), std::make_pair(url("/wrap"), ui::WebNavigationType::LinkClicked));
        screen->asked.pop_back();
    }
}

// Every web view sends the shared store's cookies: the ticket to the service's hosts, a page's
// own cookies back to its host; a screen's own Cookie text goes first and whole, and the store
// adds no second cookie of a name it carries.
TEST_F(WebPageTest, PagesCarryTheSharedStoresCookiesAfterTheScreensOwn) {
    TicketCookie::shareWithWebViews(true);
    IMMemMgr::sharedInstance().userPPU = "PPU=\"UID=1&TK=abc\";";
    peer::HttpReply first = peer::HttpReply::text("<p>第一页</p>", "text/html");
    first.headers = {{"Set-Cookie", "seen=1; Path=/"}};
    peer.on("GET", "/first", first);
    peer.on("GET", "/second", peer::HttpReply::text("<p>第二页</p>", "text/html"));
    const std::string other = "http://localhost:" + std::to_string(peer.port());

    ASSERT_TRUE(web->loadRequest(url("/first")));
    ASSERT_TRUE(loadEnded());
    auto another = ui::make<ui::WebView>(ui::Rect(0, 64, 320, 504));
    ASSERT_TRUE(another->loadRequest(url("/second"), {{"Cookie", "PPU=\"UID=1&TK=abc\";IMEI=dev"}}));
    ASSERT_TRUE(runUntil([&] { return !another->isLoading(); }));
    ASSERT_TRUE(another->loadRequest(other + "/second"));
    ASSERT_TRUE(runUntil([&] { return !another->isLoading(); }));

    auto firsts = peer.requestsTo("/first");
    auto seconds = peer.requestsTo("/second");
    ASSERT_EQ(firsts.size(), 1u);
    ASSERT_EQ(seconds.size(), 2u);
    EXPECT_EQ(firsts[0].header("Cookie"), "PPU=\"UID=1&TK=abc\"") << "the ticket without the screen adding it";
    EXPECT_EQ(seconds[0].header("Cookie"), "PPU=\"UID=1&TK=abc\";IMEI=dev; seen=1")
        << "the screen's text first and unchanged, the page's cookie kept, no second ticket";
    EXPECT_FALSE(seconds[1].hasHeader("Cookie")) << "nothing to another host";

    IMMemMgr::sharedInstance().initializeMemMgr();
    ASSERT_TRUE(web->loadRequest(url("/first")));
    ASSERT_TRUE(loadEnded());
    ASSERT_EQ(peer.requestsTo("/first").size(), 2u);
    EXPECT_EQ(peer.requestsTo("/first")[1].header("Cookie"), "seen=1") << "no ticket after the logout";
}

// A redirect is asked about as a link is; a refused one ends the load, one to another scheme
// is the screen's to decide, and the screen's header fields stay with the origin it asked.
TEST_F(WebPageTest, EveryRedirectAsksTheScreen) {
    const std::string other = "http://localhost:" + std::to_string(peer.port());
    auto moved = [&](const std::string& path, const std::string& to, int status = 302) {
        peer::HttpReply reply = peer::HttpReply::text("<p>moved</p>", "text/html", status);
        reply.headers = {{"Location", to}};
        peer.on("*", path, reply);
    };
    moved("/near", "/landed?a=1");
    moved("/far", other + "/landed");
    moved("/twice", "/near", 301);
    moved("/refused", "/forbidden");
    moved("/scheme", "tjob:resume");
    moved("/form", "/landed", 303);
    peer.on("GET", "/landed", peer::HttpReply::text("<p>到了</p>", "text/html"));
    peer.on("GET", "/forbidden", peer::HttpReply::text("<p>不该打开</p>", "text/html"));
    using T = ui::WebNavigationType;
    struct Case {
        std::string path;
        std::string method;
        std::vector<std::pair<std::string, T>> asked;
        std::string heard;
        std::string shown;  // the address shown at the end
        bool screensHeaders;  // the screen's fields reached /landed
    } cases[] = {
        {"/near", "GET", {{url("/near"), T::Other}, {url("/landed?a=1"), T::Other}}, "finished", url("/landed?a=1"), true},
        {"/twice", "GET", {{url("/twice"), T::Other}, {url("/near"), T::Other}, {url("/landed?a=1"), T::Other}},
         "finished", url("/landed?a=1"), true},
        {"/far", "GET", {{url("/far"), T::Other}, {other + "/landed", T::Other}}, "finished", other + "/landed", false},
        {"/refused", "GET", {{url("/refused"), T::Other}, {url("/forbidden"), T::Other}}, "failed 102", "", false},
        {"/scheme", "GET", {{url("/scheme"), T::Other}, {"tjob:resume", T::Other}}, "failed 102", "", false},
        {"/form", "POST", {{url("/form"), T::Other}, {url("/landed"), T::Other}}, "finished", url("/landed"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        screen->asked.clear();
        screen->heard.clear();
        peer.clearRequests();
        screen->refuse = c.path == "/scheme" ? "tjob:" : "forbidden";
        ASSERT_TRUE(web->loadRequest(url(c.path), {{"X-Screen", "1"}, {"Cookie", "IMEI=dev"}}, c.method,
                                     c.method == "POST" ? "a=1" : ""));
        ASSERT_TRUE(loadEnded());
        EXPECT_EQ(screen->asked, c.asked);
        EXPECT_EQ(screen->heard, (std::vector<std::string>{"started", c.heard}));
        EXPECT_TRUE(peer.requestsTo("/forbidden").empty()) << "a refused redirect is never fetched";
        if (c.shown.empty()) continue;
        EXPECT_EQ(web->currentURL(), c.shown);
        auto landed = peer.requestsTo("/landed");
        ASSERT_EQ(landed.size(), 1u);
        EXPECT_EQ(landed[0].method, "GET");
        EXPECT_TRUE(landed[0].body.empty());
        EXPECT_EQ(landed[0].hasHeader("X-Screen"), c.screensHeaders);
        EXPECT_EQ(landed[0].header("Cookie"), c.screensHeaders ? "IMEI=dev" : "");
        EXPECT_EQ(landed[0].header("User-Agent"), ui::WebView::userAgent());
        ui::drive::settle();
        EXPECT_TRUE(shows("到了"));
    }
}

TEST_F(WebPageTest, EndsPlayedByATestWinAndStoppedLoadsAreNotReported) {
    peer.on("GET", "/page", peer::HttpReply::text("<p>页面</p>", "text/html"));
    ASSERT_TRUE(web->loadRequest(url("/page")));
    web->finishLoad();  // as a scenario's page-loaded does
    ASSERT_TRUE(web->loadRequest(url("/page")));
    web->stopLoading();
    ASSERT_TRUE(runUntil([] { return HttpTransport::shared().runningCount() == 0; }));
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"started", "finished", "started"}));
    EXPECT_TRUE(web->pageItems().empty());

    web->loadHTMLString("<p>本地文档</p><p><a href=\"/page\">链接</a></p>", url("/base/"));
    ASSERT_TRUE(loadEnded());
    EXPECT_EQ(screen->heard.back(), "finished");
    using K = ui::WebPageItem::Kind;
    EXPECT_EQ(web->pageItems(), (std::vector<ui::WebPageItem>{{K::Text, "本地文档", ""}, {K::Link, "链接", url("/page")}}));
}

TEST(WebPageTls, HttpsPagesAreVerifiedAsTheAppsRequestsAre) {
    fd::RunLoop::main().resetForTesting();
    auto certs = peer::TestCertificates::create(NetTest::tempFolder("webtls"));
    ASSERT_TRUE(certs);
    peer::HttpPeer secure(certs->tlsOptions());
    ASSERT_GT(secure.start(), 0);
    secure.on("GET", "/s", peer::HttpReply::text("<p>安全页面</p>", "text/html"));
    ui::WebView::setPageLoader(std::make_shared<WebPageFetcher>());
    auto web = ui::make<ui::WebView>(ui::Rect(0, 0, 320, 400));
    const std::string previous = HttpTransport::shared().caFile();
    HttpTransport::shared().setCAFile("");

    ASSERT_TRUE(web->loadRequest(secure.baseUrl() + "/s"));
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return !web->isLoading(); }));
    ASSERT_TRUE(web->lastLoadEnd());
    EXPECT_EQ(web->lastLoadEnd()->code, kHttpErrorServerCertificateUntrusted) << "an unknown authority";

    // The local peer's authority, for its origin alone.
    HttpTransport::shared().setAuthorityForOrigin(secure.baseUrl(), certs->caFile);
    ASSERT_TRUE(web->loadRequest(secure.baseUrl() + "/s"));
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return !web->isLoading(); }));
    EXPECT_FALSE(web->lastLoadEnd()->failed);
    ASSERT_EQ(web->pageItems().size(), 1u);
    EXPECT_EQ(web->pageItems()[0].text, "安全页面");

    HttpTransport::shared().setAuthorityForOrigin(secure.baseUrl(), "");
    HttpTransport::shared().setCAFile(previous);
    ui::WebView::setPageLoader(nullptr);
    secure.stop();
    fd::RunLoop::main().resetForTesting();
}
