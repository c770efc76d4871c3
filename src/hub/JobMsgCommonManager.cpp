#include "hub/JobMsgCommonManager.h"

#include "company/entries/JobCompanyTypeEntry.h"
#include "hub/JobMsgCompanyView.h"
#include "hub/JobMsgHooks.h"
#include "hub/JobMsgManager.h"
#include "hub/JobMsgProxy.h"
#include "hub/support/UserValues.h"
#include "hub/JobMsgViewController.h"
#include "publishing/jobdata/JobPubJobInfoProxy.h"
#include "storage/models/JobPublishEntry.h"
#include "company/entries/JobCompanySettingEntry.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "foundation/MainQueue.h"
#include "foundation/Value.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "storage/models/JobResumeModel.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

#include <algorithm>
#include <any>

namespace {

// A reply value as the key-value table keeps it: texts as they are, numbers as their text.
std::string storedText(const fd::Value& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (d == static_cast<double>(static_cast<int64_t>(d))) return std::to_string(static_cast<int64_t>(d));
    }
    return value.is_null() ? std::string() : value.dump();
}

std::optional<std::string> stringField(const fd::Value& dict, const char* key) {
    if (!dict.is_object() || !dict.contains(key) || !dict.at(key).is_string()) return std::nullopt;
    return dict.at(key).get<std::string>();
}

}  // namespace

void JobMsgCommonManager::initData() {
    showType = kNone;
    // A reload before this start's work has run finds nothing to show.
    isComplete = false;
    std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
    fd::dispatchMain([weak] {
        if (auto self = std::static_pointer_cast<JobMsgCommonManager>(weak.lock())) self->runStart();
    });
}

void JobMsgCommonManager::runStart() {
    // The start reads and writes several of the user's values: the file is opened once for them.
    UserValuesHeld values;
    isComplete = false;
    hasJob();
    if (!showBatchViewController()) {
        auto& hooks = JobMsgHooks::shared();
        if (hooks.operationIsNeed && hooks.operationIsNeed()) showType = kOperationWindow;
    }
    isComplete = true;
    if (currentVC() && JobMsgManager::shareMsgManager().isAppear) {
        std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
        fd::dispatchMain([weak] {
            if (auto self = weak.lock()) self->reloadData();
        });
    }
    if (auto& load = JobMsgHooks::shared().loadSettingOperate) load();
    loadLastPublishData();
    reportFirstInit();
    JobPublishEntry::publishTemplateVersion();
}

void JobMsgCommonManager::reloadData() {
    if (showType == kShown || !isComplete) return;
    JobMsgManager::shareMsgManager().loadingBeforeDataComplete();
    if (auto screen = currentVC()) {
        switch (showType) {
        case kBatchPublish:
            JobPublishEntry::showBatchPublishViewController(screen);
            break;
        case kCompanyType:
            if (auto chooser = JobCompanyTypeEntry::make())
                screen->presentViewController(std::make_shared<ui::NavigationController>(chooser), true);
            break;
        case kOperationWindow:
            if (auto& show = JobMsgHooks::shared().showOperationWindow) show(screen);
            break;
        default:
            break;
        }
    }
    showType = kShown;
}

bool JobMsgCommonManager::showBatchViewController() {
    const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
    const int64_t hasPost = vip ? vip->hasPost : 0;
    const int64_t createqy = vip ? vip->createqy : 0;
    const int64_t selectindustry = vip ? vip->selectindustry : 0;
    if (!storedUserValue("Job_Message_Batch") && hasPost == 0 && createqy == 0) {
        storeUserValue("Job_Message_Batch", "1");
        storeUserValue("Job_Message_Industry", "1");
        showType = kBatchPublish;
        return true;
    }
    if (!storedUserValue("Job_Message_Industry") && selectindustry == 0 && createqy == 1) {
        storeUserValue("Job_Message_Industry", "1");
        showType = kCompanyType;
        return true;
    }
    return false;
}

void JobMsgCommonManager::hasJob() {
    std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
    jobMsgProxy()->getMessageParametersWithRespBlock([weak](const std::any& result, bool success) {
        auto self = std::static_pointer_cast<JobMsgCommonManager>(weak.lock());
        const auto* reply = std::any_cast<fd::Value>(&result);
        if (!self || !success || !reply || !reply->is_object()) return;
        const fd::Value jobCount = reply->value("jobCount", fd::Value(0));
        const fd::Value percent = reply->value("companyPercent", fd::Value(-1));
        const fd::Value freeNumber = reply->value("freeNumber", fd::Value(0));
        if (ValueReading::longLongValue(jobCount) > 0 && !storedUserValue("Job_InfoCount_Flag"))
            storeUserValue("Job_InfoCount_Flag", "1");
        storeUserValue("Job_CompanyInfo_per", storedText(percent));
        storeUserValue("Job_FreeInvite_number", storedText(freeNumber));
        if (ValueReading::doubleValue(percent) < 100) {
            if (auto screen = self->currentVC()) screen->view()->addSubview(self->jobMsgCompanyView());
        }
    });
}

std::shared_ptr<JobMsgCompanyView> JobMsgCommonManager::jobMsgCompanyView() {
    if (!companyView_) {
        const ui::Rect screen = ui::Screen::main().bounds();
        companyView_ = JobMsgCompanyView::create(ui::Rect(0, screen.height() - 64 - 48 - 50, screen.width(), 50));
        std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
        companyView_->lookAction = [weak] {
            if (auto self = std::static_pointer_cast<JobMsgCommonManager>(weak.lock())) self->goLook();
        };
        companyView_->placed = [weak](bool shown) {
            if (auto self = std::static_pointer_cast<JobMsgCommonManager>(weak.lock())) self->keepListFootClear(shown);
        };
    }
    return companyView_;
}

void JobMsgCommonManager::keepListFootClear(bool barShown) {
    auto screen = std::dynamic_pointer_cast<JobMsgViewController>(currentVC());
    if (!screen || !screen->listView || !companyView_) return;
    ui::TableView& list = *screen->listView;
    ui::EdgeInsets inset = list.contentInset();
    inset.bottom = 0;
    if (barShown) {
        const double listBottom = list.convertRectTo(list.bounds(), nullptr).maxY();
        const double barTop = companyView_->convertRectTo(companyView_->bounds(), nullptr).minY();
        inset.bottom = std::max(0.0, listBottom - barTop);
    }
    list.setContentInset(inset);
}

void JobMsgCommonManager::goLook() {
    jobMsgCompanyView()->removeFromSuperview();
    JobReport::jobPUReportWithDictionary("tjob_xxl_qyzlydfcqkk_click", fd::Value());
    auto screen = currentVC();
    auto* navigation = screen ? screen->navigationController() : nullptr;
    if (!navigation) return;
    const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
    auto settings = JobCompanySettingEntry::make(vip ? vip->companyname : std::nullopt);
    if (!settings) return;
    settings->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(settings, true);
}

std::shared_ptr<IMBaseViewController> JobMsgCommonManager::currentVC() {
    if (auto screen = currentVC_.lock()) return screen;
    std::shared_ptr<IMBaseViewController> screen = JobMsgManager::shareMsgManager().viewController();
    currentVC_ = screen;
    return screen;
}

void JobMsgCommonManager::loadLastPublishData() {
    jobInfoProxy()->reqJobinfoWithBlockJobId(
        [](const fd::Value& result, bool success) {
            if (!success || !result.is_object()) return;
            auto jobs = JobPrivateDBManager::create();
            if (!jobs) return;
            auto drafts = jobs->jobDraftsProxy();
            auto stored = drafts->getDataWithType(0);
            fd::Value reply = result;
            if (auto welfare = stringField(reply, "welfarestring")) {
                std::string joined;
                for (char c : *welfare) joined += c == '|' ? std::string(", ") : std::string(1, c);
                reply["welfarestring"] = joined;
            }
            reply["type"] = 0;
            if (!stored.empty()) {
                const fd::Value& draft = stored.front();
                auto draftContact = stringField(draft, "contactperson");
                const fd::Value replyContact = reply.value("contactperson", fd::Value());
                const bool replyHasContact = JobResumeModel::isUsableText(replyContact);
                if (draftContact && !draftContact->empty() && !replyHasContact) reply["contactperson"] = *draftContact;
                reply["updatetime"] = draft.value("updatetime", fd::Value());
                drafts->update_DraftsData(reply);
            } else {
                drafts->insert_DraftsData(reply);
            }
        },
        std::nullopt);
}

void JobMsgCommonManager::reportFirstInit() {
    if (!storedUserValue("Job_Message_FirstLogin")) storeUserValue("Job_Message_FirstLogin", "1");
}

std::shared_ptr<JobMsgProxy> JobMsgCommonManager::jobMsgProxy() {
    if (!jobMsgProxy_) jobMsgProxy_ = JobMsgProxy::create();
    return jobMsgProxy_;
}

std::shared_ptr<JobPubJobInfoProxy> JobMsgCommonManager::jobInfoProxy() {
    if (!jobInfoProxy_) jobInfoProxy_ = std::make_shared<JobPubJobInfoProxy>();
    return jobInfoProxy_;
}
