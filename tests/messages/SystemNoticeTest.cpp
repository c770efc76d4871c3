/*
 * Follows system notices from a push to the page that shows them. A pushed notice is either posted
 * under a registered notification name or stored in the table; the list controller reads the
 * table, and tapping a row passes the parsed XML to the web page controller. That page loads a
 * usable web address, or else builds a document from the notice's own text, and it handles share
 * and jump links. The seams, share panel and allowed origins are shared by the whole process, so
 * the fixture resets them on both sides of each test. Most page tests skip the list and hand a
 * model straight to the page.
 */
#include "MessagesFixture.h"

#include "base/DateAdditions.h"
#include "connection/push/IMNotifyManager.h"
#include "foundation/DateFormatter.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "messages/rows/IMWarnMsgView.h"
#include "messages/seams/MessageSeams.h"
#include "messages/system/IMBusinessSystemMsgManager.h"
#include "messages/system/IMSystemMsgViewController.h"
#include "messages/system/IMSystemWebViewController.h"
#include "net/IMHTTPClient.h"
#include "net/TicketCookie.h"
#include "net/WebPageFetcher.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"
#include "storage/tables/notices/IMDataSystemMsgProxy.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "widgets/share/IMShareKitView.h"
#include "widgets/web/IMWebView.h"
#include "widgets/web/IMWebView2.h"
#include "wire/msg.pb.h"

#include "tests/support/PlainListener.h"

#include <map>

namespace {

// The XML is passed on unparsed, so reading the title, body and tid is part of what the push test
// covers. Notices share a default time; a test that cares about order gives one of them another.
CPushMsgPBContent notice(uint64_t id, uint32_t type, const std::string& data, uint32_t time = 1700000000) {
    CPushMsgPBContent n;
    n.set_msg_id(id);
    n.set_msg_type(type);
    n.set_time(time);
    n.set_msg_data(data);
    return n;
}

// Both parameters keep nullopt apart from empty text, because a missing value and an empty one are
// separate cases for the page. Title and body are fixed so that tests can look for them in the
// built document and the share panel.
std::shared_ptr<IMMsgXMLModel> xml(std::optional<std::string> url, std::optional<std::string> hasShare = std::nullopt) {
    auto m = std::make_shared<IMMsgXMLModel>();
    m->url = std::move(url);
    m->hasShare = std::move(hasShare);
    m->titleXML = "标题";
    m->body = "正文";
    return m;
}

}  // namespace

class SystemNoticeTest : public MessagesTest {
protected:
    void SetUp() override {
        MessagesTest::SetUp();
        MessageSeams::shared().resetForTesting();
        IMShareKitView::resetForTesting();
        // With this as the one listed origin, pages from elsewhere.test count as foreign in the
        // share and jump tests.
        IMWebView2::setAllowedOrigins(std::vector<std::string>{"https://jobs.tessel.test"});
        for (const char* name : {"notification_systemmsg", "notification_new_resume", "notification_recommend"}) {
            // The callback captures its own copy of the name, which it uses as the key for
            // counting posts.
            std::string n = name;
            tokens_.push_back(fd::NotificationCenter::defaultCenter().observe(
                n, nullptr, [this, n](const fd::Notification&) { posts_[n] += 1; }));
        }
    }

    void TearDown() override {
        // The observers go first, since their callbacks reach into this fixture. The base class is
        // torn down last, mirroring SetUp.
        tokens_.clear();
        IMWebView2::setAllowedOrigins(std::nullopt);
        IMShareKitView::resetForTesting();
        MessageSeams::shared().resetForTesting();
        MessagesTest::TearDown();
    }

    // The push singletons are reset before messaging starts; a reset afterwards could wipe out
    // what an early push had already left there.
    void connectWithPushes() {
        IMNotifyManager::sharedInstance().resetForTesting();
        IMNotifyProxy::sharedInstance().resetForTesting();
        startMessaging();
    }

    // The model has to be in place before view() is called, because the page decides from it what
    // to load and whether to offer sharing. The page sits in a navigation controller under the key
    // window, as it would in the app, and a second call replaces the first page as root.
    std::shared_ptr<IMSystemWebViewController> openPage(std::shared_ptr<IMMsgXMLModel> model) {
        auto page = ui::make<IMSystemWebViewController>();
        page->xmlModel = std::move(model);
        auto navigation = std::make_shared<ui::NavigationController>(page);
        ui::Application::shared().keyWindow()->setRootViewController(navigation);
        page->view();
        return page;
    }

    // Declared before tokens_ so that it outlives the observers: members are destroyed in reverse
    // order. Asking for a name that was never posted reads as 0.
    std::map<std::string, int> posts_;
    std::vector<fd::ObserverToken> tokens_;
};

TEST_F(SystemNoticeTest, RegistryKeepsOneEntryPerPairAndIgnoresEmptyTexts) {
    EXPECT_FALSE(IMBusinessSystemMsgManager::getRegisteredTidArray());
    IMBusinessSystemMsgManager::registerBizSysMsgByTid("", "x");
    IMBusinessSystemMsgManager::registerBizSysMsgByTid("009", "");
    // Rejected pairs do not even create the array; it stays absent rather than empty until the
    // first valid pair.
    EXPECT_FALSE(IMBusinessSystemMsgManager::getRegisteredTidArray());
    IMBusinessSystemMsgManager manager;
    manager.registerBusinessSystemMsg();
    // The second call repeats the pair 002 and notification_recommend, which must not add another
    // entry.
    manager.registerBusinessSystemMsg();
    // The same tid under a new name is a new pair, so it is appended and the first entry stays as
    // it was.
    IMBusinessSystemMsgManager::registerBizSysMsgByTid("002", "another_name");
    const auto& list = *IMBusinessSystemMsgManager::getRegisteredTidArray();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (fd::Value{{"tid", "002"}, {"notification_name", "notification_recommend"}}));
    EXPECT_EQ(list[1]["notification_name"], "another_name");
}

TEST_F(SystemNoticeTest, PushedNoticesArePostedOrStoredAndListedNewestFirst) {
    connectWithPushes();
    IMBusinessSystemMsgManager manager;
    manager.registerBusinessSystemMsg();
    // registerBusinessSystemMsg brings in 002 alone, so 003 is added by hand.
    IMBusinessSystemMsgManager::registerBizSysMsgByTid("003", "notification_new_resume");
    auto list = ui::make<IMSystemMsgViewController>();
    ui::Application::shared().keyWindow()->setRootViewController(std::make_shared<ui::NavigationController>(list));
    // The list is opened before the pushes arrive, so the rows checked below must have come in
    // while it was on screen.
    list->view();
    ASSERT_TRUE(list->systemMsgArr.empty());
    EXPECT_EQ(list->tableView->tableHeaderView(), list->warnMsgView);

    // Notices 10 and 12 have type 1 and are stored, even though 12 carries a registered tid.
    // Notice 11 has type 2 and tid 003, so it is posted as notification_new_resume and not stored.
    // Notice 13, with an unregistered tid and an empty body, stays out of the table too.
    messaging_.pushSystemMessage(notice(10, 1, "<msg><title>Old</title><body>b</body></msg>", 1600000000));
    messaging_.pushSystemMessage(notice(11, 2, R"(<msg tid="003"><title>Resume</title><body>b</body></msg>)"));
    messaging_.pushSystemMessage(notice(12, 1, R"(<msg tid="003"><title>New</title><body>b</body></msg>)"));
    messaging_.pushSystemMessage(notice(13, 2, R"(<msg tid="999"><title>Empty</title><body></body></msg>)"));
    // Pushes are handled asynchronously. The table and the post that must not happen are checked
    // only after the expected posts have come in.
    ASSERT_TRUE(waitFor([&] { return posts_["notification_systemmsg"] == 2 && posts_["notification_new_resume"] == 1; }));
    barrier();
    EXPECT_EQ(posts_["notification_recommend"], 0);
    auto rows = db()->systemMsgProxy->systemMsgFromList();
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(list->systemMsgArr.size(), 2u);
    // Notice 12 has the default time 1700000000 and notice 10 has 1600000000, so the later one
    // leads.
    EXPECT_EQ(list->systemMsgArr[0]->msgId, 12);
    EXPECT_EQ(list->systemMsgArr[1]->msgId, 10);
    // The header holds the empty-list banner, which has to go once there are rows.
    EXPECT_EQ(list->tableView->tableHeaderView(), nullptr);
    auto* first = dynamic_cast<IMSysMsgTableViewCell*>(list->tableView->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->msgTitleLab->text(), "New");
    EXPECT_EQ(first->msgTypeLab->text(), fd::Bundle::main().localizedString("hos_web_notify"));
    EXPECT_FALSE(first->noReadImg->isHidden());
}

TEST_F(SystemNoticeTest, OpeningTheListClearsTheMarkAndTappingOpensThePage) {
    fd::UserDefaults::standard().setObject("MarkDic", fd::Value{{"IsSystemMark", "1"}, {"IsRemindMark", "1"}});
    // Starting from 5 and a mark of 1 makes the clearing visible.
    IMMemMgr::sharedInstance().noReadSystemMsgCount.set(5);
    IMDataSystemMsgModelObject row;
    row.msgId = 7;
    row.msgType = 2;
    row.time = 1700000000;
    row.msgData = "<msg><title>Hello</title><body>Body</body></msg>";
    ASSERT_TRUE(db()->systemMsgProxy->insertSystemNotifyList(row));
    auto list = ui::make<IMSystemMsgViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(list);
    ui::Application::shared().keyWindow()->setRootViewController(navigation);
    list->view();
    // Creating the view is enough to clear the mark and the unread count; no row has been tapped
    // yet.
    EXPECT_EQ(fd::UserDefaults::standard().objectForKey("MarkDic")->at("IsSystemMark"), "0");
    EXPECT_EQ(IMMemMgr::sharedInstance().noReadSystemMsgCount.get(), 0);
    auto* cell = dynamic_cast<IMSysMsgTableViewCell*>(list->tableView->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->msgTypeLab->text(), fd::Bundle::main().localizedString("hos_user_notify"));
    list->didSelectRowAtIndexPath(*list->tableView, {0, 0});
    auto page = std::dynamic_pointer_cast<IMSystemWebViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->xmlModel->titleXML, "Hello");
    EXPECT_EQ(page->dataModel->msgId, 7);
    // Reading the table again shows that the read state was saved, not just set on the object in
    // the list.
    EXPECT_TRUE(db()->systemMsgProxy->systemMsgFromList()[0]->state);
    // The cell is fetched anew because the tap may have refreshed the row, leaving the earlier
    // pointer on a cell that is no longer shown.
    cell = dynamic_cast<IMSysMsgTableViewCell*>(list->tableView->cellForRowAtIndexPath({0, 0}));
    EXPECT_TRUE(cell->noReadImg->isHidden());
}

TEST_F(SystemNoticeTest, EmptyListRefusesEditModeWithAHint) {
    auto list = ui::make<IMSystemMsgViewController>();
    ui::Application::shared().keyWindow()->setRootViewController(std::make_shared<ui::NavigationController>(list));
    list->view();
    // With nothing to edit, the button shows a hint and leaves the table as it is.
    list->editBUttonOnClicked();
    EXPECT_FALSE(list->tableView->isEditing());
    EXPECT_EQ(hintText(), fd::Bundle::main().localizedString("msg_system_warn"));
}

TEST_F(SystemNoticeTest, ListDatesReadTodayAsTimeAndEarlierDaysAsMonthAndDay) {
    // The manual clock starts at a fixed moment; today's 09:05 and 3 March of an earlier year.
    double today = DateAdditions::dateWithYMD(fd::clock().now()) + 9 * 3600 + 5 * 60;
    EXPECT_EQ(IMSystemMsgViewController::returnDataStrWithDouble(today), "09:05");
    // The same moment in milliseconds must read the same, so a value such as 1700000000000 is
    // recognised and scaled down to seconds.
    EXPECT_EQ(IMSystemMsgViewController::returnDataStrWithDouble(today * 1000), "09:05");
    double march = fd::DateFormatter("yyyy-MM-dd HH:mm").parse("2020-03-03 12:00").value();
    EXPECT_EQ(IMSystemMsgViewController::returnDataStrWithDouble(march), "03-03");
}

TEST_F(SystemNoticeTest, AddressMarking) {
    // The marker joins the query in one of three ways: directly after a trailing question mark,
    // with a question mark when there is no query, or with an ampersand when there is one.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"https://a.test/p?", "https://a.test/p?fromAPP=tesseljob_ios"},
        {"https://a.test/p", "https://a.test/p?fromAPP=tesseljob_ios"},
        {"https://a.test/p?x=1", "https://a.test/p?x=1&fromAPP=tesseljob_ios"},
    };
    for (const auto& c : cases) EXPECT_EQ(IMSystemWebViewController::markedAddress(c.in), c.out);
}

TEST_F(SystemNoticeTest, ShareButtonOnlyForAUsableAddressThatAllowsSharing) {
    // Empty text and the word null in any case, with or without parentheses, count as no address.
    // Sharing is refused for a flag of 0 or none at all, but the text " 0y" still allows it, so
    // the flag is not read as a number.
    struct Case {
        std::optional<std::string> url, hasShare;
        bool button;
    } cases[] = {
        {"https://jobs.tessel.test/n", "1", true},   {"https://jobs.tessel.test/n", "0", false},
        {"https://jobs.tessel.test/n", std::nullopt, false}, {"", "1", false},
        {"(null)", "1", false}, {"NuLl", "1", false},  {"https://jobs.tessel.test/n", " 0y", true},
    };
    for (const auto& c : cases) {
        auto page = openPage(xml(c.url, c.hasShare));
        EXPECT_EQ(page->navigationItem().rightBarButtonItem() != nullptr, c.button) << c.url.value_or("-");
        bool web = c.url && IMSystemWebViewController::usable(c.url);
        // The page takes exactly one of two routes, so the two counts always add up to one.
        EXPECT_EQ(page->webView->loads().size(), web ? 1u : 0u);
        EXPECT_EQ(page->webView->htmlLoads().size(), web ? 0u : 1u);
    }
}

TEST_F(SystemNoticeTest, OnlyAWebAddressLoadsAsAPage) {
    IMMemMgr::sharedInstance().userPPU = std::string("PPU=\"UID=500&TK=abc\"");
    // The scheme must be http or https in either case and a host must follow. That is why the
    // address with a single slash and the one without a scheme are both turned down.
    struct Case {
        const char* url;
        bool page;
    } cases[] = {
        {"https://jobs.tessel.test/n", true}, {"HTTP://jobs.tessel.test/n", true},
        {"file:///etc/passwd", false},        {"javascript:alert(document.cookie)", false},
        {"JavaScript://%0aalert(1)", false},  {"data:text/html,<script>x</script>", false},
        {"tel:10086", false},                 {"http:/no-host", false},
        {"jobs.tessel.test/n", false},
    };
    for (const auto& c : cases) {
        // The share flag is 1 throughout, so a missing button below can only be due to the
        // address.
        auto page = openPage(xml(std::string(c.url), "1"));
        EXPECT_EQ(page->webView->loads().size(), c.page ? 1u : 0u) << c.url;
        if (c.page) continue;
        // Any other address shows the notice's own text, without the share button or the ticket.
        ASSERT_EQ(page->webView->htmlLoads().size(), 1u) << c.url;
        EXPECT_NE(page->webView->htmlLoads()[0].find("正文"), std::string::npos) << c.url;
        EXPECT_FALSE(page->navigationItem().rightBarButtonItem()) << c.url;
        EXPECT_TRUE(page->urlStr.empty()) << c.url;
    }
}

TEST_F(SystemNoticeTest, TicketGoesOnlyToTheServicesHosts) {
    // Makes jobs.tessel.test a host of the service; the ticket is attached on the strength of this
    // setting, not of the allowed origins.
    ServiceHosts::shared().setWebApiHost("https://jobs.tessel.test");
    IMMemMgr::sharedInstance().userPPU = std::string("PPU=\"UID=500&TK=abc\"");
    auto own = openPage(xml("https://jobs.tessel.test/notice/1"));
    ASSERT_EQ(own->webView->loadHeaders().size(), 1u);
    EXPECT_EQ(own->webView->loadHeaders()[0].at("Cookie"), "PPU=\"UID=500&TK=abc\"");
    EXPECT_EQ(own->webView->loads()[0], "https://jobs.tessel.test/notice/1?fromAPP=tesseljob_ios");
    auto foreign = openPage(xml("https://elsewhere.test/notice/1"));
    // The foreign page is still loaded, and its load is recorded with an empty set of headers.
    EXPECT_TRUE(foreign->webView->loadHeaders()[0].empty());
    IMMemMgr::sharedInstance().userPPU = std::nullopt;
    auto none = openPage(xml("https://jobs.tessel.test/notice/2"));
    // Without a ticket the Cookie header is left out altogether, not sent empty.
    EXPECT_TRUE(none->webView->loadHeaders()[0].empty());
}

// A notice kept from an earlier run names a page on a port of 127.0.0.1 the peers no longer
// hold; another program listens there now. Whether the page is opened from the list, reached by
// a redirect from the service's own page, or asked by the app's own request, that program
// receives no ticket; the peers' own origin still gets it.
TEST_F(SystemNoticeTest, APageOnAnotherPortOfThePeersHostGetsNoTicket) {
    startHttp();
    // Both servers sit on the same host and differ in port alone. Cookies do not keep ports apart
    // by themselves, so matching on the host name would not be enough here.
    PlainListener other;
    ASSERT_GT(other.port(), 0);
    ASSERT_NE(other.base(), http_.baseUrl());
    http_.on("GET", "/own", peer::HttpReply::text("<p>own page</p>", "text/html"));
    peer::HttpReply moved = peer::HttpReply::text("", "text/html", 302);
    moved.headers = {{"Location", other.base() + "/after-redirect"}};
    http_.on("GET", "/moved", moved);
    // From here on pages are really fetched over the network, so the redirect is followed and the
    // listener sees true requests.
    ui::WebView::setPageLoader(std::make_shared<WebPageFetcher>());
    TicketCookie::shareWithWebViews(true);
    IMMemMgr::sharedInstance().userPPU = std::string("PPU=\"UID=500&TK=0123456789abcdef0123456789abcdef\";");

    struct Kept {
        uint64_t id;
        std::string url;
    } kept[] = {{21, other.base() + "/notice/kept"}, {22, http_.baseUrl() + "/moved"}, {23, http_.baseUrl() + "/own"}};
    for (const auto& k : kept) {
        IMDataSystemMsgModelObject row;
        row.msgId = static_cast<int64_t>(k.id);
        row.msgType = 2;
        // Adding the id to the time fixes the order: 23 is newest and becomes row 0, 22 is row 1
        // and 21 is row 2.
        row.time = 1700000000 + static_cast<int>(k.id);
        row.msgData = "<msg><title>Notice " + std::to_string(k.id) + "</title><body>b</body><url>" + k.url + "</url></msg>";
        ASSERT_TRUE(db()->systemMsgProxy->insertSystemNotifyList(row));
    }
    auto list = ui::make<IMSystemMsgViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(list);
    ui::Application::shared().keyWindow()->setRootViewController(navigation);
    list->view();
    ASSERT_EQ(list->systemMsgArr.size(), 3u);
    // Going back to the list first makes the newly opened page the last controller on the stack.
    // The wait for loading to end keeps the request counts below stable.
    auto open = [&](size_t row) {
        navigation->popToRootViewController(false);
        list->didSelectRowAtIndexPath(*list->tableView, {0, static_cast<int>(row)});
        auto page = std::dynamic_pointer_cast<IMSystemWebViewController>(navigation->viewControllers().back());
        EXPECT_TRUE(page && waitFor([&] { return !page->webView->isLoading(); })) << row;
    };
    // Newest first: the own page, the redirect, the kept page.
    open(2);
    // Each step must raise this count by one. Otherwise the missing ticket would prove nothing, as
    // the request might never have arrived.
    EXPECT_EQ(other.answered(), 1);
    open(1);
    EXPECT_EQ(other.answered(), 2);
    bool done = false;
    // Both outcomes set done, because the test looks at what the listener received and not at how
    // the client judged the reply.
    IMHTTPClient::initWithURL(other.base() + "/app/request")
        ->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
            "GET", [&](auto&&...) { done = true; }, [&](auto&&...) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(other.answered(), 3);
    const std::string received = other.received();
    EXPECT_NE(received.find("GET /notice/kept"), std::string::npos) << received;
    EXPECT_NE(received.find("GET /after-redirect"), std::string::npos) << received;
    EXPECT_NE(received.find("GET /app/request"), std::string::npos) << received;
    // The parts are searched for separately, so a ticket that was cut or quoted differently is
    // noticed too.
    for (const char* part : {"PPU=", "UID=", "TK="}) EXPECT_EQ(received.find(part), std::string::npos) << part << " in " << received;

    // The counterpart: the same ticket must reach the peers' own origin, which shows that it was
    // available to be sent.
    open(0);
    ASSERT_EQ(http_.requestsTo("/own").size(), 1u);
    EXPECT_NE(http_.requestsTo("/own")[0].header("Cookie").find("PPU=\"UID=500&TK=0123456789abcdef"), std::string::npos)
        << "the peers' own origin keeps the ticket";
    // Cookie sharing and the page loader are static settings and would otherwise carry over into
    // later tests.
    TicketCookie::shareWithWebViews(false);
    ui::WebView::setPageLoader(nullptr);
}

TEST_F(SystemNoticeTest, ShareCommandFromTheServiceOpensThePanel) {
    auto page = openPage(xml("https://jobs.tessel.test/n", "1"));
    page->webView->finishLoad();
    std::string command =
        "tesseljob:show{:}shareUrl=https://jobs.tessel.test/s?a=1&b=2{;}shareTitle=T=x{;}"
        "shareImaggUrl=https://img.test/p.png{;}shareContent=%E5%86%85%E5%AE%B9";
    // False tells the web view not to navigate: the command is consumed by the page, so the load
    // count stays at 1 below.
    EXPECT_FALSE(page->webView->followLink(command));
    EXPECT_EQ(page->shareUrl, "https://jobs.tessel.test/s?a=1&b=2");
    // The title ends at its second equals sign, so T=x becomes T, whereas the share address keeps
    // its whole query with a=1 and b=2.
    EXPECT_EQ(page->shareTitle, "T");
    // The content arrives percent-encoded as UTF-8 and is decoded before it is stored.
    EXPECT_EQ(page->shareContent, "内容");
    auto panel = IMShareKitView::shareView();
    EXPECT_TRUE(panel->superview());
    EXPECT_EQ(panel->dicActivity["url"], "https://jobs.tessel.test/s?a=1&b=2");
    EXPECT_EQ(page->webView->loads().size(), 1u);
}

TEST_F(SystemNoticeTest, IncompleteOrForeignShareCommandsOpenNothing) {
    auto page = openPage(xml("https://jobs.tessel.test/n", "1"));
    page->webView->finishLoad();
    // The word null as a title counts as a missing value, and one missing value is enough to keep
    // the panel closed.
    EXPECT_FALSE(page->webView->followLink("tesseljob:show{:}shareUrl=u{;}shareTitle=null{;}shareImaggUrl=i{;}shareContent=c"));
    EXPECT_FALSE(IMShareKitView::shareView()->superview());
    auto foreign = openPage(xml("https://elsewhere.test/n", "1"));
    foreign->webView->finishLoad();
    // This command is complete, so the page's origin is the sole reason for refusing it. Nothing
    // from it may be stored either.
    EXPECT_FALSE(foreign->webView->followLink("tesseljob:show{:}shareUrl=u{;}shareTitle=t{;}shareImaggUrl=i{;}shareContent=c"));
    EXPECT_FALSE(IMShareKitView::shareView()->superview());
    EXPECT_EQ(foreign->shareTitle, "");
}

TEST_F(SystemNoticeTest, JumpLinksReachTheJumpManagerOnlyForKnownRoutesFromOwnDocuments) {
    std::vector<std::string> jumps;
    // Records the jumps instead of carrying them out.
    MessageSeams::shared().jump = [&](const std::string& url) { jumps.push_back(url); };
    auto page = openPage(xml("https://jobs.tessel.test/n"));
    page->webView->finishLoad();
    EXPECT_FALSE(page->webView->followLink("tjob:footprint"));
    // An unknown route gives false as well, so it is dropped and not loaded as an address. Only
    // the recorded list tells the two links apart.
    EXPECT_FALSE(page->webView->followLink("tjob:format_disk"));
    EXPECT_EQ(jumps, std::vector<std::string>{"tjob:footprint"});
    EXPECT_EQ(page->webView->loads().size(), 1u);
    auto foreign = openPage(xml("https://elsewhere.test/n"));
    foreign->webView->finishLoad();
    EXPECT_FALSE(foreign->webView->followLink("tjob:footprint"));
    EXPECT_EQ(jumps.size(), 1u);
    // The built-in document counts as the service's own.
    auto builtIn = openPage(xml(std::nullopt));
    EXPECT_FALSE(builtIn->webView->followLink("tjob:resume"));
    EXPECT_EQ(jumps.back(), "tjob:resume");
    // An ordinary web link is left to the web view, which may go on and load it.
    EXPECT_TRUE(builtIn->webView->followLink("https://jobs.tessel.test/other"));
    // Another spelling of the scheme neither loads nor jumps.
    EXPECT_FALSE(builtIn->webView->followLink("TJOB:resume"));
    EXPECT_FALSE(builtIn->webView->followLink("Tjob:footprint"));
    EXPECT_EQ(jumps.size(), 2u);
}

TEST_F(SystemNoticeTest, BuiltInDocumentIsSanitisedWithTheTextAboveThePicture) {
    auto model = xml(std::nullopt);
    // The body mixes a tag that must survive with a script and an event attribute that must not.
    // The picture address tries to close its own attribute early.
    model->body = "<b>Hi</b><script>steal()</script><img src=x onerror=steal()>";
    model->picUrl = "https://img.test/a.png\"><script>x()</script>";
    auto page = openPage(model);
    ASSERT_EQ(page->webView->htmlLoads().size(), 1u);
    std::string html = page->webView->htmlLoads()[0];
    EXPECT_FALSE(page->webView->javaScriptEnabled);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("onerror"), std::string::npos);
    EXPECT_NE(html.find("<b>Hi</b>"), std::string::npos);
    // Quotes and angle brackets are escaped, so the whole value stays inside src.
    EXPECT_NE(html.find("src=\"https://img.test/a.png&quot;&gt;&lt;script&gt;x()&lt;/script&gt;\""), std::string::npos);
    EXPECT_LT(html.find("<b>Hi</b>"), html.find("img.test"));
    // The page shares this model, so changing it and calling checkHtmlStr again is enough to test
    // further cases without opening another page.
    model->body = "text";
    model->picUrl = "javascript:alert(1)";
    // A picture address that is not a web address drops the image element entirely.
    EXPECT_EQ(page->checkHtmlStr().find("<img"), std::string::npos);
    model->body = std::nullopt;
    model->picUrl = std::nullopt;
    std::string empty = page->checkHtmlStr();
    // With neither text nor picture the section is still written, just empty. The match depends on
    // the exact spaces in the template.
    EXPECT_NE(empty.find("padding-top:25px;\">    </section>"), std::string::npos);
    page->xmlModel = nullptr;
    // Without a model there is no document at all, not even the empty frame.
    EXPECT_EQ(page->checkHtmlStr(), "");
}

TEST_F(SystemNoticeTest, SharingTheNoticeSendsItsTitleBodyAndMarkedAddress) {
    auto page = openPage(xml("https://jobs.tessel.test/n", "1"));
    page->shareSystemMsg();
    auto panel = IMShareKitView::shareView();
    EXPECT_EQ(panel->dicActivity["title"], "标题");
    EXPECT_EQ(panel->dicActivity["content"], "正文");
    // The shared address carries the same marker as the loaded one.
    EXPECT_EQ(panel->dicActivity["url"], "https://jobs.tessel.test/n?fromAPP=tesseljob_ios");
    // The notice built by xml() has no picture of its own, and the panel gets the logo's address.
    EXPECT_EQ(panel->dicActivity["imgUrl"], IMSystemWebViewController::logoAddress());
}
