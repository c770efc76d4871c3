#pragma once

#include "connection/manager/IMSocketDelegates.h"
#include "foundation/ObserverToken.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <vector>

class IMChatInputParamModel;
class IMDataRemindMsgModelObject;
class IMPrivateDatabaseManageObject;
class IMWarnMsgView;
class MessageRichLabel;

// The visitors of the user's posts, newest visit first, with today's count, online states,
// and a tap that opens the conversation with the footprints not yet shown.
class IMRemindMsgViewController : public IMBaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public IMSocketQueryUserProtocol {
public:
    using Rows = std::vector<std::shared_ptr<IMDataRemindMsgModelObject>>;
    static constexpr const char* kHighlight = "#FA601C";

    ~IMRemindMsgViewController() override;
    std::string typeName() const override { return "IMRemindMsgViewController"; }
    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void reloadTableView();
    void notifyPushAction();
    void pullUserStatues();
    void queryUserInfoSuccess(const IMSelectUserInfoRespModel& resp) override;
    static std::string returnDateWithTime(double time);
    // The two header texts for this many visitors of today.
    static std::string todayText(int count);
    static std::string hintText(int64_t industry);
    // The conversation parameters for a visitor (source 3 with the unseen footprints).
    static IMChatInputParamModel chatParams(const IMDataRemindMsgModelObject& row);
    // Whether the first reading of the stored visitors has arrived.
    bool loaded() const { return loaded_; }

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(remindDataArr.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 75; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void commitEditingStyleForRowAtIndexPath(ui::TableView&, ui::TableViewCellEditingStyle, ui::IndexPath) override;
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

    Rows remindDataArr;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<IMPrivateDatabaseManageObject> dataManageObj;
    std::shared_ptr<IMPrivateDatabaseManageObject> dataManageObjThread;
    std::shared_ptr<IMWarnMsgView> warnMsgView;
    std::shared_ptr<ui::View> headerBar;
    std::shared_ptr<MessageRichLabel> topInfoLab, topInfoSubLab;

private:
    fd::ObserverToken pushToken_;
    bool loaded_ = false;
};
