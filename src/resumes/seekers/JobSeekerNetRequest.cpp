/*
 * Sends the job-seeker list requests and reports each outcome to a weakly held delegate. Every
 * named request goes through one sending method, which passes the tag and ticket along in its
 * callbacks instead of storing them, so requests running together don't mix. A reply passes
 * through finish, which sorts unreadable ones from the rest and has JobParseDataToModel build the
 * model.
 */
#include "resumes/seekers/JobSeekerNetRequest.h"

#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/Value.h"
#include "resumes/seekers/JobParseDataToModel.h"
#include "resumes/seekers/JobSeekerListModels.h"
#include "storage/memory/IMMemMgr.h"

// Only absent fields are left out, and a 0 that is present is still sent. With uid 7 and p 1 set,
// the result holds just those two keys.
fd::Value JobResumeRequestModel::returnKeyValue() const {
    fd::Value out = fd::Value::object();
    const std::pair<const char*, const std::optional<int64_t>*> fields[] = {
        {"uid", &uid}, {"type", &type}, {"p", &p},     {"age", &age}, {"exper", &exper},
        {"edu", &edu}, {"pid", &pid},   {"gid", &gid}, {"ps", &ps}};
    for (const auto& [name, value] : fields)
        if (*value) out[name] = **value;
    return out;
}

// The request must be owned by a shared pointer, because sending calls shared_from_this.
std::shared_ptr<JobSeekerNetRequest> JobSeekerNetRequest::initWithDelegate(
    std::weak_ptr<JobSeekerNetRequestDeletate> delegate) {
    auto request = std::make_shared<JobSeekerNetRequest>();
    request->delegate = std::move(delegate);
    return request;
}

std::string JobSeekerNetRequest::failText() { return fd::Bundle::main().localizedString("server_fail"); }

void JobSeekerNetRequest::requestMethodWithStrAndParamDicTagWithMethod(const std::string& name,
                                                                       const fd::Value& parameters, int tag,
                                                                       const std::string& method, uint64_t ticket) {
    const std::string url = ServiceHosts::shared().webApiHost() + "/doduzor/forwarding/" + name;
    // An empty dictionary is passed on as a null value, the same as no parameters at all.
    auto client = IMHTTPClient::initWithURLParameters(
        url, parameters.is_object() && !parameters.empty() ? parameters : fd::Value());
    // The callbacks hold the request strongly, so it lives until they are released even if its
    // owner lets go of it. The delegate is held weakly, and when it is gone the answer is dropped.
    auto self = shared_from_this();
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        method,
        [self, tag, ticket](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            // The pointer refers into the reply, so finish has to use it before returning and must
            // not keep it.
            self->finish(reply.isDictionary() ? &reply.json : nullptr, tag, ticket);
        },
        [self, tag, ticket](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {
            if (auto d = self->delegate.lock()) d->requestFinishWithFailAndTagForTicket(failText(), tag, ticket);
        });
}

void JobSeekerNetRequest::finish(const fd::Value* reply, int tag, uint64_t ticket) {
    // A reply that is no dictionary, or whose "respData" gives none while "respCode" is 0,
    // fails like a lost connection: the list must not wait for ever or read it as empty.
    bool failed = !reply;
    if (reply) {
        auto parsed = JobParseDataToModel::respDataDictionary(*reply);
        const auto code = reply->find("respCode");
        const int64_t respCode = code == reply->end() ? 0 : ValueReading::longLongValue(*code);
        // With a non-zero code, missing data is no failure here: the parser shows "errMsg" and
        // returns null, and the delegate gets that null through its model method. Delegates must
        // therefore accept a null model.
        if (respCode == 0 && !parsed.is_object()) failed = true;
    }
    if (failed) {
        FD_LOG("job-seeker list %d: unreadable reply", tag);
        if (auto d = delegate.lock()) d->requestFinishWithFailAndTagForTicket(failText(), tag, ticket);
        return;
    }
    // Runs even when the delegate is gone, so the error hint can still appear.
    auto model = JobParseDataToModel::shareInstance().parseDataToModelWithReqCode(*reply, tag);
    if (auto d = delegate.lock()) d->requestFinishWithModelAndTagForTicket(model, tag, ticket);
}

namespace {
// Reads the user id anew for each request, so a change of account takes effect with the next one.
fd::Value userParameters() {
    fd::Value out = fd::Value::object();
    out["uid"] = IMMemMgr::sharedInstance().uid_64();
    return out;
}
}  // namespace

// The name and the tag have to agree in each of these methods: the name picks the list the server
// sends, the tag the class its entries are read into.
void JobSeekerNetRequest::requestHotJobList() {
    requestMethodWithStrAndParamDicTagWithMethod("hotpositionlist", fd::Value(), kHotJobs, "GET");
}
void JobSeekerNetRequest::requestWorkExperlist() {
    requestMethodWithStrAndParamDicTagWithMethod("wordexperlist", fd::Value(), kExperience, "GET");
}
void JobSeekerNetRequest::requestEdulist() {
    requestMethodWithStrAndParamDicTagWithMethod("edulist", fd::Value(), kEducation, "GET");
}
void JobSeekerNetRequest::requestAgeList() {
    requestMethodWithStrAndParamDicTagWithMethod("agelist", fd::Value(), kAges, "GET");
}
// The one named request that passes a ticket on; the others send 0. Resume lists asked for with
// different filters or pages share the tag kResumes, so the ticket is what tells their answers
// apart.
void JobSeekerNetRequest::sendResumeListWithReqModel(const JobResumeRequestModel& model, uint64_t ticket) {
    requestMethodWithStrAndParamDicTagWithMethod("resumelist", model.returnKeyValue(), kResumes, "GET", ticket);
}
void JobSeekerNetRequest::requestGroupList() {
    requestMethodWithStrAndParamDicTagWithMethod("loadgroup", userParameters(), kGroups, "GET");
}
void JobSeekerNetRequest::requestJobList() {
    requestMethodWithStrAndParamDicTagWithMethod("deliverpositions", userParameters(), kPositions, "GET");
}
