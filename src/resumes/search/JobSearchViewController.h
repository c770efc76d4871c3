#pragma once

#include "foundation/ObserverToken.h"
#include "foundation/ValueFwd.h"
#include "posting/screens/IMPubChooseCityViewController.h"
#include "positions/cities/JobCityHandleObject.h"
#include "resumes/detail/JobResumeDetailProxy.h"
#include "resumes/search/JobSearchCustomBlackView.h"
#include "resumes/search/JobSearchTableViewCell.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "widgets/menu/IMPullDownMenu.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMTextField;
class JobChatMgr;
class JobResumeModel;
class JobSearchJobListView;
class JobSearchListEmptyView;
class JobSearchResumeProxy;
namespace ui {
class Button;
class Label;
}

// The results of a resume search: 30 resumes a page for a keyword in a city, narrowed by the
// area, age and experience menus of the filter bar; a row opens the resume detail, its button
// invites the job seeker or opens the chat. Guests search through the guest requests and are
// asked to log in before opening a resume.
class JobSearchViewController : public IMBasePullToRefreshViewController,
                                public ui::TableViewDataSource,
                                public ui::TextFieldDelegate,
                                public IMPullDownMenuDelegate,
                                public IMPubChooseCityDelegate,
                                public JobSearchTableViewCellDelegate,
                                public JobSearchCancelling,
                                public JobResumeDetailProxyDelegate {
public:
    static constexpr int kZoonMenuTag = 300, kAgeMenuTag = 301, kExperMenuTag = 302;
    static constexpr const char* kRefreshNotification = "RefreshSearchListViewCtr";
    static constexpr const char* kCellIdentifier = "JobSearchTableViewCell";

    static std::shared_ptr<JobSearchViewController> init();
    JobSearchViewController();
    ~JobSearchViewController() override;
    std::string typeName() const override { return "JobSearchViewController"; }

    // ---- search state
    std::string cityId = "1";
    std::string cityName = "北京";
    std::string keyWord;
    std::optional<std::string> countryZoonId, ageId, experId;
    int64_t pageSize = 30;
    int64_t currentPageNum = 1;
    bool searchContidionChanged = false;
    std::vector<std::shared_ptr<JobResumeModel>> resumeModelArray;
    double rowHeight = 0;

    // ---- companions
    std::shared_ptr<JobSearchResumeProxy> searchProxy;
    // The search home that opened the screen, and what takes each keyword searched here into
    // its recent searches (the home sets both).
    std::weak_ptr<ui::ViewController> jobMainSearchVC;
    std::function<void(const std::string& keyword)> insertSearchHistory;
    std::weak_ptr<IMTextField> searchTf;
    std::shared_ptr<ui::TableView> mainTabView;
    std::shared_ptr<JobSearchListEmptyView> emptyView;
    std::shared_ptr<JobSearchCustomBlackView> keyboardBgView;
    std::shared_ptr<JobResumeModel> doneloadItemData;
    std::optional<ui::IndexPath> downloadIndexPath;

    // ---- filters
    std::shared_ptr<ui::Button> zoonBtn;
    std::shared_ptr<IMPullDownMenu> searchZoonFilterMenu, searchAgeFilterMenu, searchExperFilterMenu;
    std::unique_ptr<IMPullDownMenuGroup> pullDownGroup;
    IMPullDownMenu::Items zoonArray, ageArray, experArray;
    std::map<std::string, std::string> passDataZoonIdDic;
    std::vector<std::string> passDataNameArray;
    std::map<std::string, std::string> ageDic, experDic;

    // ---- life
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- searching
    // Each usable text replaces its field; flag YES starts a new search at page 1, and replies
    // to the searches before it are dropped.
    void reSetRequestResumeListParam(const std::optional<std::string>& keyword, const std::optional<std::string>& city,
                                     const std::optional<std::string>& age, const std::optional<std::string>& exper,
                                     const std::optional<std::string>& zoon, bool reSetSearchContidition);
    void obtainResumeList();
    // What a search asked for: its page, and the search (page 1 and its later pages) it belongs to.
    struct SearchRequest {
        int64_t page = 1;
        uint64_t search = 0;
    };
    // The request the current state sends.
    SearchRequest currentRequest() const { return {currentPageNum, searchSerial_}; }
    // The search's reply, placed by the page it asked for: a first page replaces or covers the
    // list, page p takes the rows from (p - 1) x pageSize on. A reply to a replaced search is dropped.
    void searchReply(std::optional<std::vector<std::shared_ptr<JobResumeModel>>> list, bool success,
                     const SearchRequest& asked);
    void refreshSearchList();
    void initResumeData() { refreshSearchList(); }
    // Paging after a page of `count` rows that asked for `page`: a full one makes page + 1 the next.
    void checkFootVisible(int64_t count, int64_t page);
    void clickSearch();
    void tfValueChange(ui::TextField& field);
    void cancelSearch() override;
    void backAction() override;
    void keyboardWillShow(const fd::Value& userInfo);
    void removeKeyboardBg();

    // ---- filters
    void initArrAndDic();
    void initPullDownMenu();
    void initAgeListDownMenu();
    void initExperListDownMenu();
    void initCityZoonListDownMenu();
    void cleanDataArray();
    void setZoonBtnTitle(const std::string& title);
    void switchToZoon();
    void selectCityWithIdCityName(const std::string& cityId, const std::string& cityName) override;
    void pullDownMenuWillPullDownAtColumn(IMPullDownMenu& menu, long column) override;
    bool pullDownMenuDidSelectRowAtColumnRowUserData(IMPullDownMenu& menu, long column, long row,
                                                     const std::any& userData) override;

    // ---- inviting (JobSearchViewControllerInvite.cpp)
    void downClickHandlerIndexPath(ui::Button& button, ui::IndexPath indexPath) override;
    // At view loading, after the list: the invitation side's own set-up.
    void prepareInvitations();
    // Every time the screen will appear.
    void invitationsWillAppear();
    // The job choice panel's table, when it is not the result list.
    int panelNumberOfRows(ui::TableView& table);
    std::shared_ptr<ui::TableViewCell> panelCellForRow(ui::TableView& table, ui::IndexPath path);
    std::optional<double> panelHeightForRow(ui::TableView& table, ui::IndexPath path);
    void panelDidSelectRow(ui::TableView& table, ui::IndexPath path);
    std::shared_ptr<JobResumeDetailProxy> detailProxy;
    // The chat opened last from a row.
    std::shared_ptr<JobChatMgr> jobChat;
    // The job choice panel, made on first use and kept.
    std::shared_ptr<JobSearchJobListView> jobContentView;
    // The row confirm sends (0 before the panel is first filled).
    int64_t selectedIndex() const;
    void createdJobListView(const fd::Value& jobs);
    void closeJobListView();
    void submitButtonClickHandler();
    void reqGetJobListByResumeResult(const std::shared_ptr<JobResumeDetailPushResumeDataModel>& result) override;
    void reqPushJobByResumeSuccess(const std::shared_ptr<JobResumeDetailPushResumeDataModel>& result) override;
    void reqPushJobByResumeFail(const std::string& message) override;
    void pushJobByResumeSuccss();
    void pushSucceedListViewWithResumeData(const JobResumeDetailPushResumeDataModel& result);
    void publishAlertClickHandlerWithMessageWithYesTextWithNoTest(const std::string& title, const std::string& message,
                                                                 const std::string& yes, const std::string& no);
    // The free-invitation banner: made at view loading when the stored count is above 0.
    std::shared_ptr<ui::View> alertView;
    std::shared_ptr<ui::Label> alertLabel;
    bool isCloseAlert = false;
    void initAlertView();
    void showOrHiddenAlertView();
    void closeAlertView(ui::Button& button);

    // ---- list
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& footer) override;

    // ---- text field
    bool textFieldShouldReturn(ui::TextField& field) override;

    // The bar below the navigation bar and the list's top.
    static constexpr double kFilterHeight = 40;

protected:
    std::weak_ptr<JobSearchViewController> weakSelf();
    // Opens the resume detail for the row's resume (as a row tap does once logged in).
    void openResumeDetail(const std::shared_ptr<JobResumeModel>& resume);

private:
    void areasReply(const std::string& requestedCityId, bool success, const std::vector<JobCountryZoonEntry>& list);
    void showEmptyView();
    void publishSuggestion(const JobResumeDetailPushResumeDataModel& result);
    static double navigationBarHeight();

    std::vector<fd::ObserverToken> observers_;
    uint64_t searchSerial_ = 0;
};
