/*
 * Runs the grabbed list from opening to closing. loadView makes the manager that sends the
 * requests and receives the taps; viewDidLoad then either builds the list or hands fresh talents
 * to the result screen, whose report back through completeInviteTalentToRefresh builds it later.
 * Each load goes through reqAlreadyInviteList, which sorts the answer and passes it to
 * setJobAlreadyInviteArray, the place where rows, placeholder and table are brought into line.
 * fromType and the invited talents steer the choice in viewDidLoad, so both have to be set before
 * the view loads.
 */
#include "invitations/grabbed/JobAlreadyInviteViewController.h"

#include "account/IMLoginProxy.h"
#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "foundation/DelayedCall.h"
#include "foundation/Log.h"
#include "foundation/Value.h"
#include "invitations/grabbed/JobAlreadyInviteView.h"
#include "invitations/rows/JobInviteTalentCell.h"
#include "publishing/manager/JobAlreadyInviteOpener.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "widgets/IMUIUtility.h"

#include <algorithm>

// The constructor is private, which rules out std::make_shared; a member can still call new.
std::shared_ptr<JobAlreadyInviteViewController> JobAlreadyInviteViewController::init() {
    return std::shared_ptr<JobAlreadyInviteViewController>(new JobAlreadyInviteViewController());
}

std::shared_ptr<JobAlreadyInviteViewController> JobAlreadyInviteViewController::initWithData(
    const std::vector<std::shared_ptr<JobResumeModel>>& invited) {
    auto screen = init();
    screen->haveInvitedArray_ = invited;
    return screen;
}

// The source is set after construction but before the caller gets the screen, so viewDidLoad sees
// it. The result is returned as a plain view controller, so the caller needs no knowledge of this
// class.
void JobAlreadyInviteViewController::installOpener() {
    JobAlreadyInviteOpener::maker() = [](const std::vector<std::shared_ptr<JobResumeModel>>& invited, int64_t from) {
        auto screen = initWithData(invited);
        screen->setFromType(from);
        return std::static_pointer_cast<ui::ViewController>(screen);
    };
}

JobAlreadyInviteViewController::~JobAlreadyInviteViewController() {
    FD_LOG("dealloc JobAlreadyInviteViewController");
    // The delayed push in viewDidLoad is registered under this pointer and must not stay pending
    // once the object is gone.
    fd::cancelPreviousPerformRequests(this);
    // The view exists only after initParameters, so a screen closed before that has no table to
    // detach. Otherwise the links are cut in case something else still holds the table.
    if (jobAlreadyInviteView && jobAlreadyInviteView->listView) {
        jobAlreadyInviteView->listView->dataSource.reset();
        jobAlreadyInviteView->listView->setDelegate(nullptr);
    }
}

// Each call also reports the screen as shown, so call it once per opening; writing fromType
// directly sends no report.
void JobAlreadyInviteViewController::setFromType(int64_t from) {
    fromType = from;
    JobReport::jobPUReportWithDictionary("tjob_yrc_yiqd_show", fd::Value{{"from", std::to_string(from)}});
}

void JobAlreadyInviteViewController::loadView() {
    IMBasePullToRefreshViewController::loadView();
    // A repeated loadView keeps the existing manager, along with its delegate and whatever state
    // it holds.
    if (jobInviteTalentManage) return;
    jobInviteTalentManage = JobInviteTalentManage::init();
    auto self = std::static_pointer_cast<JobAlreadyInviteViewController>(shared_from_this());
    jobInviteTalentManage->currentViewController = std::static_pointer_cast<IMBaseViewController>(self);
    jobInviteTalentManage->delegate = std::static_pointer_cast<JobInviteTalentManageDelegate>(self);
}

void JobAlreadyInviteViewController::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    // Both conditions are needed for the detour: source 136 with three talents goes to the result
    // screen after 0.4 seconds, while source 136 with none, or source 133 with any, builds the
    // list at once.
    if (fromType != kFromInviteTab && !haveInvitedArray_.empty()) {
        setTitle("附近求职者");
        // The manager is captured weakly and the talents by value, so the delayed call needs
        // nothing from the screen and does nothing if the manager has gone.
        std::weak_ptr<JobInviteTalentManage> manage = jobInviteTalentManage;
        auto grabbed = haveInvitedArray_;
        fd::performAfterDelay(this, kResultDelay, [manage, grabbed] {
            if (auto m = manage.lock()) m->pushToResultWithArray(grabbed);
        });
        return;
    }
    initParameters();
}

void JobAlreadyInviteViewController::initParameters() {
    // Built once; the result screen may report back more than once.
    if (jobAlreadyInviteView) {
        // A repeated call only reloads the rows; building again would stack a second view over the
        // first and add another refresh header.
        reqAlreadyInviteList();
        return;
    }
    setTitle("已抢");
    const ui::Rect screen = ui::Screen::main().bounds();
    jobAlreadyInviteView = JobAlreadyInviteView::initWithFrame(ui::Rect(0, 0, screen.width(), screen.height() - 44 - 20));
    auto self = std::static_pointer_cast<JobAlreadyInviteViewController>(shared_from_this());
    jobAlreadyInviteView->currentViewController = std::static_pointer_cast<IMBaseViewController>(self);
    jobAlreadyInviteView->manage = jobInviteTalentManage;
    view()->addSubview(jobAlreadyInviteView);
    jobAlreadyInviteArray.clear();

    auto& table = *jobAlreadyInviteView->listView;
    // The table gets its data source before the first request, so the reload that follows the
    // answer can already ask for rows.
    table.dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self);
    table.setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    table.separatorStyle = ui::TableViewSeparatorStyle::None;
    table.setTableFooterView(ui::make<ui::View>());
    createRefreshTableHeader(table);

    // The button belongs to a view this screen owns, so its action holds the screen weakly to
    // avoid a cycle.
    std::weak_ptr<JobAlreadyInviteViewController> weak = self;
    jobAlreadyInviteView->moreButton->addTarget(this, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->findMoreTalent();
    }, ui::TouchUpInside);

    IMUIUtility::showLoading("");
    reqAlreadyInviteList();
}

// Serves the first load, pull-to-refresh and the return from the result screen. The manager is
// used unchecked, so loadView must have run.
void JobAlreadyInviteViewController::reqAlreadyInviteList() {
    std::weak_ptr<JobAlreadyInviteViewController> weak =
        std::static_pointer_cast<JobAlreadyInviteViewController>(shared_from_this());
    const fd::Value parameters{{"v", "1"}, {"invitetype", "true"}};
    jobInviteTalentManage->reqJobInviteListWithParamReqBack(
        parameters, [weak](const JobInviteTalentManage::Talents& talents, const std::string& failure, bool success) {
            // The answer may arrive after the screen has closed; it is then dropped.
            auto self = weak.lock();
            if (!self) return;
            if (!success) {
                // A failure clears the rows too, so a failed refresh replaces the old list with
                // the placeholder before the hint appears.
                self->setJobAlreadyInviteArray({});
                IMUIUtility::showFailedHintCompletionBlock(failure, nullptr);
            } else {
                auto rows = talents;
                // Newest grab first. A missing time counts as 0 and sinks to the end, and equal
                // times keep the order they arrived in: 5, none, 9 becomes 9, 5, none.
                std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
                    return a->robtime.value_or(0) > b->robtime.value_or(0);
                });
                self->setJobAlreadyInviteArray(rows);
            }
            IMUIUtility::hideLoading();
            // Reached after success and failure alike, so the refresh header is told in both cases
            // that loading has ended.
            if (self->jobAlreadyInviteView) self->doneReloadingTableViewData(*self->jobAlreadyInviteView->listView);
        });
}

void JobAlreadyInviteViewController::setJobAlreadyInviteArray(const std::vector<std::shared_ptr<JobResumeModel>>& rows) {
    // The array is replaced before reloadData because the table reads its row count and cells from
    // it.
    jobAlreadyInviteArray = rows;
    if (!jobAlreadyInviteView) return;
    if (rows.empty())
        jobAlreadyInviteView->showNoListView();
    else
        jobAlreadyInviteView->showListView();
    jobAlreadyInviteView->listView->reloadData();
}

void JobAlreadyInviteViewController::completeInviteTalentToRefresh() {
    // When opened from the invite tab, viewDidLoad has already built the list, so the report is
    // ignored. For other sources the first report builds the list and later ones request it again.
    if (fromType != kFromInviteTab) initParameters();
}

std::shared_ptr<ui::TableViewCell> JobAlreadyInviteViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                       ui::IndexPath path) {
    // The row number is part of the identifier, so a reused cell comes back only to the same row
    // number: row 3 asks for "JobInviteTalentCell3".
    const std::string identifier = "JobInviteTalentCell" + std::to_string(path.row);
    auto cell = std::dynamic_pointer_cast<JobInviteTalentCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = JobInviteTalentCell::initWithReuseIdentifier(identifier);
    const size_t row = static_cast<size_t>(path.row);
    // A row past the end gets a null model instead of reading outside the array; a negative row
    // turns into a huge size_t and fails the same test.
    cell->initAlreadyInviteData(row < jobAlreadyInviteArray.size() ? jobAlreadyInviteArray[row] : nullptr);
    return cell;
}

void JobAlreadyInviteViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    JobReport::jobPUReportWithDictionary("tjob_newqrc_qiangdao_kapian_click", fd::Value());
    table.deselectRowAtIndexPath(path, true);
    const size_t row = static_cast<size_t>(path.row);
    if (row < jobAlreadyInviteArray.size()) jobInviteTalentManage->resumeItemClick(jobAlreadyInviteArray[row]);
}

void JobAlreadyInviteViewController::hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& header) {
    IMBasePullToRefreshViewController::hyloRefreshTableHeaderDidTriggerRefresh(header);
    reqAlreadyInviteList();
}

void JobAlreadyInviteViewController::backAction() {
    // mainTabVC is a callback that may be unset or return null. The tab is switched only if index
    // 1 exists, and the stack is popped to its root whether or not that worked.
    auto& login = IMLoginProxy::shareInstance();
    if (auto tabs = login.mainTabVC ? login.mainTabVC() : nullptr; tabs && tabs->viewControllers().size() > kInviteTab)
        tabs->setSelectedIndex(kInviteTab);
    if (auto* nav = navigationController()) nav->popToRootViewController(true);
    if (refreshHeaderView) refreshHeaderView->bFreed = true;
}

void JobAlreadyInviteViewController::findMoreTalent() {
    JobReport::jobPUReportWithDictionary("tjob_newqrc_jieguo_chazhaogengduo_click", fd::Value());
    jobInviteTalentManage->searchMoreTalent();
}
