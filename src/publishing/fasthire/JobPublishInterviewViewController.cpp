/*
 * Runs a six-row form that fills in one publish request and sends it. Each row has a display
 * record in `dataArray`, while the values to send live apart in `jobFastHirePublishReqData`, so
 * results from the choosers and the editor are written to both. Tapping a row opens the matching
 * screen, whose answer comes back through a delegate method and reloads the table. `publishInter`
 * checks and sends the request; `publishFinished` then shows the failure, or closes the form and
 * announces success.
 */
#include "publishing/fasthire/JobPublishInterviewViewController.h"

#include "base/ValueReading.h"
#include "net/location/IMPubDictionaryModels.h"
#include "net/report/JobReport.h"
#include "base/screen/ButtonAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "publishing/choosers/JobSalaryViewController.h"
#include "publishing/choosers/JobWelfareViewController.h"
#include "publishing/fasthire/JobInterViewCountChooseViewController.h"
#include "publishing/fasthire/JobInterviewProblemViewController.h"
#include "publishing/manager/JobPublishMgr.h"
#include "publishing/manager/JobPublishModel.h"
#include "publishing/rows/JobPublishCellModel.h"
#include "publishing/jobdata/JobFastHirePublishModel.h"
#include "publishing/jobdata/JobFastRecruitProxy.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"

#include <algorithm>

namespace {
// Row types run from 0 to 5 and match the row positions, which `heightForRowAtIndexPath` relies
// on.
constexpr int kFastFormRows = 6;

std::string fastFormText(const std::string& key) { return fd::Bundle::main().localizedString(key); }

void fastFormReport(const char* name) { JobReport::jobPUReportWithDictionary(name, fd::Value::object()); }

std::shared_ptr<JobPublishCellModel> fastFormRecordOf(const std::shared_ptr<JobSimpleListCellModel>& row) {
    if (!row) return nullptr;
    // Gives null when the row holds some other type, so callers have to check the result.
    auto held = std::any_cast<std::shared_ptr<JobPublishCellModel>>(&row->userData);
    return held ? *held : nullptr;
}

}  // namespace

// Only stores its inputs; `lastCount` later limits the choices that `countChoices` offers.
std::shared_ptr<JobPublishInterviewViewController> JobPublishInterviewViewController::initWithDataLastCount(
    std::shared_ptr<JobPublishModel> item, int64_t lastCount) {
    auto form = std::make_shared<JobPublishInterviewViewController>();
    form->selItemData = std::move(item);
    form->lastCount = lastCount;
    return form;
}

// Works only while a shared pointer owns the form, so it cannot be called from a constructor or
// destructor.
std::shared_ptr<JobPublishInterviewViewController> JobPublishInterviewViewController::self() {
    return std::static_pointer_cast<JobPublishInterviewViewController>(shared_from_this());
}

void JobPublishInterviewViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("发布招聘信息");
    initNavigationRightTextButtonActionTarget(fastFormText("Cancel"), &JobPublishInterviewViewController::cancel,
                                              self());

    const auto screen = ui::Screen::main().bounds();
    tableView = ui::make<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - 64), ui::TableViewStyle::Plain);
    auto me = self();
    tableView->dataSource = std::shared_ptr<ui::TableViewDataSource>(me, static_cast<ui::TableViewDataSource*>(this));
    tableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(me, static_cast<ui::TableViewDelegate*>(this)));
    tableView->setScrollEnabled(false);
    tableView->separatorStyle = ui::TableViewSeparatorStyle::None;
    auto footer = ui::make<ui::View>(ui::Rect(0, 0, screen.width(), kFooterHeight));
    publishButton = ButtonAdditions::imButtonWithYellowColor();
    publishButton->setFrame(ui::Rect(15, 35, screen.width() - 30, 40));
    publishButton->setTitle("发布");
    // The form owns the button and the button owns this callback; a strong pointer here would
    // close the circle and keep the form alive for good.
    std::weak_ptr<JobPublishInterviewViewController> weak = me;
    publishButton->addTarget(this, [weak](ui::Control&) {
        if (auto form = weak.lock()) form->publishInter();
    }, ui::TouchUpInside);
    footer->addSubview(publishButton);
    tableView->setTableFooterView(footer);
    view()->addSubview(tableView);
    // Runs after the table is in place, because it ends by reloading it.
    initData();
}

void JobPublishInterviewViewController::initData() {
    if (!reqProxy) reqProxy = std::make_shared<JobFastRecruitProxy>();
    // An existing request is kept, so a second call does not wipe out what the user has entered.
    if (!jobFastHirePublishReqData) {
        auto record = std::make_shared<JobFastHirePublishModel>();
        record->uid = IMMemMgr::sharedInstance().uid.get();
        record->sourcetype = 2;
        if (selItemData) {
            // `jobid` is parsed to an integer for the request; a missing one becomes 0.
            record->jobid = selItemData->jobid ? ValueReading::intValue(fd::Value(*selItemData->jobid)) : 0;
            record->jobtitle = selItemData->jobtitle;
            record->jobinfo = selItemData->jobinfo;
            record->salid = selItemData->salid;
        }
        // Zero means that no head count has been chosen yet; `publishInter` refuses to send while
        // it stays so.
        record->ordernumber = 0;
        record->questions = std::string();
        jobFastHirePublishReqData = record;
    }
    // Rows already built are left alone, since their records may hold chosen values.
    if (!dataArray.empty()) return;
    for (int type = 0; type < kFastFormRows; ++type) {
        auto record = std::make_shared<JobPublishCellModel>();
        record->type = type;
        // The text keys are built from the type: type 4 reads `job_EffectSale_inter_title_4` and
        // `job_EffectSale_inter_prompt_4`. Renumbering the rows therefore means renaming the keys
        // as well.
        record->title = fastFormText("job_EffectSale_inter_title_" + std::to_string(type));
        record->prompt = fastFormText("job_EffectSale_inter_prompt_" + std::to_string(type));
        if (selItemData) {
            if (type == 0) record->info = selItemData->jobtitle;
            if (type == 1) record->info = selItemData->sal;
            if (type == 3) record->info = selItemData->jobinfo;
        }
        // This row takes no input of its own, so its prompt text also serves as its value.
        if (type == 5) record->info = fastFormText("job_EffectSale_inter_prompt_5");
        auto row = std::make_shared<JobSimpleListCellModel>();
        row->title = record->title.value_or("");
        // The row shares the record rather than copying it, so a later change made through
        // `rowModel` shows up at the next layout.
        row->userData = record;
        dataArray.push_back(row);
    }
    if (tableView) tableView->reloadData();
}

// Searches by type, not by position, and gives null when the rows are not built yet; callers check
// before writing.
std::shared_ptr<JobPublishCellModel> JobPublishInterviewViewController::rowModel(int64_t type) const {
    for (const auto& row : dataArray)
        if (auto record = fastFormRecordOf(row); record && record->type == type) return record;
    return nullptr;
}

std::vector<std::shared_ptr<IMPubSalaryLevelsDataModel>> JobPublishInterviewViewController::countChoices() const {
    std::vector<std::shared_ptr<IMPubSalaryLevelsDataModel>> choices;
    // A `lastCount` of 3 offers 1, 2 and 3, unless `kMaxInterviews` is lower. Zero or less gives
    // an empty list, for which the chooser shows only its failure hint.
    const int64_t last = std::min<int64_t>(lastCount, kMaxInterviews);
    for (int64_t n = 1; n <= last; ++n) {
        auto item = std::make_shared<IMPubSalaryLevelsDataModel>();
        item->salstring = std::to_string(n) + "人";
        // The id is the bare number as text, so that `selectedFinishWithType` can turn it back
        // into an integer.
        item->salid = std::to_string(n);
        choices.push_back(item);
    }
    return choices;
}

std::string JobPublishInterviewViewController::succeedMessage(int count) {
    return "<font color='#999999'>Zvell：系统会为您推荐最优质的求职者\n同时将为您提供共计</font><font "
           "color='#FF7700'>" +
           std::to_string(count) + "</font><font color='#999999'>次面试机会</font>";
}

// ---- rows

std::shared_ptr<ui::TableViewCell> JobPublishInterviewViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                          ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobPublishInterviewCell>(
        table.dequeueReusableCellWithIdentifier(JobPublishInterviewCell::kIdentifier));
    if (!cell) {
        cell = std::make_shared<JobPublishInterviewCell>(JobPublishInterviewCell::kIdentifier);
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    }
    // The cell keeps this pointer weakly, so cells waiting for reuse do not hold the form alive.
    // It is set on every pass, for new and reused cells alike.
    cell->delegate = std::shared_ptr<JobPublishInterviewCellDelegate>(self(), static_cast<JobPublishInterviewCellDelegate*>(this));
    if (path.row >= 0 && path.row < static_cast<int>(dataArray.size())) cell->setCellData(dataArray[path.row]);
    return cell;
}

std::optional<double> JobPublishInterviewViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    // Must agree with the cell's own `cellHeight`, which goes by type 3. Five rows of 44 and one
    // of 83 come to 303 points.
    return path.row == 3 ? JobPublishInterviewCell::kDescriptionRowHeight : JobPublishInterviewCell::kRowHeight;
}

void JobPublishInterviewViewController::showInPopup(const std::shared_ptr<ui::ViewController>& chooser) {
    // Title and height are left out here; the count chooser, for one, sets both on its pop-up when
    // its view loads.
    popView = IMPopupView::initWithViewControllerTitleContentHeight(chooser, std::nullopt, 0);
}

void JobPublishInterviewViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || path.row >= static_cast<int>(dataArray.size())) return;
    auto row = fastFormRecordOf(dataArray[path.row]);
    if (!row) return;
    auto me = self();
    std::shared_ptr<JobSimpleListDelegate> listDelegate(me, static_cast<JobSimpleListDelegate*>(this));
    // Type 0, the job title, falls through to the default: it comes from the given position and
    // cannot be edited here.
    switch (row->type) {
    case 1: {
        fastFormReport("tjob_zvfb_yx_click");
        auto chooser = JobSalaryViewController::initWithDataWithSelectedData({}, row->info_id.value_or(""));
        chooser->jobSimpleListDelegate = listDelegate;
        showInPopup(chooser);
        break;
    }
    case 2: {
        fastFormReport("tjob_zvfb_fl_click");
        // Earlier welfare choices are handed on only when the row has both ids and text; otherwise
        // the chooser starts with none selected.
        std::vector<std::string> selected;
        if (JobPublishCellModel::isPresent(row->info_id) && JobPublishCellModel::isPresent(row->info))
            selected = JobWelfareViewController::selectedIdsOf(*row->info_id);
        auto chooser = JobWelfareViewController::initWithDataWithSelectedData({}, selected);
        chooser->jobSimpleListDelegate = listDelegate;
        showInPopup(chooser);
        break;
    }
    case 3: {
        fastFormReport("tjob_zvfb_info_click");
        auto editor = JobQuickPublishSummayViewController::initWithSummay(row->info);
        editor->delegate = std::shared_ptr<JobQuickPublishSummayDelegate>(me, static_cast<JobQuickPublishSummayDelegate*>(this));
        if (auto* navigation = navigationController()) navigation->pushViewController(editor, true);
        break;
    }
    case 4: {
        fastFormReport("tjob_zvfb_rs_click");
        // The list is built anew on each tap, and the stored id puts the wheel back on the earlier
        // choice.
        auto chooser = JobInterViewCountChooseViewController::initWithDataWithSelectedDataTitle(countChoices(),
                                                                                                row->info_id, "面试人数");
        chooser->jobSimpleListDelegate = listDelegate;
        showInPopup(chooser);
        break;
    }
    case 5: {
        fastFormReport("tjob_zvfb_question_click");
        auto questions = std::make_shared<JobInterviewProblemViewController>();
        // Without a position the questions screen gets no `jobid` and so requests nothing.
        questions->setJobid(selItemData ? selItemData->jobid : std::nullopt);
        if (auto* navigation = navigationController()) navigation->pushViewController(questions, true);
        break;
    }
    default:
        break;
    }
}

// ---- results

void JobPublishInterviewViewController::selectedFinishWithType(const std::any& data, long type) {
    // The salary and count choosers both hand over the same data type, so only `type` tells their
    // results apart.
    if (type == JobSalaryViewController::kListType) {
        const auto* level = std::any_cast<std::shared_ptr<IMPubSalaryLevelsDataModel>>(&data);
        // An empty pointer leaves both the row and the request as they were.
        if (!level || !*level) return;
        if (auto row = rowModel(1)) {
            row->info_id = (*level)->salid;
            row->info = (*level)->salstring;
        }
        if (jobFastHirePublishReqData) jobFastHirePublishReqData->salid = (*level)->salid;
    } else if (type == kCountListType) {
        const auto* item = std::any_cast<std::shared_ptr<IMPubSalaryLevelsDataModel>>(&data);
        if (!item || !*item) return;
        if (auto row = rowModel(4)) {
            row->info_id = (*item)->salid;
            row->info = (*item)->salstring;
        }
        // The row keeps the count as text while the request needs a number: `salid` "5" becomes 5.
        if (jobFastHirePublishReqData)
            jobFastHirePublishReqData->ordernumber = ValueReading::intValue(fd::Value((*item)->salid.value_or("")));
    } else if (type == JobWelfareViewController::kListType) {
        std::string names, ids;
        // Tracks whether a tag has been taken, rather than testing the text for emptiness, so a
        // tag with an empty name still gets its separator.
        bool first = true;
        if (const auto* tags = std::any_cast<std::vector<std::shared_ptr<IMPubWelfareDataModel>>>(&data)) {
            for (const auto& tag : *tags) {
                // Skipped before anything is joined, so null entries leave no stray separators.
                // Tags A (id 3) and B (id 7) give "A, B" to show and "3|7" to send.
                if (!tag) continue;
                const std::string name = tag->welfarestring.value_or("");
                const std::string id = tag->welfareid ? std::to_string(*tag->welfareid) : "";
                names = first ? name : names + ", " + name;
                ids = first ? id : ids + "|" + id;
                first = false;
            }
        }
        // Choosing nothing is a valid result: the row shows a standard text and the ids are
        // cleared in both places.
        if (first) names = fastFormText("job_publish_promp_2");
        if (auto row = rowModel(2)) {
            row->info = names;
            row->info_id = ids;
        }
        if (jobFastHirePublishReqData) jobFastHirePublishReqData->welfareid = ids;
    } else {
        // Unknown types change nothing, so the table is not reloaded.
        return;
    }
    if (tableView) tableView->reloadData();
}

// The editor's text replaces the old description in the row and in the request; an empty text is
// accepted here and stopped later by `publishInter`.
void JobPublishInterviewViewController::jobQuickPublishWithSummay(const std::string& summary) {
    if (auto row = rowModel(3)) row->info = summary;
    if (jobFastHirePublishReqData) jobFastHirePublishReqData->jobinfo = summary;
    if (tableView) tableView->reloadData();
}

// ---- publishing

void JobPublishInterviewViewController::publishInter() {
    fastFormReport("tjob_zvfb_fb_btn_click");
    if (!jobFastHirePublishReqData) {
        IMUIUtility::showFailedHintCompletionBlock("逻辑异常，无法发布", nullptr);
        return;
    }
    // A missing description counts the same as an empty one. The checks run in order and stop at
    // the first failure, so the user sees one hint at a time.
    if (jobFastHirePublishReqData->jobinfo.value_or("").empty()) {
        IMUIUtility::showFailedHintCompletionBlock("职位描述不能为空", nullptr);
        return;
    }
    if (jobFastHirePublishReqData->ordernumber == 0) {
        IMUIUtility::showFailedHintCompletionBlock("请选择职位面试人数", nullptr);
        return;
    }
    // Shown only once the checks have passed, because `publishFinished`, which hides it, runs only
    // after a request was sent.
    IMUIUtility::showLoading("");
    std::weak_ptr<JobPublishInterviewViewController> weak = self();
    // Relies on `initData` having made the proxy. The weak pointer lets the form go away while the
    // request is still running.
    reqProxy->fastHirePublishReqBlock(*jobFastHirePublishReqData, [weak](const fd::Value& result, bool success) {
        if (auto form = weak.lock()) form->publishFinished(result, success);
    });
}

void JobPublishInterviewViewController::publishFinished(const fd::Value& result, bool success) {
    IMUIUtility::hideLoading();
    if (!success) {
        // The reply's own message is preferred when it is a string; otherwise a general failure
        // text is shown. The form stays open with its values, so the user can try again.
        IMUIUtility::showFailedHintCompletionBlock(
            result.is_string() ? result.get<std::string>() : fastFormText("job_publish_fail"), nullptr);
        return;
    }
    // Posted before the form closes and only on success, whichever way it is then dismissed.
    fd::NotificationCenter::defaultCenter().post(kRefreshNotification);
    // Copied out now because `done` may run after the form is gone; the callback holds just this
    // number and not the form.
    const int count = jobFastHirePublishReqData ? jobFastHirePublishReqData->ordernumber : 0;
    auto done = [count] { JobPublishMgr::sharePublishManager().showPublishSucceedView(succeedMessage(count)); };
    // A form inside a presented navigation stack dismisses the whole stack, and one presented
    // alone dismisses itself, each with `done` as the completion. If neither applies there is
    // nothing to dismiss, and `done` runs at once.
    if (auto* navigation = navigationController(); navigation && navigation->presentingViewController())
        navigation->dismissViewController(false, done);
    else if (presentingViewController())
        dismissViewController(false, done);
    else
        done();
}

// ---- leaving

void JobPublishInterviewViewController::cancel() {
    fastFormReport("tjob_zvfb_fb_qx_click");
    // Ends any text input before the sheet comes up.
    view()->endEditing(true);
    // The sheet only asks; leaving happens in `actionSheetClickedButtonAtIndex`.
    auto sheet = std::make_shared<IMActionSheet>(
        fastFormText("job_publish_logout"),
        std::shared_ptr<IMActionSheetDelegate>(self(), static_cast<IMActionSheetDelegate*>(this)),
        fastFormText("Cancel"), std::nullopt, std::vector<std::string>{fastFormText("job_edit_exit")});
    sheet->showInView(view().get());
}

void JobPublishInterviewViewController::actionSheetClickedButtonAtIndex(IMActionSheet&, int index) {
    // Index 0 is the exit button, the one entry in the sheet's list; any other index keeps the
    // form open with its values.
    if (index != 0) return;
    if (auto* navigation = navigationController(); navigation && navigation->presentingViewController())
        navigation->dismissViewController(true);
    else if (presentingViewController())
        dismissViewController(true);
}
