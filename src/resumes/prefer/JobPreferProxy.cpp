/*
 * Sends two kinds of request through one shared request object and turns the replies into resume
 * models for the delegate. Each request method stores the address it used, and the single reply
 * method compares the reply's address with the stored ones to tell a list from a push result. A
 * reply counts as failed on a transport code or on a "resultcode" other than 0.
 */
#include "resumes/prefer/JobPreferProxy.h"

#include "base/ValueReading.h"
#include "net/ServiceHosts.h"
#include "foundation/Value.h"
#include "storage/memory/IMMemMgr.h"

namespace {

// "resultcode" as a number; an absent code reads as 0.
bool refused(const fd::Value& data) {
    // The checks run in this order because at() throws when the key is missing.
    return data.is_object() && data.contains("resultcode") && ValueReading::longLongValue(data.at("resultcode")) != 0;
}

const fd::Value& resultList(const fd::Value& data) {
    // Static, so the returned reference stays valid after the call. Otherwise the result points
    // into data and lives only as long as data does.
    static const fd::Value none = fd::Value::array();
    if (!data.is_object() || !data.contains("result") || !data.at("result").is_array()) return none;
    return data.at("result");
}

}  // namespace

// The constructor is private, so make_shared cannot reach it. The delegate can be set only once
// the shared_ptr exists.
std::shared_ptr<JobPreferProxy> JobPreferProxy::create() {
    std::shared_ptr<JobPreferProxy> proxy(new JobPreferProxy());
    proxy->request = std::make_shared<JobRequestBaseProxy>();
    proxy->request->setDelegate(proxy);
    return proxy;
}

JobPreferProxy::~JobPreferProxy() { delegate.reset(); }

void JobPreferProxy::reqPreferListWithJobId(const std::optional<std::string>& jobId) {
    fd::Value params = fd::Value::object();
    params["v"] = 1;
    if (jobId && *jobId != "0") params["infoid"] = *jobId;
    preferListUrl = ServiceHosts::shared().webApiHost() + kListPath;
    request->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "GET", preferListUrl, false,
                                                                                 {}, {});
}

void JobPreferProxy::reqPreferResultWithUids(const std::optional<std::string>& uids) {
    fd::Value params = fd::Value::object();
    // Without a user id in memory the request still goes out, just without "from_uid".
    if (auto uid = IMMemMgr::sharedInstance().uid.get()) params["from_uid"] = std::to_string(*uid);
    if (uids) params["to_uids"] = *uids;
    preferResultUrl = ServiceHosts::shared().webApiHost() + kResultPath;
    request->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "POST", preferResultUrl,
                                                                                 false, {}, {});
}

void JobPreferProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& sent, const fd::Value& data,
                                                                   int64_t code, const std::optional<std::string>&) {
    // The pointer form of any_cast gives null for another type instead of throwing, so a reply
    // without our attachment is ignored.
    const auto* attachment = std::any_cast<JobRequestAttachment>(&sent.userData());
    if (!attachment) return;
    // Held for the whole method, so the listener cannot go away between the check and the call; it
    // may already be null.
    auto listener = delegate.lock();
    const bool failed = code != 0 || refused(data);
    if (attachment->url == preferListUrl) {
        if (failed) {
            if (listener) listener->reqPreferListError(kListFailedText);
            return;
        }
        std::vector<std::shared_ptr<JobResumeModel>> resumes;
        for (const auto& element : resultList(data)) {
            auto resume = JobResumeModel::initWithDictionary(element);
            // Preselects those not yet pushed: ispush 0 or absent gives true, 1 gives false.
            resume->isSelected = resume->ispush.value_or(0) == 0;
            resumes.push_back(resume);
        }
        if (listener) listener->reqPreferListSuccess(resumes);
    } else if (attachment->url == preferResultUrl) {
        if (failed) {
            if (listener) listener->reqPreferResultError();
            return;
        }
        std::vector<std::shared_ptr<JobResumeModel>> resumes;
        // Copied on purpose, because "uid" is rewritten below and data is const.
        for (auto element : resultList(data)) {
            if (element.is_object() && element.contains("uid") && !element.at("uid").is_null())
                element["uid"] = ValueReading::description(element.at("uid"));
            auto resume = JobResumeModel::initWithDictionary(element);
            // Overrides whatever mark the server sent for these entries.
            resume->ispush = 0;
            resumes.push_back(resume);
        }
        if (listener) listener->reqPreferResultSuccess(resumes);
    }
}
