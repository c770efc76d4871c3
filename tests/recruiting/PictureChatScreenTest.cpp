/*
 * Drives the picture-chat screen inside a navigation controller, from the loaded deck of cards to
 * the chat that a greeting opens. The fixture scripts the list reply, replaces the login gate and
 * hosts the screen; helpers then open it, send greetings and read the visible hint or alert. The
 * tests cover which record a greeting belongs to, how refusals are answered, the guest's limits,
 * place names, failed loads and the exchange with the local service. The request log is shared
 * within a test, so waits compare counts taken before an action, and simulated time has to be
 * advanced before cells, pushes or popups are examined.
 */
#include "PictureChatFixture.h"

#include "chat/layout/IMUIMessageFrameModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "chat/picturechat/IMSeePictureChatView.h"
#include "base/ValueReading.h"
#include "foundation/NotificationCenter.h"
#include "peers/http/messages/PictureChatService.h"
#include "hub/chat/JobChatMgr.h"
#include "hub/picturechat/JobSeePictureChatViewController.h"
#include "resumes/radar/JobPreferRadarLoadingView.h"
#include "resumes/JobResumeDetailViewController.h"
#include "resumes/bars/JobBaseResumeControlView.h"
#include "hub/support/JobFreeLoginTipView.h"
#include "storage/models/JobPublishEntry.h"
#include "hub/support/JobLoginGate.h"
#include "services/LocationServiceSimulator.h"
#include "ui/NavigationController.h"
#include "render/Renderer.h"
#include "widgets/IMAlertView.h"

#include <algorithm>

namespace {

// Ends each greeting info text regardless of the record, so the tests append it to the part that
// varies.
constexpr const char* kPictureClosing =
    "2分钟内只有您能联系Ta，抓住这个机会说点什么吧，提高Ta的求职意向，免得被其他招聘方抢走哦";

// Three job seekers as the list sends them.
const char* const kPictureDeck =
    R"({"resultcode":0,"result":{"data":[)"
    R"({"id":20000101,"rid":5101,"url":"http://r.example.com/5101","name":"王小燕","sexStr":"女","age":23,"educational":"高中","experience":"1-3年","bus":"望京","business":"望京","cname":"服务员","applyposition":"服务员","dis":"1.2km","validposition":1},)"
    R"({"id":20000102,"rid":5102,"name":"张伟","sexStr":"男","age":28,"cname":"厨师","applyposition":"厨师","dis":"2.5km","validposition":0},)"
    R"({"id":20000103,"name":"欧阳明月小姐姐","sexStr":"女","age":31,"grab_distance":"800m","applyposition":"收银员","dis":"800m"}]}})";

// The message is in the reply even when it is empty, so these refusals take the path where
// resultmsg exists. Dumping an fd::Value leaves the escaping of the text to the JSON writer.
peer::HttpReply pictureHiReply(int code, const char* message = "") {
    return peer::HttpReply::json(fd::Value{{"resultcode", code}, {"resultmsg", message}}.dump());
}

}  // namespace

class PictureChatScreenTest : public PictureChatTest {
protected:
    // The base fixture is set up first, because the steps below use its http peer and window. The
    // list route must exist before the screen opens, since opening it already loads the deck.
    void SetUp() override {
        PictureChatTest::SetUp();
        fd::LocationServiceSimulator::shared().reset();
        IMSeePictureChatView::resetGuideForTesting();
        // Comes after the guide's reset, so the guide counts as shown when the deck appears.
        fd::UserDefaults::standard().setBool(IMSeePictureChatView::kGuideShownKey, true);
        JobPublishEntry::resetForTesting();
        // Stands in for the login gate. It notes the argument and returns true for a guest, which
        // tells the caller to stop; a signed-in user passes through.
        JobLoginGate::hook() = [this](bool ask) {
            loginAsks.push_back(ask);
            return IMMemMgr::sharedInstance().bFreeLogin;
        };
        http.on("GET", JobSeePictureChatProxy::kListPath, peer::HttpReply::json(kPictureDeck));
        host = std::make_shared<IMBaseViewController>();
        nav = std::make_shared<ui::NavigationController>(host);
        window->setRootViewController(nav);
        ui::drive::advance(0.1);
    }
    // The hook captures this fixture and would outlive it, so it is cleared here. The screen is
    // released before the base fixture takes its own parts down.
    void TearDown() override {
        JobLoginGate::hook() = nullptr;
        screen.reset();
        PictureChatTest::TearDown();
    }

    // The invite tab's way: made once, hosted, its view added.
    void openPictureChat() {
        // The host and the head-refresh callback are set before view() is first asked for, as the
        // load that follows uses them. The wait ends only when a card has arrived, so the list
        // route must hold at least one seeker.
        screen = JobSeePictureChatViewController::create();
        screen->jobInviteTalentViewController = host;
        screen->refreshInviteHeadView = [this] { ++headRefreshes; };
        host->addChildViewController(screen);
        host->view()->addSubview(screen->view());
        settle([&] { return !screen->datas.empty(); });
    }
    void greet(peer::HttpReply reply) {
        // The reply is queued before hi() so that the request finds it. The helper returns once
        // the request was seen, its answer has come back and half a second has passed for a push
        // or popup, so callers can check the outcome at once.
        http.enqueue("GET", JobSeePictureChatProxy::kHiPath, std::move(reply));
        // Earlier greetings stay in the log, so the new one is recognised by growth rather than by
        // a fixed count.
        const size_t before = http.requestsTo(JobSeePictureChatProxy::kHiPath).size();
        screen->hi();
        settle([&] { return http.requestsTo(JobSeePictureChatProxy::kHiPath).size() > before; });
        // The reply's way back.
        EXPECT_TRUE(requestsAnswered());
        ui::drive::advance(0.5);
    }
    std::vector<std::string> deckNames() const {
        std::vector<std::string> out;
        for (const auto& r : screen->datas) out.push_back(r->name.value_or(""));
        return out;
    }
    // An empty string also means that no hint is up, which lets a test expect "" for silence;
    // alertTitle works the same way.
    std::string hint() const { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }
    std::string alertTitle() const {
        auto* alert = IMUIUtility::currentAlert();
        return alert ? alert->title() : "";
    }

    std::shared_ptr<IMBaseViewController> host;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<JobSeePictureChatViewController> screen;
    // One entry for each call of the login gate, so both the number of asks and their arguments
    // can be checked.
    std::vector<bool> loginAsks;
    int headRefreshes = 0;
};

TEST_F(PictureChatScreenTest, TheDeckShowsTheSeekersAndAGreetingOpensTheChatAndTakesTheCardOut) {
    // Starts above zero so that clearing the unread count on opening can be seen.
    IMMemMgr::sharedInstance().jobGrabPictureUnRead = 4;
    openPictureChat();
    EXPECT_EQ(sentValue(JobSeePictureChatProxy::kListPath, "index"), "1");
    EXPECT_EQ(deckNames(), (std::vector<std::string>{"王小燕", "张伟", "欧阳明月小姐姐"}));
    EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabPictureUnRead, 0);
    EXPECT_EQ(headRefreshes, 1);
    EXPECT_TRUE(screen->jobNoDataView->isHidden());
    EXPECT_FALSE(screen->jobFreeLoginView);
    // Gives the flow view time to lay out its cells; cellAt has nothing to return before that.
    ui::drive::advance(0.1);
    auto* first = dynamic_cast<IMSeePictureChatView*>(screen->hFlowView->cellAt(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->hiButton->title(ui::StateNormal), "打招呼");
    EXPECT_EQ(screen->sizeForPageInFlowView(*screen->hFlowView), ui::Size(260, 408));
    ui::Renderer::saveScreenshotIfRequested(*window, "picture-chat-deck");

    http.enqueue("GET", JobSeePictureChatProxy::kHiPath, pictureHiReply(0));
    // Taps the card's real button, so the path from the button to the request is tested too, not
    // just hi().
    ASSERT_TRUE(ui::drive::tap(*first->hiButton));
    settle([&] { return screen->jobChat != nullptr; });
    ui::drive::advance(0.5);
    EXPECT_EQ(sentValue(JobSeePictureChatProxy::kHiPath, "ruserid"), "20000101");
    EXPECT_EQ(sentValue(JobSeePictureChatProxy::kHiPath, "resumeid"), "5101");
    EXPECT_EQ(sentValue(JobSeePictureChatProxy::kHiPath, "validposition"), "1");
    ASSERT_TRUE(screen->jobChat && screen->jobChat->chat);
    EXPECT_EQ(nav->topViewController(), screen->jobChat->chat.get());
    EXPECT_TRUE(screen->jobChat->chat->hidesBottomBarWhenPushed);
    // Only the pushed chat may hide the bottom bar; the host's own flag must not stay changed
    // afterwards.
    EXPECT_FALSE(host->hidesBottomBarWhenPushed);
    const auto& params = *screen->jobChat->chat->contactObj;
    EXPECT_EQ(params.uid, "20000101");
    EXPECT_EQ(params.account, "王小燕");
    EXPECT_EQ(params.source, 7);
    const auto* grab = std::any_cast<IMChatInputDataObjGrab>(&params.dataObj);
    ASSERT_TRUE(grab);
    EXPECT_EQ(grab->grabNameMsg, "你向王小燕打了招呼");
    // Built from the first record: place 望京, then sex, education and experience joined by slashes,
    // then the position sought. Its distance of 1.2km is left out because the record has a resume
    // id.
    EXPECT_EQ(grab->grabInfoMsg, std::string("Ta在望京，女/高中/1-3年正在找服务员工作。") + kPictureClosing);
    EXPECT_EQ(grab->applyposition, "服务员");
    EXPECT_EQ(deckNames(), (std::vector<std::string>{"张伟", "欧阳明月小姐姐"}));
    // Taking out card 0 moves 张伟 into its place, so the index stays 0 and points at the next
    // seeker.
    EXPECT_EQ(screen->hFlowView->currentPageIndex, 0);
    // The chat's first two messages are the greeting texts.
    std::vector<std::string> texts;
    // Frames without a message are skipped, so the first two texts are those of real messages.
    for (const auto& frame : screen->jobChat->chat->allMessagesFrame)
        if (auto m = frame->message()) texts.push_back(m->content);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "你向王小燕打了招呼");
    EXPECT_EQ(texts[1], grab->grabInfoMsg);
}

TEST_F(PictureChatScreenTest, ASwipeDuringTheGreetingLeavesTheOtherSeekerInTheDeck) {
    openPictureChat();
    // The greeting itself must have arrived before it is let go (photos go to the peer too).
    auto greetings = [&] { return http.requestsTo(JobSeePictureChatProxy::kHiPath).size(); };
    // A held reply stays at the peer until releaseHeld, which opens a gap between sending the
    // greeting and its answer.
    auto held = pictureHiReply(0);
    held.hold = true;
    http.enqueue("GET", JobSeePictureChatProxy::kHiPath, held);
    const size_t sent = greetings();
    screen->hi();  // greets 王小燕
    // Waits only for the request to arrive, for at most ten seconds; its answer is still being
    // held.
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return greetings() > sent; }, 10));
    screen->hFlowView->scrollToPage(1);
    ui::drive::advance(0.5);
    screen->hFlowView->currentPageIndex = 1;  // the person's swipe ended on 张伟
    http.releaseHeld();
    settle([&] { return screen->jobChat != nullptr; });
    ASSERT_TRUE(screen->jobChat && screen->jobChat->chat);
    // The chat and the removal belong to the record greeted at the start, 王小燕, although page 1 was
    // centred when the answer came. Going by the current page would have taken out 张伟.
    EXPECT_EQ(screen->jobChat->chat->contactObj->uid, "20000101");
    EXPECT_EQ(deckNames(), (std::vector<std::string>{"张伟", "欧阳明月小姐姐"}));

    // A record gone by the time its greeting is answered (a reload) takes nothing out.
    held.hold = true;
    http.enqueue("GET", JobSeePictureChatProxy::kHiPath, held);
    const size_t later = greetings();
    screen->hi();
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return greetings() > later; }, 10));
    // Swaps the deck while the greeting is under way, so the greeted record can no longer be found
    // in it.
    screen->datas = {resumeFromJson(R"({"id":9,"name":"新来的"})")};
    http.releaseHeld();
    // jobChat is already set by the first greeting, so waiting for non-null would end at once; a
    // changed pointer shows the second answer.
    auto opened = screen->jobChat;
    settle([&] { return screen->jobChat != opened; });
    EXPECT_EQ(deckNames(), std::vector<std::string>{"新来的"});
}

TEST_F(PictureChatScreenTest, GreetingTheLastCardCentresTheOneBeforeAndTheOnlyCardEmptiesTheDeck) {
    openPictureChat();
    screen->hFlowView->scrollToPage(2);
    ui::drive::advance(0.5);
    // The greeted card is the last of three. Once it is gone index 2 would be out of range, so the
    // centre has to move to 1.
    screen->hFlowView->currentPageIndex = 2;
    greet(pictureHiReply(0));
    EXPECT_EQ(deckNames(), (std::vector<std::string>{"王小燕", "张伟"}));
    EXPECT_EQ(screen->hFlowView->currentPageIndex, 1);
    // Without a resume id and with a name of 7 characters: six of them and the distance form.
    EXPECT_EQ(screen->jobChat->chat->contactObj->account, "欧阳明月小姐");

    // Cuts the deck to one card by hand. The flow view must be reloaded and its index set back to
    // 0, or it would still go by the two cards it had.
    screen->datas.resize(1);
    screen->hFlowView->reloadData();
    screen->hFlowView->currentPageIndex = 0;
    greet(pictureHiReply(0));
    EXPECT_TRUE(screen->datas.empty());
    EXPECT_FALSE(screen->jobNoDataView->isHidden());
    EXPECT_EQ(screen->jobNoDataView->textLab().text(), "暂无看图聊求职者，点击刷新试试~");
    screen->hFlowView->layoutIfNeeded();
    // An empty deck must give no pages and no leftover cell, with the index resting at 0 rather
    // than falling to -1.
    EXPECT_EQ(screen->numberOfPagesInFlowView(*screen->hFlowView), 0);
    EXPECT_EQ(screen->hFlowView->cellAt(0), nullptr);
    EXPECT_EQ(screen->hFlowView->currentPageIndex, 0);
}

TEST_F(PictureChatScreenTest, RefusedGreetingsAnswerByCode) {
    openPictureChat();
    struct Case {
        int code;
        const char* alert;
        const char* hint;
        const char* event;
    };
    // Codes 1, 3 and 5 share the alert to publish first, and 2 offers a refresh; these record a
    // usage event. Code 4 only alerts. A code without its own alert, such as 9, shows the server's
    // message as a hint.
    const Case cases[] = {
        {1, "您要发布招聘信息之后才能使用该功能哦!", "", "tjob_fjqzz_ydfbtc_show"},
        {3, "您要发布招聘信息之后才能使用该功能哦!", "", "tjob_fjqzz_ydfbtc_show"},
        {5, "您要发布招聘信息之后才能使用该功能哦!", "", "tjob_fjqzz_ydfbtc_show"},
        {2, "检测到您已发布招聘信息，刷新获取适合您的求职者！", "", "tjob_fjqzz_ydsxtc_show"},
        {4, "你是Zvell客户，无需打招呼，系统已帮你邀请过他们了。", "", nullptr},
        {9, "", "今日打招呼次数已用完", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Clears the popup of the previous pass, which would otherwise be read as this one's
        // answer.
        IMUIUtility::resetForTesting();
        // Three codes share one event name, so the count is taken before each greeting and must
        // grow by exactly one.
        const size_t events = c.event ? recordedUsageEvents(c.event).size() : 0;
        greet(pictureHiReply(c.code, c.hint));
        EXPECT_EQ(alertTitle(), c.alert);
        EXPECT_EQ(hint(), c.hint);
        if (c.event) EXPECT_EQ(recordedUsageEvents(c.event).size(), events + 1);
        EXPECT_FALSE(screen->jobChat);
        // A refusal opens no chat and takes no card out, so the same first card can be greeted in
        // the next pass.
        EXPECT_EQ(screen->datas.size(), 3u);
        IMUIUtility::closeAllPopAlert();
        ui::drive::advance(0.5);
    }
    EXPECT_EQ(recordedUsageEvents("tjob_fjqzz_ydfbtc_show").back(), "1");

    // "立即发布" hands the host to publishing; "立即刷新" loads the deck again.
    greet(pictureHiReply(3, "请先发布"));
    ASSERT_TRUE(ui::drive::tapAlertButton("立即发布"));
    ui::drive::advance(0.5);
    EXPECT_EQ(JobPublishEntry::fromType(), 137);
    EXPECT_EQ(JobPublishEntry::lastScreen().lock(), host);
    // Taken before the greeting and the tap, so the wait further down notices a new list request.
    const size_t lists = http.requestsTo(JobSeePictureChatProxy::kListPath).size();
    greet(pictureHiReply(2));
    ASSERT_TRUE(ui::drive::tapAlertButton("立即刷新"));
    ui::drive::advance(0.5);
    settle([&] { return http.requestsTo(JobSeePictureChatProxy::kListPath).size() > lists; });
    EXPECT_EQ(recordedUsageEvents("tjob_fjqzz_ydsxtcljsxan_click").size(), 1u);

    // A failed request shows nothing.
    IMUIUtility::resetForTesting();
    greet(peer::HttpReply::text("busy", "text/plain", 500));
    EXPECT_EQ(alertTitle(), "");
    EXPECT_EQ(hint(), "");
    EXPECT_FALSE(screen->jobChat);
}

TEST_F(PictureChatScreenTest, GreetingTextsFollowTheResumeId) {
    struct Case {
        const char* record;
        const char* name;
        const char* info;
    };
    // Without a resume id, or with 0, the name is cut to six characters and the distance is used
    // instead of the place. With id 77 the full name stays and the place 国贸 wins over 800m.
    // "NULL", "(null)" and "null" count as missing, so only 本科 remains, set off by a colon as
    // there is no place before it. That record needs the x delimiter because its "(null)" would
    // end a plain raw string.
    const Case cases[] = {
        {R"({"name":"欧阳明月小姐姐啊","grab_distance":"800m","applyposition":"收银员","business":"国贸"})", "欧阳明月小姐",
         "Ta（800m）正在找收银员工作。"},
        {R"({"resumeid":0,"name":"欧阳明月小姐姐啊"})", "欧阳明月小姐", "Ta正在找工作。"},
        {R"({"resumeid":77,"name":"欧阳明月小姐姐啊","grab_distance":"800m","business":"国贸","sexStr":"女","experience":"3年"})",
         "欧阳明月小姐姐啊", "Ta在国贸，女/3年正在找工作。"},
        {R"x({"name":"李娜","business":"NULL","sexStr":"(null)","educational":"本科","applyposition":"null"})x", "李娜",
         "Ta：本科正在找工作。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        auto texts = JobSeePictureChatViewController::greetingTexts(*resumeFromJson(c.record));
        EXPECT_EQ(texts.name, c.name);
        EXPECT_EQ(texts.info, std::string(c.info) + kPictureClosing);
    }
}

TEST_F(PictureChatScreenTest, AGuestSeesTheTipBarAndIsAskedToLogInInsteadOfGreeting) {
    IMMemMgr::sharedInstance().bFreeLogin = true;
    // Wraps the deck's own result in the guest's envelope, so guest and user see identical cards
    // and only the login state differs.
    http.on("GET", JobSeePictureChatProxy::kGuestListPath,
            peer::HttpReply::json(std::string(R"({"respCode":0,"respData":{"result":)") +
                                  fd::Value::parse(kPictureDeck)["result"].dump() + "}}"));
    // Lines of earlier guest screens may still wait for their upload.
    const size_t tipsBefore = recordedUsageEvents("tjob_fjqzz_ktl_fcts1_show").size();
    openPictureChat();
    ASSERT_EQ(screen->datas.size(), 3u);
    ASSERT_TRUE(screen->jobFreeLoginView);
    EXPECT_EQ(screen->jobFreeLoginView->frame(), ui::Rect(0, 0, 320, 40));
    EXPECT_EQ(screen->jobFreeLoginView->text, "未登录状态下为您展示附近求职者");
    EXPECT_EQ(screen->jobFreeLoginView->key, "登录");
    EXPECT_EQ(recordedUsageEvents("tjob_fjqzz_ktl_fcts1_show").size(), tipsBefore + 1);

    // Opening a card and greeting both ask the gate first. Its true for a guest ends them there,
    // so nothing is pushed and no greeting goes out.
    screen->didSelectedWithRow(0);
    screen->hi();
    EXPECT_EQ(loginAsks, (std::vector<bool>{true, true}));
    ui::drive::advance(0.5);
    EXPECT_TRUE(http.requestsTo(JobSeePictureChatProxy::kHiPath).empty());
    EXPECT_EQ(nav->topViewController(), host.get());
    screen->jobFreeLoginView->loginButton->sendActionsForControlEvents(ui::TouchUpInside);
    // The bar's login button passes through the same gate and adds a third ask.
    EXPECT_EQ(loginAsks.size(), 3u);
}

TEST_F(PictureChatScreenTest, ACardWithAResumeOpensItAndOneWithoutGreets) {
    openPictureChat();
    screen->didSelectedWithRow(0);
    ui::drive::advance(0.5);
    auto detail = std::dynamic_pointer_cast<JobResumeDetailViewController>(nav->viewControllers().back());
    ASSERT_TRUE(detail);
    // Compares pointers: the detail screen must hold the deck's own record, not an equal copy.
    EXPECT_EQ(detail->resume, screen->datas[0]);
    EXPECT_EQ(detail->type, 6);
    EXPECT_EQ(detail->reportFromType, 137);
    ASSERT_TRUE(detail->resumeControlView);
    EXPECT_EQ(detail->resumeControlView->typeName(), "JobSeePicControlView");
    EXPECT_EQ(detail->resumeControlView->reportFromType(), 137);
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed);
    // Popped without animation, so the deck is on top again before the next card is chosen.
    nav->popViewController(false);

    // 张伟 has a resume id but no page: the centred card is greeted.
    http.enqueue("GET", JobSeePictureChatProxy::kHiPath, pictureHiReply(0));
    // Row 1 is chosen while page 0 is still centred, so the greeting goes to 王小燕 and not to the
    // chosen 张伟.
    screen->didSelectedWithRow(1);
    settle([&] { return screen->jobChat != nullptr; });
    EXPECT_EQ(screen->jobChat->chat->contactObj->uid, "20000101");
    // Beyond the list: nothing.
    screen->didSelectedWithRow(9);
    // The single request is the one for row 1; a row past the end must not send another.
    EXPECT_EQ(http.requestsTo(JobSeePictureChatProxy::kHiPath).size(), 1u);
}

TEST_F(PictureChatScreenTest, TheLocalityNamesTheCityBeforeItsMarkAndTheCardsAreDrawnAgain) {
    openPictureChat();
    struct Case {
        std::vector<fd::GeoPlace> places;
        const char* city;
    };
    // "北京市" is cut before 市 to give "北京", and only the first place counts. "香港" has no such mark
    // and an empty answer has no place, so both leave the city as it was. The order matters: the
    // later cases rely on the name stored by the first.
    const Case cases[] = {
        {{{"北京市", "望京"}, {"天津市", ""}}, "北京"},
        {{{"香港", ""}}, "北京"},
        {{}, "北京"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.city);
        ui::drive::advance(0.1);
        // Kept only for comparing pointers: the same cell after an empty answer means that the
        // cards were not drawn again.
        auto* before = screen->hFlowView->cellAt(0);
        // The lookup has to be pending before the simulator is told to answer it.
        screen->getReverseGeocode();
        fd::LocationServiceSimulator::shared().answerReverseGeoCodePlaces(c.places);
        EXPECT_EQ(IMMemMgr::sharedInstance().cityName.value_or(""), c.city);
        ui::drive::advance(0.1);
        // Drawn again, except for an empty answer.
        if (c.places.empty()) EXPECT_EQ(screen->hFlowView->cellAt(0), before);
    }
}

TEST_F(PictureChatScreenTest, AFailedLoadKeepsTheCardsQuietlyAndTheRadarGoesHalfASecondLater) {
    openPictureChat();
    // Drops the standing deck route, so the following reload meets an empty list and the screen
    // turns to its empty view.
    http.clearRoutes();
    http.on("GET", JobSeePictureChatProxy::kListPath, peer::HttpReply::json(R"({"resultcode":0,"result":{"data":[]}})"));
    screen->refreshDatas();
    settle([&] { return screen->datas.empty(); });
    EXPECT_FALSE(screen->jobNoDataView->isHidden());

    // A tap on the empty view starts the radar and loads again; the load fails.
    http.clearRoutes();
    http.on("GET", JobSeePictureChatProxy::kListPath, peer::HttpReply::text("down", "text/plain", 502));
    const size_t lists = http.requestsTo(JobSeePictureChatProxy::kListPath).size();
    // Acts as the tap on the empty view. The radar must be up as soon as this returns, before the
    // load has an answer.
    screen->jobNoDataClick();
    ASSERT_TRUE(screen->radarLoadingView);
    auto radar = screen->radarLoadingView;
    EXPECT_EQ(radar->superview(), screen->view().get());
    auto* tip = dynamic_cast<ui::Label*>(radar->viewWithTag(JobPreferRadarLoadingView::kTipTag));
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text(), "正在搜索附近求职者");
    EXPECT_TRUE(radar->rtLabel->isHidden());
    fd::RunLoop::main().runUntil([&] { return http.requestsTo(JobSeePictureChatProxy::kListPath).size() > lists; }, 10);
    ASSERT_TRUE(requestsAnswered());
    // The answer has come: half a second on, the gentle hide, which waits out two ticks.
    ui::drive::advance(2.6);
    EXPECT_EQ(radar->superview(), nullptr);
    // The 502 must stay silent: once the radar is gone neither a hint nor an alert may be left.
    EXPECT_EQ(hint(), "");
    EXPECT_FALSE(IMUIUtility::currentAlert());

    // With cards shown, a failed load keeps them.
    http.clearRoutes();
    http.on("GET", JobSeePictureChatProxy::kListPath, peer::HttpReply::json(kPictureDeck));
    screen->refreshDatas();
    settle([&] { return screen->datas.size() == 3; });
    http.clearRoutes();
    // This refusal carries a message, yet no hint is expected later: a failed load does not pass
    // the server's text on to the user.
    http.on("GET", JobSeePictureChatProxy::kListPath, peer::HttpReply::json(R"({"resultcode":8,"resultmsg":"忙"})"));
    const size_t again = http.requestsTo(JobSeePictureChatProxy::kListPath).size();
    // Starts the reload through the notification rather than a direct call, which also proves that
    // the screen listens to it.
    fd::NotificationCenter::defaultCenter().post(JobSeePictureChatViewController::kQuickPublishNotification);
    settle([&] { return http.requestsTo(JobSeePictureChatProxy::kListPath).size() > again; });
    // The checks below expect that nothing changed, so they would pass too early if the answer had
    // not been waited for and given time to be handled.
    ASSERT_TRUE(requestsAnswered());
    ui::drive::advance(0.1);
    EXPECT_EQ(screen->datas.size(), 3u);
    EXPECT_TRUE(screen->jobNoDataView->isHidden());
    EXPECT_EQ(hint(), "");
}

TEST_F(PictureChatScreenTest, TheLocalPeersSeekersComeWithPhotosAndAGreetedOneLeavesTheirList) {
    // Removes the canned deck first, so the list is answered by the service installed next.
    http.clearRoutes();
    peer::PictureChatService service;
    service.install(http);
    // The photo bytes are plain text here, as the test looks at the addresses and not at the
    // pictures.
    service.installPhotos(http, [](uint64_t uid) { return "png of " + std::to_string(uid); });
    IMMemMgr::sharedInstance().userPPU = std::string("PPU=\"UID=700&TK=t1\";");
    openPictureChat();
    const auto people = peer::PictureChatService::demoPeople();
    ASSERT_EQ(screen->datas.size(), people.size());
    EXPECT_EQ(screen->datas[0]->uid, std::to_string(people[0].uid));
    EXPECT_EQ(screen->datas[0]->imageUrl, http.baseUrl() + "/picturechat/photo/" + std::to_string(people[0].uid) + ".png");
    // A card's resume address is a resume page's, even without the pages kept.
    EXPECT_EQ(screen->datas[0]->url, http.baseUrl() + "/resume/" + std::to_string(people[0].resumeid) + ".html");

    // Holds the greeted record beyond its removal, so it can be searched for by pointer and its
    // uid read later.
    const auto greeted = screen->datas[0];
    const size_t before = http.requestsTo(JobSeePictureChatProxy::kHiPath).size();
    screen->hi();
    settle([&] { return http.requestsTo(JobSeePictureChatProxy::kHiPath).size() > before; });
    settle([&] { return screen->datas.size() == people.size() - 1; });
    EXPECT_EQ(std::find(screen->datas.begin(), screen->datas.end(), greeted), screen->datas.end());

    PictureChatAnswer answer;
    // Asks through the screen's own proxy, so the service sees the same user who sent the
    // greeting.
    screen->proxy().requestAlreadyChatListWithsucccess([&](const std::any& result, bool success) {
        answer.called = true;
        answer.success = success;
        answer.result = result;
    });
    settle([&] { return answer.called; });
    ASSERT_TRUE(answer.success);
    const auto& list = std::any_cast<const fd::Value&>(answer.result);
    ASSERT_EQ(list.size(), 1u);
    // The id is turned into text before comparing, since uid is a string while JSON may hold the
    // id as a number.
    EXPECT_EQ(ValueReading::description(list[0]["id"]), greeted->uid.value_or(""));

    screen->refreshDatas();
    // Opening the screen made the first list request, so a second one marks the reload.
    settle([&] { return http.requestsTo(JobSeePictureChatProxy::kListPath).size() >= 2; });
    ASSERT_TRUE(requestsAnswered());
    ui::drive::advance(0.1);
    // The reload fetched the list afresh, so the missing seeker shows that the service itself
    // leaves greeted people out, not only the screen's local removal.
    EXPECT_EQ(screen->datas.size(), people.size() - 1);
}
