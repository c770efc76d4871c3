#pragma once

#include "invitations/manage/JobInviteTalentManage.h"
#include "ui/TableView.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class JobAlreadyInviteView;
class JobResumeModel;

// The job seekers the employer has grabbed, newest grab first: a row opens the resume or a chat,
// the foot bar leads to more talents, an empty list to the manager tab. Opened with freshly
// grabbed talents (from anywhere but the invite tab's "已抢"), it first has them counted up on
// the grab result screen and builds the list when that goes back.
class JobAlreadyInviteViewController : public IMBasePullToRefreshViewController,
                                       public ui::TableViewDataSource,
                                       public JobInviteTalentManageDelegate {
public:
    static constexpr int64_t kFromInviteTab = 133;
    static constexpr int64_t kFromNearby = 136;
    static constexpr double kResultDelay = 0.4;
    static constexpr double kRowHeight = 75;
    static constexpr size_t kInviteTab = 1;

    // The invite tab's "已抢": the list at once.
    static std::shared_ptr<JobAlreadyInviteViewController> init();
    // Grabbed or invited talents to count up first.
    static std::shared_ptr<JobAlreadyInviteViewController> initWithData(
        const std::vector<std::shared_ptr<JobResumeModel>>& invited);
    // Lets publishing, below this library, open the screen.
    static void installOpener();
    ~JobAlreadyInviteViewController() override;
    std::string typeName() const override { return "JobAlreadyInviteViewController"; }

    void setFromType(int64_t from);
    int64_t fromType = 0;

    void loadView() override;
    void viewDidLoad() override;
    // The invite tab's root, whatever opened this screen.
    void backAction() override;
    void findMoreTalent();

    void initParameters();
    void reqAlreadyInviteList();
    void setJobAlreadyInviteArray(const std::vector<std::shared_ptr<JobResumeModel>>& rows);

    void completeInviteTalent() override {}
    void completeInviteTalentToRefresh() override;

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(jobAlreadyInviteArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& view) override;

    const std::vector<std::shared_ptr<JobResumeModel>>& haveInvited() const { return haveInvitedArray_; }
    std::vector<std::shared_ptr<JobResumeModel>> jobAlreadyInviteArray;
    std::shared_ptr<JobAlreadyInviteView> jobAlreadyInviteView;
    std::shared_ptr<JobInviteTalentManage> jobInviteTalentManage;

private:
    JobAlreadyInviteViewController() = default;
    std::vector<std::shared_ptr<JobResumeModel>> haveInvitedArray_;
};
