#pragma once

#include "connection/manager/IMSocketDelegates.h"
#include "foundation/ObserverToken.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <vector>

class IMChatInputParamModel;
class IMDBUserRecModelObject;
class IMPrivateDatabaseManageObject;
class IMWarnMessageView;

// The job seekers recommended through chat cards, newest first; a tap opens the conversation
// (with the card while the row is unread), the edit mode deletes.
class IMRecommendMessage : public IMBaseViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public IMSocketQueryUserProtocol {
public:
    using Rows = std::vector<std::shared_ptr<IMDBUserRecModelObject>>;

    std::string typeName() const override { return "IMRecommendMessage"; }
    void loadView() override;
    void viewDidLoad() override;

    const Rows& cellDataArr() const { return cellDataArr_; }
    // None leaves the rows as they were.
    void setCellDataArr(std::optional<Rows> rows);
    void reloadTableView();
    void userRecommandMsg();
    void editButtonOnClicked();
    void queryUserInfoSuccess(const IMSelectUserInfoRespModel& resp) override;
    static std::string returnDateWithTime(double time);
    static IMChatInputParamModel chatParams(const IMDBUserRecModelObject& row);
    bool loaded() const { return loaded_; }

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(cellDataArr_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 60; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void commitEditingStyleForRowAtIndexPath(ui::TableView&, ui::TableViewCellEditingStyle, ui::IndexPath) override;
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<IMPrivateDatabaseManageObject> dataManageObj;
    std::shared_ptr<IMWarnMessageView> warnMsgView;

private:
    void pullUserStatues();
    void setEditStatue();
    Rows cellDataArr_;
    fd::ObserverToken token_;
    bool loaded_ = false;
};
