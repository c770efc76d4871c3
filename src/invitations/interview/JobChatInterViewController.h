#pragma once

#include "foundation/ObserverToken.h"
#include "foundation/Value.h"
#include "invitations/interview/JobChatInterNameViewController.h"
#include "posting/screens/IMPubChooseWorkPlaceViewController.h"
#include "publishing/rows/JobNormalPublishTableViewCell.h"
#include "positions/requests/JobPositionMgrProxy.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/simplelist/JobSimpleListViewController.h"

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMPopupView;
class JobChatProxy;
class JobPositionDataModel;
class JobPublishCellModel;

// The interview invitation the chat opens by its name: time, position, contact, phone and
// place, prefilled from the default posting data and the latest position on show. Submit
// checks the rows in order, sends the invitation, posts "send_message_interview" with it
// (the chat turns it into the invitation card, whatever the reply) and closes.
class JobChatInterViewController : public IMBaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public JobNormalPublishTableViewCellDelegate,
                                   public IMPubChooseWorkPlaceDelegate,
                                   public JobSimpleListDelegate,
                                   public JobChatInterNameDelegate,
                                   public JobPositionMgrProxyDelegate {
public:
    static constexpr const char* kCellIdentify = "JobNormalPublishTableViewCell";
    static constexpr const char* kSendNotification = "send_message_interview";
    static constexpr const char* kDefaultTime = "明天14:00-16:00";
    static constexpr double kListHeight = 220;
    static constexpr double kRowHeight = 44;
    static constexpr double kFooterHeight = 90;

    // Makes the form known to the chat under "JobChatInterViewController".
    static void registerWithChat();

    JobChatInterViewController() = default;
    ~JobChatInterViewController() override;
    std::string typeName() const override { return "JobChatInterViewController"; }

    std::shared_ptr<ui::TableView> listView;
    std::optional<std::vector<std::shared_ptr<JobSimpleListCellModel>>> listData;
    std::string cellIdentify = kCellIdentify;
    fd::Value selectedData;
    double listHeight = kListHeight;
    int64_t scrollIndex = 0;
    bool isShowKeyboard = false;
    std::shared_ptr<IMPopupView> popView;
    fd::Value timeDictionary;
    std::shared_ptr<JobChatProxy> proxy;
    std::shared_ptr<JobPositionMgrProxy> jobPositionMgrProxy;
    std::shared_ptr<JobPositionDataModel> lastPositionData;
    int isLoading = 0;
    std::shared_ptr<ui::Button> submitButton;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void initData();
    void updateListData(JobPublishCellModel& row);
    // The row record of a row index (nullptr past the rows).
    std::shared_ptr<JobPublishCellModel> rowModel(size_t index) const;

    void reqPositionListSuccess(const PositionList& list) override;
    void reqPositionErrorWithDataType(const std::string& message, const std::string& tag) override;
    void selecteFinishWithNameWithId(const std::string& name, const std::string& id) override;
    void selectedFinishWithType(const std::any& data, long type) override;
    void finishWorkPlaceWithDetailModel(const std::shared_ptr<IMPubAddressDataModel>& place) override;
    void textFieldShouldReturn() override;
    void textFieldDidEditBegin(int64_t type) override;

    void backCloseHander();
    void submitClickHandler();
    // The invitation of the rows as they stand, or the hint of the first row refused.
    struct Check {
        fd::Value query;
        std::optional<std::string> failure;
    };
    Check checkedQuery() const;

    int numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    void keyboardWillShow(const fd::Value& userInfo);
    void keyboardWillHide(const fd::Value& userInfo);

private:
    std::shared_ptr<JobChatInterViewController> self();
    double visibleHeight() const;
    void applyScrolling(double keyboardHeight);
    void scrollToIndex(bool animated = true);
    void sendFinished(fd::Value info);

    std::vector<fd::ObserverToken> observers_;
};
