/*
 * Drives the count-up screen with the test clock and checks its ticks, its delegate calls and its
 * return to the root screen. push() builds the screen for a given number of rows, attaches the
 * fixture's watcher and notes the time; the tests then advance to moments measured from there. The
 * watcher is shared by every push in a test, so its calls have to be cleared between rounds.
 */
#include "tests/recruiting/RecruitingFixture.h"

#include "invitations/result/JobInvitiedResultView.h"
#include "invitations/result/JobInvitiedResultViewController.h"
#include "invitations/rows/JobInviteTalentCell.h"
#include "render/Renderer.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {
struct GrabResultWatcher : JobInvitiedResultDelegate {
    std::vector<std::pair<std::string, double>> calls;
    void completeInvite() override { calls.emplace_back("complete", fd::clock().now()); }
    void completeInviteToRefresh() override { calls.emplace_back("refresh", fd::clock().now()); }
};

std::vector<std::shared_ptr<JobResumeModel>> grabResultTalents(int n) {
    std::vector<std::shared_ptr<JobResumeModel>> list;
    for (int i = 0; i < n; ++i) {
        auto t = std::make_shared<JobResumeModel>();
        t->name = "求职者" + std::to_string(i + 1);
        t->sourcetype = std::string("2");
        t->dis = std::string("300");
        t->cname = std::string("服务员");
        list.push_back(t);
    }
    return list;
}
}  // namespace

class GrabResultTest : public RecruitingTest {
protected:
    std::shared_ptr<JobInvitiedResultViewController> push(int rows) {
        // Fills root and nav, which start out null, so it has to come before the push.
        showRoot(root, nav);
        screen = JobInvitiedResultViewController::initWithData(grabResultTalents(rows));
        screen->setDelegate(watcher);
        nav->pushViewController(screen, true);
        pushedAt = fd::clock().now();
        return screen;
    }
    // Gives an empty string while the label has no attributed text, so a missing count fails the
    // search for its number instead of dereferencing nothing.
    std::string countLine() {
        const auto& text = screen->invitedResultView->rtLabel->attributedText();
        return text ? text->string() : "";
    }

    std::shared_ptr<IMBaseViewController> root;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<JobInvitiedResultViewController> screen;
    std::shared_ptr<GrabResultWatcher> watcher = std::make_shared<GrabResultWatcher>();
    double pushedAt = 0;
};

// With n rows the line counts 1..n at 0.4 s steps, then the delegate hears the end and the
// screen goes back by itself, about (n + 2) x 0.4 s after it appeared.
TEST_F(GrabResultTest, CountsUpThenGoesBack) {
    for (int rows : {1, 3}) {
        push(rows);
        ui::drive::advance(0.01);
        EXPECT_EQ(screen->maxCount, rows);
        EXPECT_EQ(screen->invitedResultView->listView->numberOfRowsInSection(0), rows);
        auto* cell = dynamic_cast<JobInviteTalentCell*>(screen->invitedResultView->listView->cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), "JobInviteTalentCell0");
        EXPECT_TRUE(cell->statusButton->isHidden());
        for (int n = 1; n <= rows; ++n) {
            // Measured from the push rather than the last step, so errors don't add up: for n = 2
            // the clock goes from 0.41 s to 0.81 s, just past the tick at 0.8 s.
            ui::drive::advance(pushedAt + n * 0.4 + 0.01 - fd::clock().now());
            EXPECT_NE(countLine().find(std::to_string(n)), std::string::npos) << rows << " rows, tick " << n;
        }
        EXPECT_TRUE(watcher->calls.empty());
        if (rows == 3) ui::Renderer::saveScreenshotIfRequested(*window, "invitations_grab_result");
        // Brackets the end: with 3 rows it is due at 5 x 0.4 = 2.0 s, so nothing may be reported
        // at 1.98 s and both calls must be in at 2.02 s.
        ui::drive::advance(pushedAt + (rows + 2) * 0.4 - 0.02 - fd::clock().now());
        EXPECT_TRUE(watcher->calls.empty()) << rows;
        ui::drive::advance(0.04);
        ASSERT_EQ(watcher->calls.size(), 2u) << rows;
        EXPECT_EQ(watcher->calls[0].first, "complete");
        EXPECT_EQ(watcher->calls[1].first, "refresh");
        EXPECT_EQ(nav->topViewController(), screen.get());
        ui::drive::advance(1.0);
        EXPECT_EQ(nav->topViewController(), root.get()) << rows;
        EXPECT_FALSE(screen->animationTimer);
        watcher->calls.clear();
    }
}

// The back button during the count-up still has the list built, once, and the count stops.
TEST_F(GrabResultTest, BackDuringTheCountUp) {
    push(5);
    // Ticks fall at 0.4 s and 0.8 s, hence 2. The 3 s after going back pass the 2.8 s where five
    // rows would end, so a timer still running would show as a higher count or a "complete".
    ui::drive::advance(0.85);
    EXPECT_EQ(screen->animationCount, 2);
    screen->backAction();
    ui::drive::advance(3.0);
    ASSERT_EQ(watcher->calls.size(), 1u);
    EXPECT_EQ(watcher->calls[0].first, "refresh");
    EXPECT_EQ(nav->topViewController(), root.get());
    EXPECT_EQ(screen->animationCount, 2);
    EXPECT_FALSE(screen->animationTimer);
}
