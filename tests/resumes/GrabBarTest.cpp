/*
 * Exercises the bottom bar that lets a recruiter grab a talent, from its layout to the chat that
 * opens after a success. A tap sends an invitation, which the invite proxy holds until the test
 * answers it; the reply code then decides between a hint, an alert and the chat. A success also
 * changes the shared talent object, the user's grab counters and the bar's buttons, and posts a
 * notification. Usage events go to a local HTTP peer and are read back from there.
 */
#include "tests/recruiting/RecruitingFixture.h"

#include "net/ServiceHosts.h"
#include "net/report/IMReport.h"
#include "chat/model/IMChatInputParamModel.h"
#include "foundation/NotificationCenter.h"
#include "peers/http/server/HttpPeer.h"
#include "hub/chat/JobChatMgr.h"
#include "resumes/bars/JobGrabControlView.h"
#include "resumes/bars/JobResumeDetailLookUpPhone.h"
#include "resumes/bars/JobResumeDetailOnlineChat.h"
#include "invitations/requests/JobInviteProxy.h"
#include "storage/models/JobPublishEntry.h"
#include "render/Renderer.h"
#include "tests/net/UsageEventReading.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "widgets/IMBaseViewController.h"

#include <map>

namespace {
// Each expected card message ends with this text, so the cases below spell out only the part
// before it.
constexpr const char* kGrabClosing =
    "2分钟内只有您能联系Ta，抓住这个机会说点什么吧，提高Ta的求职意向，免得被其他招聘方抢走哦";

std::shared_ptr<JobResumeModel> grabTalent(const char* json) { return resumeFromJson(json); }

// Without a result the reply carries an empty dictionary, as the refusals do.
fd::Value grabReply(int code, const std::string& message, fd::Value result = fd::Value::object()) {
    return fd::Value{{"resultcode", code}, {"resultmsg", message}, {"result", std::move(result)}};
}
}  // namespace

// Holds one screen and one bar at a time, along with the notifications and usage events a test
// causes.
class GrabBarTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        IMMemMgr::sharedInstance().userPPU = std::string("PPU=\"UID=700&TK=t1\";");
        // The peer must be running before its base URL is handed to the service hosts, or the
        // requests would have no port to go to.
        ASSERT_GT(http.start(), 0);
        http.on("POST", IMReport::kUploadPath, peer::HttpReply::json("{}"));
        ServiceHosts::shared().pointAllAt(http.baseUrl());
        http.on("GET", "/comm/gettime", peer::HttpReply::json(R"({"respData":{"servertime":1765670000000}})"));
        JobInviteProxy::resetForTesting();
        // With holding on, an invitation waits for answer(), so a test can look at the request and
        // the loading view in between.
        JobInviteProxy::holdForTesting(true);
        JobPublishEntry::resetForTesting();
        screen = std::make_shared<IMBaseViewController>();
        nav = std::make_shared<ui::NavigationController>(screen);
        window->setRootViewController(nav);
        ui::drive::advance(0.1);
        // Events recorded before this point may still show up in the peer's lines. Their number
        // per name is kept as the baseline that events() skips.
        for (const char* name : {"tjob_qrc_jianglixiangqing_qiangren_click", "tjob_fjqzz_ydfbtc_show",
                                 "tjob_fjqzz_ydfbtcljfban_click", "tjob_fjqzz_ydfbtczkkan_click",
                                 "tjob_jlxqy_yqtstc_show", "tjob_jlxqy_yqtstczdlan_click"})
            eventsBefore[name] = recordedEvents(name).size();
        // Collects only what each notification carries; the number of entries tells how often it
        // was posted.
        posted = fd::NotificationCenter::defaultCenter().observe(
            "InviteTalenSuccess", nullptr, [this](const fd::Notification& n) { notices.push_back(n.userInfo); });
    }
    void TearDown() override {
        // The observer's lambda captures this fixture, so it is let go before the rest is taken
        // down.
        posted = {};
        bar.reset();
        // The proxy's requests and holding mode are static and would otherwise carry over into the
        // next test.
        JobInviteProxy::resetForTesting();
        JobInviteProxy::holdForTesting(false);
        RecruitingTest::TearDown();
        http.stop();
    }

    // The bar gets the same resume object that the test keeps in talent, so a status set by the
    // bar is visible to the test. An earlier bar is not taken off the screen here; callers placing
    // a second one remove the first themselves.
    void place(std::shared_ptr<JobResumeModel> resume, int64_t fromType = 3) {
        talent = std::move(resume);
        bar = JobBaseResumeControlView::initResumeControlView<JobGrabControlView>(talent, screen);
        bar->setFromType(fromType);
        bar->setFrame(ui::Rect(0, 454, 320, 50));
        screen->view()->addSubview(bar);
        ui::drive::settle();
    }
    // Taps the grab button and answers the invitation.
    void grab(const fd::Value& reply, bool success) {
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(ui::drive::tap(*bar->grabButton));
        // Exactly one request even when grab() is called repeatedly, because answering a request
        // takes it off the list.
        ASSERT_EQ(JobInviteProxy::requests().size(), 1u);
        EXPECT_TRUE(IMUIUtility::loadingView() && IMUIUtility::loadingView()->superview());
        // Compares pointers, so the invitation must hold the very object the bar was given, not a
        // copy.
        EXPECT_EQ(JobInviteProxy::requests().front().list, (std::vector<std::shared_ptr<JobResumeModel>>{talent}));
        JobInviteProxy::answer(reply, success);
        ui::drive::advance(0.5);
    }
    std::string hint() { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }
    // The usage events this test recorded under a name, each as its "type" field ("" without one).
    std::vector<std::string> events(const std::string& name) {
        auto all = recordedEvents(name);
        // The lookup is guarded because operator[] would add an entry for a name without a
        // baseline. With a baseline of 4 and 7 recorded events, the last 3 are returned; min keeps
        // the start within the list if fewer are found.
        const size_t before = eventsBefore.count(name) ? eventsBefore[name] : 0;
        return std::vector<std::string>(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
    }
    std::vector<std::string> recordedEvents(const std::string& name) {
        // Reports are written asynchronously, so they are settled before the peer's lines are
        // read. The event's name is in field "k".
        settleUsageReports();
        std::vector<std::string> out;
        for (const auto& line : usage_events::lines(http)) {
            fd::Value record = IMReport::p_revertFormatReportItem(line);
            if (record.value("k", "") == name) out.push_back(record.value("type", ""));
        }
        return out;
    }
    // Both halves are needed: the grab button and the online chat share the left side, and one
    // must give way to the other.
    bool grabbedView() { return bar->grabButton->isHidden() && !bar->onlineChatView->isHidden(); }

    peer::HttpPeer http;
    std::shared_ptr<IMBaseViewController> screen;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<JobGrabControlView> bar;
    std::shared_ptr<JobResumeModel> talent;
    fd::ObserverToken posted;
    std::vector<fd::Value> notices;
    std::map<std::string, size_t> eventsBefore;
};

// The talent's status decides the left half: with 0 the grab button shows, with 3 the online chat
// does. The phone look-up stays on the right.
TEST_F(GrabBarTest, TheGrabButtonUntilTheTalentIsGrabbedThenTheOnlineChat) {
    place(grabTalent(R"({"resumeid":55,"uid":"20000077","name":"赵敏","status":0})"));
    EXPECT_EQ(bar->grabButton->frame(), ui::Rect(0, 0, 160, 50));
    EXPECT_EQ(bar->grabButton->title(ui::StateNormal), "抢人");
    EXPECT_TRUE(ui::drive::isVisible(*bar->grabButton));
    EXPECT_TRUE(bar->onlineChatView->isHidden());
    // The bar is 320 wide and split at 160, so the centres of the two halves are 80 and 240. The
    // dividing line stands at 160.
    const ui::Rect chat = bar->onlineChatView->frame(), phone = bar->lookupPhoneView->frame();
    EXPECT_DOUBLE_EQ(chat.midX(), 80);
    EXPECT_DOUBLE_EQ(chat.y(), 15);
    EXPECT_DOUBLE_EQ(phone.midX(), 240);
    EXPECT_DOUBLE_EQ(phone.y(), 15);
    EXPECT_TRUE(ui::drive::isVisible(*bar->lookupPhoneView));
    EXPECT_EQ(bar->middleLineView->frame(), ui::Rect(160, 12, 0.5, 25));
    EXPECT_EQ(bar->onlineChatView->fromType(), 3);
    // Set after the bar is built, so the value must be passed on to both child views.
    bar->setReportFromType(123);
    EXPECT_EQ(bar->onlineChatView->reportFromType(), 123);
    EXPECT_EQ(bar->lookupPhoneView->reportFromType(), 123);
    ui::Renderer::saveScreenshotIfRequested(*window, "resumes-grab-bar");

    // The first bar has to leave the screen, as place() would only put the second on top of it.
    bar->removeFromSuperview();
    place(grabTalent(R"({"resumeid":55,"uid":"20000077","name":"赵敏","status":3})"));
    EXPECT_TRUE(grabbedView());
    EXPECT_TRUE(ui::drive::isVisible(*bar->onlineChatView));
}

// One bar goes through all the replies in turn, which works only because each refusal leaves the
// grab button in place.
TEST_F(GrabBarTest, EachRefusalLeavesTheGrabButtonAndPostsNothing) {
    place(grabTalent(R"({"resumeid":55,"uid":"20000077","name":"赵敏","status":0})"));
    struct Case {
        fd::Value reply;
        bool success;
        std::string hint, alertTitle;
    };
    const std::string publish = "您要发布招聘信息之后才能使用该功能哦!";
    // Codes 1, 3 and 5 lead to the publish alert, and 2 and 4 to alerts of their own; these ignore
    // the server's message. The other codes show that message as a hint. A failed request or a
    // reply that is no dictionary gives a fixed text, not the reply's own.
    const Case cases[] = {
        {grabReply(-98, "今日抢人次数已用完"), true, "今日抢人次数已用完", ""},
        {grabReply(1, "x"), true, "", publish},
        {grabReply(3, "x"), true, "", publish},
        {grabReply(5, "x"), true, "", publish},
        {grabReply(2, "x"), true, "", "下手晚了，他已经被抢了~"},
        {grabReply(4, "x"), true, "", "你是Zvell客户，无需抢人，系统已帮你邀请过他们了。"},
        {grabReply(-1, "系统繁忙"), true, "系统繁忙", ""},
        {grabReply(9, "未知错误"), true, "未知错误", ""},
        {fd::Value("网络连接失败"), false, "加载数据失败，请稍后重试", ""},
        {fd::Value("not a dictionary"), true, "加载数据失败，请稍后重试", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        // Drops the previous reply's hint, which would otherwise pass for this one's.
        IMUIUtility::resetForTesting();
        grab(c.reply, c.success);
        EXPECT_FALSE(IMUIUtility::loadingView() && IMUIUtility::loadingView()->superview());
        EXPECT_EQ(hint(), c.hint);
        auto* alert = IMUIUtility::currentAlert();
        EXPECT_EQ(alert ? alert->title() : std::string(), c.alertTitle);
        // An alert left open would be found as the current one in the next round.
        if (alert) IMUIUtility::closeAllPopAlert();
        ui::drive::advance(0.5);
        EXPECT_FALSE(grabbedView());
        EXPECT_EQ(talent->status.value_or(0), 0);
    }
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(nav->topViewController(), screen.get());
    // Each of the ten taps is recorded, whatever the reply was.
    EXPECT_EQ(events("tjob_qrc_jianglixiangqing_qiangren_click").size(), std::size(cases));
    // Three entries for codes 1, 3 and 5. The "type" is "2" even though the bar's from type is 3,
    // so the two are not the same number.
    EXPECT_EQ(events("tjob_fjqzz_ydfbtc_show"), std::vector<std::string>(3, "2"));
    // Only code 2 records this event; the alert for code 4 does not.
    EXPECT_EQ(events("tjob_jlxqy_yqtstc_show"), std::vector<std::string>{"2"});
}

// Three grabs run on the same bar, one for each alert button whose click is recorded.
TEST_F(GrabBarTest, ThePublishAlertAndTheTooLateAlertRecordTheirButtons) {
    place(grabTalent(R"({"resumeid":55,"uid":"20000077","name":"赵敏"})"));
    grab(grabReply(3, "请先发布职位"), true);
    ASSERT_TRUE(ui::drive::tapAlertButton("再看看"));
    ui::drive::advance(0.5);
    EXPECT_EQ(events("tjob_fjqzz_ydfbtczkkan_click"), std::vector<std::string>{"2"});
    // Declining must not start publishing, so no call may have reached the publish entry yet.
    EXPECT_TRUE(JobPublishEntry::calls().empty());

    grab(grabReply(1, "请先发布职位"), true);
    ASSERT_TRUE(ui::drive::tapAlertButton("立即发布"));
    ui::drive::advance(0.5);
    EXPECT_EQ(JobPublishEntry::fromType(), 109);
    // The order is part of the check: the from type must be set before the data is loaded.
    EXPECT_EQ(JobPublishEntry::calls(), (std::vector<std::string>{"fromType:109", "loadPublishLimitedData"}));
    EXPECT_EQ(JobPublishEntry::lastScreen().lock(), screen);
    EXPECT_EQ(events("tjob_fjqzz_ydfbtcljfban_click"), std::vector<std::string>{"2"});

    grab(grabReply(2, "已被抢"), true);
    ASSERT_TRUE(ui::drive::tapAlertButton("知道了"));
    ui::drive::advance(0.5);
    EXPECT_EQ(events("tjob_jlxqy_yqtstczdlan_click"), std::vector<std::string>{"2"});
    EXPECT_FALSE(grabbedView());
}

// The card has two forms. A long name without a resume id is cut and gets the distance and
// position only; otherwise the whole name comes with a summary of the usable fields.
TEST_F(GrabBarTest, TheGrabCardNamesTheTalentAndSumsUpTheResume) {
    struct Case {
        const char* resume;
        std::string name, message;
    };
    // In the emoji rows, "张" and two emoji take 1+2+2 = 5 UTF-16 units and a third would make 7,
    // so the name stops there, while three emoji alone fill exactly 6. With nothing usable, the
    // cut form still says "Ta" before the closing text, but the summary form drops it. Sex 1 reads
    // as "男" and 0 as "女".
    const Case cases[] = {
        // Without a resume id, a 12-character name is cut to its first six.
        {R"({"name":"欧阳娜娜欧阳娜娜欧阳娜娜","grab_distance":"1.2km","applyposition":"销售","business":"朝阳","sex":1})",
         "欧阳娜娜欧阳", std::string("Ta（1.2km）。正在找销售工作。") + kGrabClosing},
        // With resume id 55, the whole name and the summary.
        {R"({"resumeid":55,"name":"欧阳娜娜欧阳娜娜欧阳娜娜","business":"朝阳","sex":1,"educational":"本科"})",
         "欧阳娜娜欧阳娜娜欧阳娜娜", std::string("Ta在朝阳，男/本科，") + kGrabClosing},
        // Five characters without resume id: the second form.
        {R"({"name":"上官婉儿呀","business":"海淀","sex":0,"experience":"3年","applyposition":"文员"})",
         "上官婉儿呀", std::string("Ta在海淀，女/3年，正在找文员工作。") + kGrabClosing},
        // The cut never splits a character: six UTF-16 units end before the third emoji.
        {R"({"name":"张😀😀😀李四","applyposition":"司机"})", "张😀😀",
         std::string("Ta正在找司机工作。") + kGrabClosing},
        {R"({"name":"😀😀😀王五赵六"})", "😀😀😀", std::string("Ta") + kGrabClosing},
        // Unusable values count as absent.
        {R"j({"resumeid":7,"name":"钱七","business":"null","educational":"(null)","experience":"NULL","applyposition":""})j",
         "钱七", kGrabClosing},
    };
    for (const auto& c : cases) {
        // Works from the resume alone, so no bar, screen or request is needed.
        auto card = JobGrabControlView::grabCardTexts(*grabTalent(c.resume));
        EXPECT_EQ(card.name, c.name) << c.resume;
        EXPECT_EQ(card.message, c.message) << c.resume;
    }
}

TEST_F(GrabBarTest, ASuccessfulGrabMarksTheTalentOpensTheChatWithTheCardAndPosts) {
    // From type 5 differs from the default 3, so the flag checked below must really come from this
    // bar. No resume id is given, which selects the cut name on the card.
    place(grabTalent(R"({"name":"欧阳娜娜欧阳娜娜欧阳娜娜","uid":"20000077","jid":"301","dis":"1.2km",)"
                     R"("applyposition":"销售","sourcetype":"2","validposition":1})"),
          5);
    // The tap and the answer are done by hand instead of through grab(), because the request has
    // to be inspected before it is answered.
    ASSERT_TRUE(ui::drive::tap(*bar->grabButton));
    ASSERT_EQ(JobInviteProxy::requests().size(), 1u);
    // The parts joined by underscores include uid, jid, distance, source type and valid position,
    // in that order. The 0 in third place matches no field of this resume.
    EXPECT_EQ(JobInviteProxy::requests()[0].data, "20000077_301_0_1.2km_2_1");
    EXPECT_EQ(JobInviteProxy::requests()[0].validposition, 1);
    EXPECT_EQ(events("tjob_qrc_jianglixiangqing_qiangren_click"), std::vector<std::string>{""});
    JobInviteProxy::answer(grabReply(0, "抢人成功", fd::Value{{"touids", "20000077"}, {"totalnum", 10}, {"leftnum", 9}}),
                           true);
    ui::drive::advance(0.5);

    EXPECT_EQ(talent->status, 3);
    EXPECT_TRUE(grabbedView());
    auto& user = IMMemMgr::sharedInstance();
    EXPECT_EQ(user.jobGrabFlag, 5);
    EXPECT_EQ(user.jobGrabTotal, 10);
    EXPECT_EQ(user.jobGrabLeft, 9);
    // One entry means one post, and its payload is the plain string "DETAIL".
    EXPECT_EQ(notices, std::vector<fd::Value>{fd::Value("DETAIL")});
    EXPECT_TRUE(screen->hidesBottomBarWhenPushed);

    ASSERT_TRUE(bar->jobChat && bar->jobChat->chat);
    EXPECT_EQ(nav->topViewController(), bar->jobChat->chat.get());
    EXPECT_TRUE(bar->jobChat->chat->hidesBottomBarWhenPushed);
    const auto& params = *bar->jobChat->chat->contactObj;
    EXPECT_EQ(params.uid, "20000077");
    // The chat's account keeps all twelve characters, while the card's message below uses the name
    // cut to six.
    EXPECT_EQ(params.account, "欧阳娜娜欧阳娜娜欧阳娜娜");
    EXPECT_EQ(params.source, 7);
    // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
    // card fails the assertion.
    const auto* card = std::any_cast<IMChatInputDataObjGrab>(&params.dataObj);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->grabNameMsg, "你抢到了欧阳娜娜欧阳");
    EXPECT_EQ(card->grabInfoMsg, std::string("Ta（1.2km）。正在找销售工作。") + kGrabClosing);
    EXPECT_EQ(card->applyposition, "销售");
    EXPECT_EQ(bar->jobChat->resumeData, talent);

    // The proxy is made once per bar.
    auto proxy = bar->jobInviteProxy;
    // The button is hidden by now, so the handler is called directly. The one request counted next
    // is a new one, since the first was answered and taken off; the teardown discards it.
    bar->grabButtonHander();
    EXPECT_EQ(JobInviteProxy::requests().size(), 1u);
    EXPECT_EQ(bar->jobInviteProxy, proxy);
}

// Code 0 alone is not a win: without a usable "touids" the talent stays ungrabbed and no chat
// opens. The counters are still taken over and the notification is still posted.
TEST_F(GrabBarTest, NoUsableTouidsHintsTakesTheCountersAndPostsWithoutAChat) {
    for (const char* touids : {"NULL", "", "(null)"}) {
        SCOPED_TRACE(touids);
        // Zeroed in each round, so the 10 checked below has to come from this round's reply.
        IMMemMgr::sharedInstance().jobGrabTotal = 0;
        IMUIUtility::resetForTesting();
        // Each round posts once, and without clearing the entries would add up.
        notices.clear();
        place(grabTalent(R"({"resumeid":55,"uid":"20000077","name":"赵敏"})"), 3);
        grab(grabReply(0, "没有抢到", fd::Value{{"touids", touids}, {"totalnum", 10}, {"leftnum", 4}}), true);
        EXPECT_EQ(hint(), "没有抢到");
        auto& user = IMMemMgr::sharedInstance();
        EXPECT_EQ(user.jobGrabFlag, 3);
        EXPECT_EQ(user.jobGrabTotal, 10);
        EXPECT_EQ(user.jobGrabLeft, 4);
        EXPECT_EQ(notices, std::vector<fd::Value>{fd::Value("DETAIL")});
        EXPECT_FALSE(bar->jobChat);
        EXPECT_EQ(nav->topViewController(), screen.get());
        EXPECT_FALSE(grabbedView());
        EXPECT_NE(talent->status.value_or(0), 3);
        // Makes room for the next round's bar, which place() adds to the same screen.
        bar->removeFromSuperview();
    }
}
