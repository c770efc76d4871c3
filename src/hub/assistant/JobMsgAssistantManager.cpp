#include "hub/assistant/JobMsgAssistantManager.h"

#include "hub/support/UserValues.h"

#include "hub/assistant/JobAssistantListViewController.h"
#include "hub/JobMsgManager.h"
#include "hub/JobMsgViewController.h"

#include "foundation/Bundle.h"
#include "foundation/XmlElement.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMMsgXMLModel.h"
#include "storage/tables/job/JobDBAssistantProxy.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"
#include "ui/NavigationController.h"
#include "hub/support/RecruitingBasics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
// Fills every "%@" of the template in turn (missing values leave the rest as they are).
std::string fillPlaceholders(const std::string& format, const std::vector<std::string>& values) {
    std::string out;
    size_t next = 0, i = 0;
    while (i < format.size()) {
        if (next < values.size() && format.compare(i, 2, "%@") == 0) {
            out += values[next++];
            i += 2;
        } else {
            out += format[i++];
        }
    }
    return out;
}

// "%d" (any number of them) filled in turn.
std::string fillNumbers(const std::string& format, const std::vector<int64_t>& values) {
    std::string out;
    size_t next = 0, i = 0;
    while (i < format.size()) {
        if (next < values.size() && format.compare(i, 2, "%d") == 0) {
            out += std::to_string(values[next++]);
            i += 2;
        } else {
            out += format[i++];
        }
    }
    return out;
}
}  // namespace

void JobMsgAssistantManager::registerKind() {
    JobMsgManager::registerKindClass(kClassName, [] { return std::make_shared<JobMsgAssistantManager>(); });
}

const std::vector<std::string>& JobMsgAssistantManager::subClassNames() {
    static const std::vector<std::string> names{JobMsgFreeManager::kClassName,      JobMsgSmallManager::kClassName,
                                                JobMsgSystemManager::kClassName,    JobMsgTeamManager::kClassName,
                                                JobMsgJobModifyManager::kClassName, JobCircleApproveManager::kClassName};
    return names;
}

namespace {
std::shared_ptr<JobMsgBaseAssistantManager> makeSub(const std::string& name) {
    if (name == JobMsgFreeManager::kClassName) return std::make_shared<JobMsgFreeManager>();
    if (name == JobMsgSmallManager::kClassName) return std::make_shared<JobMsgSmallManager>();
    if (name == JobMsgSystemManager::kClassName) return std::make_shared<JobMsgSystemManager>();
    if (name == JobMsgTeamManager::kClassName) return std::make_shared<JobMsgTeamManager>();
    if (name == JobMsgJobModifyManager::kClassName) return std::make_shared<JobMsgJobModifyManager>();
    if (name == JobCircleApproveManager::kClassName) return std::make_shared<JobCircleApproveManager>();
    return nullptr;
}
}  // namespace

std::shared_ptr<JobMsgBaseAssistantManager> JobMsgAssistantManager::subManager(const std::string& name) const {
    auto it = classDictionary.find(name);
    return it == classDictionary.end() ? nullptr : it->second;
}

void JobMsgAssistantManager::initData() {
    JobMsgBaseManager::initData();
    if (hasSubManagers) {
        reloadData();
        return;
    }
    if (auto stored = storedUserValue(kCountKey); recruiting::usable(stored)) unreadCount = std::atoll(stored->c_str());
    classNumber = static_cast<int64_t>(subClassNames().size());
    replaceNumber = 0;
    hasSubManagers = true;
    auto self = std::dynamic_pointer_cast<JobMsgAssistantManager>(shared_from_this());
    for (const auto& name : subClassNames()) {
        auto sub = makeSub(name);
        sub->delegate = std::static_pointer_cast<JobMsgBaseAssistantManagerDelegate>(self);
        sub->initData();
        classDictionary[name] = sub;
    }
}

void JobMsgAssistantManager::reloadData() {
    replaceNumber = 0;
    for (const auto& name : subClassNames())
        if (auto sub = subManager(name)) sub->reloadData();
}

void JobMsgAssistantManager::loadDataComplete(const std::string& className, int64_t newCount) {
    unreadCount += newCount;
    int64_t p = replaceNumber;
    replaceNumber = p + 1;
    JobMsgRow item;
    if (p >= classNumber) {
        replaceNumber = classNumber;
        if (className == JobMsgSystemManager::kClassName) {
            item = creatSystemItemModel();
            systemItemDate = item->time;
        } else {
            item = creatAssistantItemModel();
            systemItemDate.reset();
        }
    } else if (p + 1 == classNumber) {
        item = creatItemModel();
    }
    if (item && replaceNumber == classNumber) {
        updateUnreadNumberToDB();
        publish(item);
    }
}

void JobMsgAssistantManager::publish(const JobMsgRow& item) {
    JobMsgRows rows{item};
    JobMsgManager::shareMsgManager().replaceDataWithClass(kClassName, &rows);
}

JobMsgRow JobMsgAssistantManager::baseRow() const {
    auto row = std::make_shared<JobMsgItemModel>();
    row->iconName = "job_msg_assistant_icon";
    row->titleText = kTitle;
    row->dataClassName = kClassName;
    row->dateType = 4;
    row->unreadCount = unreadCount;
    row->showCount = unreadCount != 0;
    return row;
}

JobMsgRow JobMsgAssistantManager::creatAssistantItemModel() {
    auto item = baseRow();
    auto db = JobPrivateDBManager::create();
    auto last = db ? db->jobAssistantProxy()->get_LastData() : nullptr;
    if (!last) {
        item->firstText = kNoMessageLine;
        return item;
    }
    item->userData = last;
    item->time = static_cast<double>(last->msgTimestamp) / 1000.0;
    std::string title = last->msgTitle.value_or("");
    switch (last->type) {
    case 2:
        if (std::atoll(last->reserve1.value_or("").c_str()) != 0) {
            if (title == recruiting::localized("job_message_assistant_free"))
                last->msgTitle = title = recruiting::localized("job_message_assistant_search");
            item->firstText = title + "，点击查看";
        } else {
            // The template's first place takes the number, its second the value in the row's markup.
            std::string numbered = fillPlaceholders(title, {"%d", " <font color='#FF7700'>%d</font> "});
            last->msgTitle = numbered;
            item->firstText = fillNumbers(numbered, {last->count, last->count * 10});
        }
        break;
    case 4:
        item->firstText = title + "，点击查看";
        break;
    case 5:
        item->firstText = "您的职位“" + title + "”未通过审核，点击查看";
        break;
    default:
        item->firstText = last->msgTitle;
        break;
    }
    return item;
}

JobMsgRow JobMsgAssistantManager::creatSystemItemModel() {
    auto item = baseRow();
    auto last = IMMemMgr::sharedInstance().lastSystemMsgObj.get();
    if (!last) return item;
    IMMsgXMLModel parsed;
    parsed.parseSystmeXMLWithStr(last->msgData);
    item->userData = last;
    item->firstText = parsed.titleXML;
    item->time = last->time;
    return item;
}

JobMsgRow JobMsgAssistantManager::creatItemModel() {
    auto assistant = creatAssistantItemModel();
    auto system = creatSystemItemModel();
    double d = assistant->time ? *assistant->time - system->time.value_or(0) : 0;
    if (d >= 0) {
        systemItemDate.reset();
        return assistant;
    }
    systemItemDate = system->time;
    return system;
}

void JobMsgAssistantManager::analyzeNotification(const fd::XmlElement& root) {
    std::string type = getXmlElementStringValue(root, "dataType");
    const char* target = type == "jobsysmiscrecu"   ? JobMsgSmallManager::kClassName
                         : type == "zpmodifyreason" ? JobMsgJobModifyManager::kClassName
                         : type == "zpstateapprove" ? JobCircleApproveManager::kClassName
                                                    : nullptr;
    if (!target) return;
    if (auto sub = subManager(target)) sub->analyzeNotification(root);
}

void JobMsgAssistantManager::clickHandler(const JobMsgRow& row) {
    JobMsgBaseManager::clickHandler(row);
    auto db = JobPrivateDBManager::create();
    auto free = db ? db->jobAssistantProxy()->get_FreeResumeData() : nullptr;
    db.reset();
    if (free && free->reserve1.value_or("") == "0") {
        if (isLoading) return;
        if (!jobMsgProxy) jobMsgProxy = JobMsgProxy::create();
        isLoading = true;
        std::weak_ptr<JobMsgAssistantManager> weak = std::static_pointer_cast<JobMsgAssistantManager>(shared_from_this());
        JobMsgRow item = row;
        jobMsgProxy->getResumeFreeWithRespBlock([weak, item](const std::any&, bool success) {
            auto self = weak.lock();
            if (!self) return;
            self->isLoading = false;
            self->showAssistantViewController();
            if (!success || !item) return;
            const auto* held = std::any_cast<std::shared_ptr<JobDBAssistantModel>>(&item->userData);
            if (!held || !*held || (*held)->type != 2) return;
            item->firstText = recruiting::localized("job_message_assistant_search") + "，点击查看";
            JobMsgManager::shareMsgManager().updateDataWithIndex(item->indexRow, false);
        });
    } else {
        showAssistantViewController();
    }
    unreadCount = 0;
    updateUnreadNumberToDB();
    if (!row) return;
    row->unreadCount = 0;
    row->showCount = false;
    JobMsgManager::shareMsgManager().updateDataWithIndex(row->indexRow, false);
}

void JobMsgAssistantManager::showAssistantViewController() {
    auto tab = JobMsgManager::shareMsgManager().existingViewController();
    if (tab && tab->navigationController()) {
        auto list = ui::make<JobAssistantListViewController>();
        list->delegate = std::static_pointer_cast<JobAssistantListDelegate>(
            std::dynamic_pointer_cast<JobMsgAssistantManager>(shared_from_this()));
        list->hidesBottomBarWhenPushed = true;
        tab->navigationController()->pushViewController(list, true);
    }
    updateReadCount(unreadCount);
}

void JobMsgAssistantManager::updateReadCount(int64_t count) {
    unreadCount = std::max<int64_t>(0, unreadCount - count);
    updateUnreadNumberToDB();
    JobMsgManager::shareMsgManager().updateUnreadWithClass(kClassName, unreadCount);
}

void JobMsgAssistantManager::updateUnreadNumberToDB() {
    storeUserValue(kCountKey, std::to_string(unreadCount));
}

void JobMsgAssistantManager::deleteSystemData(const std::shared_ptr<IMDataSystemMsgModelObject>& row) {
    if (!row || !systemItemDate || row->time != *systemItemDate) return;
    publish(creatItemModel());
}

void JobMsgAssistantManager::deleteCircleStateData(const std::shared_ptr<JobDBAssistantModel>&) {
    publish(creatAssistantItemModel());
}
