#pragma once

#include "foundation/NotificationCenter.h"
#include "foundation/ObserverToken.h"
#include "invitations/manage/JobInviteTalentManage.h"
#include "widgets/IMBaseViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class JobCanInviteViewController;
class JobInviteTalenHeadView;
class JobMainSearchViewController;
class JobPreferRadarLoadingView;
class JobSeePictureChatViewController;
namespace ui {
class Button;
class TabBarController;
}

// The invite tab's root: the segment control in the navigation bar chooses the nearby talents
// ("批量抢"), the picture chat ("看图聊") or the resume search ("搜简历"); the right button opens
// the grabbed ("已抢") or already-chatted ("已聊") list. It loads the first nearby list itself,
// shows the radar on the first opening of a day and counts its showings per day. What it stores
// (the showings, the day nearby people were shown) is written once the desk is on screen.
class JobInviteTalentViewController : public IMBaseViewController, public JobInviteTalentManageDelegate {
public:
    static constexpr const char* kNearbyTimeKey = "Job_InviteNearby_Time";
    static constexpr const char* kShowTimeKey = "Job_CommentShow_Time";
    static constexpr const char* kAnimationFlagKey = "Job_InviteAlreadyAnimation_Falg";
    static constexpr const char* kInviteSuccess = "InviteTalenSuccess";
    static constexpr const char* kLocationNotification = "notification_local";
    static constexpr int kNearbySegment = 0;
    static constexpr int kPictureChatSegment = 1;
    static constexpr int kResumeSearchSegment = 2;
    static constexpr int64_t kFromInviteTab = 133;

    JobInviteTalentViewController();
    ~JobInviteTalentViewController() override;
    std::string typeName() const override { return "JobInviteTalentViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Before the view is built the choice waits for it.
    void chooseSegment(int64_t index);
    int selectedSegment() const { return chooseTag; }
    // The tab bar builder's teardown: pages, manager and radar dropped, observers gone.
    void clearDataAndView();
    void reqInviteList();
    void pushAlreadyInvite();
    void saveShowTime();
    void locationSuccess();
    void inviteTalenSuccess(const fd::Notification& note);

    // The assistant list's and the seeker list's "search" choose the segment through this.
    static void takeSegmentChoices();
    // The root of tab 1 of TABS chooses the segment.
    static void chooseSegmentOfInviteTab(ui::TabBarController* tabs, int index);

    std::shared_ptr<JobCanInviteViewController> jobCanInvitedVC;
    std::shared_ptr<JobSeePictureChatViewController> pictureChat();
    std::shared_ptr<JobMainSearchViewController> mainSearch();
    std::shared_ptr<JobInviteTalentManage> jobInviteTalentManage;
    std::shared_ptr<JobPreferRadarLoadingView> radarLoadingView;
    std::shared_ptr<JobInviteTalenHeadView> jobInviteTalenHeadView;
    std::shared_ptr<ui::Button> rightBarButton;
    int32_t chooseTag = 0;
    bool isLoading = false;
    int64_t fromType = 0;

    std::shared_ptr<JobSeePictureChatViewController> jobSeePictureChatViewController;
    std::shared_ptr<JobMainSearchViewController> jobMainSearchVC;

protected:
    // The page in front appears and disappears with this screen.
    std::vector<ui::ViewController*> childrenForAppearance() const override;

private:
    ui::ViewController* frontPage() const;
    void segmentChosen(unsigned index);
    void setRightButton(const std::string& title);
    void bringToFront(ui::ViewController& page, ui::ViewController* before);
    void observe();
    fd::ObserverToken inviteObserver_;
    fd::ObserverToken locationObserver_;
};
