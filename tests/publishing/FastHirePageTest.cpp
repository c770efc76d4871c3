/*
 * Opens the fast-hire introduction page in its web view and checks what the load carries: address,
 * user agent, cache removal and cookies. Each opening pushes a new controller on the root stack,
 * and backAction takes it off again. The web host, the URL cache and the signed-in ticket are
 * shared state, so the fixture and the tests set them explicitly before relying on them.
 */
#include "PublishFixture.h"

#include "publishing/fasthire/JobFastHireViewController.h"
#include "services/DeviceIdentifier.h"
#include "shell/state/IMVersionManager.h"
#include "ui/Screen.h"
#include "ui/URLCache.h"
#include "widgets/web/IMWebView.h"

namespace {

size_t fastHireCount(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search resumes one character on, so matches may share a character. In " tesseljob
    // tesseljob " the middle space belongs to both, at 0 and 10, and 2 is returned; skipping a
    // whole match would report 1 and hide a doubled mark.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class FastHirePageTest : public PublishTest {
protected:
    void SetUp() override {
        PublishTest::SetUp();
        // The cache is shared, and the first test expects exactly one removal after its first
        // opening, so earlier entries must not count.
        ui::URLCache::shared().clear();
        showRoot();
    }
    void TearDown() override {
        // Both tests repoint the shared host. It is set back while http is still up, before the
        // base tear-down runs.
        ServiceHosts::shared().setFastHireWebHost(http.baseUrl());
        PublishTest::TearDown();
    }
    std::shared_ptr<JobFastHireViewController> open() {
        auto page = std::make_shared<JobFastHireViewController>();
        rootNav->pushViewController(page, false);
        settle();
        return page;
    }
    std::string cookieOf(const JobFastHireViewController& page) const {
        const auto& headers = page.webView->loadHeaders();
        // Only the first load is read. The two markers separate a page that never loaded from one
        // that loaded without a Cookie header.
        if (headers.empty()) return "<no load>";
        auto found = headers.front().find("Cookie");
        return found == headers.front().end() ? "<none>" : found->second;
    }
    static std::string imei() { return "IMEI=" + fd::DeviceIdentifier::value(); }
};

}  // namespace

// The introduction is asked for afresh on the fast-hire web host, with the agent marked once
// however often the page opens.
TEST_F(FastHirePageTest, LoadsTheIntroductionAfreshWithTheAgentMarkedOnce) {
    ServiceHosts::shared().setFastHireWebHost("http://zvell.example.test");
    const std::string address = "http://zvell.example.test/introduce";
    // The second opening is the real check on the agent: a mark appended to an already marked
    // agent would be counted twice.
    for (int opening = 0; opening < 2; ++opening) {
        auto page = open();
        EXPECT_EQ(page->title(), "Zvell服务");
        ASSERT_EQ(page->webView->loads(), std::vector<std::string>{address});
        EXPECT_EQ(page->webView->frame().height(), ui::Screen::main().bounds().height() - 64);
        const std::string agent = page->webView->loadAgents().front();
        EXPECT_EQ(fastHireCount(agent, " tesseljob "), 1u) << agent;
        EXPECT_NE(agent.find(" tesseljob " + IMVersionManager::shareInstance().nativeVersion()), std::string::npos);
        // Removals add up across openings, so every opening has to drop the cached introduction
        // once, even when the address is unchanged.
        EXPECT_EQ(ui::URLCache::shared().removals().size(), size_t(opening + 1));
        EXPECT_EQ(ui::URLCache::shared().removals().back(), address);
        // The screen takes the load events: the web view's bar does not run here.
        EXPECT_FALSE(page->webView->progressBar().isTicking());
        page->backAction();
        settle();
    }
}

// The ticket and the device go as cookies of the page's own request: a guest sends the device
// alone; links and pages elsewhere still load, without them.
TEST_F(FastHirePageTest, CookiesGoOnlyToTheFastHireWebHost) {
    auto page = open();
    EXPECT_EQ(cookieOf(*page), "PPU=\"UID=10000001&TK=t1\";," + imei());
    EXPECT_TRUE(page->webView->followLink("http://elsewhere.example.test/news"));
    EXPECT_EQ(page->webView->currentURL(), "http://elsewhere.example.test/news");
    // The count stays at 1 because a followed link is not a load issued by the screen, so the
    // cookie header is not attached to it.
    EXPECT_EQ(page->webView->loads().size(), 1u);
    page->backAction();
    settle();

    // An unset ticket and an empty one both mean a guest. The header must then be the device part
    // alone, with no leading comma.
    for (auto guest : {std::optional<std::string>(), std::optional<std::string>("")}) {
        IMMemMgr::sharedInstance().userPPU = guest;
        auto asGuest = open();
        EXPECT_EQ(cookieOf(*asGuest), imei());
        asGuest->backAction();
        settle();
    }

    // The ticket is restored first, so the empty maps below are due to the host and not to a
    // missing ticket.
    IMMemMgr::sharedInstance().userPPU = std::string("PPU=\"UID=10000001&TK=t1\";");
    EXPECT_EQ(JobFastHireViewController::pageHeaders("http://elsewhere.example.test/introduce"),
              (std::map<std::string, std::string>{}));
    // With the configured host moved away, the address that received cookies earlier gets none,
    // not even the device. The decision follows the host set at the time of the call.
    ServiceHosts::shared().setFastHireWebHost("http://127.0.0.1:1");
    EXPECT_EQ(JobFastHireViewController::pageHeaders(http.baseUrl() + "/introduce"),
              (std::map<std::string, std::string>{}));
}
