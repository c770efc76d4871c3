/*
 * Sends the resume download's requests and turns their replies into delegate or block calls.
 * Confirmation and download go through the shared request object and return to
 * jobRequestResultWithDataWithCodeWithRequstMsg, which compares the reply's URL with the one
 * stored in a member at sending. The SMS request uses a client of its own and answers through its
 * block, bypassing that method. The delegate is held weakly, so its owner must keep it alive until
 * the reply.
 */
#include "resumes/download/JobResumeDownloadProxy.h"

#include "hub/net/JobRequestKey.h"

#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "services/DeviceIdentifier.h"
#include "storage/memory/IMMemMgr.h"

namespace {
// An unset value leaves its key out of the request altogether, while a set but empty string is
// still sent as an empty value.
void putIfPresent(fd::Value& params, const char* key, const std::optional<std::string>& value) {
    if (value) params[key] = *value;
}
}  // namespace

// The private constructor rules out make_shared for the proxy, and the request is wired here
// because handing the proxy over as delegate needs a shared pointer that already exists.
std::shared_ptr<JobResumeDownloadProxy> JobResumeDownloadProxy::create() {
    std::shared_ptr<JobResumeDownloadProxy> proxy(new JobResumeDownloadProxy());
    proxy->request = std::make_shared<JobRequestBaseProxy>();
    proxy->request->setDelegate(proxy);
    return proxy;
}

fd::Value JobResumeDownloadProxy::commonParameters(const fd::Value& userType) {
    fd::Value params = fd::Value::object();
    params["from"] = "tesseljob";
    params["zpusertype"] = userType.is_null() ? fd::Value(0) : userType;
    params["imei"] = fd::DeviceIdentifier::value();
    params["key"] = JobRequestKey::current();
    return params;
}

void JobResumeDownloadProxy::reqResumeDownloadWithIdUserType(const std::optional<std::string>& resumeId,
                                                             const fd::Value& userType) {
    if (!resumeId) return;
    fd::Value params = commonParameters(userType);
    params["rid"] = *resumeId;
    // The URL is stored before the request goes out, because the reply handler tells a
    // confirmation from a download by comparing against this member.
    downloadUrl = ServiceHosts::shared().webApiHost() + kConfirmPath;
    request->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "POST", downloadUrl, false, {},
                                                                                 {});
}

void JobResumeDownloadProxy::reqResumeDownloadWithTypeResumeIdUserType(const std::optional<std::string>& downType,
                                                                       const std::optional<std::string>& resumeId,
                                                                       const fd::Value& userType) {
    if (!resumeId) return;
    fd::Value params = commonParameters(userType);
    params["rid"] = *resumeId;
    putIfPresent(params, "downType", downType);
    downloadWithTypeUrl = ServiceHosts::shared().webApiHost() + kDownloadPath;
    request->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "POST", downloadWithTypeUrl,
                                                                                 false, {}, {});
}

void JobResumeDownloadProxy::reqResumeDownloadWithModelUserType(const JobResumeDownloadModel& model,
                                                                const fd::Value& userType) {
    if (!model.resumeid) return;
    fd::Value params = commonParameters(userType);
    params["rid"] = *model.resumeid;
    putIfPresent(params, "downType", model.downType);
    putIfPresent(params, "cid", model.cid);
    putIfPresent(params, "sign", model.sign);
    putIfPresent(params, "mobile", model.mobile);
    putIfPresent(params, "code", model.code);
    // Both download variants store the same URL, so a first download and a repeat with a code end
    // in the same pair of delegate calls.
    downloadWithTypeUrl = ServiceHosts::shared().webApiHost() + kDownloadPath;
    request->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "POST", downloadWithTypeUrl,
                                                                                 false, {}, {});
}

void JobResumeDownloadProxy::resumeSendAuthcodeWithCidSignCallBack(const std::optional<std::string>& cid,
                                                                   const std::optional<std::string>& sign, Block block) {
    fd::Value params = fd::Value::object();
    putIfPresent(params, "sign", sign);
    putIfPresent(params, "cid", cid);
    sendAuthcodeUrl = ServiceHosts::shared().resumeSiteHost() + "/" + kSendAuthcodePath;
    auto client = IMHTTPClient::initWithURLParameters(sendAuthcodeUrl, params);
    // Both callbacks must be able to call the block, so it moves into shared storage that they own
    // together.
    auto done = std::make_shared<Block>(std::move(block));
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [done](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            const fd::Value& json = reply.json;
            // The contains checks stand before the reads so that a reply lacking a key counts as a
            // failure instead of being read. With {"resultcode": 0, "resultmsg": "wait"} the block
            // gets that reply and false, so the caller can still look at its contents.
            bool ok = json.is_object() && json.contains("resultcode") &&
                      ValueReading::longLongValue(json.at("resultcode")) == 0 && json.contains("resultmsg") &&
                      json.at("resultmsg").is_string() && json.at("resultmsg").get<std::string>() == "success";
            if (*done) (*done)(json, ok);
        },
        [done](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {
            if (*done) (*done)(fd::Value(), false);
        });
}

void JobResumeDownloadProxy::checkResumeCanDownCallBack(const std::optional<std::string>& resumeId, Block block) {
    fd::Value params = fd::Value::object();
    putIfPresent(params, "rid", resumeId);
    phoneUrl = ServiceHosts::shared().webApiHost() + kCanGetPhonePath;
    request->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "GET", phoneUrl, false,
                                                                                 std::move(block), {});
}

void JobResumeDownloadProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request,
                                                                           const fd::Value& data, int64_t code,
                                                                           const std::optional<std::string>&) {
    const auto* attachment = std::any_cast<JobRequestAttachment>(&request.userData());
    if (!attachment) return;
    // A request sent with a block ends here and does not reach the delegate. The cast also
    // succeeds for a Block that is empty, hence the extra check before the call.
    if (const auto* block = std::any_cast<Block>(&attachment->block)) {
        if (code != 0 && attachment->url == phoneUrl && *block) (*block)(fd::Value(), false);
        return;
    }
    auto d = delegate.lock();
    if (!d) return;
    if (attachment->url == downloadUrl) {
        if (code != 0) d->resumeDownloadFail(kFailedText);
        else d->resumeDownloadSuccess(data);
    } else if (attachment->url == downloadWithTypeUrl) {
        // A refusal can arrive inside a request that went through: code 0 with a resultcode of -1
        // still counts as a failed download. Other result codes, such as -2 or -3, pass on as
        // success because the delegate needs the reply to ask for a code or show its error.
        bool refused = data.is_object() && data.contains("resultcode") &&
                       ValueReading::longLongValue(data.at("resultcode")) == -1;
        if (code != 0 || refused) d->resumeDownloadCmdFail(kFailedText);
        else if (!data.is_null()) d->resumeDownloadCmdSuccess(data);
    }
}
