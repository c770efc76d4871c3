/*
 * Checks three bars for a résumé's detail page: one built around a phone look-up, one that invites
 * and then turns to online chat, and one that dials, texts and chats. Bars are built from small
 * JSON résumés and driven by taps or direct calls, and the results are read from the views and
 * from records of requests, events, opened URLs and alerts. Records can build up within a test, so
 * checks either clear them first or count from a known size. Taps are followed by settle() or
 * waitFor() where the result may arrive later.
 */
#include "DetailFixture.h"

#include "foundation/Bundle.h"
#include "hub/chat/JobChatMgr.h"
#include "resumes/JobResumeDetailViewController.h"
#include "resumes/bars/JobOtherControlView.h"
#include "resumes/bars/JobPhoneNumberControlView.h"
#include "resumes/bars/JobResumeDetailLookUpPhone.h"
#include "resumes/bars/JobResumeDetailOnlineChat.h"
#include "resumes/bars/JobTalentControlView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/MessageComposeViewController.h"
#include "widgets/web/IMWebView.h"

namespace {
std::string kindText(const std::string& key) { return fd::Bundle::main().localizedString(key); }

// Stores the list from each call, so the size of invited is the number of calls and its entries
// show what was handed over.
struct KindsHeard : JobResumeDetailDelegate {
    std::vector<std::vector<std::shared_ptr<JobResumeModel>>> invited;
    void JobInvitedWithResumes(const std::vector<std::shared_ptr<JobResumeModel>>& resumes) override {
        invited.push_back(resumes);
    }
};
}  // namespace

class BarKindsTest : public DetailTest {
protected:
    // The template argument picks the kind of bar, and the host is both its controller and the
    // screen it is placed on. The bar is returned already attached, ready to be tapped.
    template <class Bar>
    std::shared_ptr<Bar> barOn(const std::shared_ptr<IMBaseViewController>& host, const char* json) {
        auto bar = JobBaseResumeControlView::initResumeControlView<Bar>(resumeFromJson(json), host);
        host->view()->addSubview(bar);
        return bar;
    }
    // A missing view counts as hidden. Only the view's own flag is read, so a hidden parent would
    // go unnoticed.
    static bool visible(const std::shared_ptr<ui::View>& v) { return v && !v->isHidden(); }
};

TEST_F(BarKindsTest, TheOtherBarCentresTheLookUpAndPassesTheReportFromType) {
    auto bar = barOn<JobOtherControlView>(screen, R"({"resumeid":880024})");
    ASSERT_TRUE(bar->lookupPhoneView);
    EXPECT_EQ(bar->lookupPhoneView->superview(), bar.get());
    // (160, 25) is the middle of a bar 320 wide and 50 high.
    EXPECT_EQ(bar->lookupPhoneView->center(), (ui::Point{160, 25}));
    EXPECT_EQ(bar->lookupPhoneView->resumeInfo, bar->resumeInfo);
    // Set after the bar is built, so the value has to reach a look-up view that already exists.
    bar->setReportFromType(10802);
    EXPECT_EQ(bar->lookupPhoneView->reportFromType(), 10802);
}

TEST_F(BarKindsTest, TheTalentBarInvitesThroughThePreferredSeekersAndSwapsItsLeftHalf) {
    // The bar comes from a pushed detail controller and not from barOn(), because the test also
    // follows the invitation into the controller's résumé and its delegate.
    auto detail = JobResumeDetailViewController::initViewControllerWithType(
        resumeFromJson(R"({"resumeid":880024,"uid":"20000024","ispush":0})"), 0);
    auto heard = std::make_shared<KindsHeard>();
    detail->delegate = heard;
    nav->pushViewController(detail, false);
    settle();
    auto bar = std::dynamic_pointer_cast<JobTalentControlView>(detail->resumeControlView);
    ASSERT_TRUE(bar);
    detail->setReportFromType(7);
    EXPECT_EQ(bar->onlineChatView->reportFromType(), 7);
    EXPECT_EQ(bar->lookupPhoneView->reportFromType(), 7);
    EXPECT_TRUE(visible(bar->invitationButton));
    EXPECT_FALSE(visible(bar->onlineChatView));
    // The invitation fills the left half, 0 to 160, and the look-up is centred at 240, the middle
    // of 160 to 320.
    EXPECT_EQ(bar->invitationButton->frame(), ui::Rect(0, 0, 160, 50));
    EXPECT_EQ(bar->lookupPhoneView->center().x, 240);
    EXPECT_EQ(bar->lookupPhoneView->frame().y(), 15);

    // A failure (the peer here has no such page): the alert, nothing changes.
    ASSERT_TRUE(ui::drive::tap(*bar->invitationButton));
    ASSERT_TRUE(bar->preferProxy);
    waitFor(JobPreferProxy::kResultPath);
    ASSERT_EQ(sent(JobPreferProxy::kResultPath).size(), 1u);
    EXPECT_EQ(form(sent(JobPreferProxy::kResultPath)[0], "to_uids"), "20000024");
    EXPECT_TRUE(shows(kindText("job_resume_detail_invitation_fail_message")));
    EXPECT_TRUE(visible(bar->invitationButton));
    EXPECT_EQ(detail->resumeInfo->ispush, 0);
    // The alert is closed before the second try, so that the next tap isn't made with it still
    // open.
    ASSERT_TRUE(ui::drive::tapAlertButton(JobTalentControlView::kConfirmButton));
    settle();

    ASSERT_TRUE(ui::drive::tap(*bar->invitationButton));
    waitFor(JobPreferProxy::kResultPath, 2);  // fails as before; an answered list stands in for success
    ASSERT_TRUE(ui::drive::tapAlertButton(JobTalentControlView::kConfirmButton));
    settle();
    auto answered = resumeFromJson(R"({"uid":"20000024","ispush":0})");
    // The answer is a separate résumé object with the same uid and ispush still 0. The delegate
    // must get that very object, while the detail's own résumé is the one that changes to 1.
    bar->reqPreferResultSuccess({answered});
    settle();
    ASSERT_EQ(heard->invited.size(), 1u);
    EXPECT_EQ(heard->invited[0], (std::vector<std::shared_ptr<JobResumeModel>>{answered}));
    EXPECT_EQ(detail->resumeInfo->ispush, 1);
    EXPECT_FALSE(visible(bar->invitationButton));
    EXPECT_TRUE(visible(bar->onlineChatView));
    EXPECT_TRUE(shows(kindText("job_resume_detail_invitation_success_message")));

    // Opened for a job seeker invited before: the online chat from the start.
    auto again = barOn<JobTalentControlView>(screen, R"({"resumeid":880024,"uid":"20000024","ispush":1})");
    EXPECT_FALSE(visible(again->invitationButton));
    EXPECT_TRUE(visible(again->onlineChatView));
}

TEST_F(BarKindsTest, ThePhoneBarDialsAndTextsOnlyTheDiallingCharacters) {
    ui::MessageComposeViewController::setCanSendText(true);
    struct Case {
        const char* phone;
        const char* dialled;  // nullptr: the "nophone" alert
    };
    // Digits, plus signs and hyphens are kept and the rest is dropped: "+86 139;ext=9" loses its
    // space, semicolon, letters and equals sign and becomes +861399. With no digit at all, as in
    // "--" or "+ - +", there is nothing to dial.
    for (const Case& c : {Case{"139 0000-1234", "tel:1390000-1234"}, Case{"+86 139;ext=9", "tel:+861399"},
                          Case{"call me", nullptr}, Case{"null", nullptr}, Case{"--", nullptr}, Case{"+ - +", nullptr}}) {
        // Without these two resets, alerts and URLs from the previous case could satisfy or spoil
        // this one's checks.
        IMUIUtility::resetForTesting();
        fd::UrlOpener::shared().clear();
        // The phone is pasted in without escaping, so a case must not contain quotes or
        // backslashes.
        const std::string json = std::string(R"({"resumeid":880024,"uid":"20000024","name":"陈晨","phone":")") +
                                 c.phone + R"(","type":2,"applyposition":"服务员"})";
        auto bar = barOn<JobPhoneNumberControlView>(screen, json.c_str());
        bar->setReportFromType(111);
        EXPECT_EQ(bar->phoneLabel->text(), c.phone);
        EXPECT_EQ(bar->phoneLabel->font().pointSize, 18);
        // Events from earlier cases are still in the list, so the tap is checked as one more than
        // this count.
        size_t calls = events("tjob_jlxq_dadh_click").size();
        ASSERT_TRUE(ui::drive::tap(*bar->callButton)) << c.phone;
        settle();
        auto recorded = events("tjob_jlxq_dadh_click");
        ASSERT_EQ(recorded.size(), calls + 1);
        EXPECT_EQ(recorded.back().value("fromtype", ""), "111");
        if (!c.dialled) {
            EXPECT_TRUE(shows(kindText("nophone"))) << c.phone;
            EXPECT_TRUE(fd::UrlOpener::shared().opened().empty()) << c.phone;
            EXPECT_FALSE(bar->callWebview) << c.phone;
            // This alert must be closed before the text button is tried, or the later check could
            // find it instead of the button's own.
            EXPECT_TRUE(ui::drive::tapAlertButton(kindText("knowYes"))) << c.phone;
            settle();
            ASSERT_TRUE(ui::drive::tap(*bar->smsButton));
            EXPECT_FALSE(screen->presentedViewController()) << c.phone;
            settle();
            EXPECT_TRUE(shows(kindText("nophone"))) << c.phone;
            EXPECT_TRUE(ui::drive::tapAlertButton(kindText("knowYes"))) << c.phone;
            settle();
        } else {
            EXPECT_EQ(fd::UrlOpener::shared().opened(), (std::vector<std::string>{c.dialled})) << c.phone;
            // A second call replaces the hidden web view of the first: one stays attached.
            auto first = bar->callWebview;
            ASSERT_TRUE(first && first->isHidden()) << c.phone;
            ASSERT_TRUE(ui::drive::tap(*bar->callButton)) << c.phone;
            settle();
            EXPECT_EQ(first->superview(), nullptr) << c.phone;
            ASSERT_TRUE(bar->callWebview && bar->callWebview != first) << c.phone;
            EXPECT_EQ(bar->callWebview->superview(), bar.get()) << c.phone;
            EXPECT_EQ(fd::UrlOpener::shared().opened(), (std::vector<std::string>{c.dialled, c.dialled})) << c.phone;
            ASSERT_TRUE(ui::drive::tap(*bar->smsButton));
            settle();
            auto* composer = dynamic_cast<ui::MessageComposeViewController*>(screen->presentedViewController());
            ASSERT_TRUE(composer) << c.phone;
            // substr(4) cuts off "tel:", so the text message must go to the same filtered number
            // as the call, 1390000-1234 in the first case.
            EXPECT_EQ(composer->recipients, (std::vector<std::string>{std::string(c.dialled).substr(4)}));
            composer->finishWithResult(ui::MessageComposeResult::Cancelled);
            settle();
            EXPECT_FALSE(screen->presentedViewController());
        }
        // The next case puts a new bar on the same screen, so this one is taken off.
        bar->removeFromSuperview();
    }

    // The chat button opens the conversation as the online chat does.
    ui::drive::advance(2.5);  // the last hint goes
    auto bar = barOn<JobPhoneNumberControlView>(
        screen, R"({"resumeid":880024,"uid":"20000024","name":"陈晨","phone":"13900001234","type":2,"applyposition":"服务员"})");
    ASSERT_TRUE(ui::drive::tap(*bar->chatButton));
    settle();
    ASSERT_TRUE(bar->jobChat && bar->jobChat->chat);
    EXPECT_EQ(nav->viewControllers().back(), bar->jobChat->chat);
    EXPECT_EQ(bar->jobChat->chat->contactObj->source, 4);
    // The position and the type from the JSON are joined by {;}. The cast throws if dataObj holds
    // anything other than a std::string.
    EXPECT_EQ(std::any_cast<std::string>(bar->jobChat->chat->contactObj->dataObj), "服务员{;}2");
}
