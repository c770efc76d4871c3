/*
 * Tests the bars at the foot of the resume detail screen: the talent bar, which invites a job
 * seeker, and the phone bar, which calls, texts and chats. Each bar is built from a small JSON
 * resume, added to the fixture's screen and then driven by taps. The outcome is read from the form
 * sent to the peer, the alerts, the presented composer, the navigation stack and the resume object
 * that the bar holds. Layout is checked through exact frames for a bar 320 wide.
 */
#include "tests/resumes/DetailFixture.h"

#include "foundation/Bundle.h"
#include "hub/chat/JobChatMgr.h"
#include "resumes/JobResumeDetailViewController.h"
#include "resumes/bars/JobPhoneNumberControlView.h"
#include "resumes/bars/JobResumeDetailBottomView.h"
#include "resumes/bars/JobResumeDetailLookUpPhone.h"
#include "resumes/bars/JobResumeDetailOnlineChat.h"
#include "resumes/bars/JobTalentControlView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/MessageComposeViewController.h"
#include "widgets/buttons/IMButtons.h"

namespace {
// Looks the wording up by key, so the checks follow the bundle's language and not a fixed text.
std::string barsText(const std::string& key) { return fd::Bundle::main().localizedString(key); }
}  // namespace

class DetailBarsTest : public DetailTest {
protected:
    // Makes the bar through the shared factory, with the screen as its host, and puts it into the
    // view tree, where taps can reach it. Tests that loop remove the bar at the end of a row, so
    // that bars do not pile up.
    template <class Bar>
    std::shared_ptr<Bar> bar(const std::string& json) {
        auto made = JobBaseResumeControlView::initResumeControlView<Bar>(resumeFromJson(json.c_str()), screen);
        screen->view()->addSubview(made);
        return made;
    }
    // Finds a part that the bar does not expose, such as a divider, by its frame among the direct
    // children. Exact comparison works because the frames looked for are made of halves and
    // quarters, which a double holds exactly.
    bool hasChild(const ui::View& parent, const ui::Rect& frame) const {
        for (const auto& child : parent.subviews())
            if (child->frame() == frame) return true;
        return false;
    }
};

// Inviting shows the loading view until the answer; one invited job seeker hands its sort id to
// the shown resume, several leave it; either way the bar turns to the online chat.
TEST_F(DetailBarsTest, TheTalentBarInvitesBehindTheLoadingView) {
    // With one job seeker in the answer, the resume takes over its sortid. With two, it keeps the
    // 111 it was built with, not the 5 listed under its own uid.
    struct Case {
        std::vector<const char*> answer;
        int64_t sortid;
    } cases[] = {{{R"({"uid":"20000024","sortid":1765756800555})"}, 1765756800555},
                 {{R"({"uid":"20000024","sortid":5})", R"({"uid":"20000025","sortid":6})"}, 111}};
    for (const auto& c : cases) {
        IMUIUtility::resetForTesting();
        auto talent = bar<JobTalentControlView>(R"({"resumeid":880024,"uid":"20000024","ispush":0,"sortid":111})");
        ASSERT_TRUE(talent->preferProxy);  // made with the bar
        // Half of the 320 width: the chat view is centred in the left half at 80, and the divider,
        // 0.5 wide, straddles 160 from 159.75.
        const double half = 160;
        EXPECT_EQ(talent->onlineChatView->frame().y(), 15);
        EXPECT_EQ(talent->onlineChatView->center().x, half / 2);
        EXPECT_TRUE(hasChild(*talent, ui::Rect(half - 0.25, 12, 0.5, 25)));

        std::string answer = "{\"resultcode\":0,\"result\":[";
        for (size_t i = 0; i < c.answer.size(); ++i) answer += (i ? "," : "") + std::string(c.answer[i]);
        // Held until the loading view was seen: a quick answer could end it within the tap.
        auto held = detailReply(answer + "]}");
        held.hold = true;
        http.enqueue("POST", JobPreferProxy::kResultPath, held);
        // Counted before the tap, so a request from the earlier row cannot satisfy the waits
        // below.
        const size_t before = sent(JobPreferProxy::kResultPath).size();
        ASSERT_TRUE(ui::drive::tap(*talent->invitationButton));
        EXPECT_TRUE(IMUIUtility::loadingView());
        fd::RunLoop::main().runUntil([&] { return sent(JobPreferProxy::kResultPath).size() > before; }, 10);
        // Released only after the request has arrived, so there is a held reply to let go.
        http.releaseHeld();
        waitFor(JobPreferProxy::kResultPath, before + 1);
        // The form names the one job seeker of this bar, even in the row whose answer lists two.
        EXPECT_EQ(form(sent(JobPreferProxy::kResultPath).back(), "to_uids"), "20000024");
        EXPECT_FALSE(IMUIUtility::loadingView());
        EXPECT_EQ(talent->resumeInfo->sortid, c.sortid);
        EXPECT_EQ(talent->resumeInfo->ispush, 1);
        EXPECT_TRUE(talent->invitationButton->isHidden());
        EXPECT_FALSE(talent->onlineChatView->isHidden());
        EXPECT_TRUE(shows(barsText("job_resume_detail_invitation_success_message")));
        // The alert has to be closed before the next row taps its own bar.
        EXPECT_TRUE(ui::drive::tapAlertButton(JobTalentControlView::kConfirmButton));
        settle();
        talent->removeFromSuperview();
    }
}

TEST_F(DetailBarsTest, ThePhoneBarShowsTheNumberBesideThreePictureButtons) {
    auto phone = bar<JobPhoneNumberControlView>(R"({"resumeid":880024,"uid":"20000024","phone":"13900001234"})");
    EXPECT_EQ(phone->phoneLabel->frame(), ui::Rect(0, 15, 137.5, 20));
    EXPECT_EQ(phone->phoneLabel->textAlignment(), ui::TextAlignment::Center);
    EXPECT_TRUE(hasChild(*phone, ui::Rect(137.5, 12, 0.5, 25)));
    // The label takes 137.5 and the divider 0.5, so 182 is left for three buttons of about 60.67
    // each, starting at 138, 198.67 and 259.33 and ending at 320. Thirds are not exact in a
    // double, hence the tolerance in the checks on x and width.
    const double width = (320 - 138) / 3.0;
    struct Case {
        std::shared_ptr<ui::Button> button;
        double x;
        const char* title;
    } cases[] = {{phone->callButton, 138, "job_resume_detail_phone"},
                 {phone->smsButton, 138 + width, "job_resume_detail_sms"},
                 {phone->chatButton, 138 + 2 * width, "job_resume_detail_onlinechat"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(std::dynamic_pointer_cast<IMImageButton>(c.button)) << c.title;
        const ui::Rect f = c.button->frame();
        EXPECT_NEAR(f.x(), c.x, 1e-9) << c.title;
        EXPECT_NEAR(f.width(), width, 1e-9) << c.title;
        EXPECT_EQ(f.y(), 0);
        EXPECT_EQ(f.height(), 50);
        EXPECT_EQ(c.button->title(ui::StateNormal), barsText(c.title));
        EXPECT_TRUE(c.button->image(ui::StateNormal)) << c.title;
    }
    // Made on its own, the panel brings its background colour and no children.
    auto panel = std::make_shared<JobResumeDetailBottomView>(ui::Rect(0, 0, 320, 50));
    EXPECT_EQ(panel->backgroundColor(), std::optional<ui::Color>(ui::Color::rgba(45 / 255.0, 46 / 255.0, 47 / 255.0, 1)));
    EXPECT_TRUE(panel->subviews().empty());
}

// Texting asks first whether the device can send texts, then for a usable number; the composer
// goes at once when it is done. The chat button does nothing for a job seeker without chat id.
TEST_F(DetailBarsTest, ThePhoneBarTextsWhenItCanAndChatsOnlyWithAChatId) {
    // The first row has both obstacles and expects "nomessage", which fixes the order: the device
    // is asked before the number. "(null)" and "NuLL" are texts that count as no number, the
    // latter whatever its case.
    struct Case {
        bool canSend;
        const char* phone;
        const char* answer;  // nullptr: the composer
    } cases[] = {{false, "(null)", "nomessage"}, {false, "13900001234", "nomessage"}, {true, "(null)", "nophone"},
                 {true, "NuLL", "nophone"},       {true, "13900001234", nullptr}};
    for (const auto& c : cases) {
        IMUIUtility::resetForTesting();
        ui::MessageComposeViewController::setCanSendText(c.canSend);
        auto phone = bar<JobPhoneNumberControlView>(std::string(R"({"resumeid":880024,"uid":"20000024","phone":")") +
                                                    c.phone + "\"}");
        ASSERT_TRUE(ui::drive::tap(*phone->smsButton));
        settle();
        // The cast gives null both when nothing is presented and when something else is, so one
        // check covers the two.
        auto* composer = dynamic_cast<ui::MessageComposeViewController*>(screen->presentedViewController());
        if (c.answer) {
            EXPECT_FALSE(composer) << c.phone;
            EXPECT_TRUE(shows(barsText(c.answer))) << c.phone;
            EXPECT_TRUE(ui::drive::tapAlertButton(barsText("knowYes"))) << c.phone;
            settle();
        } else {
            ASSERT_TRUE(composer);
            // The check that follows runs without advancing the time, so an animated dismissal
            // would still leave the composer presented.
            composer->finishWithResult(ui::MessageComposeResult::Sent);
            EXPECT_FALSE(screen->presentedViewController());  // without animation
        }
        phone->removeFromSuperview();
    }
    // The setting is static and outlives this test, so it is put back for those that follow.
    ui::MessageComposeViewController::setCanSendText(true);

    // Three ways to have no chat id: "0", an empty text and no key. Each fragment brings its own
    // trailing comma, so the JSON stays valid when it is left out.
    for (const char* uid : {R"("uid":"0",)", R"("uid":"",)", ""}) {
        IMUIUtility::resetForTesting();
        auto phone = bar<JobPhoneNumberControlView>(std::string(R"({"resumeid":880024,)") + uid +
                                                    R"("phone":"13900001234"})");
        ASSERT_TRUE(ui::drive::tap(*phone->chatButton));
        settle();
        // The tap must leave no trace: no chat object, no pushed screen and no hint.
        EXPECT_FALSE(phone->jobChat) << uid;
        EXPECT_EQ(nav->viewControllers().back(), screen) << uid;
        EXPECT_EQ(hint(), "") << uid;
        phone->removeFromSuperview();
    }
}
