/*
 * Opens the position detail screen over the fixture's root and checks page loading, the promotion
 * menu, sharing and the fast-hire buttons. Records come from the peer's sample positions or from
 * short JSON texts, and open() hands the record itself to the screen. Changes made there can
 * therefore be read from the same record, from the recorder's list and from the last request sent.
 * The menu helpers work on `detail`, so it has to refer to the screen under test before they are
 * called.
 */
#include "tests/positions/PositionsFixture.h"

#include "positions/detail/JobPositionDetailViewController.h"
#include "positions/list/JobPositionMgrViewController.h"
#include "positions/model/JobFastPositionDataModel.h"
#include "posting/promotion/IMBusinessAccessViewController.h"
#include "resumes/candidates/JobCandidateListViewController.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "widgets/placeholder/JobNoDataView.h"
#include "widgets/share/IMShareKitView.h"
#include "widgets/web/IMWebView.h"

namespace {
// Keeps the pointers themselves, so a test can check that the delegate was handed the very record
// it opened and not a copy.
struct PositionDetailRecorder : JobPositionDetailDelegate {
    std::vector<std::shared_ptr<IMBaseObjectModel>> updated;
    void updateTableView(const std::shared_ptr<IMBaseObjectModel>& item) override { updated.push_back(item); }
};

// Gives "" when no hint is up, so a non-empty result means that a hint with text is showing.
std::string positionDetailHint() { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }
}  // namespace

class PositionDetailTest : public PositionsTest {
protected:
    // The share panel and the list of opened promotion screens are shared by the whole process, so
    // they are cleared here to keep an earlier test from showing through.
    void SetUp() override {
        PositionsTest::SetUp();
        IMShareKitView::resetForTesting();
        IMBusinessAccessViewController::opened().clear();
        showRoot();
        // Made for this test's own peer address. The parse result is dereferenced at once, so the
        // samples have to be valid JSON.
        sample = *fd::parseJson(peer::PositionListService::samplePositions(http.baseUrl()));
    }
    // The screen is let go before the base fixture is taken down, the reverse of the order in
    // which they were set up.
    void TearDown() override {
        detail.reset();
        IMShareKitView::resetForTesting();
        PositionsTest::TearDown();
    }

    // The sample position with this id.
    std::shared_ptr<JobPositionDataModel> position(const std::string& id) {
        // Compares both ways because an id may be a number or a string: the number 30001 dumps as
        // 30001, while the string would dump with quotes and is matched by the direct comparison.
        // Each call builds a new record, so two calls with one id give separate objects.
        for (const auto& record : sample)
            if (record.at("jobid").dump() == id || record.at("jobid") == id)
                return IMBaseObjectModel::initWithDictionary<JobPositionDataModel>(record);
        return nullptr;
    }
    std::shared_ptr<JobFastPositionDataModel> fastPosition(const std::string& json) {
        return IMBaseObjectModel::initWithDictionary<JobFastPositionDataModel>(*fd::parseJson(json));
    }
    // The detail of `record` pushed over the root, loaded.
    void open(const std::shared_ptr<IMBaseObjectModel>& record, const std::optional<std::string>& url) {
        // Address, record and delegate are set before the push, so the screen has them when its
        // view loads. std::nullopt stands for a position without an address.
        detail = JobPositionDetailViewController::create();
        detail->setPositionDetailUrl(url);
        detail->setItemData(record);
        detail->setDelegate(recorder);
        detail->hidesBottomBarWhenPushed = true;
        rootNav->pushViewController(detail, false);
        settle();
    }
    void openPosition(const std::string& id) {
        // The id has to be among the samples, since the record's address is read right away.
        auto record = position(id);
        open(record, record->joburl);
    }
    std::vector<std::string> loads() {
        // Empty both when there is no web view and when the view was never asked to load; tests
        // that care about the difference check the view as well.
        return detail->positionDetailWebView ? detail->positionDetailWebView->loads() : std::vector<std::string>{};
    }
    // Taps "推广" and gives the menu's titles.
    std::vector<std::string> promotionMenu() {
        ui::drive::advance(2.5);  // the last hint has gone
        EXPECT_TRUE(ui::drive::tap(*detail->leftButton));
        settle();
        std::vector<std::string> titles;
        auto& sheet = *detail->businessHander->actionSheet;
        // A button without a title gives "?" instead of being skipped, so an index in this list is
        // also the row to pass to choose().
        for (int i = 0; i < sheet.numberOfButtons(); ++i) titles.push_back(sheet.buttonTitleAtIndex(i).value_or("?"));
        return titles;
    }
    void choose(int row) {
        // Needs an open menu, so promotionMenu() comes first.
        ui::drive::selectRow(*detail->businessHander->actionSheet->tableView, {0, row});
        settle();
    }
    std::string sent(const std::string& path, const std::string& key) {
        // Gives the first field with this name from the last request to the path. "-" marks a
        // missing field, which keeps it apart from one sent empty.
        for (const auto& [k, v] : lastSent(path))
            if (k == key) return v;
        return "-";
    }

    fd::Value sample;
    // Shared by all screens a test opens, so its list grows across several calls to open().
    std::shared_ptr<PositionDetailRecorder> recorder = std::make_shared<PositionDetailRecorder>();
    // The screen opened last. Holding it here keeps it alive after it has been popped.
    std::shared_ptr<JobPositionDetailViewController> detail;
};

// An ordinary position's page is asked with "?TesselT=" or "&TesselT=" and a new number per load.
TEST_F(PositionDetailTest, PageAddressHasANewNumberPerLoad) {
    EXPECT_EQ(JobPositionDetailViewController::pageAddress("http://h/job", 7), "http://h/job?TesselT=7");
    EXPECT_EQ(JobPositionDetailViewController::pageAddress("http://h/job?infoid=3", 7), "http://h/job?infoid=3&TesselT=7");

    openPosition("30001");
    EXPECT_EQ(detail->title(), "职位详情");
    auto first = position("30001")->joburl.value();
    ASSERT_EQ(loads().size(), 1u);
    // Worked out from the sample's address, so the check holds whether or not that address already
    // has a query.
    const char* joiner = first.find('?') == std::string::npos ? "?TesselT=" : "&TesselT=";
    // rfind(text, 0) == 0 means "starts with text". Only the start is compared, because the number
    // at the end is not known beforehand.
    EXPECT_EQ(loads()[0].rfind(first + joiner, 0), 0u) << loads()[0];

    // A failed load leaves the reload view; reloading asks with a new number.
    detail->positionDetailWebView->failLoad(-1009, "offline");
    settle();
    detail->requestRetryWithUserData(fd::Value());
    settle();
    ASSERT_EQ(loads().size(), 2u);
    // With the same start as the first address, a difference can only lie in the number.
    EXPECT_NE(loads()[0], loads()[1]);
    EXPECT_EQ(loads()[1].rfind(first + joiner, 0), 0u);
}

// What shows: the page for positions on show and refused ones, "职位信息不存在" for a closed one;
// a fast-hire page only for state 1, the empty view without an address; only http(s) loads.
TEST_F(PositionDetailTest, WhatThePageShows) {
    // `openIt` is a function so that each screen opens when its turn comes in the loop, not while
    // the table is built. `webView` and `loaded` are separate because a stopped fast-hire position
    // and a file or script address have a web view that loads nothing.
    struct Case {
        std::string name;
        std::function<void()> openIt;
        bool webView;
        bool loaded;
    } cases[] = {
        {"on show", [&] { openPosition("30001"); }, true, true},
        {"under review", [&] { openPosition("30003"); }, true, true},
        {"refused, to change", [&] { openPosition("30004"); }, true, true},
        {"closed", [&] { openPosition("30006"); }, false, false},
        {"fast open", [&] { open(fastPosition(R"({"jobid":"7","jobstateid":"1"})"), "http://h/fast?id=7"); }, true, true},
        {"fast stopped", [&] { open(fastPosition(R"({"jobid":"7","jobstateid":"2"})"), "http://h/fast?id=7"); }, true, false},
        {"fast without page", [&] { open(fastPosition(R"({"jobid":"7","jobstateid":"1"})"), std::nullopt); }, false, false},
        {"file address", [&] { open(position("30001"), "file:///etc/passwd"); }, true, false},
        {"script address", [&] { open(fastPosition(R"({"jobstateid":"1"})"), "javascript:alert(1)"); }, true, false},
    };
    for (const auto& c : cases) {
        c.openIt();
        EXPECT_EQ(detail->positionDetailWebView != nullptr, c.webView) << c.name;
        EXPECT_EQ(!loads().empty(), c.loaded) << c.name;
        // The empty view may exist but be hidden, so both are checked. The next check then demands
        // that exactly one of the two shows, the web view or the empty view.
        const bool empty = detail->jobNoDataView && !detail->jobNoDataView->isHidden();
        EXPECT_EQ(empty, !c.webView) << c.name;
        if (empty) EXPECT_TRUE(ui::drive::findByText(*detail->jobNoDataView, "职位信息不存在")) << c.name;
        // A fast-hire address is loaded as it stands, without the added number.
        if (c.loaded && c.name == "fast open") EXPECT_EQ(loads()[0], "http://h/fast?id=7");
        // Back to the root, so that the screens of the cases do not pile up.
        rootNav->popToRootViewController(false);
        settle();
    }
    // Links out of the page: only http and https.
    openPosition("30001");
    // The screen is asked directly, without a real click. The custom scheme is refused even though
    // the navigation is not a link click.
    auto& web = *detail->positionDetailWebView;
    EXPECT_TRUE(detail->shouldStartLoadWithRequest(web, "https://h/x", ui::WebNavigationType::LinkClicked));
    EXPECT_FALSE(detail->shouldStartLoadWithRequest(web, "file:///etc/passwd", ui::WebNavigationType::LinkClicked));
    EXPECT_FALSE(detail->shouldStartLoadWithRequest(web, "tessel://cmd", ui::WebNavigationType::Other));
    EXPECT_EQ(detail->leftButton->title(ui::StateNormal), "推广");
    EXPECT_EQ(detail->rightButton->title(ui::StateNormal), "分享");
}

// Premium: a premium position offers its removal to anyone; a member may set it on a position
// on show; each change flips `jobclass` in the shared record and tells the delegate.
TEST_F(PositionDetailTest, PremiumSetAndRemoval) {
    openPosition("30002");
    // The record the screen works on, not a copy, so later changes to `jobclass` can be read from
    // it.
    auto record = std::static_pointer_cast<JobPositionDataModel>(detail->itemData);
    ASSERT_TRUE(record->isPremium());
    auto titles = promotionMenu();
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front(), "取消精品");
    EXPECT_EQ(titles.back(), "取消");
    choose(0);
    // Removal asks for confirmation first, and the request is checked only after "确定". Setting
    // premium further down goes straight from the menu to the request.
    ASSERT_TRUE(IMUIUtility::currentAlert());
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    settle();
    EXPECT_EQ(sent(peer::PositionListService::kCancelPromotionPath, "infoid"), "30002");
    // `jobclass` is 1 after removal and 11 after premium has been set again, and isPremium() was
    // true for the record as it was opened.
    EXPECT_EQ(record->jobclass, 1);
    ASSERT_EQ(recorder->updated.size(), 1u);
    EXPECT_EQ(recorder->updated[0], record);
    EXPECT_FALSE(positionDetailHint().empty());

    // Not a member: no extra title now.
    titles = promotionMenu();
    EXPECT_TRUE(std::find(titles.begin(), titles.end(), "设为精品") == titles.end());
    // Closes this menu so that the next promotionMenu() starts from a fresh one.
    detail->businessHander->actionSheet->cancelButtonClicked();
    settle();

    // Membership changes while the screen is open, and the next menu already offers the new title,
    // so the account is looked at when the menu is made.
    makeVip();
    titles = promotionMenu();
    ASSERT_EQ(titles.front(), "设为精品");
    choose(0);
    EXPECT_EQ(sent(peer::PositionListService::kOptimizePath, "type"), "2");
    EXPECT_EQ(sent(peer::PositionListService::kOptimizePath, "ids"), "30002");
    EXPECT_EQ(record->jobclass, 11);
    // One update for the removal and one for the setting; opening or cancelling a menu adds none.
    EXPECT_EQ(recorder->updated.size(), 2u);
}

// Under review a member is offered nothing extra; a refused change keeps `jobclass`; a
// promotion kind opens its promotion screen.
TEST_F(PositionDetailTest, PromotionMenuEdges) {
    makeVip();
    openPosition("30003");
    auto titles = promotionMenu();
    EXPECT_TRUE(std::find(titles.begin(), titles.end(), "设为精品") == titles.end());
    detail->businessHander->actionSheet->cancelButtonClicked();
    settle();

    auto record = std::static_pointer_cast<JobPositionDataModel>(detail->itemData);
    http.on("POST", peer::PositionListService::kOptimizePath, peer::HttpReply::text("", "text/plain", 500));
    // Called directly because the menu does not offer this title under review. It is the way to
    // reach the failing request with this position.
    detail->otherTitleSelectWithInfo("设为精品", record);
    settle();
    EXPECT_FALSE(positionDetailHint().empty());
    // The record changes only once the server has accepted: after the HTTP 500 there is a hint,
    // but no premium mark and no update to the delegate.
    EXPECT_FALSE(record->isPremium());
    EXPECT_TRUE(recorder->updated.empty());
    rootNav->popToRootViewController(false);
    settle();

    auto promoted = position("30001");
    // Switched on by hand in the record, so the menu has to offer "置顶" whatever the sample says.
    promoted->bizstate->cantop = true;
    open(promoted, promoted->joburl);
    titles = promotionMenu();
    auto top = std::find(titles.begin(), titles.end(), "置顶");
    ASSERT_TRUE(top != titles.end());
    // The title's place in the list is its row, so the test does not depend on which other titles
    // come before it.
    choose(static_cast<int>(top - titles.begin()));
    auto* screen = dynamic_cast<IMBusinessAccessViewController*>(rootNav->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->businessType, 3);
    EXPECT_EQ(screen->postInfo, promoted);
}

// Share: the panel gets the usable fields; a refusal says "分享失败", a failed request "请求异常".
TEST_F(PositionDetailTest, Share) {
    openPosition("30001");
    // In the panel "desc" becomes "content" and "shareUrl" becomes "url". The picture address is
    // the text "NULL", which counts as no address, so "imgUrl" is left out altogether.
    http.on("POST", "/share/getShareInfo",
            peer::HttpReply::json(R"({"errorCode":0,"title":"服务员","desc":"包吃住","shareUrl":"http://h/s","picUrl":"NULL"})"));
    ui::drive::tap(*detail->rightButton);
    settle();
    EXPECT_EQ(sent("/share/getShareInfo", "infoId"), "30001");
    auto panel = IMShareKitView::shareView();
    EXPECT_EQ(panel->dicActivity.value("title", fd::Value()), "服务员");
    EXPECT_EQ(panel->dicActivity.value("content", fd::Value()), "包吃住");
    EXPECT_EQ(panel->dicActivity.value("url", fd::Value()), "http://h/s");
    EXPECT_FALSE(panel->dicActivity.contains("imgUrl"));
    EXPECT_FALSE(IMUIUtility::loadingView());

    struct Case {
        peer::HttpReply reply;
        const char* hint;
    } cases[] = {
        {peer::HttpReply::json(R"({"errorCode":5,"title":"x"})"), "分享失败"},
        {peer::HttpReply::text("", "text/plain", 500), "请求异常"},
    };
    for (const auto& c : cases) {
        // Clears the panel and the hint, so that neither the successful share nor the previous
        // case can satisfy the checks below.
        IMShareKitView::resetForTesting();
        IMUIUtility::resetForTesting();
        http.on("POST", "/share/getShareInfo", c.reply);
        ui::drive::tap(*detail->rightButton);
        settle();
        EXPECT_EQ(positionDetailHint(), c.hint);
        // The refused reply does carry a title, but it must not get into the panel.
        EXPECT_FALSE(IMShareKitView::shareView()->dicActivity.contains("title")) << c.hint;
    }
}

// The fast-hire buttons open the position's candidates and its booked candidates.
TEST_F(PositionDetailTest, FastHireButtonsOpenTheCandidates) {
    // Both buttons open the same kind of screen for the same position. Only `isinvite` tells them
    // apart: unset from the left button, set from the right one.
    open(fastPosition(R"({"jobid":"9001","jobtitle":"快招服务员","jobstateid":"1"})"), "http://h/fast?id=9001");
    EXPECT_EQ(detail->leftButton->title(ui::StateNormal), "候选人");
    EXPECT_EQ(detail->rightButton->title(ui::StateNormal), "已约面试");
    for (bool booked : {false, true}) {
        ui::drive::tap(booked ? *detail->rightButton : *detail->leftButton);
        settle();
        auto* list = dynamic_cast<JobCandidateListViewController*>(rootNav->topViewController());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->jid, "9001");
        EXPECT_EQ(list->jName, "快招服务员");
        EXPECT_EQ(list->isinvite.has_value(), booked);
        // Returns to the detail, so that its other button can be tapped on the second pass.
        rootNav->popViewController(false);
        settle();
    }
}

// From the list: a row opens its detail; premium set there shows in the list's record and
// the list asks for its first page again.
TEST_F(PositionDetailTest, PremiumChangeShowsInTheList) {
    makeVip();
    auto host = rootNav->topViewController();
    auto list = JobPositionMgrViewController::create();
    // The list is not pushed itself: its view is placed inside the root screen's view, and it is
    // given that screen as the current one. The detail it opens still ends up on `rootNav`.
    list->setCurrentViewController(std::dynamic_pointer_cast<ui::ViewController>(host->shared_from_this()));
    host->view()->addSubview(list->view());
    settle();
    // Section 2, row 0 leads to the first entry of `positionList`, as the comparison of the two
    // records below confirms.
    ui::drive::selectRow(*list->positionListTableView, {2, 0});
    settle();
    auto* opened = dynamic_cast<JobPositionDetailViewController*>(rootNav->topViewController());
    ASSERT_TRUE(opened);
    // promotionMenu(), choose() and loads() work on `detail`, so it is pointed at the screen the
    // list has opened.
    detail = std::static_pointer_cast<JobPositionDetailViewController>(opened->shared_from_this());
    auto record = list->positionList[0];
    EXPECT_EQ(detail->itemData, record);
    EXPECT_EQ(loads().size(), 1u);
    // Counted before the change, because showing the list has already asked for pages. The change
    // must add exactly one request.
    const size_t pages = requestsTo(peer::PositionListService::kListPath).size();
    ASSERT_EQ(promotionMenu().front(), "设为精品");
    choose(0);
    EXPECT_TRUE(record->isPremium());
    EXPECT_EQ(requestsTo(peer::PositionListService::kListPath).size(), pages + 1);
    rootNav->popToRootViewController(false);
    settle();
    // Looked up again instead of using `record`, since the new page may have put other objects
    // into the list.
    EXPECT_TRUE(list->positionList[0]->isPremium());
}

// With TESSEL_SCREENSHOT_DIR set: the detail of a position on show (the local page view is a
// stand-in that draws nothing) with its bar.
TEST_F(PositionDetailTest, PictureOfTheDetail) {
    openPosition("30001");
    detail->positionDetailWebView->finishLoad();
    settle();
    // Brings the frames up to date before the picture is drawn.
    window->layoutIfNeeded();
    EXPECT_TRUE(ui::Renderer::render(*window));
    ui::Renderer::saveScreenshotIfRequested(*window, "position-detail");
    rootNav->popToRootViewController(false);
    settle();
    // The second picture is of a closed position, which shows the empty view instead of a page.
    openPosition("30006");
    window->layoutIfNeeded();
    ui::Renderer::saveScreenshotIfRequested(*window, "position-detail-closed");
}
