/*
 * Sends the server calls about one resume and turns the replies into answers for the delegate.
 * Each request method builds its parameters and passes them to send(), which remembers the full
 * URL in the member kept for that kind of call. The reply comes back through
 * jobRequestResultWithDataWithCodeWithRequstMsg, which picks the delegate's answer by comparing
 * the reply's URL with those members. The free functions at the top read the reply, giving an
 * empty text or a default model where a field is missing.
 */
#include "resumes/detail/JobResumeDetailProxy.h"

#include "base/ValueReading.h"
#include "net/ServiceHosts.h"
#include "foundation/Bundle.h"

namespace {
// Ids travel as decimal text: 42 becomes "42", while an empty optional adds no key at all.
void putId(fd::Value& params, const char* key, const std::optional<int64_t>& value) {
    if (value) params[key] = std::to_string(*value);
}

// The reply's "resultcode" is 0.
bool resultCodeReadsZero(const fd::Value& data) {
    // A reply that is no object or lacks the key counts as not zero, so it takes the failure path.
    return data.is_object() && data.contains("resultcode") && ValueReading::longLongValue(data.at("resultcode")) == 0;
}

// Gives an empty string when the reply has no message or a null one; a message of another type,
// such as a number, is turned into text by description().
std::string resultMessage(const fd::Value& data) {
    if (!data.is_object() || !data.contains("resultmsg")) return std::string();
    const fd::Value& m = data.at("resultmsg");
    if (m.is_string()) return m.get<std::string>();
    return m.is_null() ? std::string() : ValueReading::description(m);
}

// Never returns null: without a "result" the caller gets a model with its default fields.
std::shared_ptr<JobResumeDetailPushResumeDataModel> resultModel(const fd::Value& data) {
    auto model = std::make_shared<JobResumeDetailPushResumeDataModel>();
    if (data.is_object() && data.contains("result")) model->objectFromDictionary(data.at("result"));
    return model;
}

std::string systemError() { return fd::Bundle::main().localizedString("system error"); }

// The job list's answer: the "result" dictionary, or the "system error" text with the reply's
// "resultcode" as code when there is none. A code 0 without a result would read as a push
// already made, so it is left out.
std::shared_ptr<JobResumeDetailPushResumeDataModel> jobListModel(const fd::Value& data) {
    if (data.is_object() && data.contains("result") && data.at("result").is_object()) return resultModel(data);
    auto model = std::make_shared<JobResumeDetailPushResumeDataModel>();
    model->content = systemError();
    if (data.is_object() && data.contains("resultcode") && !data.at("resultcode").is_null()) {
        // With no result, a resultcode of 5 gives code 5 beside the error text, and 0 leaves the
        // code unset.
        const int64_t code = ValueReading::longLongValue(data.at("resultcode"));
        if (code != 0) model->code = code;
    }
    return model;
}
}  // namespace

std::shared_ptr<JobResumeDetailProxy> JobResumeDetailProxy::init() {
    // The shared_ptr must exist before the proxy can be handed over as the request's delegate, so
    // the constructor cannot do this. std::make_shared could not reach that private constructor,
    // hence the plain new.
    std::shared_ptr<JobResumeDetailProxy> proxy(new JobResumeDetailProxy());
    proxy->request = std::make_shared<JobRequestBaseProxy>();
    proxy->request->setDelegate(proxy);
    return proxy;
}

void JobResumeDetailProxy::send(const fd::Value& params, const char* method, const char* path, std::string& lastUrl) {
    // Stored before the request goes out, because the reply is recognised by this URL.
    lastUrl = ServiceHosts::shared().webApiHost() + path;
    request->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, method, lastUrl, false, {}, {});
}

void JobResumeDetailProxy::reqGetJobListByResume(const JobResumeModel& resume) {
    fd::Value params = fd::Value::object();
    putId(params, "resumeid", resume.resumeid);
    send(params, "GET", kJobListPath, jobListUrl);
}

void JobResumeDetailProxy::reqPushJobByResumeWithJobId(const JobResumeModel& resume,
                                                       const std::optional<std::string>& jobId) {
    fd::Value params = fd::Value::object();
    putId(params, "ruid", resume.ruserid);
    putId(params, "rid", resume.resumeid);
    // An id that is present but empty is still sent, as an empty "infoid".
    if (jobId) params["infoid"] = *jobId;
    send(params, "POST", kPushPath, pushUrl);
}

void JobResumeDetailProxy::reqResumeReadStates(const JobResumeModel& resume) {
    fd::Value params = fd::Value::object();
    // Here "rid" is filled from the record's id; the push, delete and delivery calls fill it from
    // resumeid.
    putId(params, "rid", resume.id);
    send(params, "GET", kReadPath, readUrl);
}

void JobResumeDetailProxy::reqResumeDelete(const JobResumeModel& resume) {
    fd::Value params = fd::Value::object();
    putId(params, "rid", resume.resumeid);
    putId(params, "type", resume.type);
    send(params, "POST", kDeletePath, deleteUrl);
}

void JobResumeDetailProxy::reqPostResumeRepor(const JobResumeModel& resume) {
    fd::Value params = fd::Value::object();
    putId(params, "rid", resume.resumeid);
    if (resume.applyjobid) params["infoid"] = *resume.applyjobid;
    params["source"] = "7";
    send(params, "POST", kDeliveryReadPath, deliveryReadUrl);
}

// The lists pair up by position: "11,12" with "501,502" puts user 11 with resume 501. Nothing here
// checks that both have the same length.
void JobResumeDetailProxy::reqFreePushResumeRids(const std::string& ruids, const std::string& rids) {
    fd::Value params = fd::Value::object();
    params["ruid"] = ruids;
    params["rid"] = rids;
    send(params, "POST", kFreePushPath, freePushUrl);
}

void JobResumeDetailProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request,
                                                                         const fd::Value& data, int64_t code,
                                                                         const std::optional<std::string>&) {
    // The pointer form of any_cast gives null instead of throwing when the user data holds another
    // type; such a reply is dropped.
    const auto* attachment = std::any_cast<JobRequestAttachment>(&request.userData());
    if (!attachment) return;
    auto d = delegate.lock();
    if (!d) return;
    const std::string& url = attachment->url;
    const bool failed = code != 0;
    if (url == jobListUrl) {
        // The request code is not looked at here: jobListModel() puts the error text in the model,
        // so the delegate has one answer for both outcomes.
        d->reqGetJobListByResumeResult(jobListModel(data));
    } else if (url == pushUrl) {
        // The order matters: a non-zero request code gives the general error text, and only then
        // is the server's resultcode read. Code 0 with resultcode 3 fails with the server's own
        // message.
        if (failed) d->reqPushJobByResumeFail(systemError());
        else if (!resultCodeReadsZero(data)) d->reqPushJobByResumeFail(resultMessage(data));
        else d->reqPushJobByResumeSuccess(resultModel(data));
    } else if (!publishResumeLimitedUrl.empty() && url == publishResumeLimitedUrl) {
        if (failed) {
            d->reqPublishResumeLimitedFail(systemError());
        } else if (!resultCodeReadsZero(data)) {
            d->reqPublishResumeLimitedFail(resultMessage(data));
        } else {
            auto model = std::make_shared<JobResumeDetailPublishLimitedDataModel>();
            if (data.contains("result")) model->objectFromDictionary(data.at("result"));
            if (model->canpublish)
                d->reqPublishResumeLimitedSuccess(model);
            else
                d->reqPublishResumeLimitedFail(resultMessage(data));
        }
    } else if (url == readUrl) {
        if (failed) d->reqResumeReadStatesFail(systemError());
        else if (!resultCodeReadsZero(data)) d->reqResumeReadStatesFail(resultMessage(data));
        else d->reqResumeReadStatesSuccess(resultMessage(data));
    } else if (url == deleteUrl) {
        // The same three steps as for a push, but success carries the server's message and not a
        // model.
        if (failed) d->reqResumeDeleteFail(systemError());
        else if (!resultCodeReadsZero(data)) d->reqResumeDeleteFail(resultMessage(data));
        else d->reqResumeDeleteSuccess(resultMessage(data));
    } else if (url == deliveryReadUrl) {
        // noted; nobody is told
    } else if (url == freePushUrl) {
        if (failed) d->reqFreePushResumeFail(systemError());
        else if (!resultCodeReadsZero(data)) d->reqFreePushResumeFail(resultMessage(data));
        else d->reqFreePushResumeSuccess(resultMessage(data));
    }
}
