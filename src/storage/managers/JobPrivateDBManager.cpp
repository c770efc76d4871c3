/*
 * Opens the database file named after the logged-in user's id and hands out its table proxies on
 * demand. create() fixes the user, then the queue, then the handle; the accessors all go through
 * lazy(), which builds a proxy over that handle and queue and creates its table once. The manager
 * stays with the user it was created for, even if the login changes later.
 */
#include "storage/managers/JobPrivateDBManager.h"

#include "storage/memory/IMMemMgr.h"
#include "storage/tables/job/JobCircleProxies.h"
#include "storage/tables/job/JobDBAssistantProxy.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "storage/tables/job/JobDBResumeProxy.h"

std::shared_ptr<JobPrivateDBManager> JobPrivateDBManager::create() {
    auto manager = std::make_shared<JobPrivateDBManager>();
    // Must come before queue(), which turns this id into the file name: user 42 gives "42", and
    // with nobody logged in uid_64() yields 0, so the name is "0".
    manager->userId_ = IMMemMgr::sharedInstance().uid_64();
    manager->setQueue(nullptr);
    manager->setQueue(manager->queue());
    manager->createDataBaseWithName(std::to_string(manager->userId_));
    return manager;
}

std::shared_ptr<SqliteDatabaseQueue> JobPrivateDBManager::queue() {
    if (!queue_) queue_ = openQueue(std::to_string(userId_));
    return queue_;
}

// The slot is passed by reference so that the new proxy is remembered; later calls return it
// without running createTab() again. There is no lock around the check.
template <class Proxy>
std::shared_ptr<Proxy> JobPrivateDBManager::lazy(std::shared_ptr<Proxy>& slot) {
    if (!slot) {
        slot = IMDataBaseTableProxy::initWithDBQueue<Proxy>(db, queue());
        slot->createTab();
    }
    return slot;
}

std::shared_ptr<JobDBResumeProxy> JobPrivateDBManager::jobResumeProxy() { return lazy(jobResumeProxy_); }
std::shared_ptr<JobDBAssistantProxy> JobPrivateDBManager::jobAssistantProxy() { return lazy(jobAssistantProxy_); }
std::shared_ptr<JobDBDraftsProxy> JobPrivateDBManager::jobDraftsProxy() { return lazy(jobDraftsProxy_); }
std::shared_ptr<JobDBPhoneProxy> JobPrivateDBManager::jobPhoneProxy() { return lazy(jobPhoneProxy_); }
std::shared_ptr<JobDBPublishProxy> JobPrivateDBManager::jobPublishProxy() { return lazy(jobPublishProxy_); }
std::shared_ptr<JobDBMyPraAndComProxy> JobPrivateDBManager::jobMyPraAndComProxy() {
    return lazy(jobMyPraAndComProxy_);
}
std::shared_ptr<JobMsgPrivateLetterProxy> JobPrivateDBManager::jobMsgPrivateLetterProxy() {
    return lazy(jobMsgPrivateLetterProxy_);
}
std::shared_ptr<JobDBCircleListProxy> JobPrivateDBManager::jobCircleListPorxy() { return lazy(jobCircleListPorxy_); }
std::shared_ptr<JobDBTopicProxy> JobPrivateDBManager::jobTopicProxy() { return lazy(jobTopicProxy_); }
