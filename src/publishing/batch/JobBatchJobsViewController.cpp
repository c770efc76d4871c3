/*
 * Lets the user tick vacancies of one type, set their salary and summary, and send them on to the
 * shop form. Loading waits for a location status of 1 or 2, or for a timer, and then one
 * successful reply fills listData, from which the table, the check-all box and the submitted data
 * are all drawn. The salary chooser and the summary editor answer through delegate calls that
 * write to the vacancy at selectedIndex. Submitting compares the ticked vacancies with a count
 * from the server before pushing the next screen. Button, timer and submit callbacks hold the
 * screen weakly and do nothing to it once it is gone.
 */
#include "publishing/batch/JobBatchJobsViewController.h"

#include "base/ValueReading.h"
#include "net/location/IMPubDictionaryModels.h"
#include "net/location/JobLocationMgr.h"
#include "net/report/JobReport.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "publishing/batch/JobBatchJobListTableViewCell.h"
#include "publishing/batch/JobBatchModel.h"
#include "publishing/choosers/JobSalaryViewController.h"
#include "publishing/manager/JobPublishMgr.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"
#include "publishing/batch/JobBatchShopInfoViewController.h"
#include "publishing/form/JobNormalPublishViewController.h"

#include <algorithm>

namespace {

std::string batchJobsText(const char* key) { return fd::Bundle::main().localizedString(key); }

constexpr const char* kBatchCellId = "JobBatchJobListTableViewCell";
constexpr int64_t kBatchNormalFromType = 103;

}  // namespace

std::shared_ptr<JobBatchJobsViewController> JobBatchJobsViewController::initWithTypeId(const std::string& typeId) {
    // Made through make_shared because weakSelf and the delegate settings rely on
    // shared_from_this.
    auto screen = std::make_shared<JobBatchJobsViewController>();
    screen->typeId = typeId;
    return screen;
}

// Ends the location notices and the wait timer before releasing the shared location manager, then
// detaches from the proxy, whose delegate was set to this screen by the list request. weakSelf
// cannot be used here: shared ownership has already ended.
JobBatchJobsViewController::~JobBatchJobsViewController() {
    location_.reset();
    if (locationWait_) locationWait_->invalidate();
    JobLocationMgr::sharedInstance().releaseObject();
    if (proxy) proxy->setDelegate({});
}

std::weak_ptr<JobBatchJobsViewController> JobBatchJobsViewController::weakSelf() {
    return std::static_pointer_cast<JobBatchJobsViewController>(shared_from_this());
}

void JobBatchJobsViewController::report(const char* name, fd::Value fields) const {
    // Adds the type id to the caller's fields, so the reports sent through here can be told apart
    // by type.
    fields["industry"] = typeId;
    JobReport::jobPUReportWithDictionary(name, fields);
}

void JobBatchJobsViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    // A type id that reads as 0 gets another title and, further down, a footer button leading to
    // the normal publishing form.
    const bool other = ValueReading::textIntValue(typeId) == 0;
    setTitle(batchJobsText(other ? "job_batch_jobs_other_title" : "job_batch_jobs_title"));
    auto weak = weakSelf();
    initNavigationRightTextButtonAction(batchJobsText("Cancel"), [weak] {
        if (auto self = weak.lock()) self->rightClickHandler();
    });

    const double width = ui::Screen::main().bounds().width();
    // Leaves 64 for the bar above. The positions of the list, the bottom line and the button bar
    // are all reckoned from this height.
    const double height = view()->bounds().height() - 64;
    view()->setBackgroundColor(ColorAdditions::imLightBkgColor());

    auto band = ui::make<ui::View>(ui::Rect(0, 0, width, kBandHeight));
    band->setBackgroundColor(ui::Color::whiteColor());
    auto step = ui::make<ui::ImageView>(ui::Image::named("job_batch_2"));
    const ui::Size stepSize = step->frame().size;
    step->setFrame(
        ui::Rect((width - stepSize.width) / 2, (kBandHeight - stepSize.height) / 2, stepSize.width, stepSize.height));
    band->addSubview(step);
    view()->addSubview(band);
    auto topLine = ui::make<ui::View>(ui::Rect(0, kBandHeight, width, 0.5));
    topLine->setBackgroundColor(ColorAdditions::imSepLineColor());
    view()->addSubview(topLine);

    const double listTop = kBandHeight + 0.5;
    // Fills the space between the step band and the button bar; the lower bound of 0 keeps a short
    // view from giving a negative height.
    listView = std::make_shared<ui::TableView>(
        ui::Rect(0, listTop, width, std::max(0.0, height - kBarHeight - listTop)), ui::TableViewStyle::Plain);
    listView->separatorStyle = ui::TableViewSeparatorStyle::None;
    listView->dataSource = std::static_pointer_cast<JobBatchJobsViewController>(shared_from_this());
    listView->setDelegate(std::static_pointer_cast<JobBatchJobsViewController>(shared_from_this()));
    // Stays hidden until a list reply arrives, so no empty table shows behind the loading view.
    listView->setHidden(true);
    view()->addSubview(listView);
    auto bottomLine = ui::make<ui::View>(ui::Rect(0, height - kBarHeight, width, 0.5));
    bottomLine->setBackgroundColor(ColorAdditions::imSepLineColor());
    view()->addSubview(bottomLine);

    auto bar = ui::make<ui::View>(ui::Rect(0, height - kBarHeight + 0.5, width, kBarHeight - 0.5));
    bar->setBackgroundColor(ui::Color::whiteColor());
    checkAllBtn = ui::make<ui::Button>();
    checkAllBtn->setFrame(ui::Rect(0, 0, 52, kBarHeight));
    checkAllBtn->setImage(ui::Image::named("job_icon_check"), ui::StateNormal);
    checkAllBtn->setImage(ui::Image::named("job_icon_checked"), ui::StateSelected);
    checkAllBtn->addTarget(
        this, [weak](ui::Control&) { if (auto self = weak.lock()) self->checkAllButtonClickHandler(); },
        ui::TouchUpInside);
    bar->addSubview(checkAllBtn);
    auto allLabel = ui::make<ui::Label>();
    allLabel->setFont(FontAdditions::im30pxFont());
    allLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    allLabel->setText(batchJobsText("job_prefer_invitation_all"));
    allLabel->sizeToFit();
    const ui::Size allSize = allLabel->frame().size;
    allLabel->setFrame(ui::Rect(47, (kBarHeight - allSize.height) / 2, allSize.width, allSize.height));
    bar->addSubview(allLabel);
    submitBtn = ButtonAdditions::imButtonWithYellowColor();
    submitBtn->setTitle(batchJobsText("job_batch_jobs_submit"));
    // Sits 20 from the right edge and 10 from the bottom of the bar.
    submitBtn->setFrame(ui::Rect(width - 20 - 183, kBarHeight - 10 - 32, 183, 32));
    submitBtn->addTarget(
        this, [weak](ui::Control&) { if (auto self = weak.lock()) self->submitButtonClickHandler(); },
        ui::TouchUpInside);
    bar->addSubview(submitBtn);
    view()->addSubview(bar);

    if (other) {
        auto footer = ui::make<ui::View>(ui::Rect(0, 0, width, 65));
        auto normal = ButtonAdditions::imWhiteBorderBtn();
        normal->setTitle(batchJobsText("job_batch_other_position"));
        normal->setFrame(ui::Rect(10, 10, width - 20, 45));
        normal->addTarget(
            this, [weak](ui::Control&) { if (auto self = weak.lock()) self->jobNormalPublish(); }, ui::TouchUpInside);
        footer->addSubview(normal);
        listView->setTableFooterView(footer);
    }

    IMUIUtility::showLoading(batchJobsText("Loading"));
    // Marks the loading view as waiting for the location. reqJObBatchJobList clears the label when
    // it takes over, and touches it only if it still holds this text.
    if (auto* loading = IMUIUtility::loadingView()) loading->setAccessibilityLabel(kAwaitingLocationLabel);
    // The observer and the timer are in place before startLocation is called, so a status posted
    // during that call is not missed.
    location_ = fd::NotificationCenter::defaultCenter().observe(
        JobLocationMgr::kNotificationName, nullptr, [weak](const fd::Notification& notification) {
            if (auto self = weak.lock()) self->locationManager(notification);
        });
    // Without a location status 1 or 2 in time the list is asked for all the same.
    locationWait_ = fd::Timer::scheduled(kLocationWait, false, [weak](fd::Timer&) {
        if (auto self = weak.lock())
            if (!self->listData && !self->requesting_) self->reqJObBatchJobList();
    });
    JobLocationMgr::sharedInstance().startLocation();
    report("tjob_plfb_xuanzzw_show");
}

void JobBatchJobsViewController::locationManager(const fd::Notification& notification) {
    // A notice without a status is ignored and leaves the timer running.
    if (!notification.userInfo.is_object() || !notification.userInfo.contains("status")) return;
    const int64_t status = ValueReading::longLongValue(notification.userInfo["status"]);
    // Other status values do not start the request; the list then waits for a later notice or for
    // the timer.
    if (status != 1 && status != 2) return;
    // The request is about to be made or already under way, so the timer has no more to do.
    if (locationWait_) locationWait_->invalidate();
    // One list request at a time: a status during a request asks nothing more.
    if (requesting_) return;
    reqJObBatchJobList();
}

// Starts the list request, from either a location status or the wait timer. It may run again after
// a failure, but does nothing once listData exists, even if that list is empty.
void JobBatchJobsViewController::reqJObBatchJobList() {
    if (listData) return;
    // From here the list request (or kLoadingLimit) ends the loading view.
    if (auto* loading = IMUIUtility::loadingView(); loading && loading->accessibilityLabel() == kAwaitingLocationLabel)
        loading->setAccessibilityLabel("");
    fd::Value params = fd::Value::object();
    params["type"] = typeId;
    params["localid"] = cityId;
    // Stops the limit of an earlier request, which could otherwise hide the loading view and clear
    // requesting_ in the middle of the new one.
    if (loadingLimit_) loadingLimit_->invalidate();
    // A request unanswered by then (or answered without a list) no longer holds back the next one.
    loadingLimit_ = fd::Timer::scheduled(kLoadingLimit, false, [weak = weakSelf()](fd::Timer&) {
        // Comes before the weak check because it needs nothing from this screen.
        IMUIUtility::hideLoading();
        if (auto self = weak.lock()) self->requesting_ = false;
    });
    if (!proxy) proxy = JobBatchProxy::create();
    proxy->setDelegate(std::static_pointer_cast<JobBatchJobsViewController>(shared_from_this()));
    // Set before the call, so that a reply arriving within the call is not overwritten and leaves
    // the flag false.
    requesting_ = true;
    proxy->reqJobBatchJobListWithType(params);
}

void JobBatchJobsViewController::reqJobBatchJobListSuccess(const fd::Value& result) {
    requesting_ = false;
    // A second reply adds nothing: the list is made once.
    if (listData) return;
    // Created before the reply is looked at: one that is not an array still yields an empty list,
    // which shows an empty table and ends further list requests.
    listData.emplace();
    if (result.is_array()) {
        for (const auto& item : result) {
            auto record = std::make_shared<JobBatchModel>();
            // An item that is not an object still takes its place in the list, with no texts and
            // just the defaults set below.
            if (item.is_object()) {
                auto textOf = [&item](const char* key) -> std::optional<std::string> {
                    // A missing or null field stays unset, apart from an empty text. Other values
                    // go through description, so a jobid need not arrive as text.
                    if (!item.contains(key) || item[key].is_null()) return std::nullopt;
                    return ValueReading::description(item[key]);
                };
                record->jobid = textOf("jobid");
                record->jobtitle = textOf("jobtitle");
                record->jobinfo = textOf("jobinfo");
                record->isSelected = item.contains("isSelect") && ValueReading::boolValue(item["isSelect"]);
            }
            // The reply's salary is not read: each vacancy starts with these two texts until the
            // chooser replaces them. salid is also what the chooser is opened with and what is
            // submitted.
            record->salid = "面议-面议";
            record->sal = "面议";
            record->isCheck = false;
            listData->push_back(record);
        }
    }
    // A vacancy takes two rows of 43, hence 86. Five vacancies need 430, so a list area 400 high
    // scrolls and one 450 high does not. A change to kRowHeight has to be matched here.
    listView->setScrollEnabled(static_cast<double>(listData->size()) * 86 > listView->bounds().height());
    listView->setHidden(false);
    listView->reloadData();
    // The reply may bring vacancies already ticked, so the check-all box is worked out from the
    // records.
    updateCheckAll();
    IMUIUtility::hideLoading();
}

// listData stays unset and the flag is cleared, so a later location status of 1 or 2 can ask
// again.
void JobBatchJobsViewController::reqJobBatchJobListFail(const std::string& message) {
    requesting_ = false;
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
}

// ---- list

int JobBatchJobsViewController::numberOfRowsInSection(ui::TableView&, int) {
    // Three vacancies give rows 0 to 5, the even ones for jobs and the odd ones for summaries. The
    // row arithmetic elsewhere in the class depends on this pairing.
    return listData ? static_cast<int>(listData->size() * 2) : 0;
}

std::optional<double> JobBatchJobsViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    // The cell lays itself out with the same constant and not with its real height, so the two
    // must stay equal.
    return JobBatchJobListTableViewCell::kRowHeight;
}

std::shared_ptr<ui::TableViewCell> JobBatchJobsViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                      ui::IndexPath path) {
    auto reused = std::dynamic_pointer_cast<JobBatchJobListTableViewCell>(table.dequeueReusableCellWithIdentifier(kBatchCellId));
    auto cell = reused ? reused : std::make_shared<JobBatchJobListTableViewCell>(kBatchCellId);
    // Rows 4 and 5 both give index 2.
    const size_t index = static_cast<size_t>(path.row / 2);
    // Without a record the cell is returned unfilled, since the table still needs one.
    if (!listData || index >= listData->size()) return cell;
    auto& record = (*listData)[index];
    // Set right before the cell is filled, as the two rows share the record. Afterwards it merely
    // tells which of them was drawn last, so nothing else should rely on it.
    record->isCheck = path.row % 2 == 0;
    auto weak = weakSelf();
    // Set again on each use, so a cell taken from the reuse queue also reports here.
    cell->onCheck = [weak](ui::Button& box) {
        if (auto self = weak.lock()) self->checkButtonClickHandler(box);
    };
    cell->initDataWithIndexPathData(path, record);
    return cell;
}

void JobBatchJobsViewController::reloadVacancy(size_t index) {
    // Index 3 reloads rows 6 and 7, the job and its summary.
    const int row = static_cast<int>(index * 2);
    listView->reloadRowsAtIndexPaths({ui::IndexPath{0, row}, ui::IndexPath{0, row + 1}});
}

void JobBatchJobsViewController::updateCheckAll() {
    if (!listData) return;
    // Clearing one vacancy clears the check-all box, and ticking the last open one sets it again.
    const bool all = std::all_of(listData->begin(), listData->end(), [](const auto& r) { return r->isSelected; });
    checkAllBtn->setSelected(all);
}

void JobBatchJobsViewController::checkButtonClickHandler(ui::Button& box) {
    // The tag holds the vacancy's position, as set when the row was filled. The range test covers
    // a tag that does not fit the list.
    const size_t index = static_cast<size_t>(box.tag());
    if (!listData || index >= listData->size()) return;
    (*listData)[index]->isSelected = box.isSelected();
    // The cell toggled its box before calling here, so the new state has just been copied from the
    // box; flipping the record instead could let the two drift apart.
    reloadVacancy(index);
    updateCheckAll();
}

void JobBatchJobsViewController::checkAllButtonClickHandler() {
    // The button does not toggle itself; its new state is then the one given to the vacancies.
    checkAllBtn->setSelected(!checkAllBtn->isSelected());
    if (!listData) return;
    const bool state = checkAllBtn->isSelected();
    for (size_t i = 0; i < listData->size(); ++i) {
        // Skips vacancies already in that state, which spares their rows a reload.
        if ((*listData)[i]->isSelected == state) continue;
        (*listData)[i]->isSelected = state;
        reloadVacancy(i);
    }
}

void JobBatchJobsViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    // Remembered because the answers of the chooser and the editor come later and are stored at
    // this position.
    selectedIndex = path.row / 2;
    if (!listData || static_cast<size_t>(selectedIndex) >= listData->size()) return;
    auto& record = (*listData)[static_cast<size_t>(selectedIndex)];
    // An odd row is the summary and opens the text editor; an even one goes on to the salary
    // chooser. Tapping row 5 edits the summary of vacancy 2, tapping row 4 its salary.
    if (path.row % 2 == 1) {
        auto editor = JobBatchJobSummaryViewController::initWithIndexPathSummary(path, record->jobinfo);
        // Set before the push, so the editor has someone to tell when its done button is pressed.
        editor->delegate = std::static_pointer_cast<JobBatchJobsViewController>(shared_from_this());
        if (auto* navigation = navigationController()) navigation->pushViewController(editor, true);
        return;
    }
    auto chooser = JobSalaryViewController::initWithDataWithSelectedData({}, record->salid.value_or(""));
    chooser->jobSimpleListDelegate = std::static_pointer_cast<JobBatchJobsViewController>(shared_from_this());
    // The chooser shows its pop-up once the salary levels have come.
    popView = IMPopupView::initWithViewControllerTitleContentHeight(chooser, batchJobsText("job_salary_title"), 0);
}

// Receives the chooser's answer. Answers of another list type are ignored.
void JobBatchJobsViewController::selectedFinishWithType(const std::any& data, long type) {
    if (type != JobSalaryViewController::kListType) return;
    // Records that a choice was made, not that the value differs: picking the same salary again
    // also counts in the submit report.
    changeSal = true;
    // The pointer form of any_cast gives null for another type instead of throwing, and the next
    // test catches that.
    auto level = std::any_cast<std::shared_ptr<IMPubSalaryLevelsDataModel>>(&data);
    if (!level || !*level || !listData || static_cast<size_t>(selectedIndex) >= listData->size()) return;
    auto& record = (*listData)[static_cast<size_t>(selectedIndex)];
    // Both are replaced together: salid is what gets submitted, sal is what the row shows.
    record->salid = (*level)->salid;
    record->sal = (*level)->salstring;
    listView->reloadData();
}

void JobBatchJobsViewController::jobBatchSummaryWithDataIndexPath(const std::string& summary, ui::IndexPath) {
    // Set for any text the editor accepts, even one equal to the old summary.
    changeSummary = true;
    // The vacancy tapped last takes it, whatever the index path.
    if (!listData || static_cast<size_t>(selectedIndex) >= listData->size()) return;
    (*listData)[static_cast<size_t>(selectedIndex)]->jobinfo = summary;
    listView->reloadData();
}

// ---- submitting

fd::Value JobBatchJobsViewController::checkedPublishData() const {
    fd::Value jobs = fd::Value::array();
    if (!listData) return jobs;
    for (const auto& record : *listData) {
        // Unticked vacancies are left out, and the rest keep their order in the list.
        if (!record->isSelected) continue;
        // A missing field goes as an empty text.
        jobs.push_back(fd::Value{{"jobid", record->jobid.value_or("")},
                                 {"salid", record->salid.value_or("")},
                                 {"jobinfo", record->jobinfo.value_or("")},
                                 {"jobtitle", record->jobtitle.value_or("")}});
    }
    return jobs;
}

void JobBatchJobsViewController::submitButtonClickHandler() {
    // Both reports go out before the checks below, so a press that is then refused is reported
    // too.
    fd::Value select = fd::Value::object();
    select["select"] = checkAllBtn->isSelected() ? "1" : "0";
    report("tjob_plfb_xzzw_xiayb_select_click", select);
    fd::Value change = fd::Value::object();
    // With both kinds of edit the field reads "1|2"; with neither it is left out altogether.
    if (changeSal && changeSummary)
        change["change"] = "1|2";
    else if (changeSal)
        change["change"] = "1";
    else if (changeSummary)
        change["change"] = "2";
    report("tjob_plfb_xzzw_xiayb_change_click", change);

    fd::Value jobs = checkedPublishData();
    // With nothing ticked the user gets a hint and no count is asked for.
    if (jobs.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(batchJobsText("job_batch_jobs_error"), nullptr);
        return;
    }
    if (!proxy) proxy = JobBatchProxy::create();
    auto weak = weakSelf();
    // jobs was built at the press and travels with the callback, so ticks or texts changed while
    // the answer is awaited do not alter what is compared and handed over.
    proxy->reqJobBatchPostCout([weak, jobs](const fd::Value& result, const std::optional<std::string>& message,
                                            bool success) {
        auto self = weak.lock();
        if (!self) return;
        if (success && result.is_object()) {
            const fd::Value count = result.contains("count") ? result["count"] : fd::Value();
            // With five ticked and a count of 3 the user is told 3 and stays here; with a count of
            // 5 the five go on. The vacancies are not cut down to fit.
            if (static_cast<int64_t>(jobs.size()) > ValueReading::longLongValue(count)) {
                std::string text = "当天仅能发布%@条职位，请重新选择职位。";
                text.replace(text.find("%@"), 2, ValueReading::description(count));
                IMUIUtility::showOkAlertViewTitleMesageCallback("确定", "", text, nullptr);
                return;
            }
            self->handOver(jobs);
            return;
        }
        // Also reached when the call succeeded but its result is not an object. Without a message
        // the hint has an empty text.
        IMUIUtility::showFailedHintCompletionBlock(message.value_or(""), nullptr);
    });
}

// Opens the shop form with the ticked vacancies. It gets them before the push, and this screen
// stays below it on the stack with its ticks and edits.
void JobBatchJobsViewController::handOver(const fd::Value& jobs) {
    auto* navigation = navigationController();
    if (!navigation) return;
    auto shop = JobBatchShopInfoViewController::initWithShopTypeId(typeId);
    shop->setPublishData(jobs);
    navigation->pushViewController(shop, true);
}

// ---- leaving

void JobBatchJobsViewController::backAction() {
    report("tjob_plfb_xzzw_fanh_click");
    IMBaseViewController::backAction();
}

void JobBatchJobsViewController::rightClickHandler() {
    report("tjob_plfb_xzzw_qux_click");
    // Puts the keyboard away before the sheet comes up.
    view()->endEditing(true);
    sheet_ = std::make_shared<IMActionSheet>(
        batchJobsText("job_publish_logout"), std::static_pointer_cast<JobBatchJobsViewController>(shared_from_this()),
        batchJobsText("Cancel"), std::nullopt, std::vector<std::string>{batchJobsText("job_publish_exit")});
    sheet_->showInView(view().get());
}

void JobBatchJobsViewController::actionSheetClickedButtonAtIndex(IMActionSheet&, int index) {
    // Index 0 is taken as the exit choice, the one entry in the sheet's list of other titles. Any
    // other index leaves the screen open.
    if (index != 0) return;
    report("tjob_plfb_xzzw_tuic_click");
    auto* navigation = navigationController();
    if (!navigation) return;
    // Leaves the whole navigation stack and not just this screen. The presenter is asked to
    // dismiss it if there is one, otherwise the navigation controller itself.
    if (auto* presenter = navigation->presentingViewController())
        presenter->dismissViewController(true);
    else
        navigation->dismissViewController(true);
}

void JobBatchJobsViewController::jobNormalPublish() {
    auto& manager = JobPublishMgr::sharePublishManager();
    // The from type is set on the shared manager before it is asked for the form.
    manager.setFromType(kBatchNormalFromType);
    auto form = manager.normalPublishWithData(fd::Value());
    // Nothing is pushed when the manager returns no form or this screen is not on a navigation
    // stack.
    if (auto* navigation = navigationController(); navigation && form) navigation->pushViewController(form, true);
}
