#pragma once

#include "resumes/JobCommonResumeCell.h"
#include "resumes/JobNormalResumeCell.h"
#include "resumes/JobResumeDetailViewController.h"
#include "resumes/seekers/JobSeekerListModels.h"
#include "resumes/seekers/JobSeekerNetRequest.h"
#include "storage/models/JobResumeModel.h"
#include "widgets/menu/IMPullDownMenu.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMWebView;
class JobResumeRequestModel;
class JobSeekerTableView;

// What the delivered, downloaded and grouped resume lists share: a paged list of 30 resumes a
// page on a job-seeker table, pull-to-refresh and load-more, a row opens the resume detail
// (list kind 2), a row's call button dials. Subclasses give the list's kind, its rows and its
// first requests.
class JobSeekerResumeListViewController : public IMBasePullToRefreshViewController,
                                          public ui::TableViewDataSource,
                                          public JobSeekerNetRequestDeletate,
                                          public JobNormalResumeCellDelegate,
                                          public JobCommonResumeCellDelegate,
                                          public JobResumeDetailDelegate,
                                          public IMPullDownMenuDelegate {
public:
    static constexpr int kPageSize = 30;
    static constexpr const char* kBadPhoneText = "电话号码验证失败，请刷新列表重试";
    static constexpr const char* kSearchButtonTitle = "查找合适的求职者";

    ~JobSeekerResumeListViewController() override;

    std::weak_ptr<ui::ViewController> currentViewController;
    std::shared_ptr<JobSeekerTableView> tableView;
    std::shared_ptr<IMWebView> callWebview;
    std::shared_ptr<JobSeekerNetRequest> request;
    std::vector<std::shared_ptr<JobResumeModel>> arrCellData;
    int pageIndex = 1;

    void setCurrentViewController(const std::shared_ptr<ui::ViewController>& screen) { currentViewController = screen; }

    void viewDidLoad() override;
    void requestResumeList();

    // The list's own values.
    virtual int listType() const = 0;
    virtual const char* showEvent() const = 0;
    virtual int reportFromType() const = 0;
    virtual std::string emptyText() const = 0;
    virtual double tableHeightInset() const = 0;
    virtual void sendFirstRequests() = 0;
    // The filter parameters of a resume-list request.
    virtual void addFilters(JobResumeRequestModel& model) const {}
    virtual void filterReply(const JobSeekerListReply& reply, int tag) {}
    virtual void replyArrived(int tag, bool failed) {}

    // Requests. An answer of a resume-list request older than the latest is dropped: the list
    // is no longer at that page (a pull-down or a filter started it again).
    void requestFinishWithModelAndTag(const std::shared_ptr<JobSeekerListReply>& model, int tag) override;
    void requestFinishWithFailAndTag(const std::string& message, int tag) override;
    void requestFinishWithModelAndTagForTicket(const std::shared_ptr<JobSeekerListReply>& model, int tag,
                                               uint64_t ticket) override;
    void requestFinishWithFailAndTagForTicket(const std::string& message, int tag, uint64_t ticket) override;

    // Pull-to-refresh header and load-more footer
    void hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& header) override;
    void hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& footer) override;

    // Rows' call buttons
    bool respondsToCallPhone() const override { return true; }
    void callPhoneActionWithPhoneNum(const std::optional<std::string>& phone) override;
    void callPhoneActionWithModel(const std::optional<std::string>& phone) override;

    // Detail screen
    void jobResumeReadStateChange(const std::shared_ptr<JobResumeModel>& resume) override;
    void jobResumeDelete(const std::shared_ptr<JobResumeModel>& resume) override;

    // Table
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(arrCellData.size()); }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    std::shared_ptr<JobResumeDetailViewController> resumeDetailViewController;

protected:
    template <class T>
    std::shared_ptr<T> selfAs() {
        auto self = std::static_pointer_cast<JobSeekerResumeListViewController>(shared_from_this());
        return std::shared_ptr<T>(self, static_cast<T*>(this));
    }
    // Whether the delivered list reloads its table before opening a resume.
    virtual bool reloadsBeforeOpening() const { return false; }
    void endLoading();
    void prepareEmptyPlaceholder();

private:
    // Whether an answer is of a resume-list request older than the latest; its load-more ends.
    bool droppedAsStale(int tag, uint64_t ticket);
    // The latest resume-list request, and the one the load-more footer started.
    uint64_t listTicket_ = 0, footerTicket_ = 0;
};

// Resumes job seekers delivered to the employer's positions ("投递"), with position,
// experience, education and age filters.
class JobPostResumeViewController : public JobSeekerResumeListViewController {
public:
    static std::shared_ptr<JobPostResumeViewController> create();
    std::string typeName() const override { return "JobPostResumeViewController"; }

    struct SelectType {
        int jobIndex = 0, expIndex = 0, edultIndex = 0, ageIndex = 0;
    } selectType;
    std::vector<std::shared_ptr<JobDeliverPositionModel>> arrJob;
    std::vector<std::shared_ptr<JobWorkExperListModel>> arrExperience;
    std::vector<std::shared_ptr<JobWorkEdulistModel>> arrEducation;
    std::vector<std::shared_ptr<JobWorkAgeListModel>> arrAge;
    int cellHeight = 0;
    int64_t dataLoadFlag = 0;
    std::shared_ptr<IMPullDownMenu> menu;  // none is placed; it receives the columns when set

    int listType() const override { return 2; }
    const char* showEvent() const override { return "tjob_qzzgl_toud_show"; }
    int reportFromType() const override { return 10801; }
    std::string emptyText() const override { return "您还没有收到过应聘简历哦\n快来主动出击吧！"; }
    double tableHeightInset() const override;
    void viewDidLoad() override;
    void sendFirstRequests() override;
    void addFilters(JobResumeRequestModel& model) const override;
    void filterReply(const JobSeekerListReply& reply, int tag) override;
    void replyArrived(int tag, bool failed) override;

    IMPullDownMenu::Items pullListData() const;
    void pullDownMenuDidSelectRowAtColumnRow(IMPullDownMenu&, long column, long row) override;

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return cellHeight; }

protected:
    bool reloadsBeforeOpening() const override { return true; }
};

// Resumes the employer downloaded ("下载").
class JobDlResumeViewController : public JobSeekerResumeListViewController {
public:
    static std::shared_ptr<JobDlResumeViewController> create();
    std::string typeName() const override { return "JobDlResumeViewController"; }

    int listType() const override { return 1; }
    const char* showEvent() const override { return "tjob_qzzgl_xiaz_show"; }
    int reportFromType() const override { return 10802; }
    std::string emptyText() const override { return "您还没有下载过应聘简历哦\n快来主动出击吧！"; }
    double tableHeightInset() const override;
    void sendFirstRequests() override;
    void replyArrived(int tag, bool failed) override;

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 75; }

protected:
    virtual int cellKind() const { return 2; }
};

// Job seekers the employer sorted into groups ("分组"), with the group list as filter.
class JobGroupViewController : public JobDlResumeViewController {
public:
    static std::shared_ptr<JobGroupViewController> create();
    std::string typeName() const override { return "JobGroupViewController"; }

    struct SelectType {
        int groupIndex = 0;
    } selectType;
    std::vector<std::shared_ptr<JobGroupListModel>> arrGroup;
    std::shared_ptr<IMPullDownMenu> menu;

    int listType() const override { return 0; }
    const char* showEvent() const override { return "tjob_qzzgl_fenz_show"; }
    int reportFromType() const override { return 10804; }
    std::string emptyText() const override;
    double tableHeightInset() const override;
    void sendFirstRequests() override;
    void addFilters(JobResumeRequestModel& model) const override;
    void filterReply(const JobSeekerListReply& reply, int tag) override;
    void replyArrived(int tag, bool failed) override;

    IMPullDownMenu::Items pullListData() const;
    void pullDownMenuDidSelectRowAtColumnRow(IMPullDownMenu&, long column, long row) override;

protected:
    int cellKind() const override { return 3; }
};
