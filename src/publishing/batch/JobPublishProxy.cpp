/*
 * Sends a batch of jobs with the shop's data as one POST and sorts the reply into success or
 * failure for a weakly held delegate. The request method builds the parameters and hands them to
 * the shared request object, whose answer returns in
 * jobRequestResultWithDataWithCodeWithRequstMsg. A success also posts a notification and stores a
 * user value, whether or not the delegate still exists.
 */
#include "publishing/batch/JobPublishProxy.h"

#include "base/ValueReading.h"
#include "net/ServiceHosts.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "publishing/support/PublishText.h"
#include "hub/support/UserValues.h"

namespace {

std::string batchPublishFailText() { return fd::Bundle::main().localizedString("job_publish_fail"); }

}  // namespace

// The constructor is private, so make_shared cannot be used. The proxy must already be in a
// shared_ptr when it is handed to the request as its delegate, which is why this is not done in
// the constructor.
std::shared_ptr<JobPublishProxy> JobPublishProxy::create() {
    std::shared_ptr<JobPublishProxy> proxy(new JobPublishProxy());
    proxy->request = std::make_shared<JobRequestBaseProxy>();
    proxy->request->setDelegate(proxy);
    return proxy;
}

fd::Value JobPublishProxy::parameters(const fd::Value& jobs, const fd::Value& company, int64_t checkType,
                                      int64_t source, int64_t sourceid) {
    // Company data goes in first and the fixed keys are written later, so a company key named
    // "jobs", "check", "source" or "PostSourceID" is overwritten.
    fd::Value params = company.is_object() ? company : fd::Value::object();
    fd::Value list = fd::Value::array();
    if (jobs.is_array())
        for (const auto& job : jobs) {
            if (!job.is_object()) continue;
            fd::Value item = fd::Value::object();
            // These four keys are present in each item, null when the job lacks them, whereas
            // "welfareid" is left out if absent. Entries that are not dictionaries are skipped:
            // two jobs and a string give a list of two.
            for (const char* key : {"salid", "jobid", "jobinfo", "jobtitle"})
                item[key] = job.contains(key) ? job.at(key) : fd::Value();
            if (job.contains("welfareid")) item["welfareid"] = job.at("welfareid");
            list.push_back(std::move(item));
        }
    // The list travels as JSON text inside one parameter, not as a nested value. Jobs that are not
    // an array give the text of an empty list.
    params["jobs"] = fd::toPrettyJson(list);
    params["check"] = checkType;
    params["PostSourceID"] = sourceid;
    params["source"] = source;
    return params;
}

void JobPublishProxy::reqJobQuickPublishUpdateWithDataWithCompanyDataCheckTypeSourceSourceid(
    const fd::Value& jobs, const fd::Value& company, int64_t check, int64_t source, int64_t sourceid) {
    updateUrl = ServiceHosts::shared().recruitPublishHost() + kPath;
    checkType = check;
    request->newJobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(
        parameters(jobs, company, check, source, sourceid), "POST", updateUrl, false, std::any(), std::any());
}

void JobPublishProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest&, const fd::Value& data,
                                                                    int64_t code,
                                                                    const std::optional<std::string>& message) {
    // Locked once, so the delegate stays alive until this method ends.
    auto listener = delegate_.lock();
    if (code != JobRequestBaseProxy::kSuccess) {
        const fd::Value text = message ? fd::Value(*message) : fd::Value();
        if (listener) listener->jobQuickPublishUpdateFailResultMsg(nullptr, usableTextOr(text, batchPublishFailText()));
        return;
    }
    const auto field = [&data](const char* key) {
        return data.is_object() && data.contains(key) ? data.at(key) : fd::Value();
    };
    const fd::Value result = field("result");
    // A request that went through can still be refused by the service: only "resultcode" 0 counts
    // as success. The refusal passes "result" on, so the caller can read details from it.
    if (ValueReading::longLongValue(field("resultcode")) != 0) {
        if (listener)
            listener->jobQuickPublishUpdateFailResultMsg(result,
                                                         usableTextOr(field("resultmsg"), batchPublishFailText()));
        return;
    }
    // A success without "result" still ends the callers' loading: it reports an empty result.
    if (listener) listener->jobQuickPublishUpdateSuccess(result.is_null() ? fd::Value::object() : result);
    // Runs after the delegate has handled the success, so observers of the notification see
    // whatever state it left.
    fd::NotificationCenter::defaultCenter().post("notification_new_posts");
    storeUserValue("Job_InfoCount_Flag", "1");
}
