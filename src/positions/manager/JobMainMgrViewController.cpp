/*
 * Hosts two pages under a segmented title, the position list and the job seekers, and runs the
 * account check behind the optimisation banner. The shared model's state drives the banner: a
 * request sets it to checking, the answer fills the model's lists and sets checked or failed, and
 * an observer repaints the banner and hands a one-line text to the position list. A tap on the
 * button is answered according to that same state, by a new check or by opening the course screen.
 * Both pages are built on first use and kept.
 */
#include "positions/manager/JobMainMgrViewController.h"

#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/Timer.h"
#include "positions/list/JobPositionMgrViewController.h"
#include "positions/optimize/JobOptimizeCourseViewCellData.h"
#include "positions/optimize/JobOptimizeGlobalDataModel.h"
#include "positions/optimize/course/JobOptimizeCourseViewController.h"
#include "positions/optimize/views/JobOptimizeButton.h"
#include "positions/optimize/views/JobOptimizeView.h"
#include "publishing/manager/JobPublishMgr.h"
#include "resumes/seekers/JobseekerTabViewController.h"
#include "ui/NavigationItem.h"
#include "ui/TableView.h"
#include "widgets/navigation/IMNavigationController.h"

#include <cstdio>

namespace {

constexpr const char* kGoodShapeText = "您的账号状态良好，请继续保持！";
constexpr const char* kCanOptimizeText = "您的招聘效果可以优化！";
constexpr const char* kCheckingText = "正在检查账号状态...";
constexpr const char* kOptimizedText = "持续优化，招聘效果最多提升120％";
constexpr const char* kFailedText = "亲，网络不稳定哦。再次检测一下吧";

size_t sizeOf(const std::shared_ptr<JobOptimizePositionList>& list) { return list ? list->size() : 0; }

// A type absent from the answer gives null and one present without positions gives an empty list;
// sizeOf and startCourse treat the two alike. The positions are copied into a list of their own,
// so the model does not depend on the answer's lifetime.
std::shared_ptr<JobOptimizePositionList> listOf(const JobOptimizeItemsByType& items, const char* type) {
    auto it = items.find(type);
    if (it == items.end()) return nullptr;
    return std::make_shared<JobOptimizePositionList>(it->second);
}

}  // namespace

// Set-up is kept out of the constructor because init calls shared_from_this, which works only once
// a shared_ptr owns the screen.
std::shared_ptr<JobMainMgrViewController> JobMainMgrViewController::create() {
    auto screen = std::make_shared<JobMainMgrViewController>();
    screen->init();
    return screen;
}

// Registers a factory, not a screen: each call of it makes a new controller, and with it a new
// check.
void JobMainMgrViewController::install() {
    JobManagerTabEntry::install([] { return std::static_pointer_cast<ui::ViewController>(create()); });
}

void JobMainMgrViewController::init() {
    showTag_ = true;
    controllerId_ = kControllerId;
    optimizeGlobalDataModel_ = std::make_shared<JobOptimizeGlobalDataModel>();
    std::weak_ptr<JobMainMgrViewController> weak =
        std::static_pointer_cast<JobMainMgrViewController>(shared_from_this());
    // Observed before the first check starts, so no state change is missed. The weak pointer keeps
    // the model, which this screen holds, from holding the screen in turn.
    stateObservation_ = optimizeGlobalDataModel_->observeCurrentState([weak](uint64_t, uint64_t state) {
        if (auto self = weak.lock()) self->setOptimizeViewProperty(state);
    });
    // The check starts before there is a view. Until loadView makes the banner,
    // setOptimizeViewProperty returns at once, and loadView then catches up.
    getOptimizeItems();
}

JobMainMgrViewController::~JobMainMgrViewController() {
    // Ends the observation explicitly, since the course screen is given the same model and may
    // keep it beyond this screen.
    if (optimizeGlobalDataModel_ && stateObservation_) optimizeGlobalDataModel_->unobserveCurrentState(stateObservation_);
    if (delayTimer_) delayTimer_->invalidate();
}

// ---- screen

void JobMainMgrViewController::loadView() {
    IMBasePullToRefreshViewController::loadView();
    navigationItem().setTitleView(jobSegmentView());
    // The base class must have made the view first, as the banner takes its width from it. The
    // banner must exist before the state is applied, or a state reached earlier would not be
    // painted.
    initOptimizeView();
    setOptimizeViewProperty(optimizeGlobalDataModel_ ? optimizeGlobalDataModel_->currentState() : 0);
}

void JobMainMgrViewController::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    view()->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    setTitle("管理");
    initNavigationRightTextButtonActionTarget(fd::Bundle::main().localizedString("job_publish", ""),
                                              &JobMainMgrViewController::clickRightBtn,
                                              std::static_pointer_cast<JobMainMgrViewController>(shared_from_this()));
}

void JobMainMgrViewController::clickRightBtn() {
    JobReport::jobPUReportWithDictionary("tjob_gl_wyzr_click", fd::Value());
    auto& publish = JobPublishMgr::sharePublishManager();
    // Set before the load starts, because the manager is one shared object and may still hold the
    // type of an earlier caller.
    publish.setFromType(127);
    publish.loadPublishLimitedData(shared_from_this());
}

// ---- segments

void JobMainMgrViewController::setSelectType(int64_t index) {
    selectIndex_ = index;
    // Called for its side effect: it passes the stored index on to the segment control, making the
    // control if needed.
    jobSegmentView();
}

std::shared_ptr<JobSegmentCustomView> JobMainMgrViewController::jobSegmentView() {
    if (!jobSegmentView_) {
        jobSegmentView_ = JobSegmentCustomView::initWithSegmentArrayFrame({"职  位", "求职者"},
                                                                         ui::Rect(0, 0, kSegmentWidth, 0));
        auto self = std::static_pointer_cast<JobMainMgrViewController>(shared_from_this());
        // This pointer shares ownership with the screen but points at its JobSegmentDelegate base.
        // The other delegates below are passed in the same way.
        jobSegmentView_->setDelegate(std::shared_ptr<JobSegmentDelegate>(self, static_cast<JobSegmentDelegate*>(this)));
        jobSegmentView_->setIsShowSpace(true);
    }
    jobSegmentView_->setSelectIndex(static_cast<int>(selectIndex_));
    return jobSegmentView_;
}

void JobMainMgrViewController::jobSegmentSelectIndexTitle(int index, const std::string& title) {
    FD_LOG("index:%ld title:%s", static_cast<long>(index), title.c_str());
    if (index == 1) JobReport::jobPUReportWithDictionary("tjob_gl_qzztab_click", fd::Value());
    else if (index == 0) JobReport::jobPUReportWithDictionary("tjob_gl_zwtab_click", fd::Value());
    std::shared_ptr<ui::View> child;
    // Asking for the page builds it, so the job seekers' screen is not made before its segment is
    // first chosen. An index other than 0 or 1 leaves child null and changes nothing.
    if (index == 0) child = jobPositionMgrVC()->view();
    else if (index == 1) child = jobseekerTabVC()->view();
    if (!child) return;
    // Only a page that is not yet in this view is sized; one already here keeps its frame. The
    // other page is not taken out, so which one is seen depends on the order of the subviews.
    if (child->superview() != view().get()) child->setFrame(view()->bounds());
    view()->addSubview(child);
}

std::shared_ptr<JobPositionMgrViewController> JobMainMgrViewController::jobPositionMgrVC() {
    if (!jobPositionMgrVC_) {
        jobPositionMgrVC_ = JobPositionMgrViewController::create();
        auto self = std::static_pointer_cast<JobMainMgrViewController>(shared_from_this());
        // The list keeps both of these pointers weakly, so the tab owns the list without a cycle.
        jobPositionMgrVC_->setCurrentViewController(self);
        jobPositionMgrVC_->setDelegate(std::shared_ptr<JobOptimizeDelegate>(self, static_cast<JobOptimizeDelegate*>(this)));
    }
    return jobPositionMgrVC_;
}

std::shared_ptr<JobseekerTabViewController> JobMainMgrViewController::jobseekerTabVC() {
    if (!jobseekerTabVC_) {
        jobseekerTabVC_ = std::make_shared<JobseekerTabViewController>();
        jobseekerTabVC_->setCurrentViewController(shared_from_this());
    }
    return jobseekerTabVC_;
}

// ---- optimisation

void JobMainMgrViewController::getOptimizeItems() {
    // Every check goes through here, whether it is the first, a retry or a repeat. The state is
    // set before the request goes out, so an answer that came at once would not be overwritten by
    // checking, and taps are ignored while it runs.
    optimizeGlobalDataModel_->setCurrentState(JobOptimizeGlobalDataModel::kChecking);
    // Each check gets a new proxy, held in the member in place of the last one, with its delegate
    // set before the request is sent.
    optimizeProxy_ = JobOptimizedItemsProxy::init();
    auto self = std::static_pointer_cast<JobMainMgrViewController>(shared_from_this());
    optimizeProxy_->setOptimizeditemsDelegate(
        std::shared_ptr<JobOptimizeditemsDelegate>(self, static_cast<JobOptimizeditemsDelegate*>(this)));
    optimizeProxy_->getOptimizeditems();
}

void JobMainMgrViewController::initOptimizeView() {
    if (optimizeView_) return;
    optimizeView_ = JobOptimizeView::initWithFrame(ui::Rect(0, 0, view()->bounds().width(), kBannerHeight));
    auto self = std::static_pointer_cast<JobMainMgrViewController>(shared_from_this());
    optimizeView_->setDelegate(std::shared_ptr<JobBaseOptimizeViewDelegate>(self, static_cast<JobBaseOptimizeViewDelegate*>(this)));
    optimizeView_->setShowCustomOptimizeButton(true);
}

// The text for the position list's strip. It mostly matches the banner's title, but for the
// optimised state it is the full sentence that the banner shows as its message.
std::string JobMainMgrViewController::stateText(const JobOptimizeGlobalDataModel& model) {
    switch (model.currentState()) {
        case JobOptimizeGlobalDataModel::kChecked: return model.isOptimize() ? kCanOptimizeText : kGoodShapeText;
        case JobOptimizeGlobalDataModel::kChecking: return kCheckingText;
        case JobOptimizeGlobalDataModel::kOptimized: return kOptimizedText;
        case JobOptimizeGlobalDataModel::kFailed: return kFailedText;
        default: return "";
    }
}

// Repaints the banner for a state and passes the matching text to the position list. The checked
// branch only switches items on: it relies on the checking state, which precedes each answer, to
// have hidden those of the last result.
void JobMainMgrViewController::setOptimizeViewProperty(uint64_t state) {
    if (!optimizeView_) return;
    auto& banner = *optimizeView_;
    const auto& model = *optimizeGlobalDataModel_;
    auto hideAll = [&banner] {
        banner.setShowPostItem(false);
        banner.setShowSettingItem(false);
        banner.setShowBoutiqueItem(false);
    };
    switch (state) {
        case JobOptimizeGlobalDataModel::kChecked:
            if (model.isOptimize()) {
                if (model.isRefresh()) {
                    banner.setPostNumber(static_cast<int32_t>(sizeOf(model.refreshDataArray)));
                    banner.setShowPostItem(true);
                }
                // Ordinary and VIP refresh share the post item and VIP is written last: if both
                // apply, with 3 and 2 positions, the number left is 2.
                if (model.isVIPRefresh()) {
                    banner.setPostNumber(static_cast<int32_t>(sizeOf(model.vipRefreshDataArray)));
                    banner.setShowPostItem(true);
                }
                if (model.isPromotion()) {
                    banner.setSettingNumber(static_cast<int32_t>(sizeOf(model.promotionDataArray)));
                    banner.setShowSettingItem(true);
                }
                if (model.isDealyPromotion()) {
                    banner.setBoutiqueNumber(static_cast<int32_t>(sizeOf(model.dealyPromotionDataArray)));
                    banner.setShowBoutiqueItem(true);
                }
                banner.setShowCustomOptimizeButton(true);
                banner.setTitleText(kCanOptimizeText);
                // The tag appears only until the first tap on the button, which clears showTag_
                // for the rest of this screen's life.
                if (showTag_) banner.setShowTag(true);
                banner.setShowMessage(false);
                banner.optimizeButton()->setButtonState(1);
            } else {
                banner.setShowCustomOptimizeButton(false);
                banner.setTitleText(kGoodShapeText);
                banner.setShowMessage(false);
                banner.optimizeButton()->setButtonState(5);
            }
            break;
        case JobOptimizeGlobalDataModel::kChecking:
        case JobOptimizeGlobalDataModel::kFailed:
            hideAll();
            banner.setShowCustomOptimizeButton(false);
            banner.setShowMessage(false);
            banner.setTitleText(state == JobOptimizeGlobalDataModel::kChecking ? kCheckingText : kFailedText);
            // The state's own value goes to the button here, so for these two states the button's
            // numbering has to agree with the model's.
            banner.optimizeButton()->setButtonState(state);
            break;
        case JobOptimizeGlobalDataModel::kOptimized: {
            banner.setShowTag(false);
            hideAll();
            banner.setShowCustomOptimizeButton(false);
            banner.setTitleText("优化完成！");
            banner.setMessageText(kOptimizedText);
            char number[16];
            // The full-width sign is not a printf conversion and needs no escaping. The figure
            // also stands inside kOptimizedText, so a change to 120 has to be made in both places.
            std::snprintf(number, sizeof number, "%d％", 120);
            banner.setMessageNum(number);
            banner.setShowMessage(true);
            banner.optimizeButton()->setButtonState(5);
            break;
        }
        default:
            break;
    }
    // Reached for unknown states too, and builds the position list if nothing has asked for it
    // yet.
    jobPositionMgrVC()->showOneOptimize(stateText(model));
}

// Runs the banner button's own handler, so both ways in follow the same rules. Does nothing before
// the banner exists.
void JobMainMgrViewController::goJobOneOptimize() {
    if (optimizeView_) optimizeButtonTapHandlerWithOptimizeView(*optimizeView_);
}

// Any tap retires the tag, even one that does nothing else. A tap while checking is ignored, so a
// second request cannot start beside the first. Failed and optimised ask again at once; checked
// opens the course if there is something to improve, and otherwise checks again after a pause.
void JobMainMgrViewController::optimizeButtonTapHandlerWithOptimizeView(JobBaseOptimizeView& banner) {
    showTag_ = false;
    banner.setShowTag(false);
    const uint64_t state = optimizeGlobalDataModel_->currentState();
    if (state == JobOptimizeGlobalDataModel::kChecking) return;
    if (state == JobOptimizeGlobalDataModel::kFailed) {
        getOptimizeItems();
        return;
    }
    if (state == JobOptimizeGlobalDataModel::kOptimized) {
        JobReport::jobPUReportWithDictionary("tjob_gl_zaicjc_click", fd::Value());
        getOptimizeItems();
        return;
    }
    JobReport::jobPUReportWithDictionary("tjob_gl_yijyh_click", fd::Value());
    if (state != JobOptimizeGlobalDataModel::kChecked) return;
    if (optimizeGlobalDataModel_->isOptimize()) {
        startCourse();
        return;
    }
    // Nothing was found last time, so the banner shows checking for kRecheckDelay before the
    // request is sent. Setting the state now also makes further taps return early during the wait.
    optimizeGlobalDataModel_->setCurrentState(JobOptimizeGlobalDataModel::kChecking);
    std::weak_ptr<JobMainMgrViewController> weak =
        std::static_pointer_cast<JobMainMgrViewController>(shared_from_this());
    if (delayTimer_) delayTimer_->invalidate();
    // Holds the screen weakly, so a pending recheck does not keep a closed tab alive.
    delayTimer_ = fd::Timer::scheduled(kRecheckDelay, false, [weak](fd::Timer&) {
        auto self = weak.lock();
        if (!self) return;
        if (self->delayTimer_) self->delayTimer_->invalidate();
        self->delayTimer_.reset();
        self->getOptimizeItems();
    });
}

// Turns the model's lists into course rows, in the order refresh, VIP refresh, promotion,
// extension, and leaves out null or empty ones. With 3 positions to refresh, 1 to promote and
// nothing else, the course gets two rows, holding 3 and 1.
void JobMainMgrViewController::startCourse() {
    const auto& model = *optimizeGlobalDataModel_;
    JobOptimizeCourseViewController::Rows rows;
    auto add = [&rows](const std::shared_ptr<JobOptimizePositionList>& list, const char* type, const char* title) {
        if (!list || list->empty()) return;
        auto row = std::make_shared<JobOptimizeCourseViewCellData>();
        row->type = type;
        row->titleText = title;
        row->complete = false;
        row->optimizeItems = *list;
        rows.push_back(std::move(row));
    };
    add(model.refreshDataArray, JobOptimizeGlobalDataModel::kRefreshType, "职位刷新...");
    add(model.vipRefreshDataArray, JobOptimizeGlobalDataModel::kVipRefreshType, "职位刷新...");
    add(model.promotionDataArray, JobOptimizeGlobalDataModel::kPromotionType, "精品设置...");
    add(model.dealyPromotionDataArray, JobOptimizeGlobalDataModel::kDealyPromotionType, "精品延期...");

    auto course = std::make_shared<JobOptimizeCourseViewController>();
    course->setDataSource(std::move(rows));
    // The course works on the same model, so a state it sets there reaches this screen's observer
    // and repaints the banner.
    course->setOptimizeGlobalDataModel(optimizeGlobalDataModel_);
    // True only around the push, so the bottom bar is hidden for the course and not for later
    // pushes from this tab.
    hidesBottomBarWhenPushed = true;
    if (auto* transparent = dynamic_cast<IMTransparentNavigationController*>(navigationController()))
        transparent->pushTransparentViewController(course, true);
    else if (auto* nav = navigationController())
        nav->pushViewController(course, true);
    hidesBottomBarWhenPushed = false;
}

void JobMainMgrViewController::requestOnSuccess(const JobOptimizeItemsByType& items) {
    // All four lists are replaced before the state is set, because the observer reads their sizes
    // when the state changes. A type absent from this answer becomes null, so no positions of an
    // earlier check remain.
    auto& model = *optimizeGlobalDataModel_;
    model.refreshDataArray = listOf(items, JobOptimizeGlobalDataModel::kRefreshType);
    model.promotionDataArray = listOf(items, JobOptimizeGlobalDataModel::kPromotionType);
    model.dealyPromotionDataArray = listOf(items, JobOptimizeGlobalDataModel::kDealyPromotionType);
    model.vipRefreshDataArray = listOf(items, JobOptimizeGlobalDataModel::kVipRefreshType);
    model.setCurrentState(JobOptimizeGlobalDataModel::kChecked);
}

void JobMainMgrViewController::requestOnFailure(const std::string&) {
    // The lists keep their earlier contents, but the failed state hides the items, and the next
    // tap starts a new check.
    optimizeGlobalDataModel_->setCurrentState(JobOptimizeGlobalDataModel::kFailed);
}
