/*
 * Runs the post detail screen against a local peer: open() pushes the controller, waitForDetail()
 * waits for its first answer, and the tests then tap, type or call handlers directly. They check
 * the model, the views, the requests the peer recorded and the notifications gathered in notices.
 * Where a test needs particular fields in the post, it queues a reply with envelope(), and that
 * has to happen before open() sends the request. Time stands on a manual clock, so animations,
 * hints and delayed exits move only when settle() or until() advances it. The one plain TEST
 * checks line texts, heights and blocks on the views alone, with no peer.
 */
#include "CircleFixture.h"

#include "base/IMUtility.h"
#include "circle/detail/JobCircleAllPraiserViewController.h"
#include "circle/detail/JobCircleDetailHeadView.h"
#include "circle/detail/JobCircleDetailPraiseView.h"
#include "circle/detail/JobCircleDetailViewCell.h"
#include "circle/detail/JobCircleDetailViewController.h"
#include "circle/feed/JobCircleContentView.h"
#include "circle/feed/JobCircleInteractView.h"
#include "circle/feed/JobCircleListCell.h"
#include "circle/manage/JobCircleManage.h"
#include "circle/net/JobCircleProxy.h"
#include "circle/screens/JobCircleListVC.h"
#include "circle/screens/JobCircleReportViewController.h"
#include "circle/support/CircleLayout.h"
#include "circle/support/CircleSeams.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UrlOpener.h"
#include "foundation/Value.h"
#include "render/Renderer.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/ImageDownloader.h"
#include "tests/support/SettlingFixture.h"
#include "widgets/placeholder/JobNoDataView.h"
#include "workbench/map/IMMapServiceViewController.h"

#include <cmath>

namespace {

// Builds a reply in the peers' two-layer form. The inner object is turned into JSON text first and
// placed in respData as a string, so it is escaped once more when the outer object is written.
// Both codes are 0, so a reply made here reports success at both layers, and a test that wants a
// refusal has to put it in the result itself.
peer::HttpReply envelope(const fd::Value& result) {
    const fd::Value inner = {{"resultcode", 0}, {"result", result}, {"resultmsg", ""}};
    return peer::HttpReply::json(fd::toJson(fd::Value{{"respCode", 0}, {"respData", fd::toJson(inner)}}));
}

// What the shell installs at launch.
void installScreens() {
    // The seams are one shared object that outlives a test, so what is set here stays until
    // TearDown() puts both screens back to null.
    auto& seams = CircleSeams::shared();
    // The fields are filled in before the controller is handed back, so they are in place by the
    // time its view loads. The caller may pass a post, an id or both.
    seams.detailScreen = [](std::shared_ptr<JobCircleModel> post, const std::string& stateid, int fromType) {
        auto detail = JobCircleDetailViewController::init();
        detail->model = std::move(post);
        detail->stateid = stateid;
        detail->fromType = fromType;
        return std::static_pointer_cast<ui::ViewController>(detail);
    };
    seams.mapScreen = [](double latitude, double longitude) {
        auto map = IMMapServiceViewController::init();
        map->setCoordinate({latitude, longitude});
        return std::static_pointer_cast<ui::ViewController>(map);
    };
}

}  // namespace

// Fixture with the detail screen inside a navigation controller whose root is a bare view
// controller. A stack of size 1 therefore means that the detail has left. The notices collect each
// kStateChanged posted during the test, in order, so tests can check both how many came and when.
class DetailTest : public CircleScreenTest, protected SettlingFixture {
protected:
    void SetUp() override {
        CircleScreenTest::SetUp();
        // The transport is shared by the whole process, so the number of requests already running
        // is noted before this test starts its own.
        runningBefore() = HttpTransport::shared().runningCount();
        installScreens();
        // The user's own name, "我". The praise and comment tests expect it as the subname of the
        // entries that the screen adds for the user.
        auto summary = JobMyCircleModel::initWithDictionary({{"myname", "我"}});
        JobCircleManage::setMyJobCircleData(summary.get());
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        changed = fd::NotificationCenter::defaultCenter().observe(JobCircleListVC::kStateChanged, nullptr,
                                                                 [this](const fd::Notification& n) { notices.push_back(n); });
    }
    // The seams are cleared and the screens released before the base class tears down its part, so
    // no controller held by this fixture outlasts what the base set up.
    void TearDown() override {
        CircleSeams::shared().detailScreen = nullptr;
        CircleSeams::shared().mapScreen = nullptr;
        detail.reset();
        navigation.reset();
        window.reset();
        CircleScreenTest::TearDown();
    }
    // Sets the three inputs before the push, because loading the view starts the request from
    // them. Either post or stateid may be missing: a null post is loaded by its id, and an empty
    // stateid is taken from the post. The push is not animated, and the call to view() loads the
    // view at once instead of at the next layout.
    void open(std::shared_ptr<JobCircleModel> post, const std::string& stateid, int fromType) {
        detail = JobCircleDetailViewController::init();
        detail->model = std::move(post);
        detail->stateid = stateid;
        detail->fromType = fromType;
        navigation->pushViewController(detail, false);
        detail->view();
    }
    // Waits for the first answer of the current controller, good or bad, since a failed load
    // counts in detailAnswers too. A failed ASSERT returns only from this helper, so the calling
    // test would still go on to its next line.
    void waitForDetail() {
        ASSERT_TRUE(runUntil([&] { return detail->detailAnswers > 0; }));
        settle();
    }
    // The order matters: queued work runs first, so that the animations it starts already exist
    // when the clock moves half a second, and the UI then settles at the new time.
    void settle() {
        fd::RunLoop::main().runUntilIdle();
        clock->advance(0.5);
        ui::drive::settle();
    }
    // Runs until `done`, letting animations and hints pass on the manual clock.
    bool until(const std::function<bool()>& done) {
        return settleUntil(done, [this](double seconds) { clock->advance(seconds); });
    }
    std::string title() const { return detail->title(); }
    // Publishes a post through the real proxy, so that the peer holds it as the user's own, and
    // returns its id. The callback writes to a local variable, which is why the wait stays inside
    // this function. If publishing fails, id stays empty, the wait fails the test and an empty
    // string is returned.
    std::string ownPost() {
        auto proxy = JobCircleProxy::create();
        std::string id;
        proxy->publishStatesWithParamReqBlock({{"content", "我的动态"}, {"images", ""}}, [&](const fd::Value& r, bool ok) {
            if (ok) id = circleFormat(r, "stateid");
        });
        EXPECT_TRUE(runUntil([&] { return !id.empty(); }));
        return id;
    }

    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<JobCircleDetailViewController> detail;
    std::vector<fd::Notification> notices;
    // Declared after notices and so destroyed before it, while the vector that the observer's
    // callback appends to still exists.
    fd::ObserverToken changed;
};

// With only an id the title starts from where the screen was opened, "我的动态详情", and turns to
// "Ta的动态详情" once the reply says that the post is someone else's. Until then the table is hidden
// and the loading view is up.
TEST_F(DetailTest, OpenedByIdLoadsTheServersPostAndTitlesFollowIt) {
    const std::string stateid =
        circle->addOtherPost("店里招人", {"circle/big/a.png", "circle/big/b.png"}, {});
    open(nullptr, stateid, JobCircleDetailViewController::kFromMyPraiseAndComment);
    EXPECT_EQ(title(), "我的动态详情");
    EXPECT_TRUE(detail->tableView->isHidden());
    EXPECT_TRUE(IMUIUtility::loadingView());
    waitForDetail();
    auto request = peer.requestsTo("/tqjob/dynamic/getstatedetails").back();
    EXPECT_EQ(queryValue(request, "stateid"), stateid);
    // The coordinates are sent as empty strings, not left out: queryValue() gives "<absent>" for a
    // parameter that is missing from the request.
    EXPECT_EQ(queryValue(request, "longitude"), "");
    EXPECT_EQ(queryValue(request, "latitude"), "");
    EXPECT_EQ(queryValue(request, "flag"), "ios");
    EXPECT_EQ(title(), "Ta的动态详情");
    EXPECT_FALSE(detail->tableView->isHidden());
    ASSERT_TRUE(detail->model && detail->model->isexist);
    EXPECT_EQ(*detail->model->content, "店里招人");
    ASSERT_TRUE(detail->headerView);
    EXPECT_EQ(detail->tableView->tableHeaderView(), detail->headerView);
    EXPECT_EQ(detail->headerView->frame().size.height, JobCircleDetailHeadView::getHeightWithModel(*detail->model));
    EXPECT_TRUE(ui::drive::findByText(*window, "举报"));
    // The bottom bar holds the same model object as the screen, so a change to a count reaches
    // both without copying.
    EXPECT_EQ(detail->interactView->model(), detail->model);

    // From the feed without "ismine": no title until the reply.
    navigation->popToRootViewController(false);
    // This post has an id but no "ismine", so there is nothing to base a title on yet. The empty
    // stateid given to open() also shows that the id is taken from the post.
    auto post = JobCircleModel::initWithDictionary({{"stateid", stateid}});
    open(post, "", JobCircleDetailViewController::kFromFeed);
    EXPECT_EQ(title(), "");
    EXPECT_EQ(detail->stateid, stateid);
    waitForDetail();
    EXPECT_EQ(title(), "Ta的动态详情");
    EXPECT_NE(detail->model, post);  // the server's copy replaces the caller's
}

// Sets a known state by hand on the loaded model, then praises and withdraws through the button.
// The count goes 3, 4, 3 and, after the last withdrawal, 2.
TEST_F(DetailTest, PraiseAndWithdrawChangeCountsAndOnlyTheFirstOwnEntry) {
    const std::string stateid = circle->addOtherPost("点个赞", {}, {});
    open(nullptr, stateid, JobCircleDetailViewController::kFromMyPraiseAndComment);
    waitForDetail();
    auto post = detail->model;
    post->pnum = "3";
    // The user appears twice, once with the uid as a string and once as a number, because replies
    // can carry either form. With another person's entry between them, the test can tell which own
    // entry a withdrawal removes.
    post->praise = {{{"subuid", std::to_string(kUid)}, {"subname", "我"}}, {{"subuid", "77"}, {"subname", "别人"}},
                    {{"subuid", kUid}, {"subname", "我"}}};
    post->isSelfPraise = false;  // as if the server had not counted it
    EXPECT_EQ(JobCircleDetailPraiseView::getPraiseViewHeightWithModel(*post), 84);

    ASSERT_TRUE(ui::drive::tap(*detail->interactView->praiseBtn()));
    ASSERT_TRUE(until([&] { return post->isSelfPraise && !IMUIUtility::loadingView(); }));
    auto sent = peer.requestsTo("/tqjob/addcomment/praiseoperation").back();
    EXPECT_EQ(queryValue(sent, "stateid"), stateid);
    // The request does not say whether it praises or withdraws. The screen decides that from
    // isSelfPraise, while the peer goes by its own record of the post.
    EXPECT_EQ(queryValue(sent, "ispraise"), "<absent>");
    EXPECT_EQ(*post->pnum, "4");
    ASSERT_EQ(post->praise.size(), 4u);
    const fd::Value& mine = post->praise[0];
    EXPECT_EQ(mine["subname"], "我");
    EXPECT_EQ(mine["subuid"], kUid);  // the number the user state holds
    EXPECT_TRUE(mine.contains("ts"));
    EXPECT_TRUE(mine.contains("identity"));
    EXPECT_EQ(detail->interactView->praiseBtn()->title(ui::StateNormal), "4");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].userInfo.is_null());
    // The notification carries an untyped pointer to a shared_ptr, not to the model, so the cast
    // has to name exactly that type, and the shared_ptr pointed at has to be alive when the notice
    // is read.
    EXPECT_EQ(*static_cast<const std::shared_ptr<JobCircleModel>*>(notices[0].object), post);
    settle();
    EXPECT_EQ(detail->headerView->praiseView().praiseCountLabel().text(), "赞过 4");

    ASSERT_TRUE(ui::drive::tap(*detail->interactView->praiseBtn()));
    ASSERT_TRUE(until([&] { return *post->pnum == "3" && !IMUIUtility::loadingView(); }));
    // A new praise goes to the front of the list and a withdrawal takes out the first own entry,
    // so the one just added goes. Of the older entries the string uid is back at index 0 and the
    // numeric one at index 2.
    ASSERT_EQ(post->praise.size(), 3u);  // the new entry went; the older own ones stay
    EXPECT_EQ(post->praise[0]["subuid"], std::to_string(kUid));
    EXPECT_EQ(post->praise[2]["subuid"], kUid);
    EXPECT_EQ(notices.size(), 2u);

    // A withdrawal whose entry is not listed lowers the count and keeps the list; when the strip's
    // entries are all gone it leaves the head.
    post->praise = fd::Value::array();
    // The flag is set by hand while the peer, after one praise and one withdrawal, has none
    // recorded. The screen follows its own flag and counts down from 3 to 2, although there is no
    // entry of the user's to remove.
    post->isSelfPraise = true;
    ASSERT_TRUE(ui::drive::tap(*detail->interactView->praiseBtn()));  // the server praises again
    ASSERT_TRUE(until([&] { return *post->pnum == "2" && !IMUIUtility::loadingView(); }));
    EXPECT_TRUE(post->praise.empty());
    settle();
    // Either outcome passes: the strip is gone or it is merely out of the view tree.
    // hasPraiseView() is asked first, because praiseView() returns a reference and needs a strip
    // to refer to.
    EXPECT_FALSE(detail->headerView->hasPraiseView() && detail->headerView->praiseView().superview());
    EXPECT_TRUE(detail->headerView->lineView1().isHidden());
}

TEST_F(DetailTest, CommentsAndRepliesAreAddedAsRows) {
    const std::string stateid = circle->addOtherPost("有问题留言", {}, {});
    // Another employer's comment to reply to, and one of the user's own.
    fd::Value comments = {{{"subuid", "9005"}, {"subname", "老王"}, {"subcomment", "在吗"}, {"replayuid", "0"}},
                          {{"subuid", std::to_string(kUid)}, {"subname", "我"}, {"subcomment", "在"}, {"replayuid", "(null)"}}};
    // This queued reply answers only the loading of the detail. The comments sent later reach the
    // peer's own handler, under the id that addOtherPost() returned. The cnum of "2" matches the
    // two comments, so the first one added makes it "3".
    fd::Value reply = {{"stateid", stateid}, {"isexist", true}, {"ismine", "0"}, {"content", "有问题留言"},
                       {"pnum", "0"}, {"cnum", "2"}, {"comment", comments}, {"sortid", 1448990000000LL}};
    peer.enqueue("GET", "/tqjob/dynamic/getstatedetails", envelope(reply));
    open(nullptr, stateid, JobCircleDetailViewController::kFromMyPraiseAndComment);
    waitForDetail();
    ASSERT_EQ(detail->tableView->numberOfRowsInSection(0), 2);
    // "(null)" reads as a plain comment.
    auto* own = dynamic_cast<JobCircleDetailViewCell*>(detail->tableView->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->subLabel().text(), "在");

    // A plain comment from the bottom bar; the peer's answer has no time: now ("刚刚").
    ASSERT_TRUE(ui::drive::tap(*detail->interactView->commentBtn()));
    EXPECT_EQ(detail->textField->placeholder(), "评论…");
    EXPECT_TRUE(detail->textField->isEditing());
    settle();
    EXPECT_FALSE(detail->blankView->isHidden());
    ui::drive::type(*detail->textField, "你好");
    detail->textField->pressReturn();
    ASSERT_TRUE(until([&] { return detail->model->comment.size() == 3 && !IMUIUtility::loadingView(); }));
    auto sent = peer.requestsTo("/tqjob/addcomment/insertComment").back();
    EXPECT_EQ(queryValue(sent, "replyuid"), "0");
    EXPECT_EQ(queryValue(sent, "content"), "你好");
    EXPECT_EQ(queryValue(sent, "imei"), "device-1");
    // A reference into the model's comment array, so it is read here, before the next comment is
    // added to that array.
    const fd::Value& entry = detail->model->comment[2];
    EXPECT_EQ(entry["replayuid"], "");
    EXPECT_EQ(entry["replayname"], "");
    EXPECT_EQ(entry["subuid"], std::to_string(kUid));
    EXPECT_EQ(entry["subname"], "我");
    ASSERT_TRUE(entry["comtime"].is_string());  // the time of sending, in milliseconds
    // The clock counts seconds and comtime milliseconds, hence the factor of 1000. The tolerance
    // of 5000 ms leaves room for the time that until() and settle() put on the clock after
    // sending.
    EXPECT_NEAR(std::stod(entry["comtime"].get<std::string>()), clock->now() * 1000, 5000);
    EXPECT_EQ(*detail->model->cnum, "3");
    EXPECT_EQ(detail->textField->text(), "");
    EXPECT_EQ(detail->textField->placeholder(), "匿名评论…");
    EXPECT_TRUE(ui::drive::findByText(*window, "评论成功"));
    EXPECT_EQ(notices.size(), 1u);
    settle();
    auto* added = dynamic_cast<JobCircleDetailViewCell*>(detail->tableView->cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->subLabel().text(), "你好");
    EXPECT_EQ(added->timeLabel().text(), "刚刚");
    EXPECT_EQ(detail->headerView->commentTipLabel().text(), "评论 3");

    // A tap on the user's own comment chooses it but asks for no reply.
    clock->advance(2.5);
    ui::drive::settle();
    detail->didSelectRowAtIndexPath(*detail->tableView, {0, 1});
    EXPECT_EQ(detail->tmpIndex, 1);
    EXPECT_TRUE(detail->replyDic.empty());
    EXPECT_FALSE(detail->textField->isEditing());

    // A reply to the other employer's comment.
    detail->didSelectRowAtIndexPath(*detail->tableView, {0, 0});
    EXPECT_EQ(detail->textField->placeholder(), "回复老王：");
    EXPECT_TRUE(detail->textField->isEditing());
    settle();
    ui::drive::type(*detail->textField, "在的");
    detail->view()->endEditing(true);  // the target stays while the keyboard goes down
    EXPECT_EQ(detail->replyDic["subuid"], "9005");
    detail->commentAciton();
    ASSERT_TRUE(until([&] { return detail->model->comment.size() == 4 && !IMUIUtility::loadingView(); }));
    // The request names the target in "replyuid", while the stored entry uses "replayuid" and
    // "replayname". A plain comment sends "0" but stores an empty string; a reply sends and stores
    // the target's uid.
    EXPECT_EQ(queryValue(peer.requestsTo("/tqjob/addcomment/insertComment").back(), "replyuid"), "9005");
    EXPECT_EQ(detail->model->comment[3]["replayname"], "老王");
    EXPECT_EQ(detail->model->comment[3]["replayuid"], "9005");
    EXPECT_TRUE(detail->replyDic.empty());
    settle();
    auto* replied = dynamic_cast<JobCircleDetailViewCell*>(detail->tableView->cellForRowAtIndexPath({0, 3}));
    ASSERT_TRUE(replied);
    EXPECT_EQ(replied->subLabel().text(), "回复老王:在的");

    // An empty text sends nothing.
    const size_t sentBefore = peer.requestsTo("/tqjob/addcomment/insertComment").size();
    // The field is empty because the comment before it succeeded and cleared it. Two requests have
    // already gone out, so the number is compared with the one taken before, after the run loop
    // has had a chance to send anything queued.
    detail->commentAciton();
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(peer.requestsTo("/tqjob/addcomment/insertComment").size(), sentBefore);

    // A failed comment changes nothing.
    peer.enqueue("GET", "/tqjob/addcomment/insertComment", envelope(fd::Value{{"stateid", "other"}}));
    // Both codes of the queued answer are 0; what makes the comment fail is its stateid, "other",
    // which is not this post's. The list has to stay at four entries.
    detail->textField->setText("再问");
    detail->commentAciton();
    ASSERT_TRUE(until([&] { return ui::drive::findByText(*window, "评论失败") != nullptr; }));
    EXPECT_EQ(detail->model->comment.size(), 4u);
}

// Follows the input bar up and down with the keyboard, then checks the limit on the text's length.
TEST_F(DetailTest, TheInputBarFollowsTheKeyboardAndKeepsWholeCharacters) {
    const std::string stateid = circle->addOtherPost("键盘", {}, {});
    open(nullptr, stateid, JobCircleDetailViewController::kFromMyPraiseAndComment);
    waitForDetail();
    // The screen is 568 high and 64 of it belong to the bars on top, which leaves 504. The 44 high
    // input bar thus sits at 460 and, with a keyboard of 250, at 210. The table always ends where
    // the bar begins, so its height is the same number.
    const double h = 568 - 64;
    EXPECT_EQ(detail->footView->frame().y(), h - 44);
    ui::Keyboard::shared().setHeight(250);
    detail->textField->becomeFirstResponder();
    settle();
    EXPECT_EQ(detail->tmpKeyboardHeight, 250);
    EXPECT_DOUBLE_EQ(detail->footView->frame().y(), h - 44 - 250);
    EXPECT_DOUBLE_EQ(detail->tableView->frame().size.height, h - 44 - 250);
    EXPECT_FALSE(detail->blankView->isHidden());

    // 150 pasted characters leave the first 100; an emoji that would pass the limit goes whole.
    detail->textField->insertText(std::string(150, 'a'));
    EXPECT_EQ(detail->textField->text(), std::string(100, 'a'));
    // The limit of 100 counts UTF-16 units, of which this emoji takes two. After 99 letters it
    // would reach 101, so it is dropped whole instead of being cut in half. After 98 letters it
    // fills the limit exactly, and only the "b" behind it is lost.
    detail->textField->setText(std::string(99, 'a'));
    detail->textField->insertText("😀");
    EXPECT_EQ(detail->textField->text(), std::string(99, 'a'));
    detail->textField->setText(std::string(98, 'a'));
    detail->textField->insertText("😀b");
    EXPECT_EQ(detail->textField->text(), std::string(98, 'a') + "😀");

    // A tap on the cover ends the typing; the bar goes back down.
    ASSERT_TRUE(ui::drive::tapAt({160, 64 + 50}));
    settle();
    EXPECT_FALSE(detail->textField->isEditing());
    EXPECT_TRUE(detail->blankView->isHidden());
    EXPECT_DOUBLE_EQ(detail->footView->frame().y(), h - 44);
    EXPECT_DOUBLE_EQ(detail->tableView->frame().size.height, h - 44);
}

TEST_F(DetailTest, PraisersMapReportAndCall) {
    const std::string stateid = circle->addOtherPost("看地图", {}, {});
    // The keys "laititude" and "longtitude" are spelled as the reply and the model have them, and
    // must stay so for the map to get a place. The phone number has brackets and a blank in it to
    // show what is stripped before dialling.
    fd::Value reply = {{"stateid", stateid}, {"isexist", true}, {"ismine", "0"}, {"userid", "9001"},
                       {"content", "看地图"}, {"pnum", "2"}, {"cnum", "0"}, {"comyphone", "(010) 6123-4567"},
                       {"comyadress", "北京市朝阳区建国路88号"}, {"laititude", "39.91"}, {"longtitude", "116.45"},
                       {"praise", {{{"subname", "甲"}, {"subuid", "1"}, {"ts", 1448990000000LL}},
                                   {{"subname", "乙"}, {"subuid", "2"}, {"headimage", ""}}}}};
    peer.enqueue("GET", "/tqjob/dynamic/getstatedetails", envelope(reply));
    open(nullptr, stateid, JobCircleDetailViewController::kFromMyPraiseAndComment);
    waitForDetail();

    // "全部": the praisers as given.
    auto& strip = detail->headerView->praiseView();
    ASSERT_TRUE(ui::drive::tap(strip.clickBtn()));
    settle();
    auto praisers = std::dynamic_pointer_cast<JobCircleAllPraiserViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(praisers);
    EXPECT_EQ(praisers->title(), "全部赞");
    ASSERT_EQ(praisers->items.size(), 2u);
    EXPECT_EQ(*praisers->items[0]->subname, "甲");
    EXPECT_TRUE(ui::drive::findByText(*window, "乙"));
    auto* row = dynamic_cast<JobCirclePraiserCell*>(praisers->myTableView->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->headerImage().image());  // the placeholder
    ui::drive::selectRow(*praisers->myTableView, {0, 0});
    // Choosing a praiser opens nothing: the list is still the top screen.
    EXPECT_EQ(navigation->viewControllers().back(), praisers);
    navigation->popViewController(false);
    settle();

    // The place: the map page at the post.
    ASSERT_TRUE(ui::drive::tap(detail->headerView->contentView().locationBtn()));
    settle();
    auto map = std::dynamic_pointer_cast<IMMapServiceViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(map);
    EXPECT_EQ(map->title(), "地址详情");
    EXPECT_DOUBLE_EQ(map->mapView->centerCoordinate().latitude, 39.91);
    EXPECT_DOUBLE_EQ(map->mapView->centerCoordinate().longitude, 116.45);
    navigation->popViewController(false);
    settle();

    // The author's number: cancelled, nothing goes out; "拨打" dials only its digits and counts.
    fd::UrlOpener::shared().clear();
    ASSERT_TRUE(ui::drive::tap(*detail->interactView->phoneBtn()));
    ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
    fd::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(peer.requestsTo("/morvel/dynamic/phonehis").empty());
    EXPECT_TRUE(fd::UrlOpener::shared().opened().empty());
    settle();
    ASSERT_TRUE(ui::drive::tap(*detail->interactView->phoneBtn()));
    ASSERT_TRUE(ui::drive::tapAlertButton("拨打"));
    // The notification comes only after the call has been reported to the peer, so waiting for it
    // also makes sure that the request is recorded and the count raised before they are checked.
    ASSERT_TRUE(until([&] { return !notices.empty(); }));
    EXPECT_EQ(fd::UrlOpener::shared().opened(), std::vector<std::string>{"tel:0106123-4567"});  // digits and dashes, no blank
    EXPECT_EQ(detail->model->callnum, 1);
    EXPECT_EQ(detail->interactView->phoneBtn()->title(ui::StateNormal), "1");
    auto call = peer.requestsTo("/morvel/dynamic/phonehis").back();
    EXPECT_EQ(queryValue(call, "bossuid"), "9001");
    EXPECT_EQ(queryValue(call, "stateid"), stateid);

    // "举报": the report screen for this post.
    const auto barBelow = navigation->navigationBar().barTintColor();
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, "举报")));
    settle();
    auto report = std::dynamic_pointer_cast<JobCircleReportViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(report);
    EXPECT_EQ(navigation->navigationBar().barTintColor(), ui::Color::whiteColor()) << "the report's bar is white";
    // The reasons arrive from the peer, so a row can be chosen only once all five are there. Row 1
    // is then reported as reason 2, since rows count from 0 and reasons from 1.
    ASSERT_TRUE(runUntil([&] { return report->reasonCount() == 5; }));
    report->chooseRow(1);
    report->report();
    ASSERT_TRUE(runUntil([&] { return !circle->reports().empty(); }));
    EXPECT_EQ(circle->reports().back(), std::to_string(kUid) + ":" + stateid + ":2");
    // The success hint closes the screen.
    ASSERT_TRUE(until([&] { return navigation->viewControllers().back() != report; }));
    // Guards the check below: if the detail's bar were white as well, finding the old colour again
    // would prove nothing.
    EXPECT_NE(barBelow, ui::Color::whiteColor());
    EXPECT_EQ(navigation->navigationBar().barTintColor(), barBelow) << "the detail's bar comes back";
}

TEST_F(DetailTest, DeletedPostOffersTheFeedAndRefusesComments) {
    open(nullptr, "404", JobCircleDetailViewController::kFromMyPraiseAndComment);
    // The peer has no post "404", and its answer is a normal one that says so. It is not a failed
    // load: the screen stays open with the no-data view, builds no header and keeps the title it
    // had before the reply.
    waitForDetail();
    EXPECT_FALSE(detail->jobNoDataView->isHidden());
    EXPECT_EQ(title(), "我的动态详情");
    EXPECT_FALSE(detail->headerView);
    detail->textField->setText("还在吗");
    detail->commentAciton();
    EXPECT_TRUE(ui::drive::findByText(*window, "本条动态已被删除"));
    // The refusal is made on the screen itself. Running the loop until idle first gives a wrongly
    // queued request the chance to show up.
    fd::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(peer.requestsTo("/tqjob/addcomment/insertComment").empty());
    clock->advance(2.5);
    settle();

    // From my praises and comments the feed opens; from the feed it goes back.
    ASSERT_TRUE(ui::drive::tap(detail->jobNoDataView->button()));
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<JobCircleListVC>(navigation->viewControllers().back()));
    EXPECT_TRUE(navigation->viewControllers().back()->hidesBottomBarWhenPushed);
    navigation->popToRootViewController(false);
    open(JobCircleModel::initWithDictionary({{"stateid", "404"}}), "", JobCircleDetailViewController::kFromFeed);
    waitForDetail();
    detail->lookAtOthers();
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// Pins the order of a deletion: the hint appears while no notification has been posted yet, and
// the notification has come by the time the screen has left the stack. It carries type, stateid
// and sortid as strings. The peer is then back at its 26 seeded posts.
TEST_F(DetailTest, DeletingOwnPostTellsTheFeedThenLeaves) {
    const std::string stateid = ownPost();
    open(nullptr, stateid, JobCircleDetailViewController::kFromMyPraiseAndComment);
    waitForDetail();
    EXPECT_EQ(title(), "我的动态详情");
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, "删除")));
    ASSERT_TRUE(until([&] { return ui::drive::findByText(*window, "删除成功") != nullptr; }));
    EXPECT_EQ(queryValue(peer.requestsTo("/tqjob/dynamic/deletestates").back(), "uid"), std::to_string(kUid));
    EXPECT_TRUE(notices.empty());
    ASSERT_TRUE(until([&] { return navigation->viewControllers().size() == 1; }));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].userInfo["type"], "1");
    EXPECT_EQ(notices[0].userInfo["stateid"], stateid);
    EXPECT_EQ(notices[0].userInfo["sortid"], std::to_string(detail->model->sortid));
    EXPECT_EQ(circle->postCount(), 26u);
}

// An answer with status 500 still counts as an answer, so waitForDetail() returns. The screen then
// shows its hint and leaves by itself as the clock moves on.
TEST_F(DetailTest, AFailedLoadShowsAHintAndLeaves) {
    peer.enqueue("GET", "/tqjob/dynamic/getstatedetails", peer::HttpReply::text("down", "text/plain", 500));
    open(nullptr, "1", JobCircleDetailViewController::kFromMyPraiseAndComment);
    waitForDetail();
    EXPECT_TRUE(ui::drive::findByText(*window, "数据加载失败"));
    ASSERT_TRUE(until([&] { return navigation->viewControllers().size() == 1; }));
}

TEST_F(DetailTest, TheFeedOpensTheDetailAndTheMapAtThePost) {
    auto feed = JobCircleListVC::init();
    navigation->pushViewController(feed, false);
    feed->view();
    ASSERT_TRUE(runUntil([&] { return feed->listAnswers > 0; }));
    // Rows of the feed may hold no post, and posts may have no place, so both are checked. The
    // loop does not stop at a match, so the last post with a latitude is the one used.
    std::shared_ptr<JobCircleModel> placed;
    for (auto& item : feed->items)
        if (item.post && item.post->laititude && !item.post->laititude->empty()) placed = item.post;
    ASSERT_TRUE(placed);
    feed->handleCellActionWithTypeDictWihModelWithCell(JobCircleListCell::kPlace, std::nullopt, placed, nullptr);
    auto map = std::dynamic_pointer_cast<IMMapServiceViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(map);
    map->view();
    EXPECT_DOUBLE_EQ(map->coordinate().latitude, std::stod(*placed->laititude));
    EXPECT_DOUBLE_EQ(map->coordinate().longitude, std::stod(*placed->longtitude));
    navigation->popViewController(false);
    feed->handleCellActionWithTypeDictWihModelWithCell(JobCircleListCell::kOpen, std::nullopt, placed, nullptr);
    auto opened = std::dynamic_pointer_cast<JobCircleDetailViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->fromType, JobCircleDetailViewController::kFromFeed);
    // The detail starts with the very object the feed holds. The run loop has not run since the
    // push, so the server's copy has not replaced it yet.
    EXPECT_EQ(opened->model, placed);
}

TEST_F(DetailTest, DetailOfThePeerDraws) {
    const std::string stateid =
        circle->addOtherPost("本店招聘服务员两名，包吃住，欢迎联系。", {"circle/big/1_0.png", "circle/big/1_1.png"}, {"餐饮"});
    // Praise and comments from others, so the strip and the rows show.
    fd::Value reply = {{"stateid", stateid}, {"isexist", true}, {"ismine", "0"}, {"name", "圈友1"},
                       {"comyname", "京味餐饮有限公司"}, {"sortid", 1448990000000LL},
                       {"content", "本店招聘服务员两名，包吃住，欢迎联系。"}, {"pic", "circle/big/1_0.png,circle/big/1_1.png"},
                       {"pnum", "2"}, {"cnum", "2"}, {"comyadress", "北京市朝阳区建国路88号"},
                       {"praise", {{{"subname", "甲"}, {"subuid", "1"}}, {{"subname", "乙"}, {"subuid", "2"}}}},
                       {"comment", {{{"subname", "老王"}, {"subuid", "5"}, {"subcomment", "生意兴隆"}, {"replayuid", "0"},
                                     {"comtime", 1448999000000LL}},
                                    {{"subname", "圈友1"}, {"subuid", "9001"}, {"subcomment", "谢谢"}, {"replayuid", "5"},
                                     {"replayname", "老王"}, {"comtime", 1448999900000LL}}}}};
    peer.enqueue("GET", "/tqjob/dynamic/getstatedetails", envelope(reply));
    open(nullptr, stateid, JobCircleDetailViewController::kFromFeed);
    waitForDetail();
    // The pictures load on their own after the detail's answer, so the drawing waits until no
    // download is pending.
    ASSERT_TRUE(runUntil([] { return ImageDownloader::shared().pendingCount() == 0; }));
    settle();
    auto* reply1 = dynamic_cast<JobCircleDetailViewCell*>(detail->tableView->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(reply1);
    EXPECT_EQ(reply1->subLabel().text(), "回复老王:谢谢");
    // The age is measured against the manual clock, so advancing the clock much further in this
    // test would change the text.
    EXPECT_EQ(reply1->timeLabel().text(), "1分钟前");
    auto image = ui::Renderer::render(*window);
    ASSERT_TRUE(image);
    ui::Renderer::saveScreenshotIfRequested(*window, "circle-detail-drawn");
}

// A reply without the comment count, the time or the author's number shows nothing for them,
// never "(null)": the comment tip, the time and the call confirmation's title, here and in the feed.
TEST_F(DetailTest, MissingFieldsOfAReplyShowAsEmpty) {
    const std::string stateid = circle->addOtherPost("没有号码", {}, {});
    fd::Value reply = {{"stateid", stateid}, {"isexist", true}, {"ismine", "0"}, {"name", "圈友1"},
                       {"content", "没有号码"}, {"comment", {{{"subname", "老王"}, {"subuid", "5"}, {"subcomment", "在"}}}}};
    peer.enqueue("GET", "/tqjob/dynamic/getstatedetails", envelope(reply));
    open(nullptr, stateid, JobCircleDetailViewController::kFromFeed);
    waitForDetail();
    ASSERT_TRUE(detail->model && detail->headerView);
    // Fields that the reply leaves out stay unset in the model and are not turned into empty
    // strings, so each view has to handle the missing value itself.
    EXPECT_FALSE(detail->model->cnum || detail->model->comyphone);
    auto& head = *detail->headerView;
    EXPECT_FALSE(head.commentTipLabel().isHidden());
    // The one comment makes the tip visible, but its count is missing, so only the word and the
    // blank after it remain.
    EXPECT_EQ(head.commentTipLabel().text(), "评论 ");
    EXPECT_EQ(head.timeLabel().text().find("(null)"), std::string::npos) << head.timeLabel().text();
    EXPECT_FALSE(detail->interactView->phoneBtn()->isEnabled());

    // Clears the time by hand, so that the header and the feed's cell are both checked with no
    // time string at all, whatever the model made of the reply.
    detail->model->timeStr.reset();
    head.setData();
    EXPECT_EQ(head.timeLabel().text(), "");
    JobCircleListCell cell;
    cell.setModel(detail->model);
    cell.setData();
    EXPECT_EQ(cell.timeLabel().text(), "");

    fd::UrlOpener::shared().clear();
    // The button is disabled without a number, so the action is called directly to reach the
    // confirmation.
    detail->callBossPhoneActionWithModel(detail->model);
    ASSERT_TRUE(IMUIUtility::currentAlert());
    EXPECT_EQ(IMUIUtility::currentAlert()->title(), "");
    ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
    settle();
    auto feed = JobCircleListVC::init();
    feed->handleCellActionWithTypeDictWihModelWithCell(JobCircleListCell::kCall, std::nullopt, detail->model, nullptr);
    ASSERT_TRUE(IMUIUtility::currentAlert());
    EXPECT_EQ(IMUIUtility::currentAlert()->title(), "");
    ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
    settle();
    EXPECT_TRUE(fd::UrlOpener::shared().opened().empty());
}

TEST_F(DetailTest, AllPraisersOfAnEmptyListShowNoRows) {
    auto praisers = JobCircleAllPraiserViewController::init();
    praisers->setItemsDataWithArray(fd::Value::array());
    navigation->pushViewController(praisers, false);
    settle();
    EXPECT_EQ(praisers->title(), "全部赞");
    EXPECT_EQ(praisers->myTableView->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(praisers->myTableView->tableFooterView());  // no separators under the last row
    EXPECT_EQ(praisers->myTableView->frame(), (ui::Rect{0, 0, 320, 568 - 64}));
}

// The comment row, the head and the strip by their rules.
TEST(CircleDetailParts, CommentLinesHeightsAndTheHeadRule) {
    // This test has no fixture to set up a screen, and the heights below depend on its width and
    // scale, so it sets both itself.
    ui::Screen::main().setSize({320, 568});
    ui::Screen::main().setScale(2);
    struct Case {
        fd::Value entry;
        const char* line;
    } cases[] = {
        {{{"subcomment", "好"}, {"replayuid", "0"}, {"replayname", "甲"}}, "好"},
        {{{"subcomment", "好"}, {"replayuid", ""}, {"replayname", "甲"}}, "好"},
        {{{"subcomment", "好"}, {"replayname", "甲"}}, "好"},
        {{{"subcomment", "好"}, {"replayuid", "(null)"}}, "好"},
        {{{"subcomment", "好"}, {"replayuid", "null"}}, "好"},
        {{{"subcomment", "好"}, {"replayuid", 12}, {"replayname", "甲"}}, "回复甲:好"},
        {{{"subcomment", "好"}, {"replayuid", "12"}, {"replayname", ""}}, "回复:好"},
    };
    // An entry is a reply only if "replayuid" holds a real id. Missing, empty, "0", "(null)" and
    // "null" all give the bare comment, even with a name present. A number works like a string,
    // and a reply with an empty name keeps the prefix: "回复:好".
    for (const auto& c : cases) EXPECT_EQ(JobCircleDetailViewCell::commentLine(c.entry), c.line) << fd::toJson(c.entry);

    // A long text wraps by character and the row grows; the separator stays at the bottom.
    auto post = JobCircleModel::initWithDictionary(
        {{"comment", {{{"subname", "甲"}, {"subcomment", "短"}}, {{"subname", "乙"}, {"subcomment", std::string(300, 'x')}}}}});
    const double shortRow = JobCircleDetailViewCell::getHeightWithCommentDictWithIndex(post.get(), 0);
    const double longRow = JobCircleDetailViewCell::getHeightWithCommentDictWithIndex(post.get(), 1);
    EXPECT_GT(longRow, shortRow + 30);
    // Without a post, or with an index past the last comment (2 of two), the height is 0 instead
    // of a failure.
    EXPECT_EQ(JobCircleDetailViewCell::getHeightWithCommentDictWithIndex(nullptr, 0), 0);
    EXPECT_EQ(JobCircleDetailViewCell::getHeightWithCommentDictWithIndex(post.get(), 2), 0);
    auto cell = std::make_shared<JobCircleDetailViewCell>();
    cell->setFrame({0, 0, 320, longRow});
    cell->initDataWithIndex(*post, 1);
    EXPECT_NEAR(cell->lineView().frame().maxY(), longRow, 0.01);
    EXPECT_EQ(cell->timeLabel().text(), "");
    bool tapped = false;
    cell->toPerCenterAction();  // no block: nothing
    cell->headerClickBlock = [&](const fd::Value&) { tapped = true; };
    cell->toPerCenterAction();
    EXPECT_TRUE(tapped);

    // Head: content + 56 bare; + 46 + 84 + 10 + 30 with praise and comments.
    auto bare = JobCircleModel::initWithDictionary({{"content", "正文"}, {"cnum", "0"}});
    // The content's height is measured, not written down, so the checks pin only what the header
    // adds: 56 without praise and comments, 170 with both. The full post has the two lists but no
    // counts, which shows that the lists decide the parts.
    const double content = JobCircleContentView::getContentViewHeightWithModelWithShowAll(*bare, true);
    EXPECT_DOUBLE_EQ(JobCircleDetailHeadView::getHeightWithModel(*bare), content + 56);
    auto full = JobCircleModel::initWithDictionary(
        {{"content", "正文"}, {"praise", {{{"subuid", "1"}}}}, {"comment", {{{"subcomment", "x"}}}}});
    EXPECT_DOUBLE_EQ(JobCircleDetailHeadView::getHeightWithModel(*full), content + 46 + 84 + 10 + 30);
    EXPECT_EQ(JobCircleDetailPraiseView::getPraiseViewHeightWithModel(*bare), 0);

    auto head = std::make_shared<JobCircleDetailHeadView>(
        ui::Rect{0, 0, 320, JobCircleDetailHeadView::getHeightWithModel(*bare)}, 0);
    head->setData();  // no post yet: nothing
    EXPECT_EQ(head->nameLabel().text(), "");
    head->setModel(bare);
    head->setData();
    head->layoutIfNeeded();
    EXPECT_TRUE(head->commentTipLabel().isHidden());
    EXPECT_TRUE(head->separteView().isHidden());
    EXPECT_FALSE(head->lineView2().isHidden());
    EXPECT_DOUBLE_EQ(head->lineView2().frame().maxY(), head->bounds().size.height);

    // The strip: no count without "pnum", "赞过 0" with "0"; the avatar falls back to "image".
    auto strip = JobCircleDetailPraiseView::create({0, 0, 320, 84});
    strip->setModel(JobCircleModel::initWithDictionary({{"praise", {{{"subuid", "1"}}}}}));
    strip->layoutIfNeeded();
    EXPECT_TRUE(strip->praiseCountLabel().isHidden());
    strip->setModel(JobCircleModel::initWithDictionary({{"pnum", "0"}, {"praise", {{{"subuid", "1"}}}}}));
    strip->layoutIfNeeded();
    EXPECT_EQ(strip->praiseCountLabel().text(), "赞过 0");
    std::vector<std::optional<fd::Value>> taps;
    strip->toAllPraiseVC();  // no block: nothing
    strip->clickBlock = [&](const std::optional<fd::Value>& entry) { taps.push_back(entry); };
    strip->didSelectItemAtIndexPath(strip->myCollectionView(), {0, 0});
    // Index 5 is past the only praiser and must not call the block. The two calls recorded are
    // thus the tap on the entry, which passes it, and toAllPraiseVC(), which passes an empty
    // optional to ask for the whole list.
    strip->didSelectItemAtIndexPath(strip->myCollectionView(), {0, 5});
    strip->toAllPraiseVC();
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ((*taps[0])["subuid"], "1");
    EXPECT_FALSE(taps[1]);
}

// The peer's seeded praises carry the time of each praise, so "全部赞" dates them by it: the third
// oldest of the 26 posts, 23 hours old, praised ten and twenty minutes after it was posted.
TEST_F(DetailTest, SeededPraisersAreDatedByTheirPraise) {
    open(nullptr, "502", JobCircleDetailViewController::kFromMyPraiseAndComment);
    waitForDetail();
    ASSERT_TRUE(ui::drive::tap(detail->headerView->praiseView().clickBtn()));
    settle();
    auto praisers = std::dynamic_pointer_cast<JobCircleAllPraiserViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(praisers);
    ASSERT_EQ(praisers->items.size(), 2u);
    // The peer's times are in milliseconds, the start time in seconds. The post is 23 hours and
    // one minute older than the start, and its two praises follow at 600000 and 1200000 ms, which
    // is what the factor i + 1 gives.
    const int64_t posted = static_cast<int64_t>(kStart) * 1000 - 60000 - 23 * 3600000;
    for (size_t i = 0; i < praisers->items.size(); ++i) {
        const auto& praiser = *praisers->items[i];
        EXPECT_EQ(praiser.ts, posted + static_cast<int64_t>(i + 1) * 600000) << i;
        EXPECT_EQ(praiser.timeStr, IMUtility::formatDateOrTime(static_cast<double>(*praiser.ts) / 1000)) << i;
        // A missing time read as zero would be shown as a date in 1970.
        EXPECT_EQ(praiser.timeStr.value_or("").find("1970"), std::string::npos) << i;
    }
}
