/*
 * Checks what surrounds the desk: operation pages and their ticket, operations fetched from the
 * server, the gift icon and banner, the launch picture, local reminders, the hand-over from
 * another app, and the location. mergeReply() parses a reply into the operations store, from which
 * the desk steps and the launch picture read by kind; several cases vary the order of the reply
 * and those steps. Peers answer the requests, advance() moves timed steps on and waitFor() waits
 * for replies. Process-wide settings such as the time zone, cookie sharing and the log sink are
 * put back by the case that changes them.
 */
#include "ShellFixture.h"

#include "foundation/Bundle.h"
#include "foundation/LocalNotifications.h"
#include "foundation/Log.h"
#include "shell/state/IMVersionManager.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UrlOpener.h"
#include "hub/JobMsgViewController.h"
#include "services/LocationServiceSimulator.h"
#include "shell/IMLocalNotificationManager.h"
#include "shell/IMOperationViewController.h"
#include "net/TicketCookie.h"
#include "net/WebPageFetcher.h"
#include "ui/WebView.h"
#include "account/token/IMVRNLoginViewController.h"
#include "shell/JobJumpPageMgr.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/share/IMShareKitView.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ctime>

namespace {

// Builds an operation page and loads it. With nullopt the page has no operation at all, which is
// not the same as an operation without a link; that state is set up by hand where it is needed.
// kind ends up as pos in the address, so the default shows as pos=2.
std::shared_ptr<IMOperationViewController> pageFor(const std::optional<std::string>& url, uint64_t kind = 2) {
    auto page = std::make_shared<IMOperationViewController>();
    if (url) {
        page->operationDM = std::make_shared<IMOperatinDM>();
        page->operationDM->url = url;
        page->operationDM->advertisementType = kind;
    }
    page->view();  // loads it
    return page;
}

// Covers what the parser has to tell apart: an empty picture element, a banner with an interval
// and a blank inside its tip, a type name that is not known, and an element without picture or
// link. PIC is no address, so a case using this banner must hand over the picture itself.
const char* kReply = R"(<activity><industry id="9">
<advertisement type="top_left"><on>1</on><pic></pic><url>tjob:me</url></advertisement>
<advertisement type="banner"><on>1</on><interval>12</interval><pic>PIC</pic><url>http://x/a</url><texttip>Big sale</texttip></advertisement>
<advertisement type="nonsense"><on>1</on></advertisement>
<advertisement type="popwin"><on>1</on><colour>red</colour></advertisement>
</industry></activity>)";

}  // namespace

// The bridge loads the address alone; the ticket travels as a cookie of the shared store for
// the service's hosts: with the page, and with a link to those hosts, never with a link to
// another host.
TEST_F(ShellTest, OperationPageTicketIsACookieOfTheServicesHostsOnly) {
    launch();
    // Cookies live in a store shared by the web views, so leftovers are removed before sharing is
    // switched on.
    ui::WebCookieStore::shared().removeAll();
    TicketCookie::shareWithWebViews(true);
    auto& mem = IMMemMgr::sharedInstance();
    mem.userPPU = std::string("PPU=\"UID=1&TK=abc\"");
    // The same peer server is reached here under the name localhost, on the same port. The
    // different host name alone must be enough to keep the ticket from being sent.
    const std::string other = "http://localhost:" + std::to_string(http_.port()) + "/elsewhere";
    http_.on("GET", "/act",
             peer::HttpReply::text("<p>活动</p><p><a href=\"" + other + "\">别处</a></p><p><a href=\"/more\">更多</a></p>",
                                   "text/html"));
    http_.on("GET", "/elsewhere", peer::HttpReply::text("<p>别处页面</p>", "text/html"));
    http_.on("GET", "/more", peer::HttpReply::text("<p>更多页面</p>", "text/html"));
    // With this loader the web view fetches its pages from the peer, which can then show the
    // headers it received.
    ui::WebView::setPageLoader(std::make_shared<WebPageFetcher>());

    auto page = pageFor(http_.baseUrl() + "/act");
    auto* web = page->activityWebView();
    ASSERT_EQ(web->loadHeaders().size(), 1u);
    EXPECT_TRUE(web->loadHeaders()[0].empty()) << "the request is built from the address alone";
    // The ticket is split at its first '=': the name is PPU, and the value keeps its quotes and
    // the '=' signs inside them. On the wire the two are joined again, so the Cookie header equals
    // the whole stored ticket.
    EXPECT_EQ(web->cookieStore().cookies(http_.baseUrl() + "/act"),
              (std::vector<std::pair<std::string, std::string>>{{"PPU", "\"UID=1&TK=abc\""}}));
    EXPECT_TRUE(web->cookieStore().cookies(other).empty());
    ASSERT_TRUE(waitFor([&] { return !web->isLoading(); }));
    EXPECT_FALSE(web->lastLoadEnd()->failed);
    ASSERT_EQ(http_.requestsTo("/act").size(), 1u);
    EXPECT_EQ(http_.requestsTo("/act")[0].header("Cookie"), *mem.userPPU) << "the service's page carries the ticket";

    // An ASSERT inside the lambda leaves just the lambda, not the case. One request for the path
    // is demanded, so index 0 below is the request made by this link.
    auto follow = [&](const std::string& link, const std::string& path) {
        ASSERT_TRUE(web->followLink(link)) << link;
        ASSERT_TRUE(waitFor([&] { return !web->isLoading(); })) << link;
        ASSERT_EQ(http_.requestsTo(path).size(), 1u) << link;
    };
    follow(other, "/elsewhere");
    EXPECT_EQ(http_.requestsTo("/elsewhere")[0].header("Cookie"), "") << "no ticket to another host";
    follow(http_.baseUrl() + "/more", "/more");
    EXPECT_EQ(http_.requestsTo("/more")[0].header("Cookie"), *mem.userPPU);
    // The ticket and the sharing switch are held in shared state and would outlive the case, so
    // both are undone.
    mem.userPPU.reset();
    TicketCookie::shareWithWebViews(false);
}

TEST_F(ShellTest, OperationPageAddressCookieAndMissingLink) {
    launch();
    auto& mem = IMMemMgr::sharedInstance();
    mem.userSelectedIndustryId = 4;
    mem.userPPU = std::string("PPU=\"UID=1&TK=abc\"");
    const std::string own = http_.baseUrl() + "/act";
    auto page = pageFor(own);
    // industry is the selected industry and pos the kind given by pageFor(). The number after
    // randm= varies from run to run, so the fixed part is compared as a prefix and the rest is
    // checked for its range.
    const std::string expectedStart = own + "?industry=4&pos=2&platform=ios&randm=";
    ASSERT_EQ(page->pageURL().rfind(expectedStart, 0), 0u) << page->pageURL();
    const int randm = std::atoi(page->pageURL().substr(expectedStart.size()).c_str());
    EXPECT_TRUE(randm >= 0 && randm <= 9999);
    EXPECT_EQ(page->requestCookie(), mem.userPPU) << "the request to the service's own host has the ticket";
    EXPECT_EQ(page->title(), "活动有礼");
    ASSERT_EQ(page->activityWebView()->loads().size(), 1u);
    EXPECT_NE(page->activityWebView()->loads()[0].find("tesselMAppVersion="), std::string::npos);
    ASSERT_EQ(page->activityWebView()->loadHeaders().size(), 1u);
    EXPECT_TRUE(page->activityWebView()->loadHeaders()[0].empty()) << "the bridge view loads the address alone";

    // The parameters are appended with a '?' whatever the address already holds: /act?a=1 becomes
    // /act?a=1?industry=4 and so on.
    auto withQuery = pageFor(own + "?a=1");
    EXPECT_NE(withQuery->pageURL().find("?a=1?industry=4"), std::string::npos) << "a second '?'";
    // The second host begins like a loopback address but is a different name. Comparing only the
    // beginning could take it for the service, so the whole host has to match.
    for (const std::string& foreignPage : {std::string("https://elsewhere.example/promo"),
                                           std::string("http://127.0.0.1.elsewhere.example/promo")}) {
        auto foreign = pageFor(foreignPage);
        EXPECT_FALSE(foreign->requestCookie()) << "no ticket to another host";
        ASSERT_EQ(foreign->activityWebView()->loadHeaders().size(), 1u) << foreignPage;
        EXPECT_TRUE(foreign->activityWebView()->loadHeaders()[0].empty()) << foreignPage;
    }
    mem.userPPU.reset();
    auto noTicket = pageFor(own);
    EXPECT_FALSE(noTicket->requestCookie());
    EXPECT_TRUE(noTicket->activityWebView()->loadHeaders()[0].empty()) << "no ticket, no Cookie field";
    // Only a web address loads: a push or an operation could name any other.
    mem.userPPU = std::string("PPU=\"UID=1&TK=abc\"");
    // The list mixes other schemes, a script scheme in capitals, an http address with one slash
    // and no host, and a bare address without a scheme. The page must stay without address and
    // ticket for each, although a ticket is set just above.
    for (const char* other : {"file:///etc/passwd", "javascript:alert(document.cookie)", "JAVASCRIPT://x%0aalert(1)",
                              "data:text/html,hi", "tel:10086", "http:/no-host", "127.0.0.1/act"}) {
        auto page = pageFor(std::string(other));
        EXPECT_TRUE(page->activityWebView()->loads().empty()) << other;
        EXPECT_TRUE(page->pageURL().empty()) << other;
        EXPECT_FALSE(page->requestCookie()) << other;
    }
    // The scheme check ignores case: HTTPS is accepted here just as JAVASCRIPT is refused above.
    EXPECT_EQ(pageFor(std::string("HTTPS://elsewhere.example/p"))->activityWebView()->loads().size(), 1u);
    mem.userPPU.reset();
    // Without an operation, or an operation without a link: nothing loads.
    EXPECT_TRUE(pageFor(std::nullopt)->activityWebView()->loads().empty());
    // Here the operation exists but its url is unset, which pageFor() cannot build.
    auto noLink = std::make_shared<IMOperationViewController>();
    noLink->operationDM = std::make_shared<IMOperatinDM>();
    noLink->view();
    EXPECT_TRUE(noLink->activityWebView()->loads().empty());
    EXPECT_TRUE(noLink->pageURL().empty());
}

TEST_F(ShellTest, OperationPageLinksShareAndRefreshOnlyForServicePages) {
    launch();
    IMMemMgr::sharedInstance().bFreeLogin = false;
    auto page = pageFor(http_.baseUrl() + "/act");
    auto& web = *page->activityWebView();
    // Ends the load by hand, so the links below are followed from a finished page.
    web.finishLoad();
    // A share link with all four, one without content, percent escapes decoded.
    auto info = IMOperationViewController::shareInfoFromLink(
        "http://h/tessel.ios.operation.share?title=%E6%B4%BB%E5%8A%A8&content=c%20d&imageurl=http%3A%2F%2Fi%2Fp.png&jumpurl=http%3A%2F%2Fj");
    // Title, content and picture address are decoded, so c%20d becomes c d, while the jump address
    // keeps its escapes. In the next check a link without content and picture gives the title
    // alone: its jump address is left out as well.
    EXPECT_EQ(info, (fd::Value{{"title", "活动"}, {"content", "c d"}, {"url", "http%3A%2F%2Fj"}, {"imgUrl", "http://i/p.png"}}));
    EXPECT_EQ(IMOperationViewController::shareInfoFromLink("http://h/tessel.ios.operation.share?title=T&jumpurl=J"),
              (fd::Value{{"title", "T"}}));
    // A false from followLink() means that the view does not go to the link. For the share link
    // the page opens the panel instead.
    EXPECT_FALSE(web.followLink(http_.baseUrl() + "/tessel.ios.operation.share?title=T"));
    EXPECT_TRUE(IMShareKitView::shareView()->superview()) << "the share panel shows";
    // The panel is reset so that the later check for no panel cannot see this one.
    IMShareKitView::resetForTesting();

    // A page of another host: its links load, but in-app links and the share link do nothing.
    ASSERT_TRUE(web.followLink("https://elsewhere.example/page"));
    // From here on the current page is a foreign one. The page a link stands on decides, so the
    // share link does nothing although it has the right form.
    EXPECT_FALSE(web.followLink("tjob:company"));
    EXPECT_FALSE(web.followLink("https://elsewhere.example/tessel.ios.operation.share?title=T"));
    EXPECT_FALSE(IMShareKitView::shareView()->superview());

    // A socket login makes the page run refresh(). The last script is compared, since others may
    // have run before it.
    fd::NotificationCenter::defaultCenter().post(kNotificationSocketLoginSucceed);
    EXPECT_EQ(web.scripts().back(), "refresh()");
}

TEST_F(ShellTest, OperationReplyMergesIntoTheStoreByKind) {
    auto& operations = IMOperationManager::shareInstance();
    // Without a known position the coordinate is sent as 0 and 0, not left out.
    EXPECT_EQ(IMOperationManager::requestURL(IMOperationManager::kConfigPath, "launch"),
              http_.baseUrl() + "/misc/operatenew/getconfnewzp?os=ios&lat=0&lon=0&adtypes=launch");
    // Three replies are merged one after another: the launch kind, then kReply, then popwin
    // switched off. A merge updates the kinds a reply names and leaves the others, so launch must
    // survive the second reply and banner the third.
    operations.mergeReply(
        R"(<activity><industry><advertisement type="launch"><on>1</on><pic>L</pic></advertisement></industry></activity>)");
    operations.mergeReply(kReply);
    ASSERT_TRUE(operations.operationInfoWithType(IMOperationManager::kLaunch)) << "earlier kinds are kept";
    auto banner = operations.operationInfoWithType(IMOperationManager::kBanner);
    ASSERT_TRUE(banner);
    // The blank between the two words goes too, not just blanks at the ends.
    EXPECT_EQ(banner->texttip, "Bigsale") << "blanks are removed";
    EXPECT_EQ(banner->advertisementType, 3u);
    EXPECT_EQ(operations.operationInfoWithType(IMOperationManager::kTopLeft)->pic, "") << "an empty element is empty";
    EXPECT_TRUE(operations.operationInfoWithType(IMOperationManager::kPopWin));
    EXPECT_FALSE(operations.operationInfoWithType(IMOperationManager::kCircleList));
    operations.mergeReply(R"(<activity><industry><advertisement type="popwin"><on>0</on></advertisement></industry></activity>)");
    // A kind that is switched off stays in the store with on as "0". Callers therefore have to
    // look at on through yesNo() and not just for a null pointer.
    EXPECT_EQ(operations.operationInfoWithType(IMOperationManager::kPopWin)->on, "0");
    EXPECT_TRUE(operations.operationInfoWithType(IMOperationManager::kBanner));

    // Blanks, a sign and leading zeros are passed over before the deciding character: in " +007"
    // the 7 gives true, while in "-0" nothing follows the zero and the result is false. A text
    // starting with y or T is true, and no text at all is false.
    for (auto [text, value] : std::vector<std::pair<const char*, bool>>{
             {"1", true}, {" +007", true}, {"yes", true}, {"T", true}, {"0", false}, {"no", false}, {"", false}, {"-0", false}})
        EXPECT_EQ(IMOperationManager::yesNo(std::string(text)), value) << text;
    EXPECT_FALSE(IMOperationManager::yesNo(std::nullopt));
}

TEST_F(ShellTest, FailedOperationRequestsAreSentFourTimesAtMost) {
    http_.on("GET", IMOperationManager::kConfigPath, peer::HttpReply::text("no", "text/plain", 500));
    launch();
    auto& operations = IMOperationManager::shareInstance();
    // The wait ends at the fourth request. The clock is then moved on and the loop kept running
    // for 0.3 s with a condition that stays false, so a fifth request would have the chance to
    // arrive and break the count.
    waitFor([&] { return http_.requestsTo(IMOperationManager::kConfigPath).size() >= 4; });
    advance(1);
    fd::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(http_.requestsTo(IMOperationManager::kConfigPath).size(), 4u);
    EXPECT_EQ(operations.loadLaunchOperateTime, 4);
}

TEST_F(ShellTest, DeskGiftAndOneBannerPerMessageList) {
    launch();
    IMAppDelegate::needLogin(false);
    ASSERT_TRUE(loginThroughForm());
    auto& operations = IMOperationManager::shareInstance();
    auto screen = std::make_shared<IMBaseViewController>();
    auto table = ui::make<ui::TableView>(ui::Rect{0, 0, 320, 400}, ui::TableViewStyle::Plain);
    auto header = ui::make<ui::View>(ui::Rect{0, 0, 320, 44});
    table->setTableHeaderView(header);
    screen->view()->addSubview(table);
    // The provider puts the case's own screen in place of the hub's, so the steps work on a table
    // whose header is known. The lambda's copy keeps the screen alive.
    operations.deskScreenProvider = [screen] { return screen; };
    operations.mergeReply(kReply);

    operations.giftButtonAdded();
    ASSERT_TRUE(screen->navigationItem().leftBarButtonItem()) << "kind 1 on without a picture: the gift icon";
    operations.deskAdvertisementAdded();
    ASSERT_TRUE(operations.deskView());
    // The picture is handed over directly, as PIC cannot be fetched. The banner is then the
    // table's header, and its 119 points are 75 more than the 44-point header it replaces.
    operations.deskView()->pictureLoaded(ui::Image::filled({10, 2}, 1, ui::Color::black()));
    EXPECT_EQ(table->tableHeaderView(), operations.deskView());
    EXPECT_EQ(table->tableHeaderView()->frame().size.height, 119);
    // A later reply runs the step again: the same list keeps its one banner.
    auto first = operations.deskView();
    operations.deskAdvertisementAdded();
    EXPECT_EQ(operations.deskView(), first);
    EXPECT_EQ(table->tableHeaderView(), first);
    // Closing restores the 44-point header and keeps it away for the interval.
    first->p_closeHander();
    // The very header object set at the start has to come back, at y 0 again, and not a new one of
    // the same size.
    EXPECT_EQ(table->tableHeaderView(), header);
    EXPECT_EQ(header->frame().origin.y, 0);
    operations.deskAdvertisementAdded();
    EXPECT_FALSE(operations.deskView());
    // The reply's interval of 12 counts in hours, so the clock moves by 12 * 3600 = 43200 s. Until
    // then the step leaves deskView() null, as the check above shows.
    advance(12 * 3600);
    operations.deskAdvertisementAdded();
    EXPECT_TRUE(operations.deskView()) << "due again after 12 hours";

    // A new desk's list gets its own banner.
    auto other = std::make_shared<IMBaseViewController>();
    auto otherTable = ui::make<ui::TableView>(ui::Rect{0, 0, 320, 400}, ui::TableViewStyle::Plain);
    other->view()->addSubview(otherTable);
    // Changing the provider is how a new desk looks to this step. The banner shown on the earlier
    // list must not block one here, although no further interval has passed. deskTableView is a
    // weak pointer and has to be locked before it is compared.
    operations.deskScreenProvider = [other] { return other; };
    operations.deskAdvertisementAdded();
    ASSERT_TRUE(operations.deskView());
    EXPECT_EQ(operations.deskView()->deskTableView.lock(), otherTable);
}

TEST_F(ShellTest, DeskEntryReplyLateAfterTheLaunchOneStillBringsGiftAndBanner) {
    // The launch kind arrives at start; the desk entry's own reply is held until the desk-entry
    // steps have run against a store that holds only the launch kind.
    const auto png = ui::Image::filled({640, 150}, 1, ui::Color::black())->pngData();
    // A complete PNG is served here, because in this case the banner's picture is fetched over the
    // network and has to be decoded.
    peer::HttpReply picture;
    picture.body.assign(png.begin(), png.end());
    picture.contentType = "image/png";
    http_.on("GET", "/banner.png", picture);
    const std::string desk = "<activity><industry><advertisement type=\"top_left\"><on>1</on><url>tjob:company</url>"
                             "</advertisement><advertisement type=\"banner\"><on>1</on><interval>12</interval><pic>" +
                             http_.baseUrl() + "/banner.png</pic><url>tjob:company</url></advertisement></industry></activity>";
    // Answers by the adtypes of the request. The launch kind comes switched off, so no launch
    // picture covers the screen, and requests other than the desk entry's own get a reply that
    // adds nothing to the store.
    http_.onHandler("GET", IMOperationManager::kConfigPath, [desk](const peer::HttpExchange& exchange) {
        const auto kinds = exchange.queryValue("adtypes");
        if (kinds == "launch")
            return peer::HttpReply::text(
                "<activity><industry><advertisement type=\"launch\"><on>0</on></advertisement></industry></activity>",
                "text/xml");
        // Only the desk entry's own request brings the desk's kinds, so the store gains kind 1
        // just when that reply is handled (the settings reply, also sent at desk entry, has none).
        if (kinds != "top_left,popwin,banner")
            return peer::HttpReply::text("<activity><industry></industry></activity>", "text/xml");
        auto reply = peer::HttpReply::text(desk, "text/xml");
        // A held reply is kept back until releaseHeld(), which makes the late arrival certain
        // instead of a matter of timing.
        reply.hold = true;
        return reply;
    });
    auto& operations = IMOperationManager::shareInstance();
    launch();
    ASSERT_TRUE(waitFor([&] { return operations.operationInfoWithType(IMOperationManager::kLaunch) != nullptr; }));
    IMAppDelegate::needLogin(false);
    ASSERT_TRUE(loginThroughForm());
    advance(0.5);  // the desk-entry steps, 0.1 s after the presentation
    auto screen = tab(0)->viewControllers().front();
    ASSERT_TRUE(screen->isViewLoaded());
    // The hub already has a left button, which is hidden. Checking it first proves that the
    // visible gift icon found later came with the reply.
    auto hidden = screen->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(hidden && hidden->customView);
    EXPECT_TRUE(hidden->customView->isHidden()) << "no gift yet: the hub's hidden button";
    EXPECT_FALSE(operations.deskView());

    // No further desk entry happens after this point, so handling the reply itself has to run the
    // gift and banner steps again.
    http_.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return operations.operationInfoWithType(IMOperationManager::kTopLeft) != nullptr; }));
    auto items = screen->navigationItem().leftBarButtonItems();
    ASSERT_EQ(items.size(), 1u);
    ASSERT_TRUE(items[0]->customView);
    EXPECT_EQ(items[0]->customView->accessibilityLabel(), "gift_icon");
    EXPECT_FALSE(items[0]->customView->isHidden());
    // The cast gives access to the hub's own list, so a banner placed on some other table would
    // not pass. The wait below also covers the download of the picture.
    auto* hub = dynamic_cast<JobMsgViewController*>(screen.get());
    ASSERT_TRUE(hub && hub->listView);
    auto* table = hub->listView.get();
    ASSERT_TRUE(waitFor([&] { return operations.deskView() && table->tableHeaderView() == operations.deskView(); }))
        << "the banner sits on the hub's list";
    const auto names = eventNames();
    // One show event each, although the steps ran twice: the first run had nothing to show and
    // must not be counted.
    EXPECT_EQ(std::count(names.begin(), names.end(), "tjob_xxl_yunywicon_show"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "tjob_xxl_xiaoxlbanner_show"), 1);

    // The icon opens its link.
    ASSERT_TRUE(ui::drive::tap(*items[0]->customView));
    advance(0.6);
    EXPECT_EQ(tab(0)->topViewController()->typeName(), "JobCompanySettingViewController");
}

TEST_F(ShellTest, ReminderFireDatesAndTheRulesOfScheduling) {
    // The rules work on local hours, so the zone is fixed for the process, and tzset() makes the C
    // library take it in. The end of the case removes it again in the same way.
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    // Turns a local hour and minute of one fixed day into seconds. mktime() normalises hours past
    // 23, so at(24 + 9, 0) is 09:00 on the next day; tm_isdst of -1 lets it work out summer time
    // itself.
    auto at = [](int hour, int minute) {
        std::tm t{};
        t.tm_year = 2026 - 1900, t.tm_mon = 11, t.tm_mday = 14, t.tm_hour = hour, t.tm_min = minute, t.tm_isdst = -1;
        return double(std::mktime(&t));
    };
    // The reminder comes a day later at the same time unless that falls at night, when it goes to
    // the coming 09:00. So 21:30 leads to 21:30 the next day, while 22:10 and 03:00 both lead to
    // 09:00. At 09:00 sharp the daytime rule already holds and a whole day is added.
    EXPECT_EQ(IMLocalNotificationManager::fireDateFrom(at(21, 30)), at(21, 30) + 86400);
    EXPECT_EQ(IMLocalNotificationManager::fireDateFrom(at(22, 10)), at(24 + 9, 0));
    EXPECT_EQ(IMLocalNotificationManager::fireDateFrom(at(3, 0)), at(9, 0));
    EXPECT_EQ(IMLocalNotificationManager::fireDateFrom(at(9, 0)), at(9, 0) + 86400);

    launch();
    auto& center = fd::LocalNotifications::shared();
    std::string error;
    auto& host = ui::ApplicationHost::shared();
    // Before the login screen loaded there is no text: nothing is scheduled.
    ASSERT_TRUE(host.enterBackground(error)) << error;
    EXPECT_TRUE(center.scheduled().empty());
    ASSERT_TRUE(host.enterForeground(error));
    // The text and the interval are set by hand, since no login screen has loaded to supply them.
    IMMemMgr::sharedInstance().nativePushMessage = std::string(IMAppDelegate::kNativePushMessage);
    IMMemMgr::sharedInstance().pushInterval = IMAppDelegate::kPushIntervalMonth;
    ASSERT_TRUE(host.enterBackground(error));
    ASSERT_TRUE(host.enterForeground(error));
    EXPECT_TRUE(center.scheduled().empty()) << "the foreground cancels it";
    ASSERT_TRUE(host.enterBackground(error));
    // This is the third time in the background; a single entry shows that reminders do not pile
    // up.
    ASSERT_EQ(center.scheduled().size(), 1u);
    const auto note = center.scheduled().front();
    EXPECT_EQ(note.alertBody, IMAppDelegate::kNativePushMessage);
    EXPECT_EQ(note.repeatInterval, IMAppDelegate::kPushIntervalMonth);
    EXPECT_EQ(note.badgeNumber, 1);
    // The reminder carries its source under kSourceKey, which lets it be told from other
    // notifications, and the selected industry next to it.
    EXPECT_EQ(note.userInfo.value(IMLocalNotificationManager::kSourceKey, ""), IMLocalNotificationManager::kSourceValue);
    EXPECT_TRUE(note.userInfo.contains("imUserSelectedIndustryId"));
    IMLocalNotificationManager().addLocalNotificationIntervalUserinfo(std::string("x"), 0, fd::Value());
    EXPECT_TRUE(IMLocalNotificationManager().hasLocalNotification());
    ASSERT_TRUE(host.enterForeground(error));
    EXPECT_TRUE(center.scheduled().empty());
    // Coming back to the foreground also puts the badge at 0, so the 1 that a delivered reminder
    // sets does not stay.
    EXPECT_EQ(center.applicationBadgeNumber(), 0);
    unsetenv("TZ");
    tzset();
}

TEST_F(ShellTest, OfficeAssistantSwitchedOffSchedulesNothing) {
    launch();
    IMAppDelegate::needLogin(false);
    ASSERT_TRUE(loginThroughForm());
    // After a login the reminder text is there, so the mark "1" under kSwitchOffKey is what stops
    // the scheduling. It has to be stored before the background is entered, when it is read.
    auto db = IMPrivateDatabaseManageObject::create();
    db->keyValueProxy->setValueForKey(std::string("1"), std::string(IMLocalNotificationManager::kSwitchOffKey));
    std::string error;
    ASSERT_TRUE(ui::ApplicationHost::shared().enterBackground(error)) << error;
    EXPECT_TRUE(fd::LocalNotifications::shared().scheduled().empty());
}

TEST_F(ShellTest, BackgroundDisconnectsAndForegroundLogsInAgain) {
    launch();
    IMAppDelegate::needLogin(false);
    ASSERT_TRUE(loginThroughForm());
    auto& proxy = IMLoginProxy::shareInstance();
    ASSERT_TRUE(waitFor([&] { return proxy.currentStatus == IMLoginProxy::kStatusLoggedIn; }));
    // The packets of the first login are counted beforehand, so the larger count at the end shows
    // that a new login was sent and the old session was not merely kept.
    const size_t logins = messaging_.packetsWithHeaderCmd(4).size();
    std::string error;
    ASSERT_TRUE(ui::ApplicationHost::shared().enterBackground(error));
    // The disconnect is given 0.2 s before the status is read.
    advance(0.2);
    EXPECT_NE(proxy.currentStatus, IMLoginProxy::kStatusLoggedIn);
    int refreshes = 0;
    auto& center = fd::NotificationCenter::defaultCenter();
    // The observer is added after the first login, so refreshes counts just the new one. The token
    // is declared after the counter and is destroyed before it, as the callback writes to that
    // counter by reference.
    fd::ObserverToken token(center, center.addObserver(kNotificationSocketLoginSucceed, nullptr,
                                                      [&](const fd::Notification&) { ++refreshes; }));
    ASSERT_TRUE(ui::ApplicationHost::shared().enterForeground(error));
    EXPECT_TRUE(waitFor([&] { return proxy.currentStatus == IMLoginProxy::kStatusLoggedIn && refreshes > 0; }));
    EXPECT_GT(messaging_.packetsWithHeaderCmd(4).size(), logins);
}

TEST_F(ShellTest, TokenAppHandOverGoesOnlyToItsScreen) {
    launch();
    // Collects the log lines, so the case can prove that the query stays out of them. The sink
    // writes to this local string and therefore has to be taken down before the case ends.
    std::string logged;
    fd::Log::setEnabled(true);
    fd::Log::setSink([&](const std::string& line) { logged += line; });
    std::string error;
    bool answer = false;
    auto& host = ui::ApplicationHost::shared();
    // From another app the query is no login: it goes on to the share kit.
    ASSERT_TRUE(host.openURL("tessel://login?abc", "com.other.app", answer, error)) << error;
    EXPECT_FALSE(IMMemMgr::sharedInstance().bVRNLogin);
    // The sender's identifier decides: an address of the same form counts as a login here, while
    // it did not when another app sent it.
    ASSERT_TRUE(host.openURL("tessel://login?ENCIPHERED", "com.Qv.Pinlet", answer, error)) << error;
    fd::Log::setSink(nullptr);
    fd::Log::setEnabled(false);
    EXPECT_TRUE(answer);
    EXPECT_NE(logged.find("com.Qv.Pinlet"), std::string::npos);
    EXPECT_EQ(logged.find("ENCIPHERED"), std::string::npos) << "the hand-over's query is never logged";
    EXPECT_TRUE(IMMemMgr::sharedInstance().bVRNLogin);
    EXPECT_FALSE(IMMemMgr::sharedInstance().bFreeLogin);
    EXPECT_EQ(windowRoot(), app()->loginViewController().get());
    // 0.19 s is just before and 0.21 s just after the 0.2 s delay with which the token screen is
    // presented, inside a navigation stack of its own over the login screen.
    advance(0.19);
    EXPECT_FALSE(app()->loginViewController()->presentedViewController());
    advance(0.02);
    auto* presented = dynamic_cast<ui::NavigationController*>(app()->loginViewController()->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->topViewController(), app()->imVRNLoginVC().get());
    // A second hand-over while one is pending goes to the same screen, and only there.
    answer = false;
    ASSERT_TRUE(host.openURL("tessel://login?SECOND", "com.Qv.Pinlet", answer, error)) << error;
    EXPECT_TRUE(answer);
    advance(0.5);
    // The presented stack must be the same object as before, so the second hand-over made no
    // second presentation.
    EXPECT_EQ(app()->loginViewController()->presentedViewController(), presented);
    // Someone logged in: refused with the hint.
    IMMemMgr::sharedInstance().bVRNLogin = false;
    // A set uid is what counts as logged in. bVRNLogin is cleared first, so the refusal comes from
    // the uid and not from a hand-over still pending.
    IMMemMgr::sharedInstance().uid.set(5);
    ASSERT_TRUE(host.openURL("tessel://login?X", "com.Qv.OvPinlet", answer, error));
    EXPECT_FALSE(answer);
    EXPECT_TRUE(ui::drive::findByText(*ui::drive::keyWindow(), IMAppDelegate::kAlreadyLoggedInHint));
}

TEST_F(ShellTest, OneLocationFixIsStoredAndDeniedAccessOffersTheSettings) {
    launch();
    // The manager exists while a fix is awaited and is released with the first one. That is why
    // startUserLocation() has to be called again before the failure below.
    ASSERT_TRUE(app()->locationManager());
    fd::LocationServiceSimulator::shared().reportLocation(31.2, 121.5);
    EXPECT_FALSE(app()->locationManager()) << "one request, one fix";
    EXPECT_EQ(IMMemMgr::sharedInstance().curCoordinate, (IMCoordinate{31.2, 121.5}));
    auto db = IMPublicDatabaseManageObject::create();
    // Latitude and longitude are stored as one text with six decimals each and a comma between
    // them. The request address below carries the same two numbers.
    EXPECT_EQ(db->keyValueProxy->stringForKey(std::string(IMAppDelegate::kCoordinateKey)), "31.200000,121.500000");
    EXPECT_EQ(IMOperationManager::requestURL("/p", "t"), http_.baseUrl() + "/p?os=ios&lat=31.200000&lon=121.500000&adtypes=t");

    fd::UrlOpener::shared().setCanOpenScheme("prefs", true);
    app()->startUserLocation();
    // Code 1 is the location service's error for denied access. It puts the coordinate back to 0,
    // 0, replacing the fix reported above, and raises the alert with the settings button.
    fd::LocationServiceSimulator::shared().reportFailure(1);
    EXPECT_EQ(IMMemMgr::sharedInstance().curCoordinate, (IMCoordinate{0, 0}));
    ASSERT_TRUE(ui::drive::tapAlertButton("设置"));
    advance(0.5);
    EXPECT_EQ(fd::UrlOpener::shared().opened().back(), IMAppDelegate::kLocationSettingsURL);
}

// Before the shared file is made there is nothing in it to read: the launch request's coordinate,
// the launch picture's row and the remembered accounts are read without making it (a first start
// leaves its making, and the first-install mark, to the usage reporter); once it is there, each
// read finds what it holds.
TEST_F(ShellTest, ReadsOfTheSharedDatabaseMakeNoFileBeforeItIsThere) {
    const std::string path = IMDataBaseManageObject::documentPath(IMDataBaseManageObject::kSharedFileName);
    // launch() is not called here, and the check makes sure that nothing has made the file before
    // the reads begin.
    ASSERT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(IMOperationManager::requestURL("/p", "t"), http_.baseUrl() + "/p?os=ios&lat=0&lon=0&adtypes=t");
    IMLaunchOperationManager::shareInstance().launchOperationInit();
    // The readers must accept the absent file and fall back: the request address to 0 and 0, this
    // one to two empty lists.
    const auto [accounts, accounts3rd] = IMLoginProxy::shareInstance().loginedUsers();
    EXPECT_TRUE(accounts.empty());
    EXPECT_TRUE(accounts3rd.empty());
    EXPECT_FALSE(std::filesystem::exists(path)) << "a read made the shared file";

    // Writing through create() is what makes the file. The same request then shows the stored
    // coordinate, so the earlier absence must not be remembered.
    IMPublicDatabaseManageObject::create()->keyValueProxy->setValueForKey("31.200000,121.500000",
                                                                          std::string(IMAppDelegate::kCoordinateKey));
    EXPECT_EQ(IMOperationManager::requestURL("/p", "t"), http_.baseUrl() + "/p?os=ios&lat=31.200000&lon=121.500000&adtypes=t");
}

TEST(VersionManager, BuildVersionAndThePlainTextUpdateRule) {
    // The manager is a singleton and the case has no fixture to reset it, hence the last line,
    // which takes the store version away again.
    auto& versions = IMVersionManager::shareInstance();
    EXPECT_EQ(versions.nativeVersion(), fd::Bundle::main().version());
    EXPECT_FALSE(versions.appStoreVersion());
    EXPECT_FALSE(versions.needsUpdate()) << "no store version, no update";
    const std::string own = versions.nativeVersion();
    // The versions are compared as text, where a string is greater than its own beginning: with
    // "1.2" installed, "1.21" asks for an update. Equal texts do not.
    versions.setAppStoreVersion(own + "1");
    EXPECT_TRUE(versions.needsUpdate());
    versions.setAppStoreVersion(own);
    EXPECT_FALSE(versions.needsUpdate());
    versions.setAppStoreVersion(std::nullopt);
}

TEST(LaunchPicture, ShowTimeIsAWholeNumberOfAtLeastOneSecondElseThree) {
    // What is not a whole number of at least 1 falls back to 3. That includes 7x, which a
    // conversion stopping at the first letter would take as 7, so the whole text has to be digits.
    const std::pair<std::optional<std::string>, double> cases[] = {
        {std::nullopt, 3}, {"", 3}, {"0", 3}, {"-2", 3}, {"abc", 3}, {"7x", 3}, {"7", 7}, {"12", 12}};
    for (const auto& [text, seconds] : cases)
        EXPECT_EQ(IMLaunchOperationManager::showTimeOf(text), seconds) << text.value_or("(none)");
}

TEST_F(ShellTest, LaunchPictureIsFetchedAtTheDeskShownAtTheNextStartAndOpensItsLink) {
    // A 640 x 300 picture whose URL carries the show time and the tap setting.
    const auto png = ui::Image::filled({640, 300}, 1, ui::Color::black())->pngData();
    ASSERT_FALSE(png.empty());
    peer::HttpReply picture;
    picture.body.assign(png.begin(), png.end());
    picture.contentType = "image/png";
    http_.on("GET", "/launch.png", picture);
    // &amp; is the XML form of &, as a bare one would make the reply invalid. After parsing, the
    // address ends in showtime=7&isclick=1.
    const std::string pic = http_.baseUrl() + "/launch.png?showtime=7&amp;isclick=1";
    http_.on("GET", IMOperationManager::kConfigPath,
             peer::HttpReply::text("<activity><industry><advertisement type=\"launch\"><on>1</on><pic>" + pic +
                                       "</pic><url>tjob:company</url></advertisement></industry></activity>",
                                   "text/xml"));
    launch();
    auto& launchPicture = IMLaunchOperationManager::shareInstance();
    EXPECT_FALSE(launchPicture.launchView()) << "nothing stored yet";
    IMAppDelegate::needLogin(false);
    ASSERT_TRUE(loginThroughForm());
    // The picture is stored per industry: the file's name is the id of the selected one.
    const std::string file = IMLaunchOperationManager::launchImageDirPath() +
                             std::to_string(IMMemMgr::sharedInstance().userSelectedIndustryId);
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(file); })) << "downloaded at the desk entry";

    // The next start shows it over everything, scaled to the screen's width, for its 7 s.
    launchPicture.launchOperationInit();
    auto view = launchPicture.launchView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(launchPicture.isLaunchVisible());
    EXPECT_EQ(view->superview(), ui::Application::shared().window().get());
    const auto bounds = ui::Screen::main().bounds();
    ASSERT_EQ(view->subviews().size(), 2u);
    auto* background = dynamic_cast<ui::ImageView*>(view->subviews()[0].get());
    ASSERT_TRUE(background && background->image());
    EXPECT_EQ(background->image()->name(), bounds.size.height >= 568 ? "launchBG169.png" : "launchBG43.png");
    auto* button = dynamic_cast<ui::Button*>(view->subviews()[1].get());
    ASSERT_TRUE(button);
    // The picture fills the width and keeps its ratio: on a screen 320 wide the height is 300 /
    // 640 * 320 = 150. The 300.0 matters, since 300 / 640 in whole numbers would be 0.
    EXPECT_EQ(button->frame(), (ui::Rect{0, 0, bounds.size.width, 300.0 / 640 * bounds.size.width}));
    // The login's loading view comes below the picture.
    IMUIUtility::showLoading("");
    // The last subview is drawn on top, so being last means that the picture still covers the
    // loading view.
    EXPECT_EQ(ui::Application::shared().window()->subviews().back(), view);
    IMUIUtility::hideLoading();
    // A desk presented while it shows (a remembered account's login) stays below it.
    app()->enterDeskWhenLogined();
    EXPECT_EQ(ui::Application::shared().window()->subviews().back(), view);
    // 6.9 s is just inside the 7 s taken from showtime and 7.1 s just outside. The further second
    // leaves room for the fade before the view is gone.
    advance(6.9);
    EXPECT_TRUE(launchPicture.isLaunchVisible());
    advance(0.2);
    advance(1.0);
    EXPECT_FALSE(launchPicture.isLaunchVisible()) << "faded out after its show time";
    EXPECT_FALSE(view->superview());

    // Shown again and tapped: the desk was entered, so the operation's link opens.
    launchPicture.launchOperationInit();
    ASSERT_TRUE(launchPicture.launchView());
    // Subview 1 is the picture button, 0 the background. The picture goes first and the link's
    // page is pushed some time later, hence the two waits before the selected tab's stack is read.
    ASSERT_TRUE(ui::drive::tap(*launchPicture.launchView()->subviews()[1]));
    advance(1.0);
    EXPECT_FALSE(launchPicture.isLaunchVisible());
    advance(0.6);
    auto* stack = dynamic_cast<ui::NavigationController*>(desk()->selectedViewController());
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->topViewController()->typeName(), "JobCompanySettingViewController");

    // Switched off: the file goes and nothing shows at the next start.
    http_.on("GET", IMOperationManager::kConfigPath,
             peer::HttpReply::text("<activity><industry><advertisement type=\"launch\"><on>0</on><pic>" + pic +
                                       "</pic></advertisement></industry></activity>",
                                   "text/xml"));
    // A changed answer on the server has no effect until the operations are fetched again. The
    // wait looks at on, since the old launch operation stays in the store until the reply is
    // merged and a null check alone would pass at once.
    IMOperationManager::shareInstance().loadLaunchOperate();
    ASSERT_TRUE(waitFor([] {
        auto op = IMOperationManager::shareInstance().operationInfoWithType(IMOperationManager::kLaunch);
        return op && !IMOperationManager::yesNo(op->on);
    }));
    // Handling a switched-off launch operation removes the stored file, and without the file the
    // next launchOperationInit() has nothing to show.
    IMOperationManager::shareInstance().launchOperationLoaded();
    EXPECT_FALSE(std::filesystem::exists(file));
    launchPicture.launchOperationInit();
    EXPECT_FALSE(launchPicture.launchView());
}
