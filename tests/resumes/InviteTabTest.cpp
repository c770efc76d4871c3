/*
 * Drives the invite tab through the segments of its head view and checks which child view its
 * content view holds. The resume search home is made when its segment is first shown and then
 * kept: leaving the segment takes it out of sight, and coming back reuses the same object. The
 * first test walks a loaded tab through the segments; the second picks a segment before the view
 * has loaded and checks that loading applies it.
 */
#include "HomeFixture.h"

#include "foundation/NotificationCenter.h"
#include "hub/picturechat/JobSeePictureChatViewController.h"
#include "render/Renderer.h"
#include "resumes/search/home/JobMainSearchBottomView.h"
#include "resumes/search/home/JobMainSearchMiddleView.h"
#include "widgets/IMBaseViewController.h"

TEST_F(HomeTest, TheResumeSearchSegmentShowsTheHomeMadeOnceAndItsFieldFollowsTheKeyword) {
    EXPECT_EQ(invite->title(), "人才");
    EXPECT_EQ(invite->selectedSegment(), 0);
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*invite->jobInviteTalenHeadView, "批量抢")));
    EXPECT_TRUE(invite->contentView->subviews().empty());
    // "看图聊" shows the picture chat alone.
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*invite->jobInviteTalenHeadView, "看图聊")));
    ASSERT_EQ(invite->contentView->subviews().size(), 1u);
    EXPECT_EQ(invite->contentView->subviews().front(), invite->jobSeePictureChatViewController->view());
    // Showing another segment must not build the search home early; it still does not exist here.
    EXPECT_FALSE(invite->mainSearchViewController);

    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*invite->jobInviteTalenHeadView, "搜简历")));
    auto home = invite->mainSearchViewController;
    ASSERT_TRUE(home);
    EXPECT_EQ(home->currentViewController.lock(), invite);
    ASSERT_EQ(invite->contentView->subviews().size(), 1u);
    EXPECT_EQ(invite->contentView->subviews().front().get(), home->view().get());
    EXPECT_TRUE(ui::drive::isVisible(*home->bottomView));
    ui::Renderer::saveScreenshotIfRequested(*window, "resume-search-home");
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*invite->jobInviteTalenHeadView, "批量抢")));
    EXPECT_FALSE(ui::drive::isVisible(*home->bottomView));
    // Chosen by a call this time, not by a tap. The same pointer must come back, since a second
    // home would mean a second quota request.
    invite->chooseSegment(JobInviteTabStandIn::kResumeSearchSegment);
    EXPECT_EQ(invite->mainSearchViewController, home);
    ASSERT_TRUE(searchRunUntil([&] { return !searchSent("/doduzor/forwarding/getremains").empty(); }));
    requestsAnswered();
    EXPECT_EQ(searchSent("/doduzor/forwarding/getremains").size(), 1u) << "one home, one quota request";

    // Each appearance puts the last keyword into the field.
    IMMemMgr::sharedInstance().searchKeyword = std::string("导购");
    // Covering the tab and coming back makes it appear again, which is the moment the field is
    // filled.
    nav->pushViewController(std::make_shared<IMBaseViewController>(), false);
    ui::drive::advance(0.1);
    nav->popViewController(false);
    ui::drive::advance(0.1);
    EXPECT_EQ(home->middleView->searchTf->text(), "导购");

    fd::NotificationCenter::defaultCenter().post(JobInviteTabStandIn::kInviteSuccess, nullptr, fd::Value("DETAIL"));
    EXPECT_EQ(invite->inviteSuccessObjects, std::vector<std::string>{"DETAIL"});
}

TEST_F(HomeTest, ASegmentChosenBeforeTheScreenLoadsShowsWhenItDoes) {
    auto fresh = std::make_shared<JobInviteTabStandIn>();
    fresh->chooseSegment(JobInviteTabStandIn::kResumeSearchSegment);
    // Without a loaded view the choice is only remembered; the push below loads the view and with
    // it builds the home.
    EXPECT_FALSE(fresh->mainSearchViewController);
    nav->pushViewController(fresh, false);
    ui::drive::advance(0.1);
    EXPECT_EQ(fresh->selectedSegment(), JobInviteTabStandIn::kResumeSearchSegment);
    ASSERT_TRUE(fresh->mainSearchViewController);
    EXPECT_TRUE(ui::drive::isVisible(*fresh->mainSearchViewController->middleView));
}
