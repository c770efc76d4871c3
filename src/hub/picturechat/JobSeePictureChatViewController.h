#pragma once

#include "foundation/ObserverToken.h"
#include "hub/picturechat/JobSeePictureChatProxy.h"
#include "services/LocationServiceGeoCoder.h"
#include "storage/models/JobResumeModel.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/deck/PanelDeckView.h"
#include "widgets/placeholder/JobNoDataView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class JobChatMgr;
class JobFreeLoginTipView;
class JobPreferRadarLoadingView;

// The invite tab's picture chat: nearby job seekers as photo cards in a paged deck. A card
// opens the resume; its greet button greets the job seeker and, when the server takes it,
// opens a chat with two prepared texts and takes the card out of the deck.
//
// The invite tab hosts it: it makes the screen once, sets `jobInviteTalentViewController`
// (itself; its navigation controller receives every further screen) and
// `refreshInviteHeadView` (its head view's redraw), adds the screen's view as its "看图聊"
// segment, and calls `refreshDatas`. Without a host the screen pushes on its own
// navigation controller. Main thread.
class JobSeePictureChatViewController : public IMBaseViewController,
                                        public PanelDeckViewDataSource,
                                        public PanelDeckViewDelegate,
                                        public JobNoDataViewDelegate,
                                        public fd::GeoCodeSearchDelegate {
public:
    static constexpr const char* kEmptyText = "暂无看图聊求职者，点击刷新试试~";
    static constexpr const char* kRadarTip = "正在搜索附近求职者";
    static constexpr const char* kQuickPublishNotification = "job_quickpublish_success";
    static constexpr double kRadarHideDelay = 0.5;

    static std::shared_ptr<JobSeePictureChatViewController> create();
    ~JobSeePictureChatViewController() override;
    std::string typeName() const override { return "JobSeePictureChatViewController"; }

    void loadView() override;
    void viewDidLoad() override;

    // Reverse-geocodes the location, loads the deck anew and records the refresh.
    void refreshDatas();
    void otherHandleRefreshData();

    int numberOfPagesInFlowView(PanelDeckView&) override;
    std::shared_ptr<ui::View> flowViewCellForPageAtIndex(PanelDeckView&, int index) override;
    ui::Size sizeForPageInFlowView(PanelDeckView&) override;
    void didScrollToPageInFlowView(int page, PanelDeckView&) override;
    void didSelectedWithRow(int index) override;
    void jobNoDataClick() override;
    void onGetReverseGeoCodePlaces(const std::vector<fd::GeoPlace>& places, int errorCode) override;

    // Greets the job seeker of the centred card.
    void hi();
    // Opens the chat with the job seeker and takes the record out of the deck.
    void toChatVCWithModel(const std::shared_ptr<JobResumeModel>& resume);
    // Shows the empty view when the deck is empty; true then.
    bool whetherShowNotData();
    void getReverseGeocode();

    // The shown name and the second greeting text for a job seeker.
    struct Greeting {
        std::string name, info;
    };
    static Greeting greetingTexts(const JobResumeModel& resume);

    std::vector<std::shared_ptr<JobResumeModel>> datas;
    std::shared_ptr<PanelDeckView> hFlowView;
    std::shared_ptr<JobNoDataView> jobNoDataView;
    std::shared_ptr<JobFreeLoginTipView> jobFreeLoginView;
    std::shared_ptr<JobPreferRadarLoadingView> radarLoadingView;
    std::shared_ptr<JobChatMgr> jobChat;
    std::weak_ptr<ui::ViewController> jobInviteTalentViewController;
    std::function<void()> refreshInviteHeadView;

    JobSeePictureChatProxy& proxy();

private:
    JobSeePictureChatViewController() = default;
    ui::ViewController& host();
    void loadList();
    void answerGreeting(int64_t code, const fd::Value& reply);
    void centrePage(int page);

    std::shared_ptr<JobSeePictureChatProxy> proxy_;
    std::shared_ptr<fd::GeoCodeSearch> geoCoder_;
    fd::ObserverToken quickPublishObserver_;
};
