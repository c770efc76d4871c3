#pragma once

#include "hub/assistant/JobAssistantCellModel.h"
#include "hub/assistant/JobAssistantTableViewCell.h"

#include "foundation/ObserverToken.h"
#include "messages/system/IMSystemWebViewController.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class IMDataSystemMsgModelObject;
class JobAssistantListDelegate;
class JobDBAssistantModel;

// The assistant's notices (team, free resumes, small jobs, failed reviews, circle reviews) and
// the system notices as one column of cards, newest first, under time headers. A card opens
// what it links to; system and circle-review cards can be closed (deleted).
class JobAssistantListViewController : public IMBaseViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public JobAssistantTableViewDelegate,
                                       public IMSystemWebVCDelegate {
public:
    static constexpr int kInviteTab = 1;
    static constexpr int kManagerTab = 2;
    static constexpr int kResumeSearchSegment = 2;
    // Sends the invite tab's root screen to one of its segments (the invitations' screen sets it).
    static std::function<void(ui::ViewController& inviteRoot, int segment)>& chooseSegment();

    ~JobAssistantListViewController() override;
    std::string typeName() const override { return "JobAssistantListViewController"; }
    void loadView() override;
    void viewDidLoad() override;

    void initDataArray();
    void initSysMsg();
    void sortDataArray();
    void notifyPushSysMsgAction();
    void reloadTableViewWithModel();
    static std::string returnDataStrWithDouble(double time);
    void showJobSearch();
    void showJobManager();
    void deleteCircleStateFromLibWithModel(const std::shared_ptr<JobDBAssistantModel>& row);

    // Card and page callbacks.
    void cellNeedReload() override;
    void deleteSystemMessage(const std::shared_ptr<JobAssistantCellModel>& model) override;
    void deleteMsgFromLibWithModel(const std::shared_ptr<IMDataSystemMsgModelObject>& row) override;

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }

    std::weak_ptr<JobAssistantListDelegate> delegate;
    std::shared_ptr<ui::TableView> tableView;
    JobAssistantCellModels dataArray;

private:
    void leaveForTab(int index);
    void pushScreen(std::shared_ptr<ui::ViewController> screen);
    std::shared_ptr<JobAssistantTableViewCell> sizingCell_;
    std::map<const JobAssistantCellModel*, double> heights_;
    fd::ObserverToken systemToken_, pushToken_;
};
