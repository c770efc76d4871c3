/*
 * Drives the bars at the foot of a resume's detail screen from the outside: every test builds a
 * resume from JSON, hands it with a screen to initResumeControlView, and then reads geometry or
 * drives the bar. The phone bar runs against a local peer and leads from the tap through a confirm
 * alert to the download, while the chat bar ends in a conversation page or a hint. Resume,
 * navigation stack and recorded events are shared with the code under test, so results are read
 * only after settle() or waitFor() has let the work finish.
 */
#include "DetailFixture.h"

#include "foundation/Bundle.h"
#include "peers/http/resumes/ResumeDownloadService.h"
#include "hub/chat/JobChatMgr.h"
#include "hub/net/JobRequestKey.h"
#include "resumes/JobResumeDetailViewController.h"
#include "resumes/bars/JobBaseResumeControlView.h"
#include "resumes/bars/JobGrabControlView.h"
#include "resumes/bars/JobResumeDetailLookUpPhone.h"
#include "resumes/bars/JobResumeDetailOnlineChat.h"
#include "resumes/bars/JobSearchControlView.h"
#include "resumes/download/JobResumeDownloadModel.h"
#include "resumes/purchase/JobBuyWebViewController.h"
#include "ui/Button.h"
#include "ui/Screen.h"

namespace {
// Expected texts are looked up by key in the main bundle, so these checks follow the localized
// strings instead of repeating their wording.
std::string barText(const std::string& key) { return fd::Bundle::main().localizedString(key); }

// Keeps every reported resume in order, so a test can check both how often the screen reported and
// that it passed on the same object.
struct BarsHeard : JobResumeDetailDelegate {
    std::vector<std::shared_ptr<JobResumeModel>> phones;
    void jobResumeHasPhone(const std::shared_ptr<JobResumeModel>& resume) override { phones.push_back(resume); }
};
}  // namespace

class ResumeBarsTest : public DetailTest {};

TEST_F(ResumeBarsTest, EveryBarSitsAtTheBottomOfTheContentAndHalfBarsHaveNoTopLine) {
    auto resume = resumeFromJson(R"({"resumeid":880021})");
    struct Case {
        const char* version;
        double height;
        ui::Rect frame;
    };
    // In both cases the top edge is the screen height less 114, of which 50 is the bar itself: 568
    // - 114 = 454 and 480 - 114 = 366.
    for (const Case& c : {Case{"8.1", 568, ui::Rect(0, 454, 320, 50)}, Case{"6.1", 480, ui::Rect(0, 366, 320, 50)}}) {
        // Version and screen size have to be in place before the bar is made, because its frame is
        // read straight after the factory returns.
        fd::Device::current().setSystemVersion(c.version);
        ui::Screen::main().setSize({320, c.height});
        auto bar = JobBaseResumeControlView::initResumeControlView<JobBaseResumeControlView>(resume, screen);
        EXPECT_EQ(bar->frame(), c.frame) << c.version;
        EXPECT_EQ(bar->resumeInfo, resume);
        // The bar refers to its screen weakly, hence the lock(); the screen must be kept alive by
        // someone else.
        EXPECT_EQ(bar->viewController.lock(), screen);
        ASSERT_TRUE(bar->lineView);
        EXPECT_FALSE(bar->lineView->isHidden());
        EXPECT_EQ(bar->lineView->frame(), ui::Rect(0, 0, 320, 0.5));
        // The stubs of the job list and grab bars are bars of the family.
        EXPECT_EQ(JobBaseResumeControlView::initResumeControlView<JobSearchControlView>(resume, screen)->frame(), c.frame);
        EXPECT_EQ(JobBaseResumeControlView::initResumeControlView<JobGrabControlView>(resume, screen)->frame(), c.frame);
    }
    // The last pass leaves version 6.1 and a height of 480 behind, while the half bars below are
    // expected at 454, the value of the 568 case.
    fd::Device::current().reset();

    auto look = JobBaseResumeControlView::initResumeControlView<JobResumeDetailLookUpPhone>(resume, screen);
    auto chat = JobBaseResumeControlView::initResumeControlView<JobResumeDetailOnlineChat>(resume, screen);
    // The pointers are borrowed from look and chat, which outlive the loop. The casts give both
    // elements the one type the list needs.
    for (JobBaseResumeControlView* half : {static_cast<JobBaseResumeControlView*>(look.get()),
                                           static_cast<JobBaseResumeControlView*>(chat.get())}) {
        EXPECT_TRUE(half->lineView->isHidden()) << half->typeName();
        EXPECT_EQ(half->frame().width(), 160) << half->typeName();
        // A half bar shares its top edge with the full bars although it is lower, so it ends
        // before 454 + 30 = 484, not at 504.
        EXPECT_EQ(half->frame().y(), 454) << half->typeName();
        EXPECT_GT(half->frame().height(), 15) << half->typeName();
        EXPECT_LT(half->frame().height(), 30) << half->typeName();
    }
    EXPECT_EQ(look->lookUpPhoneButton->title(ui::StateNormal), barText("job_resume_detail_lookupphone"));
    // The height is only bounded above, so the button is compared with whatever height the bar
    // got: it must fill the bar completely.
    EXPECT_EQ(look->lookUpPhoneButton->frame(), ui::Rect(0, 0, 160, look->frame().height()));
    EXPECT_EQ(chat->onlineChatButton->title(ui::StateNormal), barText("job_resume_detail_onlinechat"));
}

// The look-up-phone half bar against the local download peer: the download flow starts on the
// bar's screen, and the phone that comes back lands in the resume and reaches the screen.
TEST_F(ResumeBarsTest, LookingUpThePhoneDownloadsAndReportsTheNumber) {
    peer::ResumeDownloadService::Options options;
    // The peer takes its key word from the constant on the app's side, so the two agree on it. It
    // is a local that has to be installed before the tap and outlive the requests.
    options.keyWord = JobRequestKey::kDefaultWord;
    peer::ResumeDownloadService downloads(options);
    downloads.install(http);
    // The record's id and its resumeid differ on purpose: the request further down must carry
    // 880024 and not 1.
    auto resume = resumeFromJson(R"({"id":1,"resumeid":880024,"name":"陈晨"})");
    auto detail = JobResumeDetailViewController::initViewControllerWithType(resume, 2);
    auto heard = std::make_shared<BarsHeard>();
    detail->delegate = heard;
    nav->pushViewController(detail, false);
    settle();
    auto look = JobBaseResumeControlView::initResumeControlView<JobResumeDetailLookUpPhone>(resume, detail);
    look->setReportFromType(109);
    detail->view()->addSubview(look);
    // Clicks are compared with the count taken before the tap, so events recorded earlier do not
    // disturb the check.
    size_t clicks = events("tjob_jlxq_chaklxfs_click").size();
    ASSERT_TRUE(ui::drive::tap(*look->lookUpPhoneButton));
    waitFor("/doduzor/forwarding/downloadconfirm1");
    auto asked = events("tjob_jlxq_chaklxfs_click");
    ASSERT_EQ(asked.size(), clicks + 1);
    EXPECT_EQ(asked.back().value("fromtype", ""), "109");
    // Reading the first request is only valid after the waitFor above has seen it.
    EXPECT_EQ(form(sent("/doduzor/forwarding/downloadconfirm1")[0], "rid"), "880024");
    // The flow pauses at the confirm alert; the download request is awaited only after its OK
    // button is tapped.
    ASSERT_TRUE(ui::drive::tapAlertButton(barText("job_download_ok")));
    waitFor("/doduzor/downloadresumewithcheck");
    // The download writes into the resume object the test still holds, so the number can be read
    // here without asking the screen for it.
    EXPECT_EQ(resume->phone, peer::ResumeDownloadService::phoneOf("880024"));
    EXPECT_EQ(resume->isdownload, 1);
    // The screen shows the phone bar in place of its own.
    EXPECT_EQ(detail->resumeControlView->typeName(), "JobPhoneNumberControlView");
    ASSERT_EQ(heard->phones.size(), 1u);
    EXPECT_EQ(heard->phones[0], resume);
    // Started from a detail bar, the download ends with the server's message alone.
    EXPECT_TRUE(shows("简历下载成功"));
    EXPECT_FALSE(shows(barText("call")));
}

TEST_F(ResumeBarsTest, APurchaseGoesOnlyToADetailScreen) {
    auto resume = resumeFromJson(R"({"resumeid":880024,"isread":1})");
    auto detail = JobResumeDetailViewController::initViewControllerWithType(resume, 2);
    nav->pushViewController(detail, false);
    settle();
    auto onDetail = JobBaseResumeControlView::initResumeControlView<JobResumeDetailLookUpPhone>(resume, detail);
    // Both bars carry the same resume and differ only in their screen. The one outside a detail
    // screen goes first, so that the detail is still on top when the stack is checked.
    auto elsewhere = JobBaseResumeControlView::initResumeControlView<JobResumeDetailLookUpPhone>(resume, screen);
    JobBuyResumeMdObj buy;
    elsewhere->showBuyPageAlertViewWithBuyUrl(buy, "http://pay.example.com/a");
    settle();
    EXPECT_EQ(nav->viewControllers().back(), detail);
    onDetail->showBuyPageAlertViewWithBuyUrl(buy, "http://pay.example.com/b");
    settle();
    // The cast yields null if another kind of screen is on top, and the assertion then stops
    // before buyUrl is read. The differing last letters of the URLs show which bar opened the
    // page.
    auto page = std::dynamic_pointer_cast<JobBuyWebViewController>(nav->viewControllers().back());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->buyUrl, "http://pay.example.com/b");
    // A download without success keeps the record's phone unknown and tells nobody.
    EXPECT_FALSE(resume->phone);
}

TEST_F(ResumeBarsTest, OnlineChatOpensTheConversationOrHintsWithoutAChatId) {
    struct Case {
        const char* resume;
        int64_t fromType;
        bool opens;
        const char* name = "陈晨";
        const char* cardName = nullptr;  // the grab card's, with fromType 3
        const char* cardInfo = nullptr;
    };
    // One record serves two cases, so the same data is seen once as a plain subtitle and once as a
    // grab card.
    const char* seeker =
        R"({"resumeid":880024,"uid":"20000024","name":"陈晨","applyposition":"服务员","type":2,"sexStr":"男","educational":"本科","experience":"1-3年","business":"望京","grab_distance":"1.2km"})";
    // A uid of "0", an empty one and a missing one all count as no chat id. On the resume's card
    // the sex, education and experience are joined by slashes, and absent ones leave none:
    // 男/本科/1-3年 for the first record, just 本科 for 880025.
    for (const Case& c : {
             Case{R"({"resumeid":880024,"uid":"0","name":"陈晨"})", 1, false},
             Case{R"({"resumeid":880024,"uid":"","name":"陈晨"})", 1, false},
             Case{R"({"resumeid":880024,"name":"陈晨"})", 1, false},
             Case{seeker, 1, true},
             // A resume: the full name and the resume's card.
             Case{seeker, 3, true, "陈晨", "你抢到了陈晨", "Ta在望京，男/本科/1-3年，正在找服务员工作。"},
             Case{R"({"resumeid":880025,"uid":"20000024","name":"欧阳明月清风徐来","applyposition":"服务员","educational":"本科","business":"望京","grab_distance":"1.2km"})",
                  3, true, "欧阳明月清风徐来", "你抢到了欧阳明月清风徐来", "Ta在望京，本科，正在找服务员工作。"},
             // No resume and a name of five characters or fewer: still the resume's card.
             Case{R"({"uid":"20000024","name":"欧阳明月清","applyposition":"服务员","grab_distance":"1.2km"})", 3, true,
                  "欧阳明月清", "你抢到了欧阳明月清", "Ta在，，正在找服务员工作。"},
             // No resume (or 0) and a longer name: six characters and the distance.
             Case{R"({"uid":"20000024","name":"欧阳明月清风徐来","applyposition":"服务员","sexStr":"男","business":"望京","grab_distance":"1.2km"})",
                  3, true, "欧阳明月清风徐来", "你抢到了欧阳明月清风", "Ta（1.2km）正在找服务员工作。"},
             Case{R"({"resumeid":0,"uid":"20000024","name":"欧阳明月清风","applyposition":"服务员"})", 3, true,
                  "欧阳明月清风", "你抢到了欧阳明月清风", "Ta（）正在找服务员工作。"},
         }) {
        // Cases share the hint state and the navigation stack, so both start afresh; a page left
        // by the previous case would otherwise still be on the stack.
        IMUIUtility::resetForTesting();
        nav->popToRootViewController(false);
        settle();
        auto resume = resumeFromJson(c.resume);
        auto chat = JobBaseResumeControlView::initResumeControlView<JobResumeDetailOnlineChat>(resume, screen);
        // The two numbers are independent: fromType decides what the conversation is given, while
        // the report value appears only in the click event.
        chat->setFromType(c.fromType);
        chat->setReportFromType(110);
        screen->view()->addSubview(chat);
        size_t clicks = events("tjob_jlxq_zaixjt_click").size();
        ASSERT_TRUE(ui::drive::tap(*chat->onlineChatButton)) << c.resume;
        settle();
        auto recorded = events("tjob_jlxq_zaixjt_click");
        // The click counts even when no conversation can be opened, which is why this stands
        // before the branch.
        ASSERT_EQ(recorded.size(), clicks + 1);
        EXPECT_EQ(recorded.back().value("fromtype", ""), "110");
        // The bar leaves the screen before the next case adds its own; the test's pointer keeps it
        // alive for the checks below.
        chat->removeFromSuperview();
        if (!c.opens) {
            EXPECT_EQ(hint(), barText("job_resume_detail_onlinechat_nouid")) << c.resume;
            EXPECT_FALSE(chat->jobChat);
            EXPECT_EQ(nav->viewControllers().size(), 1u);
            continue;
        }
        ASSERT_TRUE(chat->jobChat);
        ASSERT_TRUE(chat->jobChat->chat);
        EXPECT_EQ(nav->viewControllers().back(), chat->jobChat->chat);
        auto params = chat->jobChat->chat->contactObj;
        ASSERT_TRUE(params);
        EXPECT_EQ(params->uid, "20000024");
        // The account keeps the full name even where the card shortens it to six characters.
        EXPECT_EQ(params->account, c.name);
        if (c.fromType == 3) {
            EXPECT_EQ(params->source, 7);
            // The pointer form of any_cast returns null for another type instead of throwing, so a
            // wrong payload fails the assertion.
            const auto* grab = std::any_cast<IMChatInputDataObjGrab>(&params->dataObj);
            ASSERT_TRUE(grab);
            EXPECT_EQ(grab->grabNameMsg, c.cardName) << c.resume;
            EXPECT_EQ(grab->grabInfoMsg, c.cardInfo) << c.resume;
            EXPECT_EQ(grab->applyposition, "服务员");
        } else {
            EXPECT_EQ(params->source, 4);
            const auto* subtitle = std::any_cast<std::string>(&params->dataObj);
            ASSERT_TRUE(subtitle);
            // The subtitle joins the position applied for and the record's type, here 服务员 and 2,
            // with {;} between them.
            EXPECT_EQ(*subtitle, "服务员{;}2");
        }
    }
}

// A resume without resume id asks nothing and leaves no loading view waiting.
TEST_F(ResumeBarsTest, LookingUpWithoutAResumeIdHintsAtOnce) {
    auto look = JobBaseResumeControlView::initResumeControlView<JobResumeDetailLookUpPhone>(
        resumeFromJson(R"({"name":"陈晨"})"), screen);
    screen->view()->addSubview(look);
    ASSERT_TRUE(ui::drive::tap(*look->lookUpPhoneButton));
    settle();
    EXPECT_EQ(hint(), "下载简历失败，请稍后重试");
    EXPECT_FALSE(IMUIUtility::loadingView());
    // settle() has already run, so a request started by the tap would be listed by now.
    EXPECT_TRUE(sent("/doduzor/forwarding/downloadconfirm1").empty());
}
