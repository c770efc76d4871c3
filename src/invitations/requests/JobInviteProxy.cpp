/*
 * Sends the two talent requests and turns each outcome into one call of the caller's block, with
 * either a JSON value and true or a message text and false. Invitations go straight through an
 * HTTP client, whose two callbacks answer the block themselves. List requests go through the
 * shared `request` helper, which has this object as its delegate; the block travels inside the
 * request as a ListBlock and is taken out again when the result arrives. While invitations are
 * held, they are queued in a list common to all proxies instead of being sent.
 */
#include "invitations/requests/JobInviteProxy.h"

#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "foundation/Bundle.h"
#include "storage/memory/IMMemMgr.h"

#include <cstdio>
#include <cstdlib>

namespace {
// One flag for the whole process, so holding affects every proxy, not just one instance.
bool inviteHeld = false;

// Absent text and text that doesn't start with a number both give 0. strtoll stops at the first
// character that isn't a digit, so "12a" gives 12.
int64_t inviteNumber(const std::optional<std::string>& text) {
    return text ? std::strtoll(text->c_str(), nullptr, 10) : 0;
}

std::string inviteFailText() { return fd::Bundle::main().localizedString("job_grab_list_fail"); }

std::string coordinateText(double degrees) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", degrees);
    return text;
}
}  // namespace

// Two steps, because the delegate needs a shared_ptr to the finished proxy, which doesn't exist
// yet inside a constructor. Plain `new` is used since the constructor is private and make_shared
// can't reach it.
std::shared_ptr<JobInviteProxy> JobInviteProxy::init() {
    std::shared_ptr<JobInviteProxy> proxy(new JobInviteProxy());
    proxy->request = std::make_shared<JobRequestBaseProxy>();
    proxy->request->setDelegate(proxy);
    return proxy;
}

// Null resumes are skipped and leave no stray comma, because the separator depends on the text
// built so far, not on the index. A resume with uid "12", jid "34", no rid, no usable dis and
// sourcetype "5" becomes "12_34_0_0_5_1". An absent sourcetype is written as the literal "(null)",
// so an entry keeps its number of fields.
std::string JobInviteProxy::inviteData(const std::vector<std::shared_ptr<JobResumeModel>>& list) {
    std::string data;
    for (const auto& resume : list) {
        if (!resume) continue;
        if (!data.empty()) data += ",";
        const std::string distance = JobResumeModel::isUsableText(resume->dis) ? *resume->dis : std::string("0");
        data += std::to_string(inviteNumber(resume->uid)) + "_" + std::to_string(inviteNumber(resume->jid)) + "_" +
                std::to_string(resume->rid.value_or(0)) + "_" + distance + "_" +
                resume->sourcetype.value_or("(null)") + "_1";
    }
    return data;
}

void JobInviteProxy::reqJobInviteTalentWithParamReqBlock(const std::vector<std::shared_ptr<JobResumeModel>>& list,
                                                         ReqBlock block) {
    inviteUrl = ServiceHosts::shared().recruitPublishHost() + kInvitePath;
    fd::Value params{{"data", inviteData(list)}};
    int64_t validposition = 0;
    // Each pass overwrites the value, so the last entry decides; a null last entry gives 0.
    for (const auto& resume : list) validposition = resume ? resume->validposition.value_or(0) : 0;
    if (!list.empty()) params["validposition"] = validposition;
    // Checked after the URL and parameters are built, so a held request records the same data text
    // that would have been sent. The block is moved into the queue and stays uncalled until
    // `answer` takes it.
    if (inviteHeld) {
        requests().push_back({list, params["data"].get<std::string>(), validposition, std::move(block)});
        return;
    }
    auto client = IMHTTPClient::initWithURLParameters(inviteUrl, params);
    // Both callbacks need the block but only one of them will use it, so they share a single copy.
    // They don't capture the proxy, so the answer doesn't depend on it staying alive.
    auto shared = std::make_shared<ReqBlock>(std::move(block));
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [shared](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            // Calling an empty std::function throws, so a caller without a block is simply not
            // answered.
            if (!*shared) return;
            if (reply.kind != IMHTTPReply::Kind::JSON || !reply.json.is_object() || !reply.json.contains("resultcode"))
                return (*shared)(fd::Value(inviteFailText()), false);
            (*shared)(reply.json, true);
        },
        [shared](const KdHTTPClient::Operation&, const HttpError& error, const std::any&) {
            if (!*shared) return;
            std::string message = inviteFailText();
            if (error.userInfo.is_object() && error.userInfo.contains("error_message") &&
                error.userInfo.at("error_message").is_string())
                message = error.userInfo.at("error_message").get<std::string>();
            (*shared)(fd::Value(message), false);
        });
}

void JobInviteProxy::reqJobInviteListWithParamReqBlock(fd::Value& parameters, ReqBlock block) {
    auto& user = IMMemMgr::sharedInstance();
    if (!parameters.is_object()) parameters = fd::Value::object();
    // A guest's request differs in host, path, helper call and reply shape. The `true` in
    // ListBlock records this for the result handler, since the login state may have changed by the
    // time the reply comes.
    if (user.bFreeLogin) {
        const auto& place = user.curCoordinate;
        parameters["longitude"] = place.longitude > 0 ? coordinateText(place.longitude) : std::string();
        parameters["latitude"] = place.latitude > 0 ? coordinateText(place.latitude) : std::string();
        listUrl = ServiceHosts::shared().webApiHost() + kGuestListPath;
        request->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(parameters, "GET", listUrl, false,
                                                                                     ListBlock{std::move(block), true}, {});
        return;
    }
    listUrl = ServiceHosts::shared().recruitPublishHost() + kListPath;
    request->newJobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(parameters, "GET", listUrl, false,
                                                                                    ListBlock{std::move(block), false}, {});
}

// Works on a copy, so the coordinates added for a guest don't show up in the caller's parameters.
void JobInviteProxy::reqJobInviteListWithParamReqBlock(const fd::Value& parameters, ReqBlock block) {
    fd::Value copy = parameters;
    reqJobInviteListWithParamReqBlock(copy, std::move(block));
}

void JobInviteProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data,
                                                                   int64_t code, const std::optional<std::string>&) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so a request
    // that doesn't carry a ListBlock is ignored.
    const auto* attachment = std::any_cast<JobRequestAttachment>(&request.userData());
    if (!attachment) return;
    const auto* list = std::any_cast<ListBlock>(&attachment->block);
    if (!list || !list->block) return;
    const ReqBlock* block = &list->block;
    if (code != JobRequestBaseProxy::kSuccess) return (*block)(fd::Value(inviteFailText()), false);
    // A reply without "resultcode" counts as 0 and goes on to the "result" check.
    const int64_t resultcode = data.contains("resultcode") ? ValueReading::longLongValue(data.at("resultcode")) : 0;
    if (resultcode != 0 && resultcode != -98) {
        const bool hasMessage = data.contains("resultmsg") && data.at("resultmsg").is_string();
        return (*block)(fd::Value(hasMessage ? data.at("resultmsg").get<std::string>() : inviteFailText()), false);
    }
    if (!data.contains("result") || data.at("result").is_null())
        return (*block)(fd::Value(inviteFailText()), false);
    const fd::Value& result = data.at("result");
    // A guest's list lies one level deeper: {"result": {"result": [...]}} hands over the inner
    // array, while for a logged-in user the outer "result" is passed on as it is.
    if (!list->guest) return (*block)(result, true);
    if (result.is_object() && result.contains("result") && !result.at("result").is_null())
        return (*block)(result.at("result"), true);
    (*block)(fd::Value(inviteFailText()), false);
}

// Ending the hold doesn't send what is already queued; those requests still wait for `answer`.
void JobInviteProxy::holdForTesting(bool hold) { inviteHeld = hold; }

std::vector<JobInviteProxy::Request>& JobInviteProxy::requests() {
    static std::vector<Request> waiting;
    return waiting;
}

bool JobInviteProxy::answer(const fd::Value& result, bool success) {
    auto& waiting = requests();
    if (waiting.empty()) return false;
    // The block is moved out and its entry erased before the call, because the block may itself
    // queue another invitation or clear the queue, which would invalidate a reference into the
    // vector.
    auto block = std::move(waiting.front().block);
    waiting.erase(waiting.begin());
    if (block) block(result, success);
    return true;
}
