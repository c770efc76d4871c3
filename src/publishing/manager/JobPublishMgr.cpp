/*
 * Decides which publishing screen a user gets and presents it. loadPublishLimitedData remembers
 * the calling screen and asks the server whether the user may publish; the answer fills
 * jobListData and ordersCount, and these with the server's permission choose between an alert, the
 * job list, the normal form and a failure hint. The alerts lead on to the job list. The later
 * steps share currentController, a weak reference, so nothing more is presented once that screen
 * is gone.
 */
#include "publishing/manager/JobPublishMgr.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "publishing/choosers/JobPublishViewController.h"
#include "publishing/fasthire/JobPublishInterviewViewController.h"
#include "publishing/form/JobNormalPublishViewController.h"
#include "publishing/manager/JobPublishModel.h"
#include "publishing/quick/JobQuickPublishViewController.h"
#include "publishing/rows/JobPublishCellModel.h"
#include "publishing/templates/JobPublishTemplateVersion.h"
#include "publishing/batch/JobBatchShopViewController.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "storage/models/JobPublishEntry.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"
#include "widgets/navigation/IMNavigationController.h"
#include "widgets/popup/IMPopupView.h"

namespace {

std::string mgrText(const std::string& key) { return fd::Bundle::main().localizedString(key); }

void mgrReport(const char* name) { JobReport::jobPUReportWithDictionary(name, fd::Value::object()); }

// What a presentation goes over: the screen's navigation controller, or the screen itself.
ui::ViewController* presenterOf(const std::shared_ptr<ui::ViewController>& screen) {
    if (!screen) return nullptr;
    if (auto* nav = screen->navigationController()) return nav;
    return screen.get();
}

}  // namespace

JobPublishMgr& JobPublishMgr::sharePublishManager() {
    // Held in a shared_ptr because weak_from_this, used to set the proxy's delegate, needs one.
    // The observer calls sharePublishManager only when a notification arrives; calling it inside
    // this initializer would re-enter the static's own initialization.
    static std::shared_ptr<JobPublishMgr> manager = [] {
        std::shared_ptr<JobPublishMgr> made(new JobPublishMgr());
        made->buildJobBaseListData();
        // For the life of the process, as the manager itself.
        fd::NotificationCenter::defaultCenter().addObserver(
            kDialogCloseNotification, nullptr, [](const fd::Notification&) { sharePublishManager().notifyUserKickout(); });
        return made;
    }();
    return *manager;
}

// Each closure looks the manager up when it is called, so installing the entries does not build
// it.
void JobPublishMgr::installEntry() {
    JobPublishEntry::Manager entries;
    entries.loadPublishLimitedData = [](const std::shared_ptr<ui::ViewController>& screen) {
        sharePublishManager().loadPublishLimitedData(screen);
    };
    entries.showBatchPublishViewController = [](const std::shared_ptr<ui::ViewController>& screen) {
        sharePublishManager().showBatchPublishViewController(screen);
    };
    entries.publishTemplateVersion = [] { sharePublishManager().publishTemplateVersion(); };
    JobPublishEntry::installManager(std::move(entries));
}

int64_t JobPublishMgr::fromType() const { return JobPublishEntry::fromType(); }
void JobPublishMgr::setFromType(int64_t from) { JobPublishEntry::setFromType(from); }

void JobPublishMgr::buildJobBaseListData() {
    // The list is built once; a further call would otherwise append the same 12 rows again.
    if (!jobBaseListData.empty()) return;
    for (int64_t i = 0; i < 12; ++i) {
        auto row = std::make_shared<JobPublishCellModel>();
        row->type = i;
        row->title = mgrText("job_publish_title_" + std::to_string(i));
        // The key really is spelled "promp" and must match the strings table: row 3 reads
        // "job_publish_title_3" and "job_publish_promp_3".
        row->prompt = mgrText("job_publish_promp_" + std::to_string(i));
        jobBaseListData.push_back(row);
    }
}

// ---- the can-publish check and its routing

void JobPublishMgr::loadPublishLimitedData(const std::shared_ptr<ui::ViewController>& controller) {
    // While a check is out, further calls are ignored and their controller is not remembered. Both
    // delegate answers must clear isLoading, or no later check could start.
    if (isLoading) return;
    currentController = controller;
    if (!controller) return;
    isLoading = true;
    const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
    // A missing VIP record or an isvip that is not a number is sent as 0.
    const fd::Value flag = vip && vip->isvip.is_number() ? vip->isvip : fd::Value(0);
    IMUIUtility::showLoading(mgrText("Loading"));
    if (!proxy) proxy = JobPublishListProxy::create();
    proxy->delegate = weak_from_this();
    proxy->reqPublishLimitedDataWithVipJobTypeIdCheckType(flag, kLimitedJobTypeId, 0);
}

void JobPublishMgr::reqPublishLimitedDataSuccessResultMsg(const fd::Value& result, const std::string& resultMsg) {
    IMUIUtility::hideLoading();
    isLoading = false;

    // Cleared before parsing, so a reply without "jobdatas" leaves an empty list and not the
    // previous one.
    jobListData.clear();
    const auto jobs = result.is_object() ? result.find("jobdatas") : result.end();
    if (result.is_object() && jobs != result.end() && jobs->is_array())
        for (const auto& entry : *jobs) jobListData.push_back(IMBaseObjectModel::initWithDictionary<JobPublishModel>(entry));

    const auto orders = result.is_object() ? result.find("ordernumber") : result.end();
    if (result.is_object() && orders != result.end() && !orders->is_null()) {
        ordersCount = ValueReading::longLongValue(*orders);
    } else {
        // A missing or null "ordernumber" differs from 0: only then is the "other" row added, and
        // only to a list that has jobs. One job without the field gives 2 rows and leads to the
        // job list; one job with "ordernumber" 0 stays at 1 row and leads to the normal form.
        ordersCount = 0;
        if (!jobListData.empty()) {
            auto other = std::make_shared<JobPublishModel>();
            other->jobid = std::string(JobPublishModel::kOtherPositionId);
            other->jobtitle = mgrText("job_quick_list_other");
            jobListData.push_back(other);
        }
    }

    const auto can = result.is_object() ? result.find("canpublish") : result.end();
    // A missing "canpublish" counts as no.
    const bool canpublish = result.is_object() && can != result.end() && ValueReading::boolValue(*can);
    const std::string message = resultMsg.empty() ? mgrText("server_error") : resultMsg;

    const size_t rows = jobListData.size();
    // Fast-hire needs at least 2 rows and 1 order, and is offered even when normal publishing is
    // refused. With 3 jobs and 2 orders, a permitted user chooses between both modes, while a
    // refused one sees the server's message with fast-hire as the way on. With 1 job the orders
    // play no part and only the permission counts.
    if (rows >= 2 && ordersCount >= 1) {
        if (canpublish) showChooseFastHireOrQuickJobViewControll();
        else showChooseFastHireViewControll(message);
    } else if (rows >= 2) {
        if (canpublish) showJobListViewControll(kChooseQuick);
        else IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
    } else {
        if (canpublish) showNormalPublishViewController();
        else IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
    }
}

// Receives both the server's own refusal text and the proxy's general failure text, and shows
// either in the same alert.
void JobPublishMgr::reqPublishLimitedDataFail(const std::string& message) {
    isLoading = false;
    IMUIUtility::hideLoading();
    IMUIUtility::showOkAlertViewTitleMesageCallback(mgrText("Confirm"), "", message, nullptr);
}

void JobPublishMgr::showChooseFastHireOrQuickJobViewControll() {
    mgrReport("tjob_zvfb_choice_alert");
    // The callback's index is 1 for fast-hire, 2 for quick publishing and 0 for cancel, which is
    // only reported. It captures nothing and reaches the manager through the singleton.
    IMUIUtility::showYesOrNoAlertViewTwoTextNoTextTitleMesageCallback(
        "Zvell发布(已购买)", "普通发布(免费)", "取消", "选择发布模式", "", [](int index, const std::optional<std::string>&) {
            auto& manager = sharePublishManager();
            if (index == 0) {
                mgrReport("tjob_zvfb_choice_gb_btn_click");
            } else if (index == 2) {
                mgrReport("tjob_zvfb_choice_pt");
                manager.showJobListViewControll(kChooseQuick);
            } else if (index == 1) {
                mgrReport("tjob_zvfb_choice_zv");
                manager.showJobListViewControll(kChooseFastHire);
            }
        });
}

// Reached when normal publishing is refused but orders remain; message gives the reason, and index
// 1 goes on to the fast-hire list.
void JobPublishMgr::showChooseFastHireViewControll(const std::string& message) {
    mgrReport("tjob_zvfb_zv_alert");
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        "Zvell发布", "取消", "", message, [](int index, const std::optional<std::string>&) {
            if (index == 0) {
                mgrReport("tjob_zvfb_alert_qx_click");
            } else if (index == 1) {
                mgrReport("tjob_zvfb_alert_zv_click");
                sharePublishManager().showJobListViewControll(kChooseFastHire);
            }
        });
}

void JobPublishMgr::showJobListViewControll(int64_t chooseType) {
    if (!currentController.lock()) return;
    isPresenting = true;
    if (jobListData.empty()) return;
    auto list = JobPublishViewController::initWithDataWithSelectedDataChooseType(jobListData, std::any(), chooseType);
    // The popup is made as tall as all its rows together, the added "other" row included.
    const double height = list->cellHeight() * static_cast<double>(jobListData.size());
    auto popup = IMPopupView::initWithViewControllerTitleContentHeight(list, mgrText("job_publish_joblist"), height);
    popup->popupView();
}

// ---- presenting the forms

void JobPublishMgr::showNormalPublishViewController() {
    auto screen = currentController.lock();
    if (!screen) return;
    isPresenting = true;
    // The form starts from a stored draft when there is one, and otherwise gets null.
    auto form = JobNormalPublishViewController::initWithData(draftsDataForDefault());
    presenterOf(screen)->presentViewController(std::make_shared<IMNavigationController>(form), true);
}

std::shared_ptr<JobNormalPublishViewController> JobPublishMgr::normalPublishWithData(const fd::Value& data) {
    return JobNormalPublishViewController::initWithData(data.is_null() ? draftsDataForDefault() : data);
}

void JobPublishMgr::showQuickPublishViewController(const std::shared_ptr<JobPublishModel>& model) {
    auto screen = currentController.lock();
    if (!screen || !model) return;
    // A model that yields no dictionary still opens the form, with an empty object.
    auto form = JobQuickPublishViewController::initWithData(model->modelToDictionary().value_or(fd::Value::object()));
    presenterOf(screen)->presentViewController(std::make_shared<IMNavigationController>(form), true);
}

void JobPublishMgr::showFastHirePublishViewController(const std::shared_ptr<JobPublishModel>& model) {
    auto screen = currentController.lock();
    if (!screen) return;
    // ordersCount comes from the last successful check, so that check must have run for the form
    // to show a current count.
    auto form = JobPublishInterviewViewController::initWithDataLastCount(model, ordersCount);
    presenterOf(screen)->presentViewController(std::make_shared<ui::NavigationController>(form), true);
}

void JobPublishMgr::showBatchPublishViewController(const std::shared_ptr<ui::ViewController>& controller) {
    // No can-publish check is made here. The controller is remembered so that notifyUserKickout
    // can close it later.
    currentController = controller;
    if (!controller) return;
    isPresenting = true;
    auto shop = std::make_shared<JobBatchShopViewController>();
    presenterOf(controller)->presentViewController(std::make_shared<IMNavigationController>(shop), true);
}

void JobPublishMgr::publishTemplateVersion() {
    // Created on first use and then kept for later checks.
    if (!dataTemplateVersion) dataTemplateVersion = JobPublishTemplateVersion::create();
    dataTemplateVersion->checkTemplateVersion();
}

// ---- default data and closing

fd::Value JobPublishMgr::draftsDataForDefault() {
    draftsData = nullptr;
    auto jobs = JobPrivateDBManager::create();
    if (!jobs) return draftsData;
    auto drafts = jobs->jobDraftsProxy();
    if (!drafts) return draftsData;
    auto unsent = drafts->getDataWithType(1);
    if (!unsent.empty()) {
        draftsData = unsent.front();
        return draftsData;
    }
    auto defaults = drafts->getDataWithType(0);
    if (defaults.empty()) return draftsData;
    draftsData = defaults.front();
    // Only a type 0 row has its welfare text rewritten, "a|b" becoming "a, b"; a type 1 row is
    // returned as stored. Going byte by byte does not split characters, since in UTF-8 the byte
    // for '|' never occurs inside a longer one.
    auto welfare = draftsData.find("welfarestring");
    if (welfare != draftsData.end() && welfare->is_string()) {
        std::string joined;
        for (char c : welfare->get<std::string>()) joined += c == '|' ? std::string(", ") : std::string(1, c);
        *welfare = joined;
    }
    return draftsData;
}

// Closes the remembered screen in the way it can be left: without a navigation controller it is
// dismissed itself, as the only screen on a stack the whole stack is dismissed, and with 2 or more
// screens the top one is popped.
void JobPublishMgr::notifyUserKickout() {
    auto screen = currentController.lock();
    if (!screen) return;
    auto* nav = screen->navigationController();
    if (!nav) {
        screen->dismissViewController(true);
        return;
    }
    if (nav->viewControllers().size() < 2) {
        nav->dismissViewController(true);
        return;
    }
    nav->popViewController(true);
}

// Returns the singleton to its starting values between tests. setFromType also resets the value
// kept in JobPublishEntry. The base rows stay, as they are built only when the manager is created.
void JobPublishMgr::resetForTesting() {
    currentController.reset();
    companyPercentFlag = 0;
    setFromType(0);
    jobListData.clear();
    ordersCount = 0;
    draftsData = nullptr;
    preferListData.clear();
    isLoading = false;
    isPresenting = false;
    jobid.clear();
}
