/*
 * Declares a manager that opens its file up front but defers the tables, so a user who never
 * reaches a feature never gets that feature's table. The id, the queue and the proxy slots belong
 * together: the id names the file, the queue is opened from it, and a filled slot holds a proxy
 * built on that queue. Obtain instances through create(), since a default-constructed one still
 * has id 0 and no database handle set up by create().
 */
#pragma once

#include "storage/managers/IMDataBaseManageObject.h"

#include <cstdint>
#include <memory>

class JobDBResumeProxy;
class JobDBAssistantProxy;
class JobDBDraftsProxy;
class JobDBPhoneProxy;
class JobDBPublishProxy;
class JobDBMyPraAndComProxy;
class JobMsgPrivateLetterProxy;
class JobDBCircleListProxy;
class JobDBTopicProxy;

// Manager of the per-user file for the recruiting side: each proxy, and its table, is made on
// first read.
class JobPrivateDBManager : public IMDataBaseManageObject {
public:
    // -init: the queue and the handle only.
    static std::shared_ptr<JobPrivateDBManager> create();

    int64_t userId() const { return userId_; }

    std::shared_ptr<JobDBResumeProxy> jobResumeProxy();
    std::shared_ptr<JobDBAssistantProxy> jobAssistantProxy();
    std::shared_ptr<JobDBDraftsProxy> jobDraftsProxy();
    std::shared_ptr<JobDBPhoneProxy> jobPhoneProxy();
    std::shared_ptr<JobDBPublishProxy> jobPublishProxy();
    std::shared_ptr<JobDBMyPraAndComProxy> jobMyPraAndComProxy();
    std::shared_ptr<JobMsgPrivateLetterProxy> jobMsgPrivateLetterProxy();
    std::shared_ptr<JobDBCircleListProxy> jobCircleListPorxy();
    std::shared_ptr<JobDBTopicProxy> jobTopicProxy();

    std::shared_ptr<SqliteDatabaseQueue> queue();
    // Replaces the cached queue only; proxies already in their slots are not rebuilt. Passing null
    // makes the next queue() call open the file again.
    void setQueue(std::shared_ptr<SqliteDatabaseQueue> queue) { queue_ = std::move(queue); }

private:
    template <class Proxy>
    std::shared_ptr<Proxy> lazy(std::shared_ptr<Proxy>& slot);

    // Set once by create() and not updated when the login changes.
    int64_t userId_ = 0;
    std::shared_ptr<SqliteDatabaseQueue> queue_;
    std::shared_ptr<JobDBResumeProxy> jobResumeProxy_;
    std::shared_ptr<JobDBAssistantProxy> jobAssistantProxy_;
    std::shared_ptr<JobDBDraftsProxy> jobDraftsProxy_;
    std::shared_ptr<JobDBPhoneProxy> jobPhoneProxy_;
    std::shared_ptr<JobDBPublishProxy> jobPublishProxy_;
    std::shared_ptr<JobDBMyPraAndComProxy> jobMyPraAndComProxy_;
    std::shared_ptr<JobMsgPrivateLetterProxy> jobMsgPrivateLetterProxy_;
    std::shared_ptr<JobDBCircleListProxy> jobCircleListPorxy_;
    std::shared_ptr<JobDBTopicProxy> jobTopicProxy_;
};
