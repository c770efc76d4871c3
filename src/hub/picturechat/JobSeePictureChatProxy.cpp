/*
 * Sends the picture chat's requests through one shared `JobRequestBaseProxy` and turns the replies
 * into results for the caller's block. Each request hands its block over with the address, and
 * `jobRequestResultWithDataWithCodeWithRequstMsg` takes both back from the reply's attachment to
 * decide how to read the data. Person lists go on to `answerList`, which builds the records.
 * Transport errors and server errors both reach the block as text with `success` false, except
 * that a greeting refused with a message counts as a success.
 */
#include "hub/picturechat/JobSeePictureChatProxy.h"

#include "base/ValueReading.h"
#include "net/ServiceHosts.h"
#include "foundation/Value.h"
#include "storage/memory/IMMemMgr.h"

#include <cstdio>

namespace {

// Formats a positive coordinate with six decimals, so 39.9 becomes "39.900000". Zero and negative
// values count as no position: a guest sends "0", a logged-in user an empty text.
std::string degrees(double value, bool guest) {
    if (value > 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%f", value);
        return text;
    }
    return guest ? "0" : "";
}

// Makes the later `at` calls valid: true only for an object that has the key with a value other
// than null.
bool hasNonNull(const fd::Value& data, const char* key) {
    return data.is_object() && data.contains(key) && !data.at(key).is_null();
}

// A reply without a result code, or with null there, reads as 0, which the callers take as
// success.
int64_t resultCode(const fd::Value& data) {
    return hasNonNull(data, "resultcode") ? ValueReading::longLongValue(data.at("resultcode")) : 0;
}

}  // namespace

// The delegate is set here rather than in the constructor because it needs a shared pointer to the
// proxy, which does not exist until construction is over.
std::shared_ptr<JobSeePictureChatProxy> JobSeePictureChatProxy::create() {
    std::shared_ptr<JobSeePictureChatProxy> proxy(new JobSeePictureChatProxy());
    proxy->request = std::make_shared<JobRequestBaseProxy>();
    proxy->request->setDelegate(proxy);
    return proxy;
}

std::string JobSeePictureChatProxy::listUrl() { return ServiceHosts::shared().recruitPublishHost() + kListPath; }
std::string JobSeePictureChatProxy::guestListUrl() { return ServiceHosts::shared().webApiHost() + kGuestListPath; }
std::string JobSeePictureChatProxy::hiUrl() { return ServiceHosts::shared().recruitPublishHost() + kHiPath; }
std::string JobSeePictureChatProxy::alreadyUrl() { return ServiceHosts::shared().recruitPublishHost() + kAlreadyPath; }

// A guest and a logged-in user differ in address, page size, request method and in how a missing
// position is written. The login state is read once, so these stay consistent within one request.
void JobSeePictureChatProxy::requestSeePictureChatdatasWithPageSucceed(int64_t page, Block block) {
    const auto& user = IMMemMgr::sharedInstance();
    const bool guest = user.bFreeLogin;
    fd::Value params = fd::Value::object();
    params["index"] = std::to_string(page);
    params["pagesize"] = guest ? "20" : "50";
    params["longitude"] = degrees(user.curCoordinate.longitude, guest);
    params["latitude"] = degrees(user.curCoordinate.latitude, guest);
    if (guest)
        request->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "GET", guestListUrl(),
                                                                                     false, std::move(block), {});
    else
        request->newJobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "GET", listUrl(), false,
                                                                                        std::move(block), {});
}

// Missing ids are sent as "0" rather than left out; `validposition` goes out as given, even when
// empty.
void JobSeePictureChatProxy::requestHiWithUidRidValidpositionSucceed(const std::optional<std::string>& uid,
                                                                     const std::optional<std::string>& rid,
                                                                     const std::string& validposition, Block block) {
    fd::Value params = fd::Value::object();
    params["resumeid"] = rid.value_or("0");
    params["ruserid"] = uid.value_or("0");
    params["validposition"] = validposition;
    request->newJobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "GET", hiUrl(), false,
                                                                                    std::move(block), {});
}

void JobSeePictureChatProxy::requestAlreadyChatListWithsucccess(Block block) {
    request->newJobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(fd::Value(), "GET", alreadyUrl(),
                                                                                    false, std::move(block), {});
}

void JobSeePictureChatProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& sent, const fd::Value& data,
                                                                           int64_t code,
                                                                           const std::optional<std::string>&) {
    const auto* attachment = std::any_cast<JobRequestAttachment>(&sent.userData());
    if (!attachment) return;
    // The cast succeeds only if the attachment holds exactly a `Block`, so the methods above must
    // pass that type on. With another type or an empty function the reply ends here.
    const auto* found = std::any_cast<Block>(&attachment->block);
    if (!found || !*found) return;
    // Copied, so the function being run does not depend on the attachment staying alive during the
    // call.
    const Block block = *found;
    const std::string& url = attachment->url;
    const std::any failure = std::string(kFailureText);

    // Replies are told apart by the full address, built anew here, so the hosts must be the same
    // as when the request was sent.
    if (url == hiUrl()) {
        if (code != 0) return block(failure, false);
        // A non-zero code with a message is passed on as a success on purpose: the caller chooses
        // its dialog by that code and needs the whole reply. Only a code without a message becomes
        // the general failure text.
        if (resultCode(data) != 0 && !hasNonNull(data, "resultmsg")) return block(failure, false);
        return block(data, true);
    }
    if (url == listUrl() || url == guestListUrl()) return answerList(data, code, url == guestListUrl(), block);
    if (url == alreadyUrl()) {
        if (code != 0) return block(failure, false);
        if (resultCode(data) != 0) {
            if (hasNonNull(data, "resultmsg")) return block(ValueReading::description(data.at("resultmsg")), false);
            return block(failure, false);
        }
        // Passes "result" on as it came, whatever its type, so the caller has to check for an
        // array.
        if (hasNonNull(data, "result")) return block(data.at("result"), true);
        return block(failure, false);
    }
}

// Checks from the outside in: transport code, result code, "result", then the "data" array. The
// first check that fails decides the text, and the block is called once on each path.
void JobSeePictureChatProxy::answerList(const fd::Value& data, int64_t code, bool guest, const Block& block) {
    if (code != 0) return block(std::string(kFailureText), false);
    if (resultCode(data) != 0)
        return block(
            hasNonNull(data, "resultmsg") ? ValueReading::description(data.at("resultmsg")) : std::string(kFailureText),
            false);
    if (!hasNonNull(data, "result")) return block(std::string(kFailureText), false);
    const fd::Value* taken = &data.at("result");
    // A guest's reply may wrap the list once more, as result.result.data instead of result.data.
    // The inner object is used only when it is there, so both forms are read.
    if (guest && hasNonNull(*taken, "result")) taken = &taken->at("result");
    if (!hasNonNull(*taken, "data") || !taken->at("data").is_array()) return block(std::string(kDataErrorText), false);
    Resumes resumes;
    for (const auto& element : taken->at("data")) {
        auto resume = JobResumeModel::initWithDictionary(element);
        // The uid comes from the element's "id", set after the record is built so that it replaces
        // what the dictionary reader may have put there. Without an "id" a null value is passed.
        resume->setUid(element.is_object() && element.contains("id") ? element.at("id") : fd::Value());
        resumes.push_back(resume);
    }
    block(resumes, true);
}
