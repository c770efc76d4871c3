/*
 * Loads, stores and counts the notices of the assistant's sub-kinds and reports each count through
 * the weak delegate. Two kinds take their count from a server answer, and the small-job kind first
 * looks for a stored row and asks the server if there is none. Pushed XML arrives through
 * analyzeNotification, is turned into a JobDBAssistantModel row with its own type number, and is
 * reported as 1 once stored. System notices come from notification-centre events instead and share
 * the unread counter in IMMemMgr. Asynchronous callbacks hold the manager weakly, so the manager
 * must be owned by a shared_ptr.
 */
#include "hub/assistant/JobMsgBaseAssistantManager.h"

#include "base/ValueReading.h"
#include "foundation/NotificationCenter.h"
#include "foundation/XmlElement.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/job/JobCircleProxies.h"
#include "storage/tables/job/JobDBAssistantProxy.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"
#include "storage/tables/notices/IMDataSystemMsgProxy.h"

#include <cstdlib>

namespace {
// Text that is empty or does not start with a number gives 0, so a push without its time or id
// element ends up with 0 in that field.
int64_t number(const std::string& text) { return std::atoll(text.c_str()); }

// Hands the manager back through keep, so the caller decides how long it stays open and can drop
// it before reporting. The result is null when no manager could be created, which callers must
// check.
std::shared_ptr<JobDBAssistantProxy> assistantTable(std::shared_ptr<JobPrivateDBManager>& keep) {
    keep = JobPrivateDBManager::create();
    return keep ? keep->jobAssistantProxy() : nullptr;
}

template <class T>
std::shared_ptr<T> selfOf(JobMsgBaseManager& m) {
    // The static cast checks nothing at run time, so T must be the object's real class.
    return std::static_pointer_cast<T>(m.shared_from_this());
}
}  // namespace

void JobMsgBaseAssistantManager::completeLoadingWithClass(const std::string& className, int64_t count) {
    // With the delegate gone the report is simply dropped.
    if (auto d = delegate.lock()) d->loadDataComplete(className, count);
}

std::shared_ptr<JobMsgProxy> JobMsgBaseAssistantManager::proxy() {
    if (!jobMsgProxy) jobMsgProxy = JobMsgProxy::create();
    return jobMsgProxy;
}

namespace {

// A sub-kind whose count is the number its request answers (0 when the request fails).
template <class Kind>
void loadCount(Kind& kind, void (JobMsgProxy::*request)(JobMsgProxy::RespBlock)) {
    // Set before the request goes out, so that an answer delivered at once still leaves the flag
    // false.
    kind.isLoading = true;
    std::weak_ptr<Kind> weak = selfOf<Kind>(kind);
    (*kind.proxy().*request)([weak](const std::any& result, bool success) {
        // An answer that arrives after the manager's release is ignored.
        auto self = weak.lock();
        if (!self) return;
        self->isLoading = false;
        int64_t count = 0;
        // The pointer form of any_cast gives null when the answer holds another type, so such an
        // answer counts as 0 instead of throwing. A successful answer holding 3 is reported as 3.
        if (success)
            if (const auto* v = std::any_cast<fd::Value>(&result)) count = ValueReading::longLongValue(*v);
        self->completeLoadingWithClass(Kind::kClassName, count);
    });
}

}  // namespace

// ---- free resumes

void JobMsgFreeManager::initData() { loadCount(*this, &JobMsgProxy::getResumeFreeStatusWithRespBlock); }

// ---- small jobs

void JobMsgSmallManager::initData() {
    std::shared_ptr<JobPrivateDBManager> keep;
    auto table = assistantTable(keep);
    // Row 0 already in the table means there is nothing new to fetch: the load ends at once with 0
    // and no request is made.
    if (table && table->get_SmallJobData(0)) {
        completeLoadingWithClass(kClassName, 0);
        return;
    }
    keep.reset();
    isLoading = true;
    std::weak_ptr<JobMsgSmallManager> weak = selfOf<JobMsgSmallManager>(*this);
    proxy()->getSmallJobWithRespBlock([weak](const std::any& result, bool success) {
        auto self = weak.lock();
        if (!self) return;
        self->isLoading = false;
        // Success alone is not enough: the answer must also hold a row pointer. The report is
        // therefore 1 or 0, never a larger count.
        bool brought = success && std::any_cast<std::shared_ptr<JobDBAssistantModel>>(&result) != nullptr;
        self->completeLoadingWithClass(kClassName, brought ? 1 : 0);
    });
}

void JobMsgSmallManager::reloadData() {
    // Set before the base class reloads, so that its reload already sees the change.
    isChange = true;
    JobMsgBaseManager::reloadData();
}

// Keeps a single pushed row, row 1, beside row 0. A newer push overwrites it, so pushes do not
// pile up.
void JobMsgSmallManager::analyzeNotification(const fd::XmlElement& root) {
    std::shared_ptr<JobPrivateDBManager> keep;
    auto table = assistantTable(keep);
    if (!table) return;
    auto row = table->get_SmallJobData(1);
    int64_t t = number(getXmlElementStringValue(root, "updatetime"));
    // An equal time counts as old. With 500 stored, a push of 500 or 499 is dropped and 501 goes
    // on, so a repeated push is not reported twice.
    if (row && row->msgTimestamp >= t) return;
    if (!row) row = std::make_shared<JobDBAssistantModel>();
    row->type = 4;
    row->msgId = 1;
    row->msgTitle = getXmlElementStringValue(root, "title");
    row->msgTextContent = getXmlElementStringValue(root, "content");
    row->msgTimestamp = t;
    // The suffix begins with "&" because it continues a query string that the pushed url already
    // has.
    row->msgUrl = getXmlElementStringValue(root, "url") + "&from=tq_jobupmeg&tesselorigin=1";
    row->reserve1 = getXmlElementStringValue(root, "urltitle");
    // The push is stored only when row 0 is there to sit beside.
    if (table->get_SmallJobData(0)) {
        table->insert_AssistantData(row.get());
        completeLoadingWithClass(kClassName, 1);
        return;
    }
    // Without row 0 the filled row is discarded, and initData, which finds no row 0 either, asks
    // the server and does the reporting.
    keep.reset();
    initData();
}

// ---- system notices

void JobMsgSystemManager::initData() {
    // initData may run more than once. Without this flag each run would add another pair of
    // observers, and one notice would be handled several times.
    if (!observing_) {
        observing_ = true;
        std::weak_ptr<JobMsgSystemManager> weak = selfOf<JobMsgSystemManager>(*this);
        observe("notification_systemmsg", [weak](const fd::Notification&) {
            if (auto self = weak.lock()) self->newSystemMessage();
        });
        observe("notification_new_system_msg", [weak](const fd::Notification& n) {
            if (auto self = weak.lock()) self->newSystemMsg(n);
        });
    }
    completeLoadingWithClass(kClassName, 0);
}

// Turns any number of unread notices into one report: with 5 unread the counter goes to 0 and the
// delegate gets 1. A further event with the counter at 0 reports nothing.
void JobMsgSystemManager::newSystemMessage() {
    auto& user = IMMemMgr::sharedInstance();
    if (user.noReadSystemMsgCount.get() <= 0) return;
    user.noReadSystemMsgCount.set(0);
    completeLoadingWithClass(kClassName, 1);
}

void JobMsgSystemManager::newSystemMsg(const fd::Notification& notification) {
    // The notification carries an untyped pointer, so whoever posts this event must pass an
    // IMDataSystemMsgModelObject or null.
    if (const auto* row = static_cast<const IMDataSystemMsgModelObject*>(notification.object)) {
        if (auto db = IMPrivateDatabaseManageObject::create(); db && db->systemMsgProxy)
            db->systemMsgProxy->insertSystemNotifyList(*row);
        // Clearing the counter here also keeps a following newSystemMessage from reporting the
        // same notice again.
        IMMemMgr::sharedInstance().noReadSystemMsgCount.set(0);
        completeLoadingWithClass(kClassName, 1);
    }
    // Posted even when the notification carried no row.
    fd::NotificationCenter::defaultCenter().post("NewSystemMessagePush");
}

// ---- team messages

void JobMsgTeamManager::initData() { loadCount(*this, &JobMsgProxy::getTeamMsgWithRespBlock); }

void JobMsgTeamManager::reloadData() {
    isChange = true;
    JobMsgBaseManager::reloadData();
}

// ---- jobs that failed review

void JobMsgJobModifyManager::initData() { completeLoadingWithClass(kClassName, 0); }

void JobMsgJobModifyManager::reloadData() {
    isChange = true;
    JobMsgBaseManager::reloadData();
}

// Builds a type 5 row from the push and reports it only if the insert succeeds, so a missing
// database or a failed insert stays silent.
void JobMsgJobModifyManager::analyzeNotification(const fd::XmlElement& root) {
    JobDBAssistantModel row;
    row.type = 5;
    row.msgId = number(getXmlElementStringValue(root, "jobid"));
    row.msgTimestamp = number(getXmlElementStringValue(root, "sortid"));
    row.msgTitle = getXmlElementStringValue(root, "title");
    row.msgTextContent = getXmlElementStringValue(root, "reason");
    row.reserve1 = std::string();
    std::shared_ptr<JobPrivateDBManager> keep;
    auto table = assistantTable(keep);
    bool stored = table && table->insert_AssistantData(&row);
    // The manager is let go before the delegate runs, so the delegate's own work does not happen
    // while this method still holds it.
    keep.reset();
    if (stored) completeLoadingWithClass(kClassName, 1);
}

// ---- circle post reviews

void JobCircleApproveManager::initData() { completeLoadingWithClass(kClassName, 0); }

void JobCircleApproveManager::reloadData() {
    isChange = true;
    JobMsgBaseManager::reloadData();
}

void JobCircleApproveManager::analyzeNotification(const fd::XmlElement& root) {
    std::string stateId = getXmlElementStringValue(root, "stateid");
    JobDBAssistantModel row;
    row.type = 6;
    row.msgId = number(stateId);
    row.msgTimestamp = number(getXmlElementStringValue(root, "sortid"));
    row.msgTitle = getXmlElementStringValue(root, "title");
    row.msgTextContent = getXmlElementStringValue(root, "content");
    std::shared_ptr<JobPrivateDBManager> keep;
    auto table = assistantTable(keep);
    // The circle list's entry for this state is removed first, whatever becomes of the insert
    // below. The key passed is the stateid text, not the sortid.
    if (keep) keep->jobCircleListPorxy()->delete_StateWithSortId(stateId);
    bool stored = table && table->insert_AssistantData(&row);
    keep.reset();
    if (stored) completeLoadingWithClass(kClassName, 1);
}
