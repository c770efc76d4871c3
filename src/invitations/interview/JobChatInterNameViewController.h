#pragma once

#include "foundation/ObserverToken.h"
#include "positions/requests/JobPositionMgrProxy.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"
#include "widgets/simplelist/JobSimpleListCellModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class JobPositionDataModel;

// Told the position chosen for an interview: a listed one's title and id, or a typed name
// with the id "0".
class JobChatInterNameDelegate {
public:
    virtual ~JobChatInterNameDelegate() = default;
    virtual void selecteFinishWithNameWithId(const std::string& name, const std::string& id) = 0;
};

// The interview's position: one of the employer's positions on show, a page of 20 at a time
// through the load-more footer, or a name of 2 to 12 characters typed in the bar above.
// Pushed by its opener, which sets `delegate`; it goes back after a choice.
class JobChatInterNameViewController : public IMBasePullToRefreshViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TextFieldDelegate,
                                       public JobPositionMgrProxyDelegate {
public:
    static constexpr const char* kCellIdentify = "JobNormalPublishNameTableViewCell";
    static constexpr int kPageSize = 20;
    static constexpr size_t kMaxNameUnits = 12;
    static constexpr double kBarHeight = 44;
    static constexpr double kRowHeight = 44;
    static constexpr const char* kShortNameHint = "职位名称不能低于2个汉字";

    JobChatInterNameViewController() = default;
    ~JobChatInterNameViewController() override;
    std::string typeName() const override { return "JobChatInterNameViewController"; }

    std::optional<std::string> inputString;
    std::weak_ptr<JobChatInterNameDelegate> delegate;
    std::shared_ptr<ui::View> searchView;
    std::shared_ptr<ui::TextField> nameInput;
    std::shared_ptr<ui::Button> submitButton;
    std::shared_ptr<ui::TableView> listView;
    std::string cellIdentify = kCellIdentify;
    std::vector<std::shared_ptr<JobSimpleListCellModel>> listData;
    std::shared_ptr<JobPositionMgrProxy> jobPositionMgrProxy;
    bool isShowKeyboard = false;
    double keyboardHeight = 0;
    int32_t currentPageNum = 1;
    int32_t pageSize = kPageSize;
    uint64_t positionType = JobPositionMgrProxy::kNoFilter;
    uint64_t positionState = 1;
    uint64_t positionClass = JobPositionMgrProxy::kNoFilter;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void initData();
    // The rows of a page of positions, in order (done off the main thread).
    static std::vector<std::shared_ptr<JobSimpleListCellModel>> rowsOf(
        const std::vector<std::shared_ptr<JobPositionDataModel>>& positions);
    // The right-hand day of a position's "updatetime": "今天", "MM-dd" of a year-month-day
    // date, else nothing.
    static std::string updateDayText(const std::optional<std::string>& updatetime);
    void dataAnalyzeComplete(const std::vector<std::shared_ptr<JobSimpleListCellModel>>& rows);

    void reqPositionListSuccess(const PositionList& list) override;
    void reqPositionErrorWithDataType(const std::string& message, const std::string& tag) override;

    // The footer asks for the next page.
    void hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& footer) override;

    void textFieldChangeHanler();
    void submitButtonClickHandler();
    bool textFieldShouldClear(ui::TextField&) override;
    bool textFieldShouldReturn(ui::TextField&) override;

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(listData.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    void willShowKeyboard(const fd::Value& userInfo);
    void willhiddenKeyboard(const fd::Value& userInfo);

private:
    std::shared_ptr<JobChatInterNameViewController> self();
    void requestPage();
    void setSubmitEnabled(bool enabled);
    void placeList();

    std::vector<fd::ObserverToken> observers_;
};
