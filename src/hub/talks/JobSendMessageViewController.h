/*
 * Declares a pull-to-refresh screen that acts as the data source of its own table. The row count
 * is read straight from listDataArr, so a change to that vector has to be followed by a table
 * reload before the table asks for rows again. The section number is ignored, and an empty vector
 * simply gives no rows.
 */
#pragma once

#include "foundation/ObserverToken.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

#include <cstddef>
#include <memory>
#include <vector>

class IMBaseViewController;
class IMPrivateDatabaseManageObject;
class JobChatMgr;
class JobSeekerTableView;
class JobTableViewCellDataModel;

// The talks list: job seekers who talked with the employer, a row opening the conversation on
// the owner's screen. Its rows come from contactDataItemArr, which nothing fills yet.
class JobSendMessageViewController : public IMBasePullToRefreshViewController, public ui::TableViewDataSource {
public:
    static constexpr const char* kEmptyText = "还没有求职者与您在线交谈哦\n快来主动出击吧！";
    static constexpr const char* kEmptyButton = "查找合适的求职者";
    static constexpr const char* kReuseIdentifier = "reuseIdentifier";
    static constexpr std::size_t kRowCount = 30;

    JobSendMessageViewController();
    ~JobSendMessageViewController() override;
    std::string typeName() const override { return "JobSendMessageViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void initUI();
    void initData();
    void updateListDatasArr();
    void notifyReceiveMsg();
    // Up to `count` rows of the source.
    std::vector<std::shared_ptr<JobTableViewCellDataModel>> contactDataItemArr(std::size_t count) const;

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(listDataArr.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 75.0; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    std::shared_ptr<JobSeekerTableView> tableView;
    std::shared_ptr<IMPrivateDatabaseManageObject> privateDBManager;
    // The entries are shared models, not copies: a cell that rewrites the text of the model it is
    // given, as JobTalkTableViewCell::setDataModel does, changes the entry here too.
    std::vector<std::shared_ptr<JobTableViewCellDataModel>> listDataArr;
    std::vector<std::shared_ptr<JobTableViewCellDataModel>> contactItemArr;
    std::shared_ptr<JobChatMgr> jobChat;
    // Held weakly, so this list does not keep its owner's screen alive; lock it and check the
    // result before each use.
    std::weak_ptr<IMBaseViewController> currentViewController;

private:
    void fillList();
    fd::ObserverToken messageToken_;
};
