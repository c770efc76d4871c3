/*
 * Follows a post's paid-service state from the menu to the web page and back. The handler builds
 * its menu from the flags in the record, a chosen service pushes the page of its type, and closing
 * that page makes the handler fetch the state and store it in the same record, from which the
 * strip draws its icons. The proxy, which fetches states and lists, is also tested alone, with a
 * recorder as its delegate. The fixture's state service supplies the default replies, and some
 * tests replace them on the HTTP peer.
 */
#include "tests/promotion/PromotionFixture.h"

#include "peers/http/payment/BusinessStateService.h"
#include "posting/notes/IMUserNoteModel.h"
#include "net/ServiceHosts.h"
#include "shell/state/IMVersionManager.h"
#include "foundation/Base64.h"
#include "render/Renderer.h"
#include "posting/promotion/IMBusinessAccessHander.h"
#include "posting/promotion/IMBusinessAccessProxy.h"
#include "posting/promotion/IMBusinessAccessStateView.h"
#include "posting/promotion/IMBusinessAccessViewController.h"
#include "storage/models/IMBusinessAccessDataModel.h"
#include "storage/models/JobPositionDataModel.h"

namespace {

// Plays the delegate of both the proxy and the handler and writes each callback as a short text,
// so a test can compare what came, in which order, or that nothing came.
struct BusinessAccessRecorder : IMBusinessAccessProxyDelegate, IMBusinessAccessHanderDelegate {
    std::vector<std::string> events;
    std::shared_ptr<IMBusinessAccessDataModel> state;
    std::shared_ptr<std::vector<std::shared_ptr<IMBaseObjectModel>>> records;
    void reqBusinessStateSuccess(const std::shared_ptr<IMBusinessAccessDataModel>& got) override {
        state = got;
        events.push_back("state");
    }
    void reqBusinessStateFail(const std::string& message) override { events.push_back("state fail " + message); }
    void reqBusinessListSuccess(const std::shared_ptr<std::vector<std::shared_ptr<IMBaseObjectModel>>>& got) override {
        records = got;
        // Two records give "list 2" and a null list gives "list none", which keeps missing data
        // apart from an empty list, "list 0".
        events.push_back(got ? "list " + std::to_string(got->size()) : "list none");
    }
    void reqBusinessListFail(const std::string& message) override { events.push_back("list fail " + message); }
    void otherTitleSelectWithInfo(const std::string& title, const std::shared_ptr<IMBaseObjectModel>&) override {
        events.push_back("other " + title);
    }
};

// A list record with a state text and a paid-service state.
struct BusinessAccessListRecord : IMBaseObjectModel, IMBusinessStateHolder {
    std::optional<std::string> infoid, state;
    std::shared_ptr<IMBusinessAccessDataModel> bizstate;
    // The state is set and read through the holder interface, so a record class unrelated to the
    // job position can take part as well.
    void setBizstate(std::shared_ptr<IMBusinessAccessDataModel> s) override { bizstate = std::move(s); }
    std::shared_ptr<IMBusinessAccessDataModel> storedBizstate() const override { return bizstate; }

protected:
    // Ties reply keys to members for initWithDictionary: {"infoid":"123"} fills infoid and leaves
    // the other fields unset.
    void declareFields(Fields& f) const override {
        f("infoid", &BusinessAccessListRecord::infoid);
        f("state", &BusinessAccessListRecord::state);
        f("bizstate", &BusinessAccessListRecord::bizstate);
    }
};

}  // namespace

class BusinessAccessTest : public PromotionTest {
protected:
    // The base set-up runs first, as the state service is then installed on the HTTP peer that
    // comes with the base fixture. The list of opened pages is static and outlives a test, so it
    // is emptied here.
    void SetUp() override {
        PromotionTest::SetUp();
        states = std::make_unique<peer::BusinessStateService>();
        states->install(http);
        IMBusinessAccessViewController::opened().clear();
    }

    std::shared_ptr<JobPositionDataModel> post(const std::string& bizstate) {
        // bizstate is spliced in as raw JSON, so it must be a complete JSON value: "{}" makes a
        // post with an empty state. The id "123" is the one the tests expect later as infoId and
        // in addresses.
        return IMBaseObjectModel::initWithDictionary<JobPositionDataModel>(
            fd::Value::parse(R"({"jobid":"123","jobtitle":"服务员","bizstate":)" + bizstate + "}"));
    }
    std::vector<std::string> menuTitles(IMBusinessAccessHander& handler) {
        std::vector<std::string> titles;
        // Reads the sheet's own buttons in order; a button without a title shows up as "?" and
        // makes the comparison fail visibly.
        for (int i = 0; i < handler.actionSheet->numberOfButtons(); ++i)
            titles.push_back(handler.actionSheet->buttonTitleAtIndex(i).value_or("?"));
        return titles;
    }

    std::unique_ptr<peer::BusinessStateService> states;
};

// The menu lists the extra titles, then the services the flags allow, then Cancel; each
// service opens the page of its type, an extra title goes to the delegate.
TEST_F(BusinessAccessTest, MenuFollowsTheFlagsAndOpensThePageTypes) {
    // A missing flag counts as not allowed: the second case names no canadvt and the third names
    // nothing.
    struct Case {
        const char* bizstate;
        std::vector<std::string> services;
    } cases[] = {
        {R"({"cancpc":1,"cantop":1,"canadvt":1})", {"精准推广", "置顶", "智能推广"}},
        {R"({"cancpc":0,"cantop":1})", {"置顶"}},
        {R"({})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bizstate);
        auto host = showPushed();
        auto handler = IMBusinessAccessHander::initWithViewControllerWithPostTableView(host, {});
        handler->showBusinessMenuWithInfoWithOtherTitle(post(c.bizstate), {"设为精品", "刷新"});
        settle();
        std::vector<std::string> expected{"设为精品", "刷新"};
        expected.insert(expected.end(), c.services.begin(), c.services.end());
        // For the second case the whole menu is 设为精品, 刷新, 置顶, 取消.
        expected.push_back("取消");
        EXPECT_EQ(menuTitles(*handler), expected);
        EXPECT_EQ(handler->menus, expected);
        if (c.services.size() == 3) ui::Renderer::saveScreenshotIfRequested(*window, "promotion-menu");
        // Cancel is the last row: two extra titles, three services and Cancel make six, so row 5.
        // Choosing it ends this sheet before the next pass opens its own.
        ui::drive::selectRow(*handler->actionSheet->tableView, {0, int(expected.size()) - 1});
        settle();
    }
    {
        // A list record of its own class offers the services its stored state allows.
        auto host = showPushed();
        auto handler = IMBusinessAccessHander::initWithViewControllerWithPostTableView(host, {});
        auto row = IMBaseObjectModel::initWithDictionary<BusinessAccessListRecord>(fd::Value::parse(R"({"infoid":"123"})"));
        // The state is set after the record is made, so the menu has to read it from the record's
        // holder.
        row->setBizstate(
            IMBaseObjectModel::initWithDictionary<IMBusinessAccessDataModel>(fd::Value::parse(R"({"cancpc":0,"cantop":1})")));
        handler->showBusinessMenuWithInfoWithOtherTitle(row, {});
        settle();
        // cantop is 1, cancpc is 0 and canadvt is missing, so one service is left beside Cancel.
        EXPECT_EQ(menuTitles(*handler), (std::vector<std::string>{"置顶", "取消"}));
        ui::drive::selectRow(*handler->actionSheet->tableView, {0, 1});
        settle();
    }

    // Pairs of menu row and page type. Rows 0 and 1 are the extra titles; the services follow in
    // menu order, which is not the order of their type numbers: row 3 is 置顶 with type 3, row 4 is
    // 智能推广 with type 2.
    const std::pair<int, int> choices[] = {{2, 1}, {3, 3}, {4, 2}};
    for (auto [row, type] : choices) {
        auto host = showPushed();
        auto recorder = std::make_shared<BusinessAccessRecorder>();
        auto handler = IMBusinessAccessHander::initWithViewControllerWithPostTableView(host, {});
        handler->setDelegate(recorder);
        handler->showBusinessMenuWithInfoWithOtherTitle(post(R"({"cancpc":1,"cantop":1,"canadvt":1})"), {"设为精品", "刷新"});
        settle();
        ui::drive::selectRow(*handler->actionSheet->tableView, {0, row});
        settle();
        auto* page = dynamic_cast<IMBusinessAccessViewController*>(rootNav->topViewController());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->businessType, type);
        EXPECT_EQ(handler->infoId, "123");
        // Opening a service is handled inside; the delegate hears of extra titles that name no
        // service.
        EXPECT_TRUE(recorder->events.empty());
    }
    auto host = showPushed();
    auto recorder = std::make_shared<BusinessAccessRecorder>();
    auto handler = IMBusinessAccessHander::initWithViewControllerWithPostTableView(host, {});
    handler->setDelegate(recorder);
    // With no flags set there is no service row, so row 0 is the extra title.
    handler->showBusinessMenuWithInfoWithOtherTitle(post("{}"), {"设为精品"});
    settle();
    ui::drive::selectRow(*handler->actionSheet->tableView, {0, 0});
    settle();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"other 设为精品"});

    // An extra title that reads like a service acts as it; one that reads "取消" does nothing.
    const std::pair<const char*, int> lookalikes[] = {{"置顶", 3}, {"取消", 0}};
    for (auto [title, type] : lookalikes) {
        SCOPED_TRACE(title);
        auto lookalikeHost = showPushed();
        auto lookalikeHandler = IMBusinessAccessHander::initWithViewControllerWithPostTableView(lookalikeHost, {});
        lookalikeHandler->setDelegate(recorder);
        // The recorder still holds the event of the step above, which would hide whether this
        // title reached the delegate.
        recorder->events.clear();
        lookalikeHandler->showBusinessMenuWithInfoWithOtherTitle(post("{}"), {title});
        settle();
        ui::drive::selectRow(*lookalikeHandler->actionSheet->tableView, {0, 0});
        settle();
        auto* page = dynamic_cast<IMBusinessAccessViewController*>(rootNav->topViewController());
        EXPECT_EQ(page ? page->businessType : 0, type);
        EXPECT_TRUE(recorder->events.empty());
    }
}

// Closing the page fetches the post's state once and stores it in the record.
TEST_F(BusinessAccessTest, ClosingThePageStoresTheNewState) {
    IMMemMgr::sharedInstance().userSelectedIndustryId = 7;
    // The server's state differs from the record's on purpose: cantop goes from 1 to 0 and istop
    // appears, so the values checked below can only come from the reply.
    states->setState(kDemoUid, "123", R"({"istop":1,"iscpc":0,"isadvt":1,"cantop":0,"canadvt":1,"cancpc":1})");
    auto host = showPushed();
    auto handler = IMBusinessAccessHander::initWithViewControllerWithPostTableView(host, {});
    auto record = post(R"({"cancpc":1,"cantop":1,"canadvt":1})");
    handler->showBusinessMenuWithInfoWithOtherTitle(record, {});
    settle();
    // Without extra titles the services start at row 0, so row 1 is 置顶.
    ui::drive::selectRow(*handler->actionSheet->tableView, {0, 1});
    settle();
    auto* page = dynamic_cast<IMBusinessAccessViewController*>(rootNav->topViewController());
    ASSERT_TRUE(page);
    // Opening the page asks for no state; the request belongs to the close.
    EXPECT_TRUE(requestsTo("/business/getstate").empty());
    page->backAction();
    settle();
    auto sent = requestsTo("/business/getstate");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].queryValue("infoid"), "123");
    EXPECT_EQ(sent[0].queryValue("industryid"), "7");
    ASSERT_TRUE(record->bizstate);
    EXPECT_EQ(record->bizstate->istop, std::optional<bool>(true));
    EXPECT_EQ(record->bizstate->cantop, std::optional<bool>(false));
    // The texts are derived from the use flags: istop 1 reads as in use, iscpc 0 as not in use.
    EXPECT_EQ(record->bizstate->topStateStr, std::optional<std::string>("使用中"));
    EXPECT_EQ(record->bizstate->cpcStateStr, std::optional<std::string>("未使用"));
    auto strip = IMBusinessAccessStateView::init();
    strip->updateView(record->bizstate);
    // Two services are in use, top and intelligent: 17.5 + 5 + 17.5 = 40.
    EXPECT_DOUBLE_EQ(strip->stateViewWidth, 40);

    // A refusal keeps the state the post had.
    auto kept = record->bizstate;
    http.on("GET", "/business/getstate", peer::HttpReply::json(R"({"respCode":3,"errMsg":"忙"})"));
    // The close callback is called directly, which repeats the fetch without opening the page
    // again.
    handler->businessViewControllerWillClose();
    settle();
    EXPECT_EQ(record->bizstate, kept);
}

// The state reply: a missing respCode is success, a missing bizstate uses nothing, a refusal
// and a transport failure reach the fail method.
TEST_F(BusinessAccessTest, StateReplies) {
    // The third reply gives its respCode as text, and it still counts as a refusal. The message of
    // a refusal is passed on, while a transport failure brings a fixed one.
    struct Case {
        peer::HttpReply reply;
        std::string event;
    } cases[] = {
        {peer::HttpReply::json(R"({"respData":{"bizstate":{"iscpc":true}}})"), "state"},
        {peer::HttpReply::json(R"({"respCode":0,"respData":{}})"), "state"},
        {peer::HttpReply::json(R"({"respCode":"2","errMsg":"无此信息"})"), "state fail 无此信息"},
        {peer::HttpReply::text("", "text/plain", 500), "state fail 系统错误，请稍后重试"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        http.on("GET", "/business/getstate", cases[i].reply);
        auto recorder = std::make_shared<BusinessAccessRecorder>();
        IMBusinessAccessProxy proxy;
        proxy.setDelegate(recorder);
        proxy.reqBusinessState("9");
        settle();
        // Exactly one event per request: a success is not followed by a failure, nor the other way
        // round. It is an ASSERT because the checks below read the recorded state.
        ASSERT_EQ(recorder->events, std::vector<std::string>{cases[i].event});
        if (i == 0) {
            EXPECT_EQ(recorder->state->cpcStateStr, std::optional<std::string>("使用中"));
        }
        // With no bizstate in the reply the delegate still gets a state object, so the strip can
        // be updated from it and takes no width.
        if (i == 1) {
            EXPECT_EQ(recorder->state->topStateStr, std::optional<std::string>("未使用"));
            auto strip = IMBusinessAccessStateView::init();
            strip->updateView(recorder->state);
            EXPECT_DOUBLE_EQ(strip->stateViewWidth, 0);
        }
    }
}

// The lists go to their paths with the caller's values; records get the services their state
// text names and the list type; an unknown type sends nothing.
TEST_F(BusinessAccessTest, ListsDeriveTheStateFromTheStateText) {
    states->setState(kDemoUid, "1", R"({"istop":1,"iscpc":1,"isadvt":0})", "服务员");
    states->setState(kDemoUid, "2", R"({"istop":0,"iscpc":0,"isadvt":1})", "厨师");
    states->setState(kDemoUid, "3", R"({"istop":0,"iscpc":0,"isadvt":0})", "收银");
    // The list type selects the path, and the same number indexes counts below.
    const std::pair<int, const char*> paths[] = {
        {0, "/business/getlist"}, {1, "/business/cpc/getlist"}, {2, "/business/top/getlist"}, {3, "/business/advt/getlist"}};
    // Posts 1 and 2 use at least one service and post 3 uses none, so the general list has two.
    // Precise and top each have post 1, and intelligent has post 2.
    const size_t counts[] = {2, 1, 1, 1};
    for (auto [type, path] : paths) {
        SCOPED_TRACE(path);
        auto recorder = std::make_shared<BusinessAccessRecorder>();
        IMBusinessAccessProxy proxy;
        proxy.setDelegate(recorder);
        // The template argument sets the class of the records; the values are the category, the
        // list type, the page size and the page number, as the query checks below show.
        proxy.reqBusinessPostList<BusinessAccessListRecord>("88", type, 20, 1);
        settle();
        auto sent = requestsTo(path);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].queryValue("cid"), "88");
        EXPECT_EQ(sent[0].queryValue("pagesize"), "20");
        EXPECT_EQ(sent[0].queryValue("pagenum"), "1");
        ASSERT_TRUE(recorder->records);
        ASSERT_EQ(recorder->records->size(), counts[type]);
        for (const auto& record : *recorder->records) {
            auto row = std::dynamic_pointer_cast<BusinessAccessListRecord>(record);
            ASSERT_TRUE(row && row->bizstate);
            // The list type is stamped on the state of every record, so a row can tell which list
            // it came from.
            EXPECT_EQ(row->bizstate->reqBusinesssType, type);
            // Post 1 uses top and precise. A service its text does not name becomes false rather
            // than staying unset, whereas the display text is not filled by a list, unlike by a
            // state reply.
            if (row->infoid == "1") {
                EXPECT_EQ(row->bizstate->istop, std::optional<bool>(true));
                EXPECT_EQ(row->bizstate->iscpc, std::optional<bool>(true));
                EXPECT_EQ(row->bizstate->isadvt, std::optional<bool>(false));
                EXPECT_FALSE(row->bizstate->topStateStr);
            }
        }
    }
    auto recorder = std::make_shared<BusinessAccessRecorder>();
    IMBusinessAccessProxy proxy;
    proxy.setDelegate(recorder);
    proxy.reqBusinessPostList<BusinessAccessListRecord>("88", 4, 20, 1);
    settle();
    EXPECT_TRUE(recorder->events.empty());

    // No data: success with nothing.
    http.on("GET", "/business/getlist", peer::HttpReply::json(R"({"respCode":0})"));
    proxy.reqBusinessPostList<BusinessAccessListRecord>("88", 0, 20, 1);
    settle();
    // The same recorder served the call with the unknown type, so a single entry also shows that
    // nothing from that call came late.
    EXPECT_EQ(recorder->events, std::vector<std::string>{"list none"});
}

// The paid-service page: its address on the paid-service host, loaded without a Cookie, back
// through the page's history first; the opener hears once, by back or by the page's close.
TEST_F(BusinessAccessTest, PaidServicePageLoadsAndClosesOnce) {
    // The peer itself plays the paid-service host, under the port it listens on.
    const std::string host = "http://127.0.0.1:" + std::to_string(http.port());
    ServiceHosts::shared().setBusinessWebHost(host);
    IMWebView2::setAllowedOrigins(std::nullopt);
    // The first pass closes the page with the back button, the second by a command from the page
    // itself.
    for (const bool byPage : {false, true}) {
        SCOPED_TRACE(byPage);
        auto root = showPushed();
        auto handler = IMBusinessAccessHander::initWithViewControllerWithPostTableView(root, {});
        auto record = post(R"({"cancpc":1,"cantop":1,"canadvt":1})");
        handler->showBusinessMenuWithInfoWithOtherTitle(record, {});
        settle();
        ui::drive::selectRow(*handler->actionSheet->tableView, {0, 1});
        settle();
        auto page = std::dynamic_pointer_cast<IMBusinessAccessViewController>(rootNav->viewControllers().back());
        ASSERT_TRUE(page && page->webView);
        // The path carries the page type 3 and the post's id 123.
        const std::string prefix = host + "/cube/m/pm/3/2000/123?timertemp=";
        ASSERT_EQ(page->businessUrl.rfind(prefix, 0), 0u) << page->businessUrl;
        const std::string stamp = page->businessUrl.substr(prefix.size());
        ASSERT_NE(stamp.find('.'), std::string::npos);
        // Six digits must follow the point: in "1700000000.123456" the point is at index 10 of 17
        // characters, and 17 - 10 - 1 = 6.
        EXPECT_EQ(stamp.size() - stamp.find('.') - 1, 6u);
        ASSERT_EQ(page->webView->loads().size(), 1u);
        // The app version is added when the address is loaded; businessUrl itself stays without
        // it.
        EXPECT_EQ(page->webView->loads()[0], page->businessUrl + "&tesselMAppVersion=" + IMVersionManager::shareInstance().nativeVersion());
        EXPECT_TRUE(page->webView->loadHeaders()[0].empty()) << "the bridge view drops the request's Cookie";
        EXPECT_EQ(page->webView->uploadImageType, 2);
        page->webView->finishLoad();
        settle();
        if (!byPage) ui::Renderer::saveScreenshotIfRequested(*window, "promotion-paid-service-page");
        // The earlier pass has already fetched a state, so the checks below compare with this
        // count and not with a fixed number.
        const size_t before = requestsTo("/business/getstate").size();
        if (byPage) {
            const fd::Value command{{"cmd", "tq_finishView"}};
            // A page command is a link made of the command prefix and the base64 form of a JSON
            // object whose cmd names the action.
            page->webView->followLink(std::string(IMWebView2::kCommandPrefix) + fd::base64Encode(command.dump()));
        } else {
            // Two links followed after the first load make a history of three pages, so two backs
            // stay inside the page and the third closes it.
            for (const char* next : {"/next", "/next/2"}) {
                ASSERT_TRUE(page->webView->followLink(host + "/cube/m/pm/3/2000/123" + next));
                page->webView->finishLoad();
            }
            for (int i = 0; i < 2; ++i) {
                page->backAction();
                settle();
                EXPECT_EQ(rootNav->viewControllers().back(), page);  // back in the page first
            }
            // The page is at its first address again and the opener has heard nothing so far.
            EXPECT_EQ(page->webView->currentURL(), page->webView->loads()[0]);
            EXPECT_EQ(requestsTo("/business/getstate").size(), before);
            page->backAction();
        }
        settle();
        EXPECT_NE(rootNav->viewControllers().back(), page);
        // One fetch more than before, whichever way the page was closed.
        EXPECT_EQ(requestsTo("/business/getstate").size(), before + 1);
    }

    // No position id: no address, no load; closing still tells the opener.
    struct BareCloses : IMBusinessAccessViewControllerDelegate {
        int closes = 0;
        void businessViewControllerWillClose() override { ++closes; }
    };
    // Two ways to have no id: a record of another class, and a job position read from an empty
    // object.
    const std::shared_ptr<IMBaseObjectModel> bareRecords[] = {
        std::make_shared<IMUserNoteModel>(), IMBaseObjectModel::initWithDictionary<JobPositionDataModel>(fd::Value::object())};
    for (const auto& record : bareRecords) {
        auto bare = std::make_shared<IMBusinessAccessViewController>(record, 1);
        // The count is kept by the test, so it can be read after the page has left the stack.
        auto closes = std::make_shared<BareCloses>();
        bare->delegate = closes;
        showPushed();
        rootNav->pushViewController(bare, false);
        settle();
        EXPECT_TRUE(bare->businessUrl.empty());
        EXPECT_TRUE(bare->infoId.empty());
        EXPECT_TRUE(bare->webView->loads().empty());
        bare->backAction();
        settle();
        EXPECT_EQ(closes->closes, 1);
        EXPECT_NE(rootNav->viewControllers().back(), bare);
    }
    ServiceHosts::shared().setBusinessWebHost("");
}

// The strip places the icons in use in the order precise, top, intelligent, 5 points apart;
// with none it keeps its frame and reports 0.
TEST_F(BusinessAccessTest, StripPlacesTheIconsInUse) {
    // Each icon in use is 17.5 wide and starts 22.5 after the one before, so three icons lie at 0,
    // 22.5 and 45 and end at 45 + 17.5 = 62.5. An unused icon leaves no gap: without precise, top
    // starts at 0.
    struct Case {
        const char* bizstate;
        double accurate, stickie, intelligent;  // x of each icon, -1 hidden
        double width;
    } cases[] = {
        {R"({"isadvt":1})", -1, -1, 0, 17.5},
        {R"({"iscpc":1})", 0, -1, -1, 17.5},
        {R"({"istop":1,"isadvt":1,"cantop":1})", -1, 0, 22.5, 40},
        {R"({"iscpc":1,"istop":1,"isadvt":1})", 0, 22.5, 45, 62.5},
        {R"({"iscpc":0,"istop":false,"cancpc":1})", -1, -1, -1, 0},
    };
    // The flags for what may be used draw nothing: cantop in the third case and cancpc in the last
    // do not change the result.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bizstate);
        auto strip = IMBusinessAccessStateView::init();
        // The starting size differs from any fitted one, so a strip resized to its icons can be
        // told from one left alone; the origin stays in both cases.
        strip->setFrame(ui::Rect(8, 30, 100, 20));
        strip->updateView(IMBaseObjectModel::initWithDictionary<IMBusinessAccessDataModel>(fd::Value::parse(c.bizstate)));
        EXPECT_DOUBLE_EQ(strip->stateViewWidth, c.width);
        const std::pair<ui::ImageView*, double> icons[] = {{strip->accurateImageView.get(), c.accurate},
                                                          {strip->stickieImageView.get(), c.stickie},
                                                          {strip->intelligentImageView.get(), c.intelligent}};
        for (auto [icon, x] : icons) {
            EXPECT_EQ(icon->isHidden(), x < 0);
            if (x >= 0) EXPECT_EQ(icon->frame(), ui::Rect(x, 0, 17.5, 15));
        }
        EXPECT_EQ(strip->frame(), c.width > 0 ? ui::Rect(8, 30, c.width, 15) : ui::Rect(8, 30, 100, 20));
    }
    // A fresh record shows nothing, the strip of an earlier record hides its icons.
    auto strip = IMBusinessAccessStateView::init();
    // One strip is updated twice, as happens when a row is reused: the null state has to hide the
    // icon the first state showed.
    strip->updateView(IMBaseObjectModel::initWithDictionary<IMBusinessAccessDataModel>(fd::Value::parse(R"({"istop":1})")));
    strip->updateView(nullptr);
    EXPECT_TRUE(strip->stickieImageView->isHidden());
    EXPECT_DOUBLE_EQ(strip->stateViewWidth, 0);
}

// The page's title by its type; an unknown type has none, and its address is still made.
TEST_F(BusinessAccessTest, PaidServicePageTitlesByType) {
    ServiceHosts::shared().setBusinessWebHost("http://127.0.0.1:" + std::to_string(http.port()));
    const std::pair<int64_t, const char*> types[] = {{1, "精准推广"}, {2, "智能推广"}, {3, "置顶"}, {5, ""}};
    for (auto [type, title] : types) {
        SCOPED_TRACE(type);
        // The page is made but never shown, so the title, address and id checked here are ready
        // once the constructor returns.
        IMBusinessAccessViewController page(post("{}"), type);
        EXPECT_EQ(page.title(), title);
        EXPECT_NE(page.businessUrl.find("/cube/m/pm/" + std::to_string(type) + "/2000/123?timertemp="), std::string::npos);
        EXPECT_EQ(page.infoId, "123");
    }
    ServiceHosts::shared().setBusinessWebHost("");
}
