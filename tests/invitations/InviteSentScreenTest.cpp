#include "foundation/Clock.h"
#include "invitations/result/JobInviteSucceedViewController.h"
#include "render/Renderer.h"
#include "ui/BarButtonItem.h"
#include "ui/Driver.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"
#include "tests/support/UsageReports.h"
#include "widgets/navigation/IMNavigationController.h"

#include <gtest/gtest.h>

namespace {

// A base screen under another class's name, standing where the inviting screens stand.
class InviteSentNamedScreen : public IMBaseViewController {
public:
    explicit InviteSentNamedScreen(std::string name) : name_(std::move(name)) {}
    // The ways back pick their target by this name, so a plain base screen can stand in for a
    // search or detail screen.
    std::string typeName() const override { return name_; }

private:
    std::string name_;
};

}  // namespace

class InviteSentScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = ui::drive::resetForTesting();
        IMUIUtility::resetForTesting();
    }
    void TearDown() override {
        settleTestUsageReports();
        fd::setClock(nullptr);
    }

    // A stack of screens of these class names, the sent screen with `left` on top of it.
    std::shared_ptr<JobInviteSucceedViewController> openOver(const std::vector<std::string>& names, int left) {
        // The first name becomes the root, so the list must not be empty.
        nav = std::make_shared<IMNavigationController>(std::make_shared<InviteSentNamedScreen>(names.front()));
        window->setRootViewController(nav);
        ui::drive::advance(0.5);
        for (size_t i = 1; i < names.size(); ++i) {
            nav->pushViewController(std::make_shared<InviteSentNamedScreen>(names[i]), false);
            // Lets one push finish before the next begins.
            ui::drive::advance(0.5);
        }
        auto sent = std::make_shared<JobInviteSucceedViewController>();
        // Set before the push, so the count is there when the screen builds its texts.
        sent->setRemainCount(left);
        nav->pushViewController(sent, false);
        ui::drive::advance(0.5);
        return sent;
    }

    std::string topName() const { return nav->topViewController()->typeName(); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<IMNavigationController> nav;
};

TEST_F(InviteSentScreenTest, TextsFollowTheCountLeft) {
    // The text and the button follow different rules. At -1 the text is that of a used-up quota,
    // as at 0, but the button still says to go on inviting, as at 3; it changes for exactly 0.
    struct Case {
        int left;
        std::string text, button;
    } cases[] = {
        {3, "请等待Ta的来电或者消息\n今日还可免费邀请 3 位求职者", "继续去邀请"},
        {0, "请等待求职者的来电或者消息\n今日免费邀请次数已满", "查找更多人才"},
        {-1, "请等待求职者的来电或者消息\n今日免费邀请次数已满", "继续去邀请"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        auto sent = openOver({"JobMainTabRoot"}, c.left);
        EXPECT_EQ(sent->title(), "邀请成功");
        EXPECT_EQ(sent->textLabel->text(), c.text);
        EXPECT_EQ(sent->inviteBtn->currentTitle(), c.button);
        // With no back button and no left item, the bar offers just its right item as a way out.
        EXPECT_TRUE(sent->navigationItem().hidesBackButton());
        EXPECT_FALSE(sent->navigationItem().leftBarButtonItem());
        ASSERT_TRUE(sent->navigationItem().rightBarButtonItem());
        if (c.left == 3) ui::Renderer::saveScreenshotIfRequested(*window, "invite-sent");
        if (c.left == 0) ui::Renderer::saveScreenshotIfRequested(*window, "invite-sent-used-up");
    }
}

TEST_F(InviteSentScreenTest, BothWaysBack) {
    const std::vector<std::string> fromSearch = {"Root", "JobSearchViewController", "JobResumeDetailViewController",
                                                 "JobInviteSucceedListViewController"};
    auto sent = openOver(fromSearch, 2);
    // Skips the list below and stops at the resume detail, although the search screen is in the
    // stack as well.
    sent->complete();
    ui::drive::advance(0.5);
    EXPECT_EQ(topName(), "JobResumeDetailViewController");

    // A new stack is needed, since the first exit has already popped screens off the old one.
    sent = openOver(fromSearch, 0);
    // A real tap, which also proves that the button can be reached and is wired to its handler.
    ASSERT_TRUE(ui::drive::tap(*sent->inviteBtn));
    ui::drive::advance(0.5);
    EXPECT_EQ(topName(), "JobSearchViewController");

    // Neither in the stack: "完成" to the second screen, the button to the first.
    sent = openOver({"Root", "Second", "Third"}, 1);
    sent->complete();
    ui::drive::advance(0.5);
    EXPECT_EQ(topName(), "Second");
    sent = openOver({"Root", "Second", "Third"}, 1);
    sent->inviteBtnClicked();
    ui::drive::advance(0.5);
    EXPECT_EQ(topName(), "Root");
}
