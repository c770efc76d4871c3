/*
 * Runs the posts screen in the application's key window against scripted peer replies, from
 * listing and paging to refreshing, viewing, sharing and deleting. A test sets up its list reply,
 * calls open() to push the screen, and waits for dataArr to fill before touching a row. Selecting
 * a row opens its panel, and handleClick then acts on that row: 0 refreshes, 1 views, 2 shares, 3
 * deletes. Outcomes are read from the screen, the peer's request log and process-wide recorders,
 * which SetUp clears.
 */
#include "PostingTestSupport.h"

#include "ui/Image.h"

#include "foundation/UrlOpener.h"
#include "posting/screens/IMMineMsgViewCtroller.h"
#include "render/Renderer.h"
#include "ui/Application.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "widgets/ImageDownloader.h"
#include "widgets/neighbours/IMReCharge.h"
#include "widgets/share/IMShareKitView.h"
#include "tests/support/RechargeRecord.h"

#include <nlohmann/json.hpp>

namespace {

// Builds a list reply of count posts with consecutive ids. Only the first post gets the picture
// text and the top flag, and only the second is VIP: postsReply(3, 1) gives posts 1, 2 and 3, with
// 2 as the VIP one.
std::string postsReply(int count, int firstId, const std::string& picture = "") {
    // Starting from an explicit array makes a count of 0 serialize as an empty list and not as
    // null.
    fd::Value posts = fd::Value::array();
    for (int i = 0; i < count; ++i) {
        posts.push_back({{"postId", firstId + i},
                         {"cateId", 13},
                         {"title", "帖子" + std::to_string(firstId + i)},
                         {"postUrl", "http://posts.example/" + std::to_string(firstId + i) + ".html"},
                         {"picUrl", i == 0 ? picture : ""},
                         {"time", 1765670400000LL},
                         {"visCount", i},
                         {"vipPost", i == 1},
                         {"bizstate", {{"iscpc", true}, {"istop", i == 0}}}});
    }
    return fd::Value{{"respCode", 0}, {"respData", posts}}.dump();
}

class MyPostsTest : public PostingTest {
protected:
    // These objects outlive a single test. A leftover order would break the count of 1 expected
    // later, and a cached picture could hide the request a test waits for.
    void SetUp() override {
        PostingTest::SetUp();
        recharge_record::orders().clear();
        fd::UrlOpener::shared().clear();
        IMShareKitView::resetForTesting();
        ImageDownloader::shared().clearCache();
    }
    // Returns before the list has arrived, so callers queue their replies first and wait on
    // dataArr or retryView afterwards. The screen is pushed on top of a plain root controller,
    // without animation.
    std::shared_ptr<IMMineMsgViewCtroller> open() {
        auto screen = IMMineMsgViewCtroller::init();
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        ui::Application::shared().keyWindow()->setRootViewController(navigation);
        navigation->pushViewController(screen, false);
        ui::drive::settle();
        return screen;
    }
    ui::Window& window() { return *ui::Application::shared().keyWindow(); }
    // Held by the fixture so that the controller stays reachable after open() returns.
    std::shared_ptr<ui::NavigationController> navigation;
};

}  // namespace

TEST_F(MyPostsTest, ListsPagesAndOpensOnePanelAtATime) {
    // Queued replies are used in order: a page of 20 posts first, then an empty page that ends the
    // list.
    peer.enqueue("GET", "/comm/getpostlist", peer::HttpReply::json(postsReply(20, 1)));
    peer.enqueue("GET", "/comm/getpostlist", peer::HttpReply::json(postsReply(0, 0)));
    auto screen = open();
    ASSERT_TRUE(runUntil([&] { return screen->dataArr.size() == 20; }));
    EXPECT_EQ(screen->title(), "我的信息");
    // The page number has already moved on to 2 once the first page is in.
    EXPECT_EQ(screen->pageNum, 2);
    EXPECT_TRUE(screen->moreLoadFooterView && screen->moreLoadFooterView->superview());

    // The path is section 0, row 2. Ids start at 1, so row 2 holds post 3.
    ui::drive::selectRow(*screen->mainTabView, {0, 2});
    EXPECT_EQ(screen->selectRowIndex, 2);
    EXPECT_EQ(screen->selectNoteId, 3);
    // A closed row is 65 high, so the open panel adds 97.5.
    EXPECT_EQ(screen->mainTabView->rectForRowAtIndexPath({0, 2}).height(), 162.5);
    ui::Renderer::saveScreenshotIfRequested(window(), "posting_my_posts");
    // The open row's own top (its panel lies under it).
    ui::Rect row = ui::drive::frameInWindow(*screen->mainTabView->cellForRowAtIndexPath({0, 2}));
    // Taps near the top left corner because the middle of an open row, at 81.25, lies below the 65
    // of the row proper and would hit the panel.
    ui::drive::tapAt(ui::Point(row.x() + 20, row.y() + 20));
    // -1 stands for no open row.
    EXPECT_EQ(screen->selectRowIndex, -1);
    EXPECT_EQ(screen->mainTabView->rectForRowAtIndexPath({0, 2}).height(), 65);

    // Calls the footer's callback directly in place of a scroll gesture. The empty second page
    // leaves the 20 posts alone and takes the footer away.
    screen->hyloRefreshTableFooterDidTriggerRefresh(*screen->moreLoadFooterView);
    ASSERT_TRUE(runUntil([&] { return peer.requestsTo("/comm/getpostlist").size() == 2; }));
    ASSERT_TRUE(settleRequests());
    EXPECT_EQ(screen->dataArr.size(), 20u);
    EXPECT_FALSE(screen->moreLoadFooterView && screen->moreLoadFooterView->superview());
}

TEST_F(MyPostsTest, RefreshGoesThroughItsCheck) {
    peer.enqueue("GET", "/comm/getpostlist", peer::HttpReply::json(postsReply(3, 1)));
    auto screen = open();
    ASSERT_TRUE(runUntil([&] { return screen->dataArr.size() == 3; }));
    ui::drive::selectRow(*screen->mainTabView, {0, 0});
    // A refresh takes two requests: the check, whose message is shown in an alert, and the refresh
    // itself, sent after the person confirms.
    screen->handleClick(0);
    ASSERT_TRUE(runUntil([&] { return ui::drive::findByText(window(), "今日还可免费刷新1次，确定刷新吗？"); }));
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(0.5);
    ASSERT_TRUE(runUntil([&] { return ui::drive::findByText(window(), "刷新成功") != nullptr; }));
    EXPECT_EQ(screen->selectRowIndex, -1);
    auto checks = peer.requestsTo("/business/freerefreshcountandcash");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_NE(checks[0].query.find("infoid=1"), std::string::npos);
    ui::drive::advance(3);

    // Code 2 offers only the recharge.
    peer.enqueue("GET", "/business/freerefreshcountandcash",
                 peer::HttpReply::json(R"({"respCode":0,"respData":{"code":2,"msg":"余额不足，请充值"}})"));
    // Row 2 is used because row 1 is the VIP post.
    ui::drive::selectRow(*screen->mainTabView, {0, 2});
    screen->handleClick(0);
    ASSERT_TRUE(runUntil([&] { return ui::drive::findByText(window(), "余额不足，请充值") != nullptr; }));
    ASSERT_TRUE(ui::drive::tapAlertButton("去充值"));
    ui::drive::advance(0.5);
    ASSERT_EQ(recharge_record::orders().size(), 1u);
    EXPECT_EQ(recharge_record::orders()[0].productName, "Tessel充值");
    EXPECT_EQ(recharge_record::orders()[0].rechargeType, 12);
    EXPECT_EQ(recharge_record::orders()[0].desc, "立即刷新充值");
    // Still the one refresh from the first half: the recharge button places an order and sends no
    // refresh.
    EXPECT_EQ(peer.requestsTo("/comm/transimit/postrefresh").size(), 1u);

    // The recharge screen stand-in is closed by the person.
    if (screen->presentedViewController()) screen->dismissViewController(false);
    ui::drive::advance(0.5);

    // A VIP post is not refreshed, with no hint.
    ui::drive::selectRow(*screen->mainTabView, {0, 1});
    screen->handleClick(0);
    // No alert or hint can be waited for here, so the requests are settled before checking that no
    // third check was sent.
    ASSERT_TRUE(settleRequests());
    EXPECT_EQ(peer.requestsTo("/business/freerefreshcountandcash").size(), 2u);
}

TEST_F(MyPostsTest, ViewShareAndDelete) {
    // A small image drawn in memory supplies real PNG bytes, so the downloader gets something it
    // can decode.
    ui::ImageContext drawn(ui::Size(4, 4));
    auto pixels = drawn.image()->pngData();
    peer.on("GET", "/pic/first.jpg", peer::HttpReply::text(std::string(pixels.begin(), pixels.end()), "image/png"));
    peer.enqueue("GET", "/comm/getpostlist",
                 peer::HttpReply::json(postsReply(2, 1, url("/pic/first.jpg") + "|" + url("/pic/second.jpg"))));
    auto screen = open();
    ASSERT_TRUE(runUntil([&] { return screen->dataArr.size() == 2; }));
    ui::drive::selectRow(*screen->mainTabView, {0, 0});
    screen->handleClick(1);
    EXPECT_EQ(fd::UrlOpener::shared().opened(), std::vector<std::string>{"http://posts.example/1.html"});

    screen->handleClick(2);
    ASSERT_TRUE(runUntil([&] { return peer.requestsTo("/pic/first.jpg").size() == 1; }));
    // The share view is filled some time after the click, so the test waits for its "url" entry
    // before reading the others.
    ASSERT_TRUE(runUntil([&] { return IMShareKitView::shareView()->dicActivity.contains("url"); }));
    // A reference into the shared view, not a copy, so these checks have to come before the next
    // share changes it.
    auto& shared = IMShareKitView::shareView()->dicActivity;
    EXPECT_EQ(shared["title"], "我为大家推荐");
    EXPECT_EQ(shared["content"], "帖子1");
    EXPECT_EQ(shared["url"], "http://posts.example/1.html");
    EXPECT_TRUE(peer.requestsTo("/pic/second.jpg").empty());
    EXPECT_NE(IMShareKitView::shareView()->activityImage, nullptr);  // the first picture goes along
    IMShareKitView::shareView()->dismissSelf();
    ui::drive::advance(1);

    // A post without pictures is shared without one.
    ui::drive::selectRow(*screen->mainTabView, {0, 1});
    screen->handleClick(2);
    // The view may still hold the first post's entries, so the wait is for text that only the
    // second post has. The default covers a missing key.
    ASSERT_TRUE(runUntil([&] { return IMShareKitView::shareView()->dicActivity.value("content", "") == "帖子2"; }));
    // The picture of the earlier share must not carry over to a post that has none.
    EXPECT_EQ(IMShareKitView::shareView()->activityImage, nullptr);
    IMShareKitView::shareView()->dismissSelf();
    ui::drive::advance(1);

    // Row 0 works both times: after the first deletion post 2 moves up into it. The list shrinks
    // from 2 to 1 to 0, and the empty view appears at 0.
    for (int left : {1, 0}) {
        ui::drive::selectRow(*screen->mainTabView, {0, 0});
        screen->handleClick(3);
        ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(0.5);
        ASSERT_TRUE(runUntil([&] { return screen->dataArr.size() == static_cast<size_t>(left); }));
        ui::drive::advance(3);
    }
    ASSERT_TRUE(screen->emptyView);
    EXPECT_TRUE(screen->emptyView->superview());
    EXPECT_NE(ui::drive::findByText(*screen->view(), "您还没有发布过信息哦~"), nullptr);
}

TEST_F(MyPostsTest, FailedFirstPageShowsTheReloadView) {
    // Only this one failure is queued, so the reload falls through to the peer's standing list of
    // 4 posts.
    peer.enqueue("GET", "/comm/getpostlist", peer::HttpReply::json(R"({"respCode":9})"));
    auto screen = open();
    ASSERT_TRUE(runUntil([&] { return screen->retryView() != nullptr; }));
    ui::drive::tap(*screen->retryView());
    ASSERT_TRUE(runUntil([&] { return screen->dataArr.size() == 4; }));
}
