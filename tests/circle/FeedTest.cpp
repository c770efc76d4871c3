/*
 * Checks the job circle's feed at three levels: height and picture address helpers called
 * directly, the interaction bar and comment preview built alone, and a whole feed screen on a
 * navigation controller. The screen tests queue replies on a peer, open the feed, wait until its
 * count of list answers reaches a total, then compare the entries in memory, the stored rows and
 * the requests the peer recorded. A reply has to be queued before the action that asks for it.
 * Time comes from a manual clock, so delayed work runs only when a test advances it and pumps the
 * run loop.
 */
#include "CircleFixture.h"
#include "tests/support/SettlingFixture.h"

#include "net/HttpTransport.h"
#include "circle/feed/JobCircleCommentView.h"
#include "circle/feed/JobCircleContentView.h"
#include "circle/feed/JobCircleInteractView.h"
#include "circle/feed/JobCircleListCell.h"
#include "circle/feed/JobCircleOPListCell.h"
#include "circle/feed/JobCircleTitleViews.h"
#include "circle/feed/JobCircleTopTipView.h"
#include "circle/guide/JobCircleGuideView.h"
#include "circle/manage/JobCircleManage.h"
#include "circle/screens/JobCircleListVC.h"
#include "circle/support/CircleHosts.h"
#include "shell/state/ServiceAddresses.h"
#include "foundation/DelayedCall.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UrlOpener.h"
#include "foundation/Value.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/tables/job/JobCircleProxies.h"
#include "render/Renderer.h"
#include "scenario/CoveredLoadingView.h"
#include "ui/Driver.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"
#include "widgets/ImageDownloader.h"
#include "widgets/placeholder/JobNoDataView.h"

#include <cmath>
#include <map>

namespace {

// Name and content are built from the id, so a post can be recognised wherever it turns up.
// Entries in extra are copied last and by key, so they replace the defaults as well as add to
// them.
fd::Value postJson(const std::string& id, int64_t sortid, fd::Value extra = fd::Value::object()) {
    fd::Value post = {{"stateid", id}, {"sortid", sortid}, {"name", "作者" + id}, {"userid", "9001"},
                      {"content", "内容" + id}, {"pnum", "0"}, {"cnum", "0"}};
    for (auto& [key, value] : extra.items()) post[key] = value;
    return post;
}

// The inner answer is turned into text first and placed in respData as a string, not as a nested
// object, so the client has to parse JSON twice to reach the result.
peer::HttpReply listReply(const fd::Value& result) {
    const fd::Value inner = {{"resultcode", 0}, {"result", result}, {"resultmsg", ""}};
    return peer::HttpReply::json(fd::toJson(fd::Value{{"respCode", 0}, {"respData", fd::toJson(inner)}}));
}

// Builds a page newest first: the sortid drops by one for each post. page("s", 20, 1448999000000)
// runs from s0 at 1448999000000 to s19 at 1448998999981, and that last sortid is where the next
// page has to continue.
fd::Value page(const std::string& prefix, int count, int64_t newest) {
    fd::Value data = fd::Value::array();
    for (int i = 0; i < count; ++i) data.push_back(postJson(prefix + std::to_string(i), newest - i));
    return data;
}

}  // namespace

TEST(CircleSizes, PicturesCardsAndAddresses) {
    ui::Screen::main().setSize({320, 568});
    ui::Screen::main().setScale(2);
    // On a 320 point screen one picture side is 289 / 3 = 96.33 points. One row of pictures adds 8
    // points to it, two rows add 13 and three rows add 16, so nine pictures take 289 + 16 = 305.
    const double s = (320.0 - 31) / 3;
    struct Case {
        size_t count;
        double height;
    } cases[] = {{0, 0}, {1, s + 8}, {3, 104.333333}, {4, 205.666667}, {6, 2 * s + 13}, {9, 305}};
    for (const auto& c : cases) EXPECT_NEAR(JobCircleContentView::getImageContentHeightWithCount(c.count), c.height, 1e-5);

    // The card: P + 46 + 10 + T, with the feed's picture height.
    auto card = JobCircleOpModel::initWithDictionary({{"content", "卡片"}});
    // The text height is measured here rather than written as a number, so the card checks below
    // hold whatever the font's metrics are.
    const double t = JobCircleContentView::getTextHeightWithTextContentWithShowAll(card->content, false);
    EXPECT_DOUBLE_EQ(JobCircleOPListCell::getViewHeightWithModel(*card), 56 + t);
    auto twoPictures = JobCircleOpModel::initWithDictionary({{"content", "卡片"}, {"pic", "a.png,b.png"}});
    // Two pictures still fill a single row: 56 points of fixed parts plus 104.33 for the row give
    // 160.33 on top of the text.
    EXPECT_NEAR(JobCircleOPListCell::getViewHeightWithModel(*twoPictures) - t, 160.333333, 1e-5);
    EXPECT_EQ(JobCircleOPListCell::thumbnailAddress("http://h/a/b.png"), "http://h/a/b_thumb.png");
    EXPECT_EQ(JobCircleOPListCell::fullAddress("http://h/a/b_thumb.png"), "http://h/a/b.png");
    // A .jpg address comes back unchanged, unlike the .png above, which gains the _thumb suffix.
    EXPECT_EQ(JobCircleOPListCell::thumbnailAddress("http://h/a/b.jpg"), "http://h/a/b.jpg");

    // The text folds at 57 points in the feed.
    std::string longText;
    // Twenty copies of seven characters make 140, far more than the folded height can show.
    for (int i = 0; i < 20; ++i) longText += "很长的动态文字";
    EXPECT_EQ(JobCircleContentView::getTextHeightWithTextContentWithShowAll(longText, false), 57);
    EXPECT_GT(JobCircleContentView::getTextHeightWithTextContentWithShowAll(longText, true), 57);

    // Picture addresses: the configured base and the path exactly; foreign paths load nothing.
    ServiceAddresses::shared().set(ServiceAddresses::kCircleThumb, "http://thumb.test/");
    ServiceAddresses::shared().set(ServiceAddresses::kCircleFull, "http://full.test/");
    // The size is chosen by swapping the folder inside the path: big becomes tiny for the
    // thumbnail, and tiny becomes big for the full picture below.
    EXPECT_EQ(JobCircleContentView::thumbnailAddress("p/big/n.jpg"), "http://thumb.test/p/tiny/n.jpg");
    EXPECT_EQ(JobCircleContentView::fullAddress("p/tiny/n.jpg"), "http://full.test/p/big/n.jpg");
    // A path with neither folder has nothing to swap, so the thumbnail is asked for by a width in
    // the query instead.
    EXPECT_EQ(JobCircleContentView::thumbnailAddress("p/n.jpg"), "http://thumb.test/p/n.jpg?w=300");
    // Base and path are joined as they are. The base ends in a slash and the path starts with one,
    // so the double slash is expected and must not be tidied away.
    EXPECT_EQ(JobCircleContentView::thumbnailAddress("/userauth/pp/a.jpg"), "http://thumb.test//userauth/pp/a.jpg?w=300");
    // A path starting with two slashes would name another host, so it gives an empty address even
    // though it contains a big folder.
    EXPECT_EQ(JobCircleContentView::thumbnailAddress("//evil.test/big/a.jpg"), "");
    EXPECT_EQ(JobCircleContentView::fullAddress("http://evil.test/a.jpg"), "");
    // The addresses live in a shared object that outlasts this test, so both are cleared before
    // other tests run.
    ServiceAddresses::shared().set(ServiceAddresses::kCircleThumb, "");
    ServiceAddresses::shared().set(ServiceAddresses::kCircleFull, "");
}

using FeedPartsTest = CircleTest;

// The call button's handset is one piece: its grip joins the earpiece to the mouthpiece (a
// picture clipped to two corner blobs and a dot has three).
TEST_F(FeedPartsTest, TheCallIconIsOneHandset) {
    JobCircleInteractView bar;
    auto icon = bar.phoneBtn()->image(ui::StateNormal);
    ASSERT_TRUE(icon);
    const int w = icon->pixelWidth(), h = icon->pixelHeight();
    // An empty image would skip the search below and leave zero pieces, so it is ruled out first.
    ASSERT_GT(w * h, 0);
    // Only pixels more than half opaque count as drawn, so a faint smoothed edge cannot join two
    // separate shapes.
    auto drawn = [&](int x, int y) {
        auto c = icon->pixel(x, y);
        return c && c->a > 0.5;
    };
    // Holds one number per pixel, indexed as y * w + x: -1 while unvisited, otherwise the piece it
    // belongs to.
    std::vector<int> piece(size_t(w * h), -1);
    int pieces = 0, cells = 0;
    // A flood fill counts the connected shapes. A drawn pixel that no earlier fill has reached
    // starts a new piece, and the stack then spreads that piece to everything touching it.
    for (int start = 0; start < w * h; ++start) {
        if (piece[size_t(start)] >= 0 || !drawn(start % w, start / w)) continue;
        std::vector<int> stack{start};
        // A pixel is marked when it is pushed, not when it is popped. Otherwise two neighbours
        // could both push it and it would be counted twice in cells.
        piece[size_t(start)] = pieces;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            ++cells;
            const int x = at % w, y = at / w;
            // Only the four side neighbours connect, so shapes that touch at a corner alone still
            // count as separate pieces.
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = x + dx, ny = y + dy;
                // The bounds are tested before the index is used. Without the nx checks, a step
                // off the right edge would land on the first pixel of the next row and join shapes
                // on opposite sides.
                if (nx < 0 || ny < 0 || nx >= w || ny >= h || piece[size_t(ny * w + nx)] >= 0 || !drawn(nx, ny)) continue;
                piece[size_t(ny * w + nx)] = pieces;
                stack.push_back(ny * w + nx);
            }
        }
        ++pieces;
    }
    EXPECT_EQ(pieces, 1);
    EXPECT_GT(cells, w * h / 4) << "a handset, not a sliver";
    // The ends: top left and bottom right.
    EXPECT_TRUE(drawn(w / 5, h / 8));
    EXPECT_TRUE(drawn(w * 4 / 5, h * 7 / 8));
    EXPECT_FALSE(drawn(w - 2, 1)) << "the top right corner stays empty";
}

TEST_F(FeedPartsTest, BarTitlesAndCommentPreview) {
    JobCircleInteractView bar;
    // This post has been called three times but carries no phone number. The count is shown as the
    // title while the button stays disabled, so the two depend on different fields.
    auto post = JobCircleModel::initWithDictionary({{"pnum", "0"}, {"cnum", "12"}, {"callnum", 3}});
    bar.setModel(post);
    EXPECT_EQ(bar.praiseBtn()->title(ui::StateNormal), "赞");
    EXPECT_EQ(bar.commentBtn()->title(ui::StateNormal), "12");
    EXPECT_EQ(bar.phoneBtn()->title(ui::StateNormal), "3");
    EXPECT_FALSE(bar.phoneBtn()->isEnabled());
    // The same bar takes a second post, which shows that setModel also undoes the disabled state.
    // With zero calls the title falls back to the word for dialling, just as zero praises did
    // above.
    bar.setModel(JobCircleModel::initWithDictionary({{"callnum", 0}, {"comyphone", "010-1"}}));
    EXPECT_EQ(bar.phoneBtn()->title(ui::StateNormal), "拨打");
    EXPECT_TRUE(bar.phoneBtn()->isEnabled());

    fd::Value comments = fd::Value::array();
    // Five comments from users 101 to 105, except that the fourth is the user's own. Only the
    // fifth answers somebody: the text "(null)" in replayuid stands for no addressee.
    for (int i = 1; i <= 5; ++i)
        comments.push_back({{"subuid", i == 4 ? kUid : 100 + i}, {"subname", "n" + std::to_string(i)},
                            {"subcomment", "c" + std::to_string(i)}, {"replayuid", i == 5 ? "77" : "(null)"},
                            {"replayname", "r"}});
    // A row takes 23 points and the preview stops growing at three rows: one comment gives 23,
    // three give 69, and five still give 69.
    for (size_t count : {0, 1, 3, 5}) {
        fd::Value some = fd::Value::array();
        for (size_t i = 0; i < count; ++i) some.push_back(comments[i]);
        EXPECT_EQ(JobCircleCommentView::getCommentViewHeightWithModel(*JobCircleModel::initWithDictionary({{"comment", some}})),
                  count < 4 ? 23.0 * count : 69);
    }
    auto preview = std::make_shared<JobCircleCommentView>();
    preview->setFrame({0, 0, 296, 69});
    preview->setModel(JobCircleModel::initWithDictionary({{"comment", comments}}));
    // The preview keeps the last three of the five comments in their order, so row 0 is comment 3
    // and row 2 is comment 5, the one drawn as a reply.
    ASSERT_EQ(preview->items().size(), 3u);
    EXPECT_EQ(preview->items()[0].string(), "n3: c3");
    EXPECT_EQ(preview->items()[2].string(), "n5回复r: c5");
    std::vector<std::optional<fd::Value>> targets;
    preview->clickBlock = [&](const std::optional<fd::Value>& target) { targets.push_back(target); };
    preview->tapRow(0);  // comment 3
    preview->tapRow(1);  // the user's own comment 4: nothing
    ASSERT_EQ(targets.size(), 1u);
    // The target is already turned round for the answer: the tapped comment's writer, 103, becomes
    // the addressee, and the user becomes the writer. The writer's id is text here while the
    // addressee keeps the number it came with.
    EXPECT_EQ((*targets[0])["replayuid"], 103);
    EXPECT_EQ((*targets[0])["subuid"], std::to_string(kUid));
}

// Runs a real feed screen in a window against the circle's peer. The window, navigation controller
// and feed are kept as members so a test can reach into the screen's state and TearDown can
// release them in order.
class FeedTest : public CircleTest, protected SettlingFixture {
protected:
    void SetUp() override {
        CircleTest::SetUp();
        // Taken after the circle's own set-up and before the screen opens, so requests that are
        // already running are not mistaken for this test's.
        runningBefore() = HttpTransport::shared().runningCount();
        // This has to come before the clock below is installed. In the other order the driver
        // would replace that clock, and advancing it would no longer move the delays the feed
        // waits on.
        window = ui::drive::resetForTesting();
        clock = fd::ManualClock::install(kStart);  // the driver installed one at 0
    }
    // The screen objects are released before the base class takes down the surroundings they were
    // built in. Resetting feed drops only the test's own reference; the navigation controller
    // holds one too until it goes.
    void TearDown() override {
        feed.reset();
        navigation.reset();
        window.reset();
        CircleTest::TearDown();
    }
    // The feed is pushed over a plain root controller, so a test can pop it again. Asking for its
    // view builds it at once: stored posts are already in items when this returns, without the run
    // loop having turned.
    void open() {
        feed = JobCircleListVC::init();
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        navigation->pushViewController(feed, false);
        feed->view();
    }
    size_t listRequests() { return peer.requestsTo("/tqjob/dynamic/getcirclelist").size(); }
    // The count is the total of list answers since this feed was created, not the number still to
    // come, so a second load waits for 2. Once the answer is in, the run loop is drained, the
    // clock moves 0.2 seconds and the loop is drained again, which lets short delayed work finish
    // before the test looks at the result.
    void waitForList(size_t count) {
        ASSERT_TRUE(runUntil([&] { return feed->listAnswers >= count; }));
        fd::RunLoop::main().runUntilIdle();
        clock->advance(0.2);
        fd::RunLoop::main().runUntilIdle();
    }
    // Flattens the entries to text so order and content can be compared in one step. An entry
    // without a post is reported as "card"; a post must have a stateid, since it is dereferenced
    // unchecked.
    std::vector<std::string> shownIds() const {
        std::vector<std::string> ids;
        for (const auto& item : feed->items) ids.push_back(item.post ? *item.post->stateid : "card");
        return ids;
    }
    // Reads the database rather than the screen, starting from the largest cursor so the newest
    // post comes first. Comparing this with shownIds tells what was saved from what is merely on
    // display.
    std::vector<std::string> storedIds(const std::string& type) {
        std::vector<std::string> ids;
        for (auto& post : JobPrivateDBManager::create()->jobCircleListPorxy()->get_DataWithSortIdWithType(
                 JobCircleListVC::largestCursor(), type))
            ids.push_back(*post->stateid);
        return ids;
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<JobCircleListVC> feed;
};

TEST_F(FeedTest, CachedPageShowsAtOnceThenTheServersPageReplacesIt) {
    auto table = JobPrivateDBManager::create()->jobCircleListPorxy();
    // The sortid grows with i, so c25 is the newest. Storing 25 posts, more than the 20 the feed
    // shows at first, also checks that the first page is cut to size.
    for (int i = 1; i <= 25; ++i) {
        auto post = JobCircleModel::initWithDictionary(postJson("c" + std::to_string(i), 1448000000000LL + i));
        ASSERT_TRUE(table->insert_DataWithType(post.get(), "2"));
    }
    peer.enqueue("GET", "/tqjob/dynamic/getcirclelist", listReply({{"data", page("s", 20, 1448999000000LL)},
                                                                   {"opdata", {{"name", "卡"}, {"content", "x"}}},
                                                                   {"praisenum", "-1"}, {"commentnum", "2"}}));
    peer.enqueue("GET", "/tqjob/dynamic/getcirclelist", listReply({{"data", page("m", 19, 1448998000000LL)}}));
    open();
    // Nothing has been pumped since open(), so these posts can only have come from the table. With
    // something to show, no loading view is put up either.
    ASSERT_EQ(feed->items.size(), 20u);
    EXPECT_EQ(*feed->items.front().post->stateid, "c25");
    EXPECT_FALSE(IMUIUtility::loadingView());

    waitForList(1);
    auto request = peer.requestsTo("/tqjob/dynamic/getcirclelist").front();
    // A first page is asked for with sortid 1 and mode 1, even though newer stored posts are on
    // screen.
    EXPECT_EQ(queryValue(request, "sortid"), "1");
    EXPECT_EQ(queryValue(request, "mode"), "1");
    EXPECT_EQ(queryValue(request, "type"), "2");
    EXPECT_EQ(queryValue(request, "longitude"), "");
    // Twenty posts plus the operation card. The card sits in front and is not saved, so the table
    // below holds 20 rows, and its first is s0 instead of c25.
    ASSERT_EQ(feed->items.size(), 21u);
    EXPECT_EQ(shownIds().front(), "card");
    EXPECT_EQ(shownIds()[1], "s0");
    EXPECT_EQ(storedIds("2").front(), "s0");
    EXPECT_EQ(storedIds("2").size(), 20u);
    // The label never shows a negative number, but the raw -1 from the server is kept in
    // praiseCount.
    EXPECT_EQ(feed->topTipView->praiseLabel().text(), "您累计获得赞：0个");
    EXPECT_EQ(feed->topTipView->praiseCount, -1);
    ASSERT_TRUE(feed->moreLoadFooterView);  // 20 posts keep the footer

    // A more-load of 19 drops the footer and stays out of the table.
    ASSERT_FALSE(feed->reloading);
    ASSERT_FALSE(feed->moreLoading);
    feed->hyloRefreshTableFooterDidTriggerRefresh(*feed->moreLoadFooterView);
    waitForList(2);
    request = peer.requestsTo("/tqjob/dynamic/getcirclelist").back();
    EXPECT_EQ(queryValue(request, "mode"), "2");
    // Loading more continues from the oldest post shown: s19 has the newest sortid minus 19.
    EXPECT_EQ(queryValue(request, "sortid"), std::to_string(1448999000000LL - 19));
    // The 21 entries already there plus 19 more make 40. Nineteen is one short of a full page,
    // which is taken as the end of the list, so the footer goes.
    EXPECT_EQ(feed->items.size(), 40u);
    EXPECT_FALSE(feed->moreLoadFooterView && feed->moreLoadFooterView->superview());
    EXPECT_EQ(storedIds("2").size(), 20u);

    // A refresh with an empty list and no card keeps both.
    peer.enqueue("GET", "/tqjob/dynamic/getcirclelist", listReply({{"data", fd::Value::array()}}));
    feed->hyloRefreshTableHeaderDidTriggerRefresh(*feed->refreshHeaderView);
    waitForList(3);
    EXPECT_EQ(feed->items.size(), 40u);
    EXPECT_EQ(storedIds("2").size(), 20u);
    // An empty answer alone does not bring up the empty view, because there are still entries to
    // show.
    EXPECT_FALSE(feed->jobNoDataView && !feed->jobNoDataView->isHidden());
}

// The first-visit guide comes over the feed a fifth of a second after it opens, while the first
// page may still be loading: the scenario runner lets it lie over that loading view, and no other.
TEST_F(FeedTest, TheGuideMayLieOverTheFirstPagesLoadingViewAlone) {
    auto reply = listReply({{"data", page("s", 1, 1448000000000LL)}});
    // The answer is held back, so the first page is still loading when the guide appears. The
    // table is empty here, which is why a loading view is shown at all.
    reply.hold = true;
    peer.enqueue("GET", "/tqjob/dynamic/getcirclelist", reply);
    open();
    auto& manager = JobCircleManage::sharedInstance();
    // Just past the fifth of a second after which the guide opens.
    clock->advance(0.25);
    // The manager's reference to the guide is weak, so it is locked before use and may be empty
    // until the guide has been made.
    ASSERT_TRUE(runUntil([&] { return manager.lastGuideView().lock() && manager.lastGuideView().lock()->superview(); }));
    auto* loading = IMUIUtility::loadingView();
    ASSERT_TRUE(loading && loading->superview());
    EXPECT_EQ(loading->accessibilityLabel(), JobCircleListVC::kFirstPageLabel);
    // An empty result means nothing to report, although the guide does cover the loading view.
    EXPECT_EQ(scenario::look::coveredLoadingView(*window), "");
    // Only the label is taken away and the picture stays the same. That the guide is now reported
    // shows the exception hangs on this label, not on the guide.
    loading->setAccessibilityLabel("");
    EXPECT_NE(scenario::look::coveredLoadingView(*window).find("JobCircleGuideView"), std::string::npos)
        << scenario::look::coveredLoadingView(*window);
}

TEST_F(FeedTest, NewPostIsFetchedAloneAndShownUnderTheCardAndDeletionEmptiesAll) {
    peer.enqueue("GET", "/tqjob/dynamic/getcirclelist",
                 listReply({{"data", page("s", 1, 1448000000000LL)}, {"opdata", {{"name", "卡"}}}}));
    open();
    waitForList(1);
    ASSERT_EQ(shownIds(), (std::vector<std::string>{"card", "s0"}));

    peer.enqueue("GET", "/tqjob/dynamic/getcirclelist", listReply({{"data", {postJson("n1", 1449000000000LL)}}}));
    // The notification names the changed post and the kind of change: type 2 announces a new post,
    // type 1 a deletion.
    fd::NotificationCenter::defaultCenter().post(JobCircleListVC::kStateChanged, nullptr,
                                                 {{"stateid", "n1"}, {"sortid", "1449000000000"}, {"type", "2"}});
    waitForList(2);
    auto request = peer.requestsTo("/tqjob/dynamic/getcirclelist").back();
    // The cursor is one below the new post's sortid, 1449000000000 - 1, and the size is 1, so the
    // request asks for just that post.
    EXPECT_EQ(queryValue(request, "sortid"), "1448999999999");
    EXPECT_EQ(queryValue(request, "mode"), "1");
    EXPECT_EQ(queryValue(request, "size"), "1");
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"card", "n1", "s0"}));
    EXPECT_EQ(storedIds("2").size(), 2u);

    // Deleting what is left: the card stays in memory, the tables empty.
    for (const char* id : {"n1", "s0"})
        fd::NotificationCenter::defaultCenter().post(JobCircleListVC::kStateChanged, nullptr,
                                                     {{"stateid", id}, {"sortid", "1"}, {"type", "1"}});
    // Both deletions took effect without pumping the run loop. The sortid of "1" sent with them
    // matches neither post, so the stateid alone picks what goes.
    EXPECT_EQ(shownIds(), std::vector<std::string>{"card"});
    EXPECT_TRUE(storedIds("2").empty());
    EXPECT_TRUE(storedIds("1").empty());
}

TEST_F(FeedTest, DeletingTheOnlyPostShowsTheEmptyView) {
    peer.enqueue("GET", "/tqjob/dynamic/getcirclelist", listReply({{"data", page("s", 1, 1448000000000LL)}}));
    open();
    waitForList(1);
    fd::NotificationCenter::defaultCenter().post(JobCircleListVC::kStateChanged, nullptr,
                                                 {{"stateid", "s0"}, {"sortid", "1"}, {"type", "1"}});
    // With no card in the answer the last deletion leaves nothing in memory, and that brings up
    // the empty view.
    EXPECT_TRUE(feed->items.empty());
    ASSERT_TRUE(feed->jobNoDataView);
    EXPECT_FALSE(feed->jobNoDataView->isHidden());
    EXPECT_TRUE(storedIds("2").empty());
}

TEST_F(FeedTest, PraiseAndCommentChangeThePostInMemory) {
    // The summary supplies the user's name, which the feed writes into the praise and comment
    // entries it adds below.
    auto summary = JobMyCircleModel::initWithDictionary({{"myname", "我"}});
    JobCircleManage::setMyJobCircleData(summary.get());
    const std::string stateid = circle->addOtherPost("有人吗", {}, {});
    open();
    waitForList(1);
    std::shared_ptr<JobCircleModel> post;
    for (auto& item : feed->items)
        if (item.post && *item.post->stateid == stateid) post = item.post;
    ASSERT_TRUE(post);
    post->pnum = "3";
    // The user appears twice, once with the id as text and once as a number, so removal has to
    // recognise both forms. The flag is then set to false so that the next action is a praise, not
    // a cancellation.
    post->praise = {{{"subuid", std::to_string(kUid)}, {"subname", "我"}}, {{"subuid", kUid}, {"subname", "我"}}};
    post->isSelfPraise = false;  // as if the first ten missed it

    feed->praiseOrCancelActionWithModel(post);
    ASSERT_TRUE(runUntil([&] { return post->isSelfPraise; }));
    EXPECT_EQ(queryValue(peer.requestsTo("/tqjob/addcomment/praiseoperation").back(), "ispraise"), "1");
    EXPECT_EQ(*post->pnum, "4");
    // The new entry is added to the two already there without a search for duplicates, and it goes
    // to the end.
    EXPECT_EQ(post->praise.size(), 3u);
    EXPECT_EQ(post->praise.back()["subname"], "我");
    feed->praiseOrCancelActionWithModel(post);
    ASSERT_TRUE(runUntil([&] { return *post->pnum == "3"; }));
    EXPECT_EQ(queryValue(peer.requestsTo("/tqjob/addcomment/praiseoperation").back(), "ispraise"), "0");
    ASSERT_EQ(post->praise.size(), 2u);  // only the first own entry went
    // The entry with the id as text stood first and was removed. The numeric one moved up to index
    // 0, and the one added by the praise follows it.
    EXPECT_EQ(post->praise[0]["subuid"], kUid);
    EXPECT_TRUE(post->isSelfPraise);  // the other one is still the user's

    // A comment on the post itself.
    feed->handleCellActionWithTypeDictWihModelWithCell(JobCircleListCell::kComment, std::nullopt, post, nullptr);
    ASSERT_TRUE(feed->replyView);
    // Asked for a second time while the reply view is open. The view must still be there and
    // usable afterwards.
    feed->handleCellActionWithTypeDictWihModelWithCell(JobCircleListCell::kComment, std::nullopt, post, nullptr);
    feed->replyView->setText("你好");
    feed->replyView->sendAction();
    // The view closes as soon as the text is sent, before the server has answered; the comment
    // joins the post only with the answer.
    EXPECT_FALSE(feed->replyView);
    ASSERT_TRUE(runUntil([&] { return post->comment.is_array() && !post->comment.empty(); }));
    auto sent = peer.requestsTo("/tqjob/addcomment/insertComment").back();
    // Without a comment as target, the request carries 0 as addressee, while the entry kept in
    // memory says "(null)". The entry does name the post's author, so isReply cannot go by the
    // name alone.
    EXPECT_EQ(queryValue(sent, "replyuid"), "0");
    EXPECT_EQ(queryValue(sent, "content"), "你好");
    const fd::Value entry = post->comment.back();
    EXPECT_EQ(entry["replayuid"], "(null)");
    EXPECT_EQ(entry["replayname"], *post->name);
    EXPECT_EQ(entry["subname"], "我");
    EXPECT_FALSE(JobCircleCommentView::isReply(entry));
    EXPECT_EQ(*post->cnum, "1");

    // A comment the circle refuses (its store could not keep it) is not shown as saved.
    const size_t sentBefore = peer.requestsTo("/tqjob/addcomment/insertComment").size();
    peer.enqueue("GET", "/tqjob/addcomment/insertComment",
                 innerReply(R"({"resultcode":1,"resultmsg":"保存失败，请稍后再试","result":{"stateid":")" + stateid + R"("}})"));
    feed->handleCellActionWithTypeDictWihModelWithCell(JobCircleListCell::kComment, std::nullopt, post, nullptr);
    ASSERT_TRUE(feed->replyView);
    feed->replyView->setText("没存上");
    feed->replyView->sendAction();
    // Its answer handled: the request has ended.
    ASSERT_TRUE(runUntil([&] {
        // Both conditions are needed. A running count of zero is also true before the request
        // starts, and a recorded request alone does not mean its answer has been handled.
        return peer.requestsTo("/tqjob/addcomment/insertComment").size() > sentBefore &&
               HttpTransport::shared().runningCount() == 0;
    }));
    // Still the one comment from before: the refused one was not added, and the count did not
    // move.
    ASSERT_EQ(post->comment.size(), 1u);
    EXPECT_EQ(post->comment.back()["subcomment"], "你好");
    EXPECT_EQ(*post->cnum, "1");
}

TEST_F(FeedTest, RowsAnswerTheirHeightFromWhatTheyKeptAndOnlyAChangedPostIsMeasuredAgain) {
    for (const char* text : {"有人吗", "本店招聘服务员两名，包吃住，欢迎联系。本店招聘服务员两名。", "短", "周末招聘会"})
        circle->addOtherPost(text, {}, {});
    open();
    waitForList(1);
    auto& table = *feed->listTableView;
    std::vector<size_t> posts;  // the rows of posts (the operation card's row has its own height)
    for (size_t i = 0; i < feed->items.size(); ++i)
        if (feed->items[i].post) posts.push_back(i);
    ASSERT_GE(posts.size(), 4u);
    // Asks the feed for its row heights as the table would, by position in items, and so goes
    // through whatever the feed has kept.
    auto heights = [&] {
        std::map<size_t, double> all;
        for (size_t row : posts) all[row] = *feed->heightForRowAtIndexPath(table, {0, int(row)});
        return all;
    };
    // Measures the post directly, past the kept heights. It makes text layouts of its own, so it
    // must not run between reading the layout counter and checking it.
    auto measuredAfresh = [&](size_t row) { return JobCircleListCell::getCellHeightWithModel(*feed->items[row].post); };
    const auto first = heights();
    for (size_t row : posts) EXPECT_EQ(first.at(row), measuredAfresh(row));

    // The heights were asked for once above, so they are kept by now. The counter is read just
    // before the second round so that only that round is counted.
    size_t made = ui::TextLayout::made().layouts;
    EXPECT_EQ(heights(), first);
    EXPECT_EQ(ui::TextLayout::made().layouts, made) << "no row is measured again";

    // One post's text grows to three lines, another gets two comments: both rows grow, and only
    // those two are measured again.
    auto& longer = *feed->items[posts[0]].post;
    // The post is changed in place with no notification, so the feed must notice by itself that
    // the kept height no longer fits the content.
    longer.content = "本店招聘服务员两名，包吃住，欢迎联系。本店招聘服务员两名，包吃住，欢迎联系。本店招聘服务员两名。";
    feed->items[posts[1]].post->comment = {{{"subname", "a"}, {"subcomment", "好"}, {"replayuid", "0"}},
                                           {{"subname", "b"}, {"subcomment", "好"}, {"replayuid", "0"}}};
    made = ui::TextLayout::made().layouts;
    const auto after = heights();
    // One layout for each changed row. A higher number would mean an unchanged row was measured
    // again.
    EXPECT_EQ(ui::TextLayout::made().layouts - made, 2u);
    EXPECT_GT(after.at(posts[0]), first.at(posts[0]));
    EXPECT_GT(after.at(posts[1]), first.at(posts[1]));
    for (size_t row : posts) EXPECT_EQ(after.at(row), measuredAfresh(row));

    // A praise keeps every height, answered without measuring.
    feed->praiseAnswered(feed->items[posts[2]].post, true);
    made = ui::TextLayout::made().layouts;
    EXPECT_EQ(heights(), after);
    EXPECT_EQ(ui::TextLayout::made().layouts, made);
}

// The operation card's row measures its text for its height at each reload; its cell, laid out
// again, keeps the text's height from the layout before.
TEST_F(FeedTest, AReloadMeasuresTheOperationCardsTextOnce) {
    open();
    waitForList(1);
    ASSERT_FALSE(feed->items.empty());
    const auto card = feed->items.front().card;
    ASSERT_TRUE(card && card->content);
    auto& table = *feed->listTableView;
    // This first reload lets the card's cell lay out its text, so the reload counted below starts
    // from a cell that already has it.
    table.reloadData();
    window->layoutIfNeeded();
    ASSERT_TRUE(dynamic_cast<JobCircleOPListCell*>(table.cellForRowAtIndexPath({0, 0})));
    size_t made = ui::TextLayout::made().layouts;
    // Measured on its own to learn how many layouts the row height costs. The reload is then
    // compared with that number instead of a fixed one.
    JobCircleOPListCell::getViewHeightWithModel(*card);
    const size_t forHeight = ui::TextLayout::made().layouts - made;
    ASSERT_GT(forHeight, 0u);

    made = ui::TextLayout::made().layouts;
    table.reloadData();
    window->layoutIfNeeded();
    EXPECT_EQ(ui::TextLayout::made().layouts - made, forHeight) << "the row's height only";
}

// A reload of the list (the feed reloads it for every change) leaves a row that shows the same
// post as it was: the same cell, the same pictures, no text measured or laid out again. A post
// that changed shows its change.
TEST_F(FeedTest, AReloadLeavesRowsShowingTheSamePostsAsTheyWere) {
    circle->addOtherPost("本店招聘服务员两名，包吃住，欢迎联系。", {"circle/big/same_0.png", "circle/big/same_1.png"},
                         {"招聘经验"});
    circle->addOtherPost("周末招聘会", {"circle/big/same_2.png"}, {});
    open();
    waitForList(1);
    auto& table = *feed->listTableView;
    // The operation card's row measures its text at each reload; the posts' rows are what is
    // looked at here.
    std::erase_if(feed->items, [](const auto& item) { return item.card != nullptr; });
    table.reloadData();
    window->layoutIfNeeded();
    // The pointers serve as identities: equal addresses before and after a reload mean that the
    // very same cell and picture views are still in use.
    struct Shown {
        ui::TableViewCell* cell;
        std::vector<ui::ImageView*> pictures;
    };
    auto shown = [&] {
        std::map<int, Shown> all;
        for (const auto& p : table.indexPathsForVisibleRows()) {
            auto* cell = table.cellForRowAtIndexPath(p);
            Shown s{cell, {}};
            if (auto* row = dynamic_cast<JobCircleListCell*>(cell))
                for (size_t i = 0; auto picture = row->stateContentView().getImageWithIndex(i); ++i)
                    s.pictures.push_back(picture.get());
            all[p.row] = s;
        }
        return all;
    };
    const auto before = shown();
    int changed = -1;  // a post in view with pictures
    // The map is ordered by row, so this picks the topmost visible row with pictures.
    for (const auto& [row, s] : before)
        if (!s.pictures.empty() && changed < 0) changed = row;
    ASSERT_GE(changed, 0);

    // Read after shown() has collected the first state, so only the reload and its layout pass are
    // counted.
    const size_t made = ui::TextLayout::made().layouts;
    table.reloadData();
    window->layoutIfNeeded();
    const auto after = shown();
    EXPECT_EQ(ui::TextLayout::made().layouts, made) << "nothing is measured or laid out again";
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [row, s] : before) {
        EXPECT_EQ(after.at(row).cell, s.cell) << "row " << row;
        EXPECT_EQ(after.at(row).pictures, s.pictures) << "row " << row;
    }

    // Another's praise and a new text on one post: its row shows both, the others stay.
    auto& post = *feed->items[size_t(changed)].post;
    // Only the praise count and the text change, so the row has to redraw those two while its
    // picture views survive.
    post.pnum = "41";
    post.content = "周末招聘会改到周日";
    table.reloadData();
    window->layoutIfNeeded();
    auto* row = dynamic_cast<JobCircleListCell*>(table.cellForRowAtIndexPath({0, changed}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->interactView().praiseBtn()->currentTitle(), "41");
    EXPECT_EQ(row->stateContentView().textContentLabel().text(), "周末招聘会改到周日");
    EXPECT_EQ(shown().at(changed).pictures, before.at(changed).pictures) << "the same pictures stay";
}

// A folded text is measured from as much of its beginning as decides the fold: every text
// measures as the whole text laid out and cut at the fold, and unfolded as the whole text.
TEST(CircleSizes, AFoldedTextMeasuresAsItsWholeTextCutAtTheFold) {
    ui::Screen::main().setSize({320, 568});
    auto repeat = [](const std::string& piece, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += piece;
        return out;
    };
    const std::vector<std::string> texts = {
        "", "短", repeat("本店招聘服务员两名，", 4), repeat("本店招聘服务员两名，包吃住，欢迎联系。", 4),
        repeat("本店招聘服务员两名，包吃住，欢迎联系。", 7), "a" + repeat("招聘", 60), "ab" + repeat("招聘", 60),
        repeat("Hiring two waiters, meals and a room included. ", 8), repeat("i", 400), repeat("W", 300),
        repeat("https://example.com/jobs/", 12), repeat("第一行\n", 30), "一\n二" + repeat(" ", 300),
        repeat("\xE2\x80\x8B", 120) + "招聘", repeat("🙂招聘", 50), repeat("e\xCC\x81", 150),
        // Long heads with spaces, ideographic spaces and combining marks among wide characters.
        "招" + repeat("\xE3\x80\x80", 100), repeat("招聘服务员两名包吃住欢迎联系\xE3\x80\x80", 8),
        repeat(repeat("W", 24) + repeat(" ", 100), 3), repeat("か\xE3\x82\x99", 70),
        // Kana and punctuation the face kerns: on 414 points, wider on one line than three lines,
        // yet wrapped into three.
        "う，う，ぁ、" + repeat("一", 22) + "ぎく一う，う，ぁ、" + repeat("一", 20) + "ぎく一う，う，ぁ、" +
            repeat("一", 21) + "\xE2\x80\x8B",
    };
    // The phone screens' widths: how much of a text decides its fold follows the width.
    for (double width : {320.0, 375.0, 414.0}) {
        ui::Screen::main().setSize({width, 568});
        for (const auto& text : texts) {
            ui::TextLayoutOptions options;
            options.font = ui::Font::systemFont(14);
            // These options have to match the ones the feed uses for its text, because the whole
            // text laid out here is the yardstick for both heights below.
            options.maxWidth = 3 * JobCircleContentView::pictureSide() + 20;
            options.lineBreakMode = ui::LineBreakMode::CharWrap;
            ui::TextLayout whole(text, options);
            // The layout's own height leaves out the gaps between lines, so 5 points are added for
            // each line after the first: three lines add 10. The max keeps a text without lines
            // from giving a negative gap.
            const double height = whole.size().height + std::max(0, whole.lineCount() - 1) * 5.0;
            // The cut is at 24 bytes, which is eight Chinese characters but may split an emoji. It
            // only labels a failure, so that does no harm.
            const std::string shown = std::to_string(int(width)) + ": " + text.substr(0, 24);
            EXPECT_EQ(JobCircleContentView::getTextHeightWithTextContentWithShowAll(text, true), height) << shown;
            // Folding is nothing more than a ceiling: a text whose full height is below 57 must
            // keep that height exactly.
            EXPECT_EQ(JobCircleContentView::getTextHeightWithTextContentWithShowAll(text, false),
                      std::min(height, 57.0))
                << shown;
        }
    }
    // The main screen is shared between tests, so the width is put back to the 320 points the
    // others count on.
    ui::Screen::main().setSize({320, 568});
}

// A long text folds from one layout of less than four lines of it, on every phone's width.
TEST(CircleSizes, ALongTextFoldsFromOneLayoutOfLessThanFourLines) {
    std::string text;
    // Two hundred characters of three bytes each, 600 bytes in all.
    for (int i = 0; i < 100; ++i) text += "招聘";
    for (double width : {320.0, 375.0, 414.0}) {
        ui::Screen::main().setSize({width, 568});
        const double lineBytes = 3 * std::floor((3 * JobCircleContentView::pictureSide() + 20) / 14);
        const auto before = ui::TextLayout::made();
        EXPECT_EQ(JobCircleContentView::getTextHeightWithTextContentWithShowAll(text, false), 57) << width;
        const auto after = ui::TextLayout::made();
        // The counters are read before and after a single call, so the fold must be decided in one
        // layout, not by trying longer and longer pieces.
        EXPECT_EQ(after.layouts - before.layouts, 1u) << width;
        EXPECT_LT(double(after.bytes - before.bytes), 4 * lineBytes) << width;
    }
    ui::Screen::main().setSize({320, 568});
}

TEST_F(FeedTest, PushedEventsCountOnTheTipBar) {
    open();
    waitForList(1);
    auto summary = JobMyCircleModel::initWithDictionary({{"commentnum", "2"}, {"praisenum", "3"}});
    JobCircleManage::setMyJobCircleData(summary.get());
    auto& tip = *feed->topTipView;
    // Sets the starting point for the events: 5 praises and 1 comment. The praise event then makes
    // 6 and the comment event makes 2.
    tip.updateDataWithPraiseNumCommentNum("5", "1");
    auto& center = fd::NotificationCenter::defaultCenter();
    // The event carries the user's own id. It still counts on the label, but it does not raise the
    // badge as the comment from user 9 does below.
    center.post(JobCircleListVC::kNewCommentOrPraise, nullptr, {{"dataType", "zpstatesgood"}, {"uid", std::to_string(kUid)}});
    EXPECT_EQ(tip.praiseLabel().text(), "您累计获得赞：6个");
    EXPECT_TRUE(tip.tipsLabel().isHidden() || tip.tipsLabel().text() != "5");  // own action: badge untouched
    center.post(JobCircleListVC::kNewCommentOrPraise, nullptr, {{"dataType", "zpstatescomment"}, {"uid", "9"}});
    EXPECT_EQ(tip.commentLabel().text(), "评论：2个");
    EXPECT_FALSE(tip.tipsLabel().isHidden());
    EXPECT_EQ(tip.tipsLabel().text(), "5");
    // An unknown data type is ignored, so the count stays at 2.
    center.post(JobCircleListVC::kNewCommentOrPraise, nullptr, {{"dataType", "other"}, {"uid", "9"}});
    EXPECT_EQ(tip.commentLabel().text(), "评论：2个");
}

TEST_F(FeedTest, FeedOfThePeerDrawsItsCardAndPosts) {
    open();
    waitForList(1);
    // The seeded feed: the card, then the newest posts with pictures, topics, places and comments.
    ASSERT_GT(feed->items.size(), 20u);
    EXPECT_EQ(shownIds().front(), "card");
    // Pictures load in the background, so the drawing waits until no download is pending and the
    // layout has caught up.
    ASSERT_TRUE(runUntil([] { return ImageDownloader::shared().pendingCount() == 0; }));
    fd::RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
    auto image = ui::Renderer::render(*window);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size().width, 320);
    ui::Renderer::saveScreenshotIfRequested(*window, "circle-feed");
    // The menu of post kinds is on the window while the feed lives, and goes with it.
    feed->clickNavigationBtnAction();
    ASSERT_TRUE(feed->topSelectView && feed->topSelectView->superview());
    // A weak reference, so the test itself does not keep the menu alive and can see whether it
    // goes with the feed.
    std::weak_ptr<ui::View> menu = feed->topSelectView;
    clock->advance(0.3);
    ui::Renderer::saveScreenshotIfRequested(*window, "circle-feed-menu");
    navigation->popToRootViewController(false);
    feed.reset();
    fd::RunLoop::main().runUntilIdle();
    // Either outcome is accepted: the menu is destroyed, or something still holds it but it has
    // left the window.
    EXPECT_TRUE(menu.expired() || !menu.lock()->superview());
}

TEST_F(FeedTest, CallAsksFirstAndDialsOnlyTheNumbersDiallingCharacters) {
    open();
    waitForList(1);
    std::shared_ptr<JobCircleModel> post;
    // There is no break, so the last matching post in the list is the one used.
    for (auto& item : feed->items)
        if (item.post && item.post->userid.value_or("") == "9001") post = item.post;
    ASSERT_TRUE(post);
    // Mixes in words, a blank, a semicolon and a letter. Only digits and dashes should survive,
    // which leaves 0106123-4567.
    post->comyphone = "电话:010 6123-4567;a";
    post->callnum = 0;

    // Cancelled: nothing dialled, nothing counted.
    fd::UrlOpener::shared().clear();
    feed->handleCellActionWithTypeDictWihModelWithCell(JobCircleListCell::kCall, std::nullopt, post, nullptr);
    ASSERT_TRUE(IMUIUtility::currentAlert());
    ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
    fd::RunLoop::main().runUntilIdle();
    // A dial or a count that was merely delayed would show up within this second, so the two empty
    // checks below mean more than "not yet".
    clock->advance(1);
    fd::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(fd::UrlOpener::shared().opened().empty());
    EXPECT_TRUE(peer.requestsTo("/morvel/dynamic/phonehis").empty());

    // "拨打": the digits and dashes (no blank) go to the dialler and the call is counted on the post.
    feed->handleCellActionWithTypeDictWihModelWithCell(JobCircleListCell::kCall, std::nullopt, post, nullptr);
    ASSERT_TRUE(ui::drive::tapAlertButton("拨打"));
    // The clock is moved while waiting, so work put off by a delay also gets its turn.
    ASSERT_TRUE(settleUntil([&] { return post->callnum.value_or(0) == 1; }, [this](double s) { clock->advance(s); }, 20, 0.1));
    EXPECT_EQ(fd::UrlOpener::shared().opened(), std::vector<std::string>{"tel:0106123-4567"});
    auto call = peer.requestsTo("/morvel/dynamic/phonehis").back();
    EXPECT_EQ(queryValue(call, "bossuid"), "9001");
    EXPECT_EQ(queryValue(call, "stateid"), *post->stateid);

    // A number without dialling characters dials nothing.
    fd::UrlOpener::shared().clear();
    post->comyphone = "无";
    feed->handleCellActionWithTypeDictWihModelWithCell(JobCircleListCell::kCall, std::nullopt, post, nullptr);
    ASSERT_TRUE(ui::drive::tapAlertButton("拨打"));
    // The second request is the sign that the tap was handled. The call is still reported to the
    // server although there was nothing to dial.
    ASSERT_TRUE(settleUntil([&] { return peer.requestsTo("/morvel/dynamic/phonehis").size() == 2; },
                            [this](double s) { clock->advance(s); }, 20, 0.1));
    EXPECT_TRUE(fd::UrlOpener::shared().opened().empty());
}

TEST_F(FeedTest, KindMenuStaysOnTheWindowWhileAScreenIsPushedAndMyPostsComeFromTheirOwnTable) {
    open();
    waitForList(1);
    const size_t allCount = feed->items.size();
    feed->clickNavigationBtnAction();
    ASSERT_TRUE(feed->topSelectView && feed->topSelectView->superview());
    // A reference of the test's own, used to check that the feed brings back this same menu and
    // does not build another.
    auto menu = feed->topSelectView;
    clock->advance(0.3);
    fd::RunLoop::main().runUntilIdle();

    // Pushing a screen closes the open menu but keeps it on the window for the way back.
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    fd::RunLoop::main().runUntilIdle();
    clock->advance(0.3);
    fd::RunLoop::main().runUntilIdle();
    // Closed and hidden, yet still attached to the window: coming back only has to show it again.
    EXPECT_TRUE(menu->superview());
    EXPECT_FALSE(menu->isShow);
    EXPECT_TRUE(menu->isHidden());
    navigation->popViewController(false);
    fd::RunLoop::main().runUntilIdle();
    feed->clickNavigationBtnAction();
    EXPECT_EQ(feed->topSelectView, menu);
    EXPECT_TRUE(menu->isShow);

    // "我的动态": the user's own posts, asked for with type 1 and kept in their own table.
    peer.enqueue("GET", "/tqjob/dynamic/getcirclelist", listReply({{"data", page("m", 2, 1448990000000LL)}}));
    // Calls what the menu runs when a row is chosen. Row 1 stands for the user's own posts and row
    // 0 for everybody's, as chooseKind(0) below shows.
    menu->clickBlock(1);
    EXPECT_EQ(feed->navigationClickView->infoLabel().text(), "我的动态");
    EXPECT_EQ(feed->loadType, "1");
    waitForList(2);
    auto request = peer.requestsTo("/tqjob/dynamic/getcirclelist").back();
    EXPECT_EQ(queryValue(request, "type"), "1");
    EXPECT_EQ(queryValue(request, "mode"), "1");
    // The reply held no card, so none is shown, and the card from the other list is not carried
    // over.
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"m0", "m1"}));
    EXPECT_EQ(storedIds("1"), (std::vector<std::string>{"m0", "m1"}));
    // The page just received went to the table of type 1 alone; the 20 rows of the full feed are
    // untouched.
    EXPECT_EQ(storedIds("2").size(), 20u);

    // Back to "全部动态": the stored page shows before the server answers.
    feed->chooseKind(0);
    EXPECT_EQ(feed->navigationClickView->infoLabel().text(), "全部动态");
    // Twenty and not allCount, because the card is not stored with the posts. It returns with the
    // server's answer, and the count is then complete again.
    EXPECT_EQ(feed->items.size(), 20u);
    waitForList(3);
    EXPECT_EQ(queryValue(peer.requestsTo("/tqjob/dynamic/getcirclelist").back(), "type"), "2");
    EXPECT_EQ(feed->items.size(), allCount);
}
