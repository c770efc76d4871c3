#pragma once

#include "hub/phone/JobPhoneCallProxy.h"

#include "foundation/Value.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class JobSeekerTableView;
class JobChatMgr;

// The job seekers who looked at the employer's phone number, in the server's order, 30 a page:
// a row calls the job seeker back, opens the resume, or (a look of type 5) a chat.
class JobPhoneCallViewController : public IMBasePullToRefreshViewController,
                                   public ui::TableViewDataSource,
                                   public JobPhoneCallProxyDelegate {
public:
    static constexpr const char* kTitle = "看过我电话的求职者";
    static constexpr const char* kEmptyText = "还没有求职者查看过您的电话哦\n快来主动出击吧！";
    static constexpr const char* kEmptyButton = "查找合适的求职者";
    enum Option : unsigned { kFirstLoad = 0, kRefresh = 1, kNextPage = 2 };

    std::string typeName() const override { return "JobPhoneCallViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void requestData();
    void getRequestSuccess(const fd::Value& rows) override;
    void getRequestFiald(const std::string& message) override;
    // Gives the table its empty view with the way to the resume search; the table shows it while
    // the list has no rows.
    void initWarnView();

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(tableViewData.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 75.0; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& view) override;
    void hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& view) override;

    unsigned option = kFirstLoad;
    int32_t currentPage = 1;
    std::vector<fd::Value> tableViewData;
    std::shared_ptr<JobSeekerTableView> tableView;
    std::shared_ptr<JobChatMgr> jobChat;
};
