#pragma once

#include "connection/manager/IMSocketDelegates.h"
#include "foundation/ObserverToken.h"
#include "messages/contacts/IMMSGViewControllerProxy.h"
#include "messages/rows/IMMSGViewTableViewCell.h"
#include "messages/rows/IMMSGViewTableViewCellItemData.h"
#include "ui/TableView.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

#include <memory>
#include <vector>

class IMPrivateDatabaseManageObject;

// The messaging side's message tab: team, system, visitors and (while any exist)
// recommendation rows mixed with the recent contacts, newest first, with unread counts and a
// dot on the tab. Only the messaging side's tab builder installs it.
class IMMSGViewController : public IMBasePullToRefreshViewController,
                            public ui::TableViewDataSource,
                            public IMMSGViewTableViewCellDelegate,
                            public IMSocketQueryUserProtocol,
                            public IMMSGViewControllerProxyDelegate {
public:
    using Row = IMMSGViewTableViewCellItemData;
    using RowPtr = std::shared_ptr<Row>;
    static constexpr int kDotTag = 1001;

    // Sets the title and schedules the one-time start on the main queue.
    static std::shared_ptr<IMMSGViewController> create();
    ~IMMSGViewController() override;
    std::string typeName() const override { return "IMMSGViewController"; }

    void initData();
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void reloadTableView();
    void refreshBadge();
    void reqUserLastContactsInfo();
    void deleteDataWithModel(const RowPtr& row, bool ask) override;
    void queryUserInfoSuccess(const IMSelectUserInfoRespModel& resp) override;
    void imMSGViewControllerProxyDelegateGetUserLastContactsInfo(const IMCUserLastContactsResp& resp) override;
    void imMSGViewControllerProxyDelegateGetUserLastContactsInfoFailed() override;
    void newTesselTeamMessage();

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(listDatasArr.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 70; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void commitEditingStyleForRowAtIndexPath(ui::TableView&, ui::TableViewCellEditingStyle, ui::IndexPath) override;

    RowPtr systemMessageDataItem, tesselTeamDataItem, guestDataItem, userRecommand;
    int32_t nGetLastContactRetryCount = 0;
    std::vector<RowPtr> listDatasArr;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<IMPrivateDatabaseManageObject> privateDBManager;
    std::shared_ptr<IMMSGViewControllerProxy> imMSGViewControllerProxy;
    // The tab dot (tag 1001 in the tab bar), once made.
    ui::View* badgeDot() const;

private:
    IMMSGViewController() = default;
    RowPtr fixedRow(int32_t kind, const std::string& title, const char* picture, const char* detailKey);
    void updateVisitors();
    void updateSystem();
    void updateTesselTeamCell();
    void userRecommandCell();
    std::vector<RowPtr> contactDataItemArr(int limit);
    void sortDataArr();
    void loadDatasArr();
    void deleteRow(const RowPtr& row);
    std::vector<fd::ObserverToken> tokens_;
};
