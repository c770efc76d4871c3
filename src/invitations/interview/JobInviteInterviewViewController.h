#pragma once

#include "invitations/interview/JobInviteInterviewCell.h"
#include "foundation/ObserverToken.h"
#include "foundation/Value.h"
#include "posting/screens/IMPubChooseWorkPlaceViewController.h"
#include "company/profile/JobCompanyProxy.h"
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
class JobFastRecruitProxy;
class JobInviteInterviewModel;
class JobPublishCellModel;
class JobResumeModel;

// The fast-hire interview invitation of one candidate: time, position, contact, phone and
// place, pre-filled from the company profile; the checks, a confirmation, then the invitation.
// On success it posts "RefreshInterviewList", marks the candidate booked and pushes the
// candidate's detail again.
class JobInviteInterviewViewController : public IMBaseViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public JobInviteInterviewCellDelegate,
                                         public IMPubChooseWorkPlaceDelegate,
                                         public JobSimpleListDelegate,
                                         public JobCompanyDelegate {
public:
    static constexpr const char* kRefreshNotification = "RefreshInterviewList";
    static constexpr const char* kPhonePattern =
        "(^(0\\d{2,3})?-?([2-9]\\d{6,7})(-\\d{1,5})?$)|(^([(\\d{3})]|(\\d{0}))?(13|14|15|17|18)\\d{9}$)|(^(400|800)"
        "\\d{7}(-\\d{1,6})?$)|(^(95013)\\d{6,8}$)";
    static constexpr double kRowHeight = 44;
    static constexpr double kListHeight = 220;
    static constexpr double kFooterHeight = 90;

    static std::shared_ptr<JobInviteInterviewViewController> initWithModel(std::shared_ptr<JobResumeModel> model);
    std::string typeName() const override { return "JobInviteInterviewViewController"; }

    std::shared_ptr<JobResumeModel> resumeModel;
    std::shared_ptr<ui::TableView> listView;
    std::vector<std::shared_ptr<JobSimpleListCellModel>> listData;
    std::string cellIdentify = JobInviteInterviewCell::kIdentifier;
    fd::Value selectedData = fd::Value::object();
    double listHeight = kListHeight;
    int64_t scrollIndex = 0;
    bool isShowKeyboard = false;
    std::shared_ptr<IMPopupView> popView;
    fd::Value timeDictionary;
    std::shared_ptr<JobFastRecruitProxy> jobPositionMgrProxy;
    std::shared_ptr<JobCompanyProxy> companyProxy;
    std::shared_ptr<JobInviteInterviewModel> lastPositionData;

    void viewDidLoad() override;
    void initData(const std::shared_ptr<JobInviteInterviewModel>& record);
    void updateListData(JobPublishCellModel& row);
    // The row record at an index (nullptr past the rows).
    std::shared_ptr<JobPublishCellModel> rowModel(size_t index) const;
    void submitClickHandler();
    void backAction() override;

    // "MM月dd日" of a day after `now` (no leading zero) followed by "14时".
    static std::string defaultTimeText(double now);
    // The interview moment (seconds since 1970) of a time text such as "12月13日14时30分",
    // read in the current year, or the next one for a January time in December; 0 when
    // unreadable.
    static double interviewMoment(const std::string& time, double now);
    static bool isValidPhone(const std::string& phone);

    void reqCompanyGetSuccess(const std::shared_ptr<IMCompanyModel>& company) override;
    void reqCompanyGetFail(const std::shared_ptr<IMCompanyModel>& company) override;
    void selectedFinishWithType(const std::any& data, long type) override;
    void finishWorkPlaceWithDetailModel(const std::shared_ptr<IMPubAddressDataModel>& place) override;
    void selecteFinishWithNameWithId(const std::string& name, const std::string& identifier);
    void textFieldShouldReturn() override;
    void textFieldDidEditBegin(int64_t type) override;

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(listData.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    std::shared_ptr<JobInviteInterviewViewController> self();
    void sendInvitation();
    void invitationFinished(const fd::Value& result, bool success);
    void keyboardWillShow(const fd::Value& userInfo);
    void keyboardWillHide(const fd::Value& userInfo);
    void applyScrolling(double keyboardHeight);
    void scrollToIndex();
    fd::ObserverToken keyboardShowToken_, keyboardHideToken_;
};
