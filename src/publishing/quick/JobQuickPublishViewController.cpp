/*
 * Runs the quick publishing form for a job that is already picked. jobData holds the job,
 * lastPublishData the account's last publication, and listData the rows built from both; the form
 * stays hidden until the last publication has arrived. Choosers and editors answer through
 * delegate methods that change rows or lastPublishData. A tap on the button moves the rows into
 * jobData and companyData, checks them, may ask about the city, and submits. Success hands over to
 * JobPublishMgr for the invitation or the success page; a refusal shows a hint or opens the
 * binding step.
 */
#include "publishing/quick/JobQuickPublishViewController.h"

#include "account/binding/JobMonkeyKingManager.h"
#include "base/ValueReading.h"
#include "net/location/IMPubAddressDataModelCoding.h"
#include "net/location/IMPubDictionaryModels.h"
#include "net/location/JobLocationMgr.h"
#include "net/report/JobReport.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "publishing/choosers/JobSalaryViewController.h"
#include "publishing/choosers/JobWelfareViewController.h"
#include "publishing/manager/JobPublishMgr.h"
#include "publishing/quick/JobQuickPublishModel.h"
#include "publishing/quick/JobQuickPublishTableViewCell.h"
#include "publishing/support/PublishText.h"
#include "publishing/jobdata/JobPubJobInfoProxy.h"
#include "hub/support/UserValues.h"
#include "services/DeviceIdentifier.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMPubAddressDataModel.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "storage/models/JobPublishFailedModel.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"

namespace {
// Salary and welfare keep these positions for good, because the work place row goes in behind
// them. The description moves from 3 to 4 at that point, so it is found through summayIndex
// instead.
constexpr size_t kQuickSalaryRow = 1;
constexpr size_t kQuickWelfareRow = 2;
constexpr size_t kQuickPlaceRow = 3;

std::string quickText(const std::string& key) { return fd::Bundle::main().localizedString(key); }

fd::Value quickField(const fd::Value& dictionary, const char* key) {
    return dictionary.is_object() && dictionary.contains(key) ? dictionary.at(key) : fd::Value();
}

// A dictionary value as text ("%@"), nothing for a missing one.
std::optional<std::string> quickValueText(const fd::Value& dictionary, const char* key) {
    const fd::Value value = quickField(dictionary, key);
    if (value.is_null()) return std::nullopt;
    return ValueReading::description(value);
}

// A missing value removes the key instead of leaving the old one, so the later checks and the
// request see it as absent.
void quickSetOrRemove(fd::Value& dictionary, const char* key, const std::optional<std::string>& value) {
    if (value) dictionary[key] = *value;
    else dictionary.erase(key);
}

bool quickUsable(const std::optional<std::string>& text) { return text && isUsableText(fd::Value(*text)); }

// Searches on behind the inserted text, so a replacement that contains `from` is not replaced
// again: "a|b|c" with ", " for "|" gives "a, b, c". `from` must not be empty, or the search would
// go on finding matches forever.
std::string quickReplaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string quickWithoutBlanks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
    return out;
}

std::string quickJoined(std::string marks, const std::string& mark) { return marks.empty() ? mark : marks + "|" + mark; }
}  // namespace

std::shared_ptr<JobQuickPublishViewController> JobQuickPublishViewController::initWithData(const fd::Value& data) {
    auto screen = std::make_shared<JobQuickPublishViewController>();
    if (data.is_object()) screen->jobData = data;
    return screen;
}

JobQuickPublishViewController::~JobQuickPublishViewController() {
    locationToken_ = fd::ObserverToken();
    locationAddressModel.reset();
    addressModel.reset();
    JobLocationMgr::sharedInstance().releaseObject();
}

// Needs the screen to be owned by a shared_ptr, so it cannot be used in the constructor or
// destructor.
std::shared_ptr<JobQuickPublishViewController> JobQuickPublishViewController::self() {
    return std::static_pointer_cast<JobQuickPublishViewController>(shared_from_this());
}

// Null beyond the end, which also covers a negative table row: cast to size_t it becomes a huge
// index.
std::shared_ptr<JobQuickPublishModel> JobQuickPublishViewController::rowAt(size_t index) const {
    return index < listData.size() ? listData[index] : nullptr;
}

// ---- loading

void JobQuickPublishViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    if (auto* nav = navigationController()) nav->navigationBar().setBarTintColor(ColorAdditions::imLightBkgColor());
    setTitle(quickText("job_publish_title"));
    auto me = self();
    initNavigationRightTextButtonActionTarget(quickText("Cancel"), &JobQuickPublishViewController::cancelClickHandler, me);

    const ui::Rect screen = ui::Screen::main().bounds();
    listView = ui::make<ui::TableView>(ui::Rect(0, 0, screen.width(), 0), ui::TableViewStyle::Plain);
    // Shares ownership with the screen but points at its data source base, since with several
    // bases the address must be the one of that base. The delegates below are passed the same way.
    listView->dataSource = std::shared_ptr<ui::TableViewDataSource>(me, static_cast<ui::TableViewDataSource*>(this));
    listView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(me, static_cast<ui::TableViewDelegate*>(this)));
    listView->setScrollEnabled(false);
    listView->separatorStyle = ui::TableViewSeparatorStyle::None;
    listView->setHidden(true);
    view()->addSubview(listView);

    submitBtn = ButtonAdditions::imButtonWithYellowColor();
    submitBtn->setTitle(quickText("publish"));
    submitBtn->setHidden(true);
    // The screen owns the button, so a strong capture in its action would keep the screen alive.
    std::weak_ptr<JobQuickPublishViewController> weak = me;
    submitBtn->addTarget(this, [weak](ui::Control&) {
        if (auto s = weak.lock()) s->submitClickHandler();
    }, ui::TouchUpInside);
    view()->addSubview(submitBtn);

    auto& center = fd::NotificationCenter::defaultCenter();
    // Observed before startLocation, so an answer posted during the start is not missed.
    locationToken_ = center.observe(JobLocationMgr::kNotificationName, nullptr, [weak](const fd::Notification& n) {
        if (auto s = weak.lock()) s->locationManager(n.userInfo);
    });
    locationAddressModel = JobLocationMgr::sharedInstance().startLocation();
    JobReport::jobPUReportWithDictionary("tjob_jjfb_zhiw_show",
                                         fd::Value{{"from", JobPublishMgr::sharePublishManager().fromType()}});
}

void JobQuickPublishViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    loadLastPublishInfo();
}

// Does nothing while a request runs or once lastPublishData is filled, so repeated appearances do
// not rebuild rows the user has changed.
void JobQuickPublishViewController::loadLastPublishInfo() {
    if (!lastPublishData.empty() || loadingLastInfo_) return;
    loadingLastInfo_ = true;
    IMUIUtility::showLoading("");
    if (!jobInfoProxy) jobInfoProxy = std::make_shared<JobPubJobInfoProxy>();
    std::weak_ptr<JobQuickPublishViewController> weak = self();
    jobInfoProxy->reqLastJobinfoWithBlock([weak](const fd::Value& result, bool success) {
        auto s = weak.lock();
        if (!s) return;
        s->loadingLastInfo_ = false;
        if (success && result.is_object() && !result.empty()) {
            // The order matters: the rows read lastPublishData, and layoutForm needs both the data
            // and the number of rows.
            s->lastPublishData = result;
            s->initListData();
            s->layoutForm();
            return;
        }
        // Nothing to build the form from: the loading view goes; the next appearance asks again.
        IMUIUtility::hideLoading();
        IMUIUtility::showFailedHintCompletionBlock(quickText("job_quick_info_fail"), nullptr);
    });
}

// Starts over with four rows: job, salary, welfare and description. The work place row is not
// among them and comes in only through insertWorkPlaceRow, hence summayIndex 3. Job values come
// from jobData, welfare from the last publication.
void JobQuickPublishViewController::initListData() {
    summayIndex = 3;
    listData.clear();
    listData.push_back(JobQuickPublishModel::make(JobQuickPublishModel::kJob, quickText("job_quick_type_title"),
                                                  quickValueText(jobData, "jobtitle"),
                                                  quickValueText(jobData, "jobid")));
    // The unit is for display only: "3000-5000" is shown as "3000-5000/月", while jobData keeps the
    // plain value. A missing salary stays missing rather than becoming a lone unit.
    const auto sal = quickValueText(jobData, "sal");
    listData.push_back(JobQuickPublishModel::make(JobQuickPublishModel::kSalary, quickText("job_quick_money_title"),
                                                  sal ? std::optional<std::string>(*sal + "/月") : std::nullopt,
                                                  quickValueText(jobData, "salid")));
    auto welfare = JobQuickPublishModel::make(JobQuickPublishModel::kWelfare, quickText("job_quick_welfare_title"),
                                              quickText("job_publish_promp_2"), std::string());
    if (auto ids = quickValueText(lastPublishData, "welfareid")) {
        welfare->itemid = *ids;
        welfare->item = quickReplaced(quickValueText(lastPublishData, "welfarestring").value_or(""), "|", ", ");
    }
    listData.push_back(welfare);
    listData.push_back(JobQuickPublishModel::make(JobQuickPublishModel::kSummary, quickText("job_quick_summay_title"),
                                                  quickValueText(jobData, "jobinfo"), std::nullopt));
}

// Sizes the table to its rows and puts the button 60 points below it. The extra 40 is what the
// description row needs beyond a normal one (83 against 43 in the cell). Must run again whenever
// the number of rows changes.
void JobQuickPublishViewController::layoutForm() {
    if (lastPublishData.empty()) return;
    const double width = ui::Screen::main().bounds().width();
    const double rows = kRowHeight * static_cast<double>(listData.size());
    listView->setFrame(ui::Rect(0, 0, view()->bounds().width(), rows + 40));
    submitBtn->setFrame(ui::Rect(15, rows + 100, width - 30, 40));
    listView->setHidden(false);
    submitBtn->setHidden(false);
    IMUIUtility::hideLoading();
    listView->reloadData();
}

// ---- the table

std::shared_ptr<ui::TableViewCell> JobQuickPublishViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                        ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobQuickPublishTableViewCell>(
        table.dequeueReusableCellWithIdentifier(JobQuickPublishTableViewCell::kIdentifier));
    if (!cell) cell = std::make_shared<JobQuickPublishTableViewCell>();
    cell->initData(rowAt(static_cast<size_t>(path.row)));
    return cell;
}

std::optional<double> JobQuickPublishViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    return JobQuickPublishTableViewCell::rowHeightFor(rowAt(static_cast<size_t>(path.row)).get());
}

void JobQuickPublishViewController::showInPopup(const std::shared_ptr<ui::ViewController>& chooser) {
    popView = IMPopupView::initWithViewControllerTitleContentHeight(chooser, std::nullopt, 0);
}

void JobQuickPublishViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    auto row = rowAt(static_cast<size_t>(path.row));
    if (!row) return;
    auto me = self();
    std::shared_ptr<JobSimpleListDelegate> listDelegate(me, static_cast<JobSimpleListDelegate*>(this));
    switch (row->type) {
    case JobQuickPublishModel::kSalary: {
        auto chooser = JobSalaryViewController::initWithDataWithSelectedData({}, row->itemid.value_or(""));
        chooser->jobSimpleListDelegate = listDelegate;
        showInPopup(chooser);
        break;
    }
    case JobQuickPublishModel::kWelfare: {
        std::vector<std::string> selected;
        // The ids are handed over only when the row has both a usable id and a usable text;
        // otherwise the chooser opens with nothing ticked.
        if (quickUsable(row->itemid) && quickUsable(row->item)) {
            selected = JobWelfareViewController::selectedIdsOf(*row->itemid);
        }
        auto chooser = JobWelfareViewController::initWithDataWithSelectedData({}, selected);
        chooser->jobSimpleListDelegate = listDelegate;
        chooser->setSimpleListType(JobWelfareViewController::kListType);
        showInPopup(chooser);
        break;
    }
    case JobQuickPublishModel::kWorkPlace: showWorkplaceViewController(); break;
    case JobQuickPublishModel::kSummary: {
        auto editor = JobQuickPublishSummayViewController::initWithSummay(row->item);
        editor->delegate =
            std::shared_ptr<JobQuickPublishSummayDelegate>(me, static_cast<JobQuickPublishSummayDelegate*>(this));
        editor->hidesBottomBarWhenPushed = true;
        if (auto* navigation = navigationController()) navigation->pushViewController(editor, true);
        break;
    }
    default: break;  // the picked job stays
    }
}

// Opens the chooser on the place of the last publication, in a model of its own, so leaving
// without an answer changes nothing in lastPublishData. The answer arrives in
// finishWorkPlaceWithDetailModel.
void JobQuickPublishViewController::showWorkplaceViewController() {
    auto place = std::make_shared<IMPubAddressDataModel>();
    place->curCoordinate = {ValueReading::doubleValue(quickField(lastPublishData, "latitude")),
                            ValueReading::doubleValue(quickField(lastPublishData, "longitude"))};
    place->detailAddress = quickValueText(lastPublishData, "address");
    auto chooser = IMPubChooseWorkPlaceViewController::initWithTitle("");
    chooser->curAddressModel = place;
    chooser->delegate =
        std::shared_ptr<IMPubChooseWorkPlaceDelegate>(self(), static_cast<IMPubChooseWorkPlaceDelegate*>(this));
    chooser->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController()) navigation->pushViewController(chooser, true);
}

// ---- chooser and editor answers

void JobQuickPublishViewController::jobQuickPublishWithSummay(const std::string& summary) {
    if (auto row = rowAt(static_cast<size_t>(summayIndex))) row->item = summary;
    listView->reloadData();
}

// any_cast by pointer gives null for another content type. A salary answer of the wrong type is
// ignored; for welfare it counts as an empty selection and brings the prompt back.
void JobQuickPublishViewController::selectedFinishWithType(const std::any& data, long type) {
    if (type == JobSalaryViewController::kListType) {
        const auto* level = std::any_cast<std::shared_ptr<IMPubSalaryLevelsDataModel>>(&data);
        if (!level || !*level) return;
        if (auto row = rowAt(kQuickSalaryRow)) {
            row->itemid = (*level)->salid;
            row->item = (*level)->salstring;
        }
    } else if (type == JobWelfareViewController::kListType) {
        auto row = rowAt(kQuickWelfareRow);
        if (!row) return;
        std::string names, ids;
        if (const auto* tags = std::any_cast<std::vector<std::shared_ptr<IMPubWelfareDataModel>>>(&data)) {
            for (const auto& tag : *tags) {
                if (!tag) continue;
                // Each separator goes in only after something has been gathered: two tags with ids
                // 3 and 8 give "3|8", one tag gives just "3".
                if (!names.empty()) names += ", ";
                if (!ids.empty()) ids += "|";
                names += tag->welfarestring.value_or("");
                ids += tag->welfareid ? std::to_string(*tag->welfareid) : "";
            }
        }
        if (names.empty() && ids.empty()) {
            row->item = quickText("job_publish_promp_2");
            row->itemid = std::string();
        } else {
            row->item = names;
            row->itemid = ids;
        }
    } else {
        return;
    }
    listView->reloadData();
}

// Writes the chosen place into lastPublishData, from where changeMarks copies it into companyData
// at the next tap on the button. Parts the new place lacks are erased, so an old district id
// cannot remain beside a new address.
void JobQuickPublishViewController::finishWorkPlaceWithDetailModel(const std::shared_ptr<IMPubAddressDataModel>& place) {
    if (!place || lastPublishData.empty()) return;
    quickSetOrRemove(lastPublishData, "cityid", place->cityId);
    quickSetOrRemove(lastPublishData, "cityname", place->cityName);
    quickSetOrRemove(lastPublishData, "localid", place->areaId);
    quickSetOrRemove(lastPublishData, "localname", place->areaName);
    quickSetOrRemove(lastPublishData, "sqid", place->bussId);
    quickSetOrRemove(lastPublishData, "sqname", place->bussName);
    quickSetOrRemove(lastPublishData, "address", place->detailAddress);
    lastPublishData["latitude"] = ValueReading::description(fd::Value(place->curCoordinate.latitude));
    lastPublishData["longitude"] = ValueReading::description(fd::Value(place->curCoordinate.longitude));
    // Index 3 holds the description until the place row exists, so the kind is tested before the
    // text is overwritten.
    if (auto row = rowAt(kQuickPlaceRow); row && row->type == JobQuickPublishModel::kWorkPlace)
        row->item = place->detailAddress;
    listView->reloadData();
}

// ---- publishing

std::string JobQuickPublishViewController::changeMarks() {
    // Does more than compare: it also moves the rows into jobData and rebuilds companyData, so it
    // must run before the checks and submitJob. The marks are 1 for salary, 2 for description and
    // 3 for welfare; a changed salary and welfare give "1|3".
    auto salary = rowAt(kQuickSalaryRow);
    auto welfare = rowAt(kQuickWelfareRow);
    auto summary = rowAt(static_cast<size_t>(summayIndex));
    std::string marks;
    if (salary) {
        const auto salid = quickValueText(jobData, "salid");
        // Compared before the write below, after which both sides would be equal. A job that came
        // without a salary id gets no mark.
        if (salary->itemid && salid && *salary->itemid != *salid) marks = quickJoined(marks, "1");
        quickSetOrRemove(jobData, "salid", salary->itemid);
    }
    if (summary) {
        const auto info = quickValueText(jobData, "jobinfo");
        if (summary->item && info && *summary->item != *info) marks = quickJoined(marks, "2");
        quickSetOrRemove(jobData, "jobinfo", summary->item);
    }
    // Built anew at each tap, which drops values merged by monkeyKingConfirmPressedWithDict for an
    // earlier attempt.
    companyData = fd::Value::object();
    if (welfare && welfare->itemid) companyData["welfareid"] = *welfare->itemid;
    companyData["appmac"] = fd::DeviceIdentifier::value();
    for (const char* key : {"address", "localid", "cityid", "sqid", "longitude", "latitude", "addressid"})
        if (lastPublishData.contains(key)) companyData[key] = lastPublishData.at(key);
    if (welfare && welfare->itemid) {
        const auto last = quickValueText(lastPublishData, "welfareid");
        if (!last || *last != *welfare->itemid) marks = quickJoined(marks, "3");
    }
    return marks;
}

void JobQuickPublishViewController::submitClickHandler() {
    if (listData.empty()) return;
    // The report's argument does the real work: changeMarks fills the jobData that the checks
    // below read.
    JobReport::jobPUReportWithDictionary("tjob_jjfb_fab_click", fd::Value{{"change", changeMarks()}});
    // The job list may give a job without a salary or a description: neither can be sent empty.
    if (!isUsableText(quickField(jobData, "salid"))) {
        IMUIUtility::showFailedHintCompletionBlock(quickText("job_publish_promp_1"), nullptr);
        return;
    }
    if (!isUsableText(quickField(jobData, "jobinfo"))) {
        IMUIUtility::showFailedHintCompletionBlock(quickText("job_publish_promp_3"), nullptr);
        return;
    }

    const std::string lastCity = ValueReading::description(quickField(lastPublishData, "cityid"));
    // Asks only when a located city is known and differs from the last publication's, for example
    // "5" against "7". Once the user has gone to change the place, isCheck keeps the question from
    // coming back.
    if (!isCheck && locationAddressModel && locationAddressModel->cityId && *locationAddressModel->cityId != lastCity) {
        std::weak_ptr<JobQuickPublishViewController> weak = self();
        IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
            quickText("job_publish_alert_yes"), quickText("job_publish_alert_no"), quickText("job_publish_alert_title"),
            quickText("job_publish_alert_info"), [weak](int index, std::optional<std::string>) {
                auto s = weak.lock();
                if (!s) return;
                // Answers other than 1 publish with the place as it is. Answer 1 sends nothing: it
                // opens the work place screen, and the user has to tap the button again, which
                // rebuilds companyData with the new place.
                if (index != 1) return s->submitJob();
                s->isCheck = true;
                if (!s->addressModel) s->insertWorkPlaceRow();
                s->showWorkplaceViewController();
            });
        return;
    }
    if (isCheck && !isUsableText(quickField(lastPublishData, "address"))) {
        IMUIUtility::showFailedHintCompletionBlock(quickText("job_quick_address_error"), nullptr);
        return;
    }
    submitJob();
}

// Goes in front of the description, which moves to 4 with summayIndex following it; otherwise the
// editor's text would land in the place row. The new height needs layoutForm, not just a reload.
void JobQuickPublishViewController::insertWorkPlaceRow() {
    addressModel = JobQuickPublishModel::make(JobQuickPublishModel::kWorkPlace, quickText("job_quick_address_title"),
                                              quickValueText(lastPublishData, "address").value_or(""), std::string());
    listData.insert(listData.begin() + static_cast<std::ptrdiff_t>(kQuickPlaceRow), addressModel);
    summayIndex = 4;
    layoutForm();
}

// Sends jobData and companyData as they stand, without checks of its own; changeMarks must have
// filled them. Called after the checks, from the city question and after the binding step.
void JobQuickPublishViewController::submitJob() {
    IMUIUtility::showLoading(quickText("company_update_loading"));
    auto welfare = rowAt(kQuickWelfareRow);
    // Without a usable id the row's text may be just the prompt, which must not be stored as
    // welfare names.
    if (welfare && !quickUsable(welfare->itemid)) welfare->item = std::string();
    // This copy carries the welfare names too and stays in shared memory, where the success method
    // reads it for the defaults. companyData itself is not given the names.
    fd::Value shop = companyData;
    shop["welfareid"] = welfare ? welfare->itemid.value_or("") : "";
    shop["welfarestring"] = welfare ? welfare->item.value_or("") : "";
    IMMemMgr::sharedInstance().batchShopInfo = shop;

    if (!proxy) {
        proxy = JobPublishProxy::create();
        proxy->setDelegate(std::shared_ptr<JobPublishUpdateDelegate>(self(), static_cast<JobPublishUpdateDelegate*>(this)));
    }
    const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
    proxy->reqJobQuickPublishUpdateWithDataWithCompanyDataCheckTypeSourceSourceid(
        fd::Value::array({jobData}), companyData, JobPublishProxy::kCheckQuick,
        JobPublishProxy::sourceForMember(vip && vip->isJobVip()), JobPublishProxy::kPostSourceID);
}

// The source code, the completeness flag and the stored percentage are set before JobPublishMgr
// takes over, because its reports and its success page read them.
void JobQuickPublishViewController::jobQuickPublishUpdateSuccess(const fd::Value& result) {
    JobReport::jobPUReportWithDictionary("tjob_jjfb_success", fd::Value());
    if (jobMonkeyManager) jobMonkeyManager->jobMonkeyKingViewDismiss();
    if (auto enter = quickValueText(result, "gokuentermsg"))
        IMUIUtility::showOkAlertViewTitleMesageCallback(quickText("Confirm"), "", *enter, nullptr);
    auto& manager = JobPublishMgr::sharePublishManager();
    manager.setFromType(102);

    // The normal form's defaults take this publication's welfare.
    if (auto db = JobPrivateDBManager::create()) {
        if (auto drafts = db->jobDraftsProxy()) {
            auto defaults = drafts->getDataWithType(0);
            if (!defaults.empty()) {
                // Changes a copy of the first type 0 entry and keeps its other keys. Without such
                // an entry nothing is created.
                fd::Value newest = defaults.front();
                const fd::Value& shop = IMMemMgr::sharedInstance().batchShopInfo;
                for (const char* key : {"welfareid", "welfarestring"}) {
                    if (shop.is_object() && shop.contains(key) && !shop.at(key).is_null()) newest[key] = shop.at(key);
                    else newest.erase(key);
                }
                drafts->update_DraftsData(newest);
            }
        }
    }

    // The flag is 1 unless the reply says companyper 0: a reply of 60 or none at all leaves 1.
    manager.setCompanyPercentFlag(1);
    if (result.is_object() && result.contains("companyper") && ValueReading::intValue(result.at("companyper")) == 0)
        manager.setCompanyPercentFlag(0);
    if (auto percent = quickValueText(result, "companypercent")) storeUserValue("Job_CompanyInfo_per", *percent);

    IMUIUtility::hideLoading();
    if (result.is_object() && result.contains("Jobid")) {
        // Blanks are taken out first, since showPreferViewController cuts at the first one: "12
        // 34" goes on as "1234", not "12".
        manager.showPreferViewController(fd::Value(quickWithoutBlanks(ValueReading::description(result.at("Jobid")))));
    } else if (auto* navigation = navigationController()) {
        // The page waits for the dismissal to finish, as the manager presents it from the screen
        // that started publishing.
        navigation->dismissViewController(false, [] { JobPublishMgr::sharePublishManager().showPublishSucceedView(); });
    }
    fd::NotificationCenter::defaultCenter().post(kSuccessNotification);
}

void JobQuickPublishViewController::jobQuickPublishUpdateFailResultMsg(const fd::Value& result,
                                                                      const std::string& message) {
    auto refusal = IMBaseObjectModel::initWithDictionary<JobPublishFailedModel>(result.is_object() ? result : fd::Value());
    // A refusal that needs binding goes to the binding manager and skips the report and the hint.
    // The manager is kept in a member so a later success can dismiss its view.
    if (jobPublishRefusalNeedsBinding(*refusal)) {
        if (!jobMonkeyManager) jobMonkeyManager = std::make_shared<JobMonkeyKingManager>();
        jobMonkeyManager->jobPublishFailManagerResultMsgController(*refusal, message, self());
        return;
    }
    JobReport::jobPUReportWithDictionary("tjob_fa_failed",
                                         fd::Value{{"from", JobPublishMgr::sharePublishManager().fromType()}});
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
}

// Resumes a refused publication: the confirmed values are merged into companyData, replacing equal
// keys, and submitJob is called directly, because going through changeMarks would rebuild
// companyData and lose them. An empty answer sends nothing.
void JobQuickPublishViewController::monkeyKingConfirmPressedWithDict(const fd::Value& dict) {
    if (!dict.is_object() || dict.empty()) return;
    for (auto it = dict.begin(); it != dict.end(); ++it) companyData[it.key()] = it.value();
    submitJob();
}

// ---- leaving

void JobQuickPublishViewController::cancelClickHandler() {
    JobReport::jobPUReportWithDictionary("tjob_jjfb_qux_click", fd::Value());
    auto sheet = std::make_shared<IMActionSheet>(
        quickText("job_publish_logout"),
        std::shared_ptr<IMActionSheetDelegate>(self(), static_cast<IMActionSheetDelegate*>(this)), quickText("Cancel"),
        std::nullopt, std::vector<std::string>{quickText("job_publish_exit")});
    sheet->showInView(view().get());
}

void JobQuickPublishViewController::actionSheetClickedButtonAtIndex(IMActionSheet&, int index) {
    // Index 0 is the exit button, the single extra title of the sheet; other indexes keep the form
    // open.
    if (index != 0) return;
    JobReport::jobPUReportWithDictionary("tjob_jjfb_tuic_click", fd::Value());
    if (auto* navigation = navigationController()) navigation->dismissViewController(true);
}

// Takes the located address for the city comparison in submitClickHandler. A failure stores an
// empty address, which has no city and so raises no question; other states leave the address
// alone.
void JobQuickPublishViewController::locationManager(const fd::Value& userInfo) {
    if (!userInfo.is_object()) return;
    const int status = ValueReading::intValue(quickField(userInfo, "status"));
    if (status == JobLocationMgr::kFailed) {
        locationAddressModel = std::make_shared<IMPubAddressDataModel>();
    } else if (status == JobLocationMgr::kFinished) {
        locationAddressModel = IMPubAddressDataModelCoding::initWithDictionary(userInfo);
        locationAddressModel->curCoordinate = {ValueReading::doubleValue(quickField(userInfo, "latitude")),
                                               ValueReading::doubleValue(quickField(userInfo, "longitude"))};
    }
}
