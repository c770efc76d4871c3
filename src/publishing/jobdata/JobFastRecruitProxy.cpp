/*
 * Sends the fast-hire requests and turns their replies into one value and a success flag for the
 * caller's block. Each request method builds its parameters and goes through send(), which hands
 * the block to the shared request object and returns the URL, kept in that request's own field.
 * Replies come back through the delegate method at the end, which finds the block in the request's
 * attachment, so requests need no per-call state in this class.
 */
#include "publishing/jobdata/JobFastRecruitProxy.h"

#include "base/ValueReading.h"
#include "net/ServiceHosts.h"
#include "publishing/jobdata/JobFastHirePublishModel.h"
#include "storage/memory/IMMemMgr.h"

namespace {

// Without a current uid the parameter is left out, not sent empty.
void putUid(fd::Value& params) {
    if (auto uid = IMMemMgr::sharedInstance().uid.get()) params["uid"] = std::to_string(*uid);
}

// Only an unset value is skipped; an empty string is still sent.
void putGiven(fd::Value& params, const char* name, const std::optional<std::string>& value) {
    if (value) params[name] = *value;
}

// A value of the caller's dictionary as text; "" when the key is missing.
std::string textOf(const fd::Value& dictionary, const char* key) {
    // A null value or a dictionary that is not an object also gives "", so the caller can send the
    // parameter regardless.
    if (!dictionary.is_object()) return "";
    auto found = dictionary.find(key);
    if (found == dictionary.end() || found->is_null()) return "";
    return ValueReading::description(*found);
}

}  // namespace

// The delegate is not set here, because weak_from_this() is still empty while the constructor
// runs.
JobFastRecruitProxy::JobFastRecruitProxy() : request_(std::make_shared<JobRequestBaseProxy>()) {}

JobFastRecruitProxy::~JobFastRecruitProxy() = default;

// Needs a proxy already owned by a shared_ptr, otherwise the delegate stays empty and replies
// cannot reach it. The caller stores the returned URL only after the request has been handed over,
// so the URL field must not be relied on while the request is being started.
std::string JobFastRecruitProxy::send(const char* path, const fd::Value& parameters, Block block) {
    // The base holds its delegate weakly; the proxy is shared by then.
    if (request_->delegate().expired()) request_->setDelegate(weak_from_this());
    std::string url = ServiceHosts::shared().fastHireHost() + "/" + path;
    request_->newJobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(parameters, "GET", url, false,
                                                                                    std::move(block), {});
    return url;
}

void JobFastRecruitProxy::getInterviewEntryReqBlock(Block block) {
    fd::Value params = fd::Value::object();
    putUid(params);
    interviewEntryUrl = send(kInterviewEntryPath, params, std::move(block));
}

void JobFastRecruitProxy::getInterviewListWithJidIsInvitePageReqBlock(const std::optional<std::string>& jid,
                                                                      const std::optional<std::string>& isInvite,
                                                                      int64_t page, Block block) {
    fd::Value params = fd::Value::object();
    putUid(params);
    putGiven(params, "jobid", jid);
    putGiven(params, "isinvite", isInvite);
    // Page and page size go as numbers, while the uid goes as text; the page is passed on
    // unchecked.
    params["page"] = page;
    params["pagesize"] = kPageSize;
    intervierListUrl = send(kInterviewListPath, params, std::move(block));
}

void JobFastRecruitProxy::getInterviewQuestionWithJobidReqBlock(const std::optional<std::string>& jobid, Block block) {
    fd::Value params = fd::Value::object();
    // The argument named jobid travels as "cateid", and no uid is added.
    putGiven(params, "cateid", jobid);
    interviewQuestionUrl = send(kQuestionListPath, params, std::move(block));
}

void JobFastRecruitProxy::getFastJobList(Block block) {
    fd::Value params = fd::Value::object();
    putUid(params);
    fastJobListUrl = send(kJobListPath, params, std::move(block));
}

void JobFastRecruitProxy::getInvitationDataReqBlock(const std::optional<std::string>& ruserid, Block block) {
    fd::Value params = fd::Value::object();
    putUid(params);
    putGiven(params, "ruserid", ruserid);
    invitationDateUrl = send(kInvitationDataPath, params, std::move(block));
}

void JobFastRecruitProxy::sendInterviewInvitationReqBlock(const fd::Value& invitation, Block block) {
    fd::Value params = fd::Value::object();
    putUid(params);
    // Parameter and the caller's key it is read from.
    static const std::pair<const char*, const char*> kFields[] = {
        {"cityid", "cityid"},     {"localid", "localid"},       {"sqid", "circleid"},
        {"cityname", "cityname"}, {"localname", "localname"},   {"sqname", "circlename"},
        {"phone", "phone"},       {"contact", "contactperson"}, {"latitude", "latitude"},
        {"longitude", "longitude"}, {" jid", "infoid"},         {"address", "address"},
        {"did", "did"},           {"time", "time"},             {"datetime", "datetime"},
    };
    // Unlike putGiven, this sends every listed parameter, with "" for what the caller left out.
    // Some names change on the way: a "circleid" of 7 is sent as "sqid" with the text "7".
    for (const auto& [name, key] : kFields) params[name] = textOf(invitation, key);
    sendinterviewinvitation = send(kSendInvitationPath, params, std::move(block));
}

void JobFastRecruitProxy::sendNotInterviewWithDidReqBlock(const std::optional<std::string>& did, Block block) {
    fd::Value params = fd::Value::object();
    putGiven(params, "did", did);
    sendNoInterview = send(kNotInterviewPath, params, std::move(block));
}

void JobFastRecruitProxy::ringUpWithSrcDstReqBlock(const std::optional<std::string>& src,
                                                   const std::optional<std::string>& dst, Block block) {
    fd::Value params = fd::Value::object();
    putUid(params);
    putGiven(params, "src", src);
    putGiven(params, "dst", dst);
    laidianCall = send(kRingUpPath, params, std::move(block));
}

void JobFastRecruitProxy::cancelFreePhoneWithRequestIdCallIdReqBlock(const std::optional<std::string>& requestId,
                                                                     const std::optional<std::string>& callId,
                                                                     Block block) {
    fd::Value params = fd::Value::object();
    putUid(params);
    putGiven(params, "requestId", requestId);
    putGiven(params, "callId", callId);
    cancelFreePhone = send(kCancelPath, params, std::move(block));
}

// The uid comes from the model here, not from IMMemMgr, so the caller must fill it in. A model
// that gives no dictionary results in an empty parameter object.
fd::Value JobFastRecruitProxy::publishParameters(const JobFastHirePublishModel& model) {
    auto params = model.modelToDictionary();
    return params && params->is_object() ? *params : fd::Value::object();
}

void JobFastRecruitProxy::fastHirePublishReqBlock(const JobFastHirePublishModel& model, Block block) {
    publishFastHireUrl = send(kPublishPath, publishParameters(model), std::move(block));
}

void JobFastRecruitProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request,
                                                                        const fd::Value& data, int64_t code,
                                                                        const std::optional<std::string>& message) {
    // The pointer form of any_cast gives nullptr for another type instead of throwing, so a reply
    // without a matching attachment, URL or block is dropped silently.
    const auto* attachment = std::any_cast<JobRequestAttachment>(&request.userData());
    if (!attachment || attachment->url.empty()) return;
    const auto* block = std::any_cast<Block>(&attachment->block);
    if (!block || !*block) return;
    // Used for a failed request code and for a reply without a result; a refusal by resultcode
    // passes the server's own "resultmsg" instead.
    const std::string text = message && !message->empty() ? *message : kNetworkFailText;
    if (code != JobRequestBaseProxy::kSuccess) return (*block)(fd::Value(text), false);
    // A missing resultcode counts as 0, so such a reply is then judged by its "result" alone.
    const int64_t resultcode =
        data.is_object() && data.contains("resultcode") ? ValueReading::longLongValue(data.at("resultcode")) : 0;
    // Both 0 and -98 go on to the result check. With resultcode 5 and resultmsg "x" the block gets
    // "x" and false; with -98 and a non-null result it gets that result and true.
    if (resultcode != 0 && resultcode != -98) {
        const bool hasMessage = data.is_object() && data.contains("resultmsg") && !data.at("resultmsg").is_null();
        // Without a "resultmsg" the block receives an empty value rather than a text, so callers
        // must be ready for a failure that carries no message.
        return (*block)(hasMessage ? data.at("resultmsg") : fd::Value(), false);
    }
    // Success needs a non-null "result"; an accepted code without one is still reported as a
    // failure, with the text chosen above.
    if (data.is_object() && data.contains("result") && !data.at("result").is_null())
        return (*block)(data.at("result"), true);
    (*block)(fd::Value(text), false);
}
