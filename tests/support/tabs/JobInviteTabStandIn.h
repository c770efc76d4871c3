#pragma once

#include "foundation/ObserverToken.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/segment/JobSegmentCustomView.h"

#include <memory>
#include <string>
#include <vector>

class JobMainSearchViewController;
class JobSeePictureChatViewController;
namespace ui {
class TabBarController;
}

// The invite tab's root as the recruiting library's tests host it (the tab itself lives in the
// invitations, above this library): titled "人才", a
// head of three segments, "批量抢", "看图聊" and "搜简历", over the chosen segment's content.
// "看图聊" shows the picture chat and "搜简历" the resume search home, each made on first use;
// "批量抢" stays empty. The picture chat reloads when its segment is chosen, or the screen
// appears on another segment than the first, while the user state's `jobGrabPictureUnRead` is
// 1 or more, and, for a guest, on each location fix. The home's search field takes the user
// state's `searchKeyword` each time the screen appears. It records the segments
// chosen in code and the objects of "InviteTalenSuccess", and keeps the day's count of its
// appearances under "Job_CommentShow_Time" ("YYYYMMdd,count"), which the message tab's rating
// prompt reads.
class JobInviteTabStandIn : public IMBaseViewController, public JobSegmentDelegate {
public:
    static constexpr const char* kShowTimeKey = "Job_CommentShow_Time";
    static constexpr const char* kInviteSuccess = "InviteTalenSuccess";
    static constexpr int kPictureChatSegment = 1;
    static constexpr int kResumeSearchSegment = 2;
    static constexpr const char* kLocationNotification = "notification_local";
    static constexpr double kHeadHeight = 40;

    ~JobInviteTabStandIn() override;
    std::string typeName() const override { return "JobInviteTabStandIn"; }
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
    // The picture chat, made once and hosted by this screen.
    std::shared_ptr<JobSeePictureChatViewController> pictureChat();
    // Redraws the head with the unread counts (the stand-in's head has no dots: the tab bar's).
    void refreshHeadView();

    void jobSegmentSelectIndexTitle(int index, const std::string& title) override;

    std::shared_ptr<JobSegmentCustomView> jobInviteTalenHeadView;
    std::shared_ptr<ui::View> contentView;
    // The search home, once the "搜简历" segment was shown.
    std::shared_ptr<JobMainSearchViewController> mainSearchViewController;
    std::shared_ptr<JobSeePictureChatViewController> jobSeePictureChatViewController;

    std::vector<int> chosenSegments;
    // The text objects that came with "InviteTalenSuccess".
    std::vector<std::string> inviteSuccessObjects;

protected:
    // The home is on screen with this screen while its segment shows.
    std::vector<ui::ViewController*> childrenForAppearance() const override;

private:
    void showSegment(int index);
    // The segment's screen (nullptr for "批量抢"), made when `make`.
    ui::ViewController* segmentScreen(int index, bool make);
    bool shown(ui::ViewController* screen) const;
    // Reloads the picture chat; one whose view is not loaded yet loads it, which loads the deck.
    void refreshPictureChat();
    int selected_ = 0;
    int pending_ = -1;
    fd::ObserverToken inviteObserver_;
    fd::ObserverToken locationObserver_;
};
