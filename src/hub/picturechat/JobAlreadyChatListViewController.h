#pragma once

#include "hub/picturechat/JobSeePictureChatProxy.h"
#include "storage/models/JobResumeModel.h"
#include "ui/TableView.h"
#include "widgets/placeholder/JobNoDataView.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

#include <memory>
#include <vector>

class JobChatMgr;

// "已聊": the job seekers the employer greeted in the picture chat, in the server's order,
// loaded once when the screen loads. A row opens the conversation; the empty view's
// "看图聊" goes back to the picture chat.
class JobAlreadyChatListViewController : public IMBasePullToRefreshViewController, public ui::TableViewDataSource {
public:
    static constexpr const char* kCellIdentifier = "cellIdentifi";
    static constexpr const char* kEmptyText = "还没有聊过的求职者噢，快去看图聊中打招呼吧~";

    static std::shared_ptr<JobAlreadyChatListViewController> create();
    std::string typeName() const override { return "JobAlreadyChatListViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void configView();
    void initData();
    void configData();
    // Appends one record per dictionary and redraws.
    void handleListDataWithArray(const fd::Value& list);
    void showNoDataView(bool show);
    void toSeePicture();

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(items.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 75; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    std::vector<std::shared_ptr<JobResumeModel>> items;
    std::shared_ptr<JobSeePictureChatProxy> proxy;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<JobChatMgr> jobChat;
    JobNoDataView& jobNoDataView();

private:
    JobAlreadyChatListViewController() = default;
    std::shared_ptr<JobNoDataView> jobNoDataView_;
};
