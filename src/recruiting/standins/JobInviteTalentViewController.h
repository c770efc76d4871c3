#pragma once

#include "foundation/ObserverToken.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/segment/JobSegmentCustomView.h"

#include <memory>
#include <string>
#include <vector>

class JobMainSearchViewController;
namespace ui {
class TabBarController;
}

// Stand-in for the invite tab's screen of invitations, until that is built: titled "人才", a
// head of three segments, "批量抢", "看图聊" and "搜简历", over the chosen segment's content.
// Only "搜简历" has content: the resume search home, made on first use, whose search field
// takes the user state's `searchKeyword` each time the screen appears. It records the segments
// chosen in code and the objects of "InviteTalenSuccess", and keeps the day's count of its
// appearances under "Job_CommentShow_Time" ("yyyyMMdd,count"), which the message tab's rating
// prompt reads.
class JobInviteTalentViewController : public IMBaseViewController, public JobSegmentDelegate {
public:
    static constexpr const char* kShowTimeKey = "Job_CommentShow_Time";
    static constexpr const char* kInviteSuccess = "InviteTalenSuccess";
    static constexpr int kResumeSearchSegment = 2;
    static constexpr double kHeadHeight = 40;

    ~JobInviteTalentViewController() override;
    std::string typeName() const override { return "JobInviteTalentViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // 0 "批量抢", 1 "看图聊", 2 "搜简历"; before the view loads the choice waits for it.
    void chooseSegment(int index);
    int selectedSegment() const { return selected_; }
    // Lets the assistant list's free-resume card choose the segment of the invite tab's root.
    static void takeSegmentChoices();
    // The invite tab's root of these tabs (tab 1, first screen of its stack) chooses the segment.
    static void chooseSegmentOfInviteTab(ui::TabBarController* tabs, int index);
    void saveShowTime();

    void jobSegmentSelectIndexTitle(int index, const std::string& title) override;

    std::shared_ptr<JobSegmentCustomView> jobInviteTalenHeadView;
    std::shared_ptr<ui::View> contentView;
    // The search home, once the "搜简历" segment was shown.
    std::shared_ptr<JobMainSearchViewController> mainSearchViewController;

    std::vector<int> chosenSegments;
    // The text objects that came with "InviteTalenSuccess".
    std::vector<std::string> inviteSuccessObjects;

protected:
    // The home is on screen with this screen while its segment shows.
    std::vector<ui::ViewController*> childrenForAppearance() const override;

private:
    void showSegment(int index);
    bool homeShown() const;
    int selected_ = 0;
    int pending_ = -1;
    fd::ObserverToken inviteObserver_;
};
