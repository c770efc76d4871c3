#include "hub/entries/JobMsgCircleEnterManager.h"

#include "hub/JobMsgManager.h"
#include "hub/JobMsgViewController.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "circle/manage/JobCircleManage.h"
#include "circle/net/JobCircleProxy.h"
#include "circle/screens/JobCircleListVC.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "foundation/Value.h"
#include "foundation/XmlElement.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobModels.h"
#include "storage/models/JobResumeModel.h"
#include "ui/NavigationController.h"
#include "hub/support/RecruitingBasics.h"

namespace {
int64_t countOf(const std::optional<std::string>& text) {
    return text ? ValueReading::textIntValue(*text) : 0;
}
}  // namespace

void JobMsgCircleEnterManager::registerKind() {
    JobMsgManager::registerKindClass(kClassName, [] { return std::make_shared<JobMsgCircleEnterManager>(); });
}

void JobMsgCircleEnterManager::initData() {
    requestData();
    if (observing_) return;
    observing_ = true;
    std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
    observe(kSwitchChanged, [weak](const fd::Notification& n) {
        if (auto self = std::static_pointer_cast<JobMsgCircleEnterManager>(weak.lock()))
            self->jobCircleSwitchChanged(n.userInfo);
    });
    observe(kProfileSaved, [weak](const fd::Notification&) {
        if (auto self = std::static_pointer_cast<JobMsgCircleEnterManager>(weak.lock())) self->companyProfileSaved();
    });
}

void JobMsgCircleEnterManager::reloadData() {
    if (!requestData()) replaceData(nullptr);
}

bool JobMsgCircleEnterManager::requestData() {
    if (!jobCircleProxy) jobCircleProxy = JobCircleProxy::create();
    isLoading = true;
    std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
    return jobCircleProxy->getcircleEntryReqBlock(
        [weak](const std::shared_ptr<JobMyCircleModel>& record, const fd::Value&, bool success) {
            auto self = std::static_pointer_cast<JobMsgCircleEnterManager>(weak.lock());
            if (!self) return;
            self->isLoading = false;
            if (success && record) {
                self->creatCircleItemModel(record, true);
            } else if (auto stored = JobCircleManage::getMyJobCircleData()) {
                self->creatCircleItemModel(stored, false);
            } else {
                self->replaceData(nullptr);
            }
        });
}

std::string JobMsgCircleEnterManager::placeLine(const JobMyCircleModel& r) {
    std::string line;
    if (recruiting::usable(r.city)) line += *r.city + "-";
    if (recruiting::usable(r.area)) line += *r.area + "-";
    if (recruiting::usable(r.buss) && r.buss != r.area) line += *r.buss + "-";
    if (!line.empty()) line.pop_back();
    return line;
}

std::string JobMsgCircleEnterManager::postLine(const JobMyCircleModel& r) {
    if (!recruiting::usable(r.name)) return kAnonymousLine;
    return *r.name + "：" + (recruiting::usable(r.brief) ? *r.brief : std::string("【图片】"));
}

int64_t JobMsgCircleEnterManager::newCount(const JobMyCircleModel& r) {
    return countOf(r.commentnum) + countOf(r.praisenum);
}

void JobMsgCircleEnterManager::creatCircleItemModel(const std::shared_ptr<JobMyCircleModel>& record, bool showCount) {
    if (!record) return;
    auto row = std::make_shared<JobMsgItemModel>();
    row->dataClassName = kClassName;
    row->dateType = 8;
    row->titleText = record->circlename.value_or("");
    row->iconName = "job_msg_circle_icon";
    if (auto place = placeLine(*record); !place.empty()) row->firstText = place;
    row->secondText = postLine(*record);
    row->time = static_cast<double>(record->time ? ValueReading::textLongLongValue(*record->time) : 0) / 1000.0;
    const int64_t n = newCount(*record);
    if (n >= 1) {
        row->unreadCount = n;
        row->showCount = true;
    } else if (countOf(record->state) >= 1) {
        row->unreadCount = -1;
        row->showCount = showCount;
    } else {
        row->unreadCount = 0;
        row->showCount = false;
    }
    row->userData = record;
    replaceData(row);
}

void JobMsgCircleEnterManager::reloadUnread() {
    if (auto stored = JobCircleManage::getMyJobCircleData())
        JobMsgManager::shareMsgManager().updateUnreadWithClass(kClassName, newCount(*stored));
    requestData();
}

void JobMsgCircleEnterManager::analyzeNotification(const fd::XmlElement& root) {
    const std::string type = getXmlElementStringValue(root, "dataType");
    auto record = JobCircleManage::getMyJobCircleData();
    const bool known = type == "zpstates" || type == "zpstatescomment" || type == "zpstatesgood" || type == "zpstatesbad";
    if (record && known) {
        if (type == "zpstates") {
            record->brief = getXmlElementStringValue(root, "content");
            record->time = getXmlElementStringValue(root, "sortid");
            record->name = getXmlElementStringValue(root, "name");
            record->state = "1";
        } else if (type == "zpstatescomment") {
            record->commentnum = std::to_string(countOf(record->commentnum) + 1);
        } else if (type == "zpstatesgood") {
            record->praisenum = std::to_string(countOf(record->praisenum) + 1);
        } else {
            record->praisenum = std::to_string(std::max<int64_t>(0, countOf(record->praisenum) - 1));
        }
        creatCircleItemModel(record, true);
        JobCircleManage::setMyJobCircleData(record.get());
    } else if (type == "zpstates") {
        JobMemMgr::sharedInstance().circleEnterRequestTime = "0";
        requestData();
    }
    if (!type.empty())
        fd::NotificationCenter::defaultCenter().post(
            kCountsChanged, nullptr, fd::Value{{"dataType", type}, {"uid", getXmlElementStringValue(root, "uid")}});
}

void JobMsgCircleEnterManager::clickHandler(const JobMsgRow& row) {
    JobReport::jobPUReportWithDictionary("tjob_xxl_quanzrk_click", fd::Value());
    pushOverHub([] { return JobCircleListVC::init(); });
    clearRedPoint(row);
}

void JobMsgCircleEnterManager::jobCircleSwitchChanged(const fd::Value& state) {
    if (ValueReading::boolValue(state)) return;
    JobCircleManage::deleteAllPraiseAndCommentDatas();
    auto& defaults = fd::UserDefaults::standard();
    defaults.setString(JobCircleManage::kDataKey, "");
    defaults.synchronize();
    JobMsgRows none;
    JobMsgManager::shareMsgManager().replaceDataWithClass(kClassName, &none);
    JobMemMgr::sharedInstance().circleEnterRequestTime = "0";
    requestData();
}

void JobMsgCircleEnterManager::companyProfileSaved() {
    JobMemMgr::sharedInstance().circleEnterRequestTime = "0";
    requestData();
}
