#pragma once

#include "chat/model/IMChatInputParamModel.h"
#include "foundation/ValueFwd.h"
#include "invitations/result/JobInvitiedResultViewController.h"
#include "resumes/JobResumeDetailViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IMBaseViewController;
class JobChatMgr;
class JobInviteProxy;
class JobResumeModel;
namespace ui {
class View;
}

// Told when the grab result screen a manager opened has finished.
class JobInviteTalentManageDelegate {
public:
    virtual ~JobInviteTalentManageDelegate() = default;
    virtual void completeInviteTalent() {}
    virtual void completeInviteTalentToRefresh() {}
};

// The worker behind the invite tab's talent lists: turns the nearby list into talents marked
// within the grab quota, grabs talents, opens a talent's resume or a first chat with a greeting
// card, opens the grab result, switches to the resume search, keeps the invite tab's dot on the
// tab bar and plays the grab animations. Every screen goes on the hosting screen's navigation
// controller. Main thread.
class JobInviteTalentManage : public JobResumeDetailDelegate,
                              public JobInvitiedResultDelegate,
                              public std::enable_shared_from_this<JobInviteTalentManage> {
public:
    using Talents = std::vector<std::shared_ptr<JobResumeModel>>;
    // The talents and true, or no talents, the failure text and false.
    using ListBack = std::function<void(const Talents& talents, const std::string& failure, bool success)>;
    // The whole reply and true, or the failure text (a string value) and false.
    using InviteBack = std::function<void(const fd::Value& result, bool success)>;

    static constexpr const char* kLoadFailure = "加载数据失败，请稍后重试";
    static constexpr int kMarkLimit = 30;
    static constexpr int kGuestQuota = 90;
    static constexpr int kDotTag = 1000;
    static constexpr double kResultPushDelay = 0.5;
    // Animation keys, also the markers the stop handler tells them apart by.
    static constexpr const char* kFlightKey = "position1";
    static constexpr const char* kFlightMarker = "positionAnimation";
    static constexpr const char* kScaleKey = "animationGroup";

    static std::shared_ptr<JobInviteTalentManage> init();
    ~JobInviteTalentManage() override;

    // The nearby list: the quota stored in the user state (a guest's zeros become 90), then the
    // talents, the first min(left, 30) marked. No block, nothing done with the answer.
    void reqJobInviteListWithParamReqBack(const fd::Value& parameters, ListBack block);
    // Grabs the talents; a guest is asked to log in instead (the loading view hidden, the block
    // not called).
    void reqInviteTalentWithDataReqBack(const Talents& talents, InviteBack block);
    // 0 nothing marked, 1 some, 2 as many as can be; a negative quota left becomes 0 (and 0).
    int updateSelectedAllButtonWithCountArray(int32_t count, const Talents& shown);
    // The resume detail with a resume, a first chat for a talent open to one, else a hint.
    void resumeItemClick(const std::shared_ptr<JobResumeModel>& talent);
    void showChatView(const std::shared_ptr<JobResumeModel>& talent);
    // The invite tab's resume search, its navigation back at the root.
    void searchMoreTalent();
    // The grab result screen, pushed 0.5 s later.
    void pushToResultWithArray(const Talents& grabbed);

    void completeInvite() override;
    void completeInviteToRefresh() override;

    // The dot over the invite tab while unread nearby or picture-chat talents wait.
    static void refreshBadge();
    // The grabbed row's image flying to the top right; its superview is enabled at the end.
    void parabolaAnimationWithView(const std::shared_ptr<ui::View>& view);
    // The "已抢" button's pulse.
    void transformScaleWithView(const std::shared_ptr<ui::View>& view);
    void animationDidStop(const std::string& marker, bool finished);

    // A talent of the list reply's "data" at INDEX, with its derived fields; `markBelow` is the
    // number of leading talents marked.
    static std::shared_ptr<JobResumeModel> talentFromDictionary(const fd::Value& dictionary, size_t index,
                                                                int64_t markBelow);
    // "%.1f千米" / "%@米" for source type 2; else the business area, the position or the distance.
    static std::string getDistanceStr(const JobResumeModel& talent);
    // The greeting card of a first chat.
    static IMChatInputDataObjGrab grabCard(const JobResumeModel& talent);

    std::shared_ptr<JobInviteProxy> jobInviteProxy;
    std::shared_ptr<JobChatMgr> jobChat;
    std::weak_ptr<IMBaseViewController> currentViewController;
    std::weak_ptr<JobInviteTalentManageDelegate> delegate;
    std::weak_ptr<ui::View> tmpView;
    std::weak_ptr<ui::View> tmpView2;

private:
    JobInviteTalentManage() = default;
};
