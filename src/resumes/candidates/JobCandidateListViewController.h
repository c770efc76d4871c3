#pragma once

#include "foundation/ObserverToken.h"
#include "foundation/ValueFwd.h"
#include "ui/TableView.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class Label;
}
class JobFastRecruitProxy;
class JobNoDataView;
class JobResumeModel;

// The fast-hire interview candidates of one position (`jid`) or of all, or only the booked ones
// (`isinvite` 1), in pages of 20, under a strip with the interviews booked and the chances left.
// A row opens the candidate's detail; a failed invitation (state 3) offers a call to customer
// service instead. Every live list reloads on "RefreshInterviewList". When another screen
// embeds the list's view, `currentViewController` is that screen and pushes go through it.
class JobCandidateListViewController : public IMBasePullToRefreshViewController, public ui::TableViewDataSource {
public:
    static constexpr const char* kRefreshNotification = "RefreshInterviewList";
    static constexpr const char* kCellIdentifier = "JobCandidateTableViewCell";
    static constexpr const char* kEmptyText = "暂无推荐候选人噢~\n有疑问可联系客服";
    static constexpr int kPageSize = 20;
    static constexpr double kHeadHeight = 33;

    JobCandidateListViewController();
    ~JobCandidateListViewController() override;
    static std::shared_ptr<JobCandidateListViewController> init() {
        return std::make_shared<JobCandidateListViewController>();
    }
    std::string typeName() const override { return "JobCandidateListViewController"; }

    void setJid(std::optional<std::string> value) { jid = std::move(value); }
    void setJName(std::optional<std::string> value) { jName = std::move(value); }
    void setIsinvite(std::optional<int64_t> value) { isinvite = value; }
    void setCurrentViewController(const std::shared_ptr<ui::ViewController>& screen) { currentViewController = screen; }

    std::weak_ptr<ui::ViewController> currentViewController;
    std::optional<int64_t> isinvite;
    std::optional<std::string> jid, jName;
    int64_t candidateNum = 0, inviteNum = 0;
    int64_t page = 1;
    std::vector<std::shared_ptr<JobResumeModel>> dataArray;
    std::shared_ptr<JobFastRecruitProxy> reProxy;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::View> headView;
    std::shared_ptr<ui::Label> headLabel;
    std::shared_ptr<JobNoDataView> jobNoDataView;

    void viewDidLoad() override;
    // Asks for the current page of `jid`'s candidates.
    void requestData();
    // Puts the head strip on the view again with the two counts.
    void refreshHeadView();
    // The load-more footer while a full page came (`page` moves on), none otherwise.
    void checkFootVisible(int64_t count);
    // The "已约" button: the booked candidates of the same position.
    void alreadyInterview();
    // The strip's marked-up text.
    static std::string headText(int64_t invited, int64_t left);
    // The screen's title for a position name and list kind.
    static std::string titleFor(const std::optional<std::string>& name, const std::optional<int64_t>& isinvite);
    // The reply of one page (the proxy's block).
    void requestFinished(const fd::Value& result, bool success);

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    void hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& view) override;
    void hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& view) override;

private:
    ui::NavigationController* pushingNavigation();
    fd::ObserverToken refreshObserver_;
};
