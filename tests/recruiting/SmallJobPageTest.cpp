/*
 * Opens JobSmallJobWebViewController against a test HTTP service and checks which address it
 * loads, which links it lets through, and what reaches the share panel and the URL opener. open()
 * pushes the page with a job row and by default reports the load as finished, after which the
 * tests send links through followLink. Its result tells whether the web view goes on to load the
 * address, so false means the link was run as a command or dropped. The share panel outlives a
 * single test and is emptied wherever a stale share could pass for a new one.
 */
#include "tests/resumes/DetailFixture.h"

#include "foundation/UserDefaults.h"
#include "peers/http/resumes/PublishInviteService.h"
#include "hub/assistant/JobSmallJobWebViewController.h"
#include "storage/tables/job/JobDBAssistantProxy.h"
#include "ui/Screen.h"
#include "widgets/share/IMShareKitView.h"
#include "widgets/web/IMWebView.h"

#include <regex>

namespace {
// The addresses of the page's links, as the page holds them.
std::vector<std::string> smallJobLinks(const std::string& html) {
    std::vector<std::string> links;
    static const std::regex href("href=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it) {
        std::string link = (*it)[1];
        // The 5 is the length of the escaped ampersand. The search starts from the front after
        // each replacement, so a doubly escaped ampersand also collapses to a single one.
        for (size_t at; (at = link.find("&amp;")) != std::string::npos;) link.replace(at, 5, "&");
        links.push_back(link);
    }
    return links;
}
}  // namespace

class SmallJobPageTest : public DetailTest {
protected:
    void SetUp() override {
        // The base set-up has to come first: the lines below use http and write through zpVipInfo
        // without a null check.
        DetailTest::SetUp();
        IMShareKitView::resetForTesting();
        IMMemMgr::sharedInstance().zpVipInfo->companyname = std::string("京味餐饮");
        invites = std::make_unique<peer::PublishInviteService>(http.baseUrl());
        invites->install(http);
    }
    void TearDown() override {
        IMShareKitView::resetForTesting();
        DetailTest::TearDown();
    }

    // With loaded false the load stays pending, so that a test can fail it itself. The row is set
    // before the push, so the page has it when it first appears, and settle() runs before webView
    // is used.
    std::shared_ptr<JobSmallJobWebViewController> open(std::optional<std::string> msgUrl = std::nullopt,
                                                       bool loaded = true) {
        auto row = std::make_shared<JobDBAssistantModel>();
        row->type = 4;
        row->msgUrl = std::move(msgUrl);
        auto page = ui::make<JobSmallJobWebViewController>();
        page->setDbModel(row);
        nav->pushViewController(page, false);
        settle();
        if (loaded) page->webView->finishLoad();
        return page;
    }
    // What the share panel was last given, or null.
    static fd::Value shared() {
        auto& content = IMShareKitView::shareView()->dicActivity;
        return content.empty() ? fd::Value() : content;
    }

    // TearDown does not reset this, so the service is still alive while DetailTest::TearDown runs.
    std::unique_ptr<peer::PublishInviteService> invites;
};

// The user's page on the share-information service, with the ticket, in a web view under the bar.
TEST_F(SmallJobPageTest, OpensTheUsersPageWithTheTicket) {
    auto page = open("http://m.example.com/wzp/700");
    EXPECT_EQ(page->title(), "微招聘");
    EXPECT_EQ(page->companyName, "京味餐饮");
    const std::string address = http.baseUrl() + "/waitload/700/1002?version=v1&from=tesseljob_ios";
    EXPECT_EQ(page->webView->loads(), std::vector<std::string>{address});
    ASSERT_EQ(page->webView->loadHeaders().size(), 1u);
    EXPECT_EQ(page->webView->loadHeaders()[0].at("Cookie"), *IMMemMgr::sharedInstance().userPPU);
    EXPECT_EQ(page->dbModel->url, address);
    const ui::Rect screen = ui::Screen::main().bounds();
    EXPECT_EQ(page->webView->frame(), ui::Rect(0, 0, screen.width(), screen.height() - 64));

    // Without a company name the user's name is used.
    IMMemMgr::sharedInstance().zpVipInfo->companyname = std::string("");
    IMMemMgr::sharedInstance().username = std::string("demo");
    EXPECT_EQ(open()->companyName, "demo");
}

// The agent is extended once however often the page opens.
TEST_F(SmallJobPageTest, TheAgentIsExtendedOnce) {
    // If the suffix were added on each opening, the second page would load with " tessel 1.0"
    // twice and fail the last check.
    const std::string agent = std::string(ui::WebView::kEngineUserAgent) + " tessel 1.0";
    auto first = open();
    auto second = open();
    EXPECT_EQ(fd::UserDefaults::standard().stringForKey("UserAgent"), agent);
    EXPECT_EQ(first->webView->loadAgents(), std::vector<std::string>{agent});
    EXPECT_EQ(second->webView->loadAgents(), std::vector<std::string>{agent});
}

// The service's own page: its links update and share the content and dial through the prompt.
TEST_F(SmallJobPageTest, ThePagesLinksShareAndDial) {
    auto page = open("http://m.example.com/wzp/700");
    const auto links = smallJobLinks(peer::PublishInviteService::pageHtml(http.baseUrl(), 700));
    ASSERT_EQ(links.size(), 3u);

    EXPECT_FALSE(page->webView->followLink(links[0]));  // update: all four texts and type 0 share at once
    fd::Value content = shared();
    EXPECT_EQ(content.value("title", ""), "我们在招聘");
    EXPECT_EQ(content.value("content", ""), "欢迎加入");
    EXPECT_EQ(content.value("url", ""), http.baseUrl() + "/waitload/700/1002");
    EXPECT_EQ(content.value("imgUrl", ""), http.baseUrl() + "/ds/qiye/m/wzp_logo.png");
    EXPECT_EQ(page->shareType, "0");

    // With the panel emptied, the title found next can only come from the content the page kept
    // from the update link.
    IMShareKitView::resetForTesting();
    EXPECT_FALSE(page->webView->followLink(links[1]));  // share the current content
    EXPECT_EQ(shared().value("title", ""), "我们在招聘");

    EXPECT_FALSE(page->webView->followLink(links[2]));
    EXPECT_EQ(fd::UrlOpener::shared().opened(), std::vector<std::string>{"telprompt:01012345678"});  // cleaned

    // "tessel:share" shares the company's own content.
    IMShareKitView::resetForTesting();
    EXPECT_FALSE(page->webView->followLink("tessel:share"));
    content = shared();
    EXPECT_EQ(content.value("title", ""), "京味餐饮真棒，招个人都搞得这么轰动，下血本啊，小伙伴们快来看看吧");
    EXPECT_EQ(content.value("content", ""), JobSmallJobWebViewController::kDefaultContent);
    // The address is the msgUrl given to open(), not the one the update link set earlier, so this
    // command does not reuse the updated content.
    EXPECT_EQ(content.value("url", ""), "http://m.example.com/wzp/700");
    EXPECT_EQ(content.value("imgUrl", ""), http.baseUrl() + "/ds/qiye/m/wzp_logo.png");
}

// Which addresses load and which are commands, followed from the service's own page.
TEST_F(SmallJobPageTest, CommandAddresses) {
    // "{:}" ends the command name, "{;}" parts the fields and "{-}" parts a key from its value. An
    // update shares at once when it has no type, but not with type 1 or with "(null)" as a text.
    // It is also recognised behind a path or percent-encoded. Near misses such as
    // "tesselsharemore{:}share" load like ordinary addresses, while "tel:" without a number
    // neither loads nor dials.
    struct Case {
        std::string link;
        bool loads;
        bool shares;
    } cases[] = {
        {"tesselshareupdate{:}url{-}http://a.example/1{;}title{-}T{;}detail{-}D{;}imgurl{-}http://a.example/p.png", false, true},
        {"tesselshareupdate{:}url{-}http://a.example/1{;}title{-}T{;}detail{-}D{;}imgurl{-}http://a.example/p.png{;}type{-}1", false, false},
        {"tesselshareupdate{:}url{-}http://a.example/1{;}title{-}(null){;}detail{-}D{;}imgurl{-}http://a.example/p.png", false, false},
        {"http://x.example/go/tesselshareupdate{:}url{-}http://a.example/1{;}title{-}T{;}detail{-}D{;}imgurl{-}I", false, true},
        {"tesselshareupdate%7B%3A%7Durl%7B-%7Dhttp%3A%2F%2Fa.example%2F1%7B%3B%7Dtitle%7B-%7DT%7B%3B%7Ddetail%7B-%7DD%7B%3B%7Dimgurl%7B-%7DI", false, true},
        {"tesselshare{:}share", false, true},
        {"tesselshare{:}other", true, false},
        {"tesselsharemore{:}share", true, false},
        {"http://x.example/a{:}b", true, false},
        {"http://x.example/page.html", true, false},
        {"tessel:other", true, false},
        {"tel:", false, false},
    };
    // Each case needs a new page, because a link that loads changes the document shown, and
    // commands are obeyed only from the service's own page.
    for (const auto& c : cases) {
        auto page = open();
        IMShareKitView::resetForTesting();
        EXPECT_EQ(page->webView->followLink(c.link), c.loads) << c.link;
        EXPECT_EQ(!shared().is_null(), c.shares) << c.link;
    }
    EXPECT_TRUE(fd::UrlOpener::shared().opened().empty());
}

// Commands of any other document (a frame of another site, another page shown, the app's own
// load) do nothing and never load.
TEST_F(SmallJobPageTest, CommandsOfOtherDocumentsAreIgnored) {
    const std::string commands[] = {"tel:010-12345678", "TEL:010-12345678", "tessel:share", "tesselshare{:}share",
                                    "tesselshareupdate{:}url{-}u{;}title{-}t{;}detail{-}d{;}imgurl{-}i"};
    auto page = open();
    const int ad = page->webView->addFrame("http://ads.example/banner.html");
    const int near = page->webView->addFrame("http://127.0.0.1:" + std::to_string(http.port() + 1) + "/x.html");
    for (const auto& command : commands) {
        EXPECT_FALSE(page->webView->followLink(command, ui::WebNavigationType::LinkClicked, ad)) << command;
        EXPECT_FALSE(page->webView->followLink(command, ui::WebNavigationType::LinkClicked, near)) << command;
    }
    // This replaces the document in the main frame, so the same commands now come from a foreign
    // page. It has to follow the frame checks, which need the service's page still in place.
    EXPECT_TRUE(page->webView->followLink("http://evil.example/page.html"));
    for (const auto& command : commands) EXPECT_FALSE(page->webView->followLink(command)) << command;
    EXPECT_FALSE(page->webView->loadRequest("tel:010-12345678"));
    EXPECT_TRUE(shared().is_null());
    EXPECT_TRUE(fd::UrlOpener::shared().opened().empty());
    // loads() does not count the link followed above, and the refused "tel:" request must not
    // appear in it either.
    EXPECT_EQ(page->webView->loads().size(), 1u) << "only the page itself was loaded";
}

TEST_F(SmallJobPageTest, AFailedLoadAlertsAndLeaves) {
    // The load is left pending so that failLoad can end it. Closing the alert must then pop the
    // page and uncover the screen below it.
    auto page = open(std::nullopt, false);
    page->webView->failLoad(-1009, "offline");
    settle();
    EXPECT_TRUE(shows(JobSmallJobWebViewController::kFailureText));
    ASSERT_TRUE(ui::drive::tapAlertButton(JobSmallJobWebViewController::kFailureButton));
    settle();
    EXPECT_EQ(nav->viewControllers().back(), screen);
}
