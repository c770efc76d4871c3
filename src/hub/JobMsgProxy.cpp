/*
 * Fetches the message tab's data from the servers and turns each reply into stored rows, counters
 * and a result for the caller's block. A request notes its URL in a field, and the common reply
 * handler compares the reply's URL with those fields to choose the parser; team messages use an
 * HTTP client and callbacks of their own. Parsers save first and call the block last, so the block
 * can read the new state. The block gets a payload and a flag, and for some requests the flag is
 * true with an empty payload, so callers must check both. Markers saved from one reply limit what
 * the next request asks for.
 */
#include "hub/JobMsgProxy.h"

#include "hub/JobMsgManager.h"
#include "hub/support/JobInviteTabBadge.h"
#include "hub/net/JobRequestKey.h"
#include "hub/support/UserValues.h"

#include "base/IMUtility.h"
#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "services/DeviceIdentifier.h"
#include "shell/state/IMVersionManager.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "storage/tables/job/JobDBAssistantProxy.h"
#include "storage/tables/job/JobDBResumeProxy.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "hub/support/RecruitingBasics.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Rounds rather than truncates: 12.3456 seconds become 12346 ms, where a plain cast would give
// 12345.
int64_t nowMs() { return static_cast<int64_t>(std::llround(fd::clock().now() * 1000.0)); }

// Yields a shared null for a missing key or a non-object, so lookups can be chained without
// checks. Otherwise the reference points into data and must not outlive it. A missing key and an
// explicit null look alike here; hasKey tells them apart.
const fd::Value& member(const fd::Value& data, const char* key) {
    static const fd::Value none;
    if (!data.is_object()) return none;
    auto it = data.find(key);
    return it == data.end() ? none : *it;
}

bool hasKey(const fd::Value& data, const char* key) { return data.is_object() && data.contains(key); }

// "resultcode" present and 0.
bool resultCodeIsZero(const fd::Value& data) {
    const auto& code = member(data, "resultcode");
    // The null test keeps a missing code from counting as success, whatever number longLongValue
    // would make of null.
    return !code.is_null() && ValueReading::longLongValue(code) == 0;
}

// Accepts fields that the server may send either as text or as a number; objects, arrays and null
// give no value.
std::optional<std::string> textOrNumber(const fd::Value& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return value.dump();
    return std::nullopt;
}

// "resultmsg" when the code is negative and the message is usable text, else `otherwise`.
fd::Value refusalMessage(const fd::Value& data, fd::Value otherwise) {
    // Only negative codes pass their message on: -3 with a usable text returns that text, while 5
    // with the same text returns the fallback, although both count as refusals.
    const auto& code = member(data, "resultcode");
    const auto& message = member(data, "resultmsg");
    if (!code.is_null() && ValueReading::longLongValue(code) < 0 && JobMsgProxy::isUsableText(message)) return message;
    return otherwise;
}

std::shared_ptr<JobPrivateDBManager> jobs() { return JobPrivateDBManager::create(); }
}  // namespace

// Applies the same rule as the hub's check of kind names, and also refuses anything that is not a
// string, so a numeric message is never shown.
bool JobMsgProxy::isUsableText(const fd::Value& value) {
    if (!value.is_string()) return false;
    std::string text = value.get<std::string>();
    if (text.empty() || text == "(null)") return false;
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text != "NULL";
}

std::shared_ptr<JobMsgProxy> JobMsgProxy::create() {
    auto proxy = std::shared_ptr<JobMsgProxy>(new JobMsgProxy());
    proxy->requestProxy = std::make_shared<JobRequestBaseProxy>();
    // Done here and not in the constructor, because setDelegate is given a shared_ptr to the proxy
    // and none exists until construction has finished.
    proxy->requestProxy->setDelegate(proxy);
    return proxy;
}

void JobMsgProxy::send(std::string& field, const std::string& url, const fd::Value& params, RespBlock block) {
    // Set before the request goes out, so that even an immediate reply finds its parser. The
    // parameters travel separately, which keeps the noted URL free of a query. A new request needs
    // its own field and a branch in the reply handler.
    field = url;
    requestProxy->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "GET", url, false,
                                                                                      std::move(block), {});
}

// Built anew for each request, since the key and the user type belong to the user signed in at
// that moment. zpusertype is left out while the VIP info is not loaded.
fd::Value JobMsgProxy::keyedParameters() {
    auto& user = IMMemMgr::sharedInstance();
    fd::Value params = fd::Value::object();
    if (user.zpVipInfo && !user.zpVipInfo->isvip.is_null()) params["zpusertype"] = user.zpVipInfo->isvip;
    params["imei"] = fd::DeviceIdentifier::value();
    params["key"] = JobRequestKey::forUser(user.uid_64());
    params["version"] = IMVersionManager::shareInstance().nativeVersion();
    return params;
}

void JobMsgProxy::getResumeListWithRespBlock(RespBlock block) {
    fd::Value params = fd::Value::object();
    // The marker that resumeListReply saved; until there is one, the request goes without sortid.
    if (auto sortid = storedUserValue(kLastSortIdKey)) params["sortid"] = *sortid;
    send(resumeListURL, ServiceHosts::shared().webApiHost() + "/doduzor/forwarding/messageresumelist", params,
         std::move(block));
}

void JobMsgProxy::getSelectNumberWithRespBlock(RespBlock block) {
    send(selectedNumberURL, ServiceHosts::shared().webApiHost() + "/doduzor/forwarding/getselectnumber",
         fd::Value{{"v", "1"}}, std::move(block));
}

void JobMsgProxy::getResumeFreeStatusWithRespBlock(RespBlock block) {
    send(resumeFreeStatusURL, ServiceHosts::shared().webApiHost() + "/doduzor/forwarding/loadstatistics",
         keyedParameters(), std::move(block));
}

void JobMsgProxy::getResumeFreeWithRespBlock(RespBlock block) {
    send(resumeFreeURL, ServiceHosts::shared().webApiHost() + "/doduzor/forwarding/getresumefree", keyedParameters(),
         std::move(block));
}

void JobMsgProxy::getTalentsWithRespBlock(RespBlock block) {
    fd::Value params = fd::Value::object();
    // This is the device's own time of the last talent received, saved by talentsReply, and not a
    // value from the server.
    if (auto time = storedUserValue(kLastTalentsTimeKey); time && !time->empty()) params["time"] = *time;
    send(talentsURL, ServiceHosts::shared().webApiHost() + "/doduzor/forwarding/getnewmsgstreamtalents", params,
         std::move(block));
}

void JobMsgProxy::getSmallJobWithRespBlock(RespBlock block) {
    send(smallJobURL, ServiceHosts::shared().webApiHost() + "/doduzor/forwarding/smalljob",
         fd::Value{{"userid", IMMemMgr::sharedInstance().uid_64()}}, std::move(block));
}

void JobMsgProxy::getMessageParametersWithRespBlock(RespBlock block) {
    send(messageParameterURL, ServiceHosts::shared().webApiHost() + "/doduzor/forwarding/loadflags",
         fd::Value::object(), std::move(block));
}

void JobMsgProxy::getMessageInviteTalentWithRespBlock(RespBlock block) {
    // This request uses another call of the request proxy and so bypasses send; the field must be
    // set by hand or the reply would match no parser.
    inviteTalentURL = ServiceHosts::shared().recruitPublishHost() + "/tessel/getinvitemsgstreamtalents";
    requestProxy->newJobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(
        fd::Value{{"uid", IMMemMgr::sharedInstance().uid_64()}}, "GET", inviteTalentURL, false, std::move(block), {});
}

void JobMsgProxy::getTeamMsgWithRespBlock(RespBlock block) {
    fd::Value params = fd::Value::object();
    if (auto id = storedUserValue(kTeamMsgIdKey); id && !id->empty()) params["msgid"] = *id;
    // Without a stored message id the client is given a null value instead of an empty object.
    auto client = IMHTTPClient::initWithURLParameters(ServiceHosts::shared().webApiHost() + "/doduzor/getmsgflow",
                                                      params.empty() ? fd::Value() : params);
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [block](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            // A reply that is not JSON becomes null, which teamReply reports as a failure because
            // it has no respCode. The callbacks capture only the block, so they do not depend on
            // this proxy still existing.
            if (block) teamReply(reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value(), block);
        },
        [block](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {
            if (block) block(std::any(), false);
        });
}

JobResumeList JobMsgProxy::getResumeListFromDB() {
    auto db = jobs();
    // Without a database the result is an empty list, which the caller cannot tell from a table
    // with no resumes.
    return db ? db->jobResumeProxy()->get_AllResume() : JobResumeList();
}

void JobMsgProxy::deleteResume(const JobResumeModel& resume) {
    // Without a job seeker the table's delete would take every message of the type.
    if (!resume.ruserid) return;
    if (auto db = jobs()) db->jobResumeProxy()->delete_resume(resume);
}

void JobMsgProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data,
                                                                int64_t code, const std::optional<std::string>&) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so requests
    // with other user data are ignored.
    const auto* attachment = std::any_cast<JobRequestAttachment>(&request.userData());
    if (!attachment) return;
    const auto* held = std::any_cast<RespBlock>(&attachment->block);
    // A request sent without a block ends here: its reply is not parsed and nothing from it is
    // stored.
    if (!held || !*held) return;
    const RespBlock block = *held;
    const std::string& url = attachment->url;
    // This code is the request's own outcome, separate from the "resultcode" inside the data,
    // which each parser checks for itself.
    if (code != 0) {
        if (url == smallJobURL) {
            block(std::any(), true);
        } else if (url == resumeListURL) {
            // A refused or unreachable server (-1, or -5 with the transport's message) asks for the retry.
            bool failed =
                code == JobRequestBaseProxy::kRequestFailed || code == JobRequestBaseProxy::kRequestFailedWithMessage;
            block(std::any(), !failed);
        } else {
            if (url == resumeFreeStatusURL)
                if (auto db = jobs()) db->jobAssistantProxy()->deleteFreeResumeData();
            block(std::any(), false);
        }
        return;
    }
    if (url == resumeListURL) resumeListReply(data, block);
    else if (url == selectedNumberURL) selectNumberReply(data, block);
    else if (url == resumeFreeStatusURL) resumeFreeStatusReply(data, block);
    else if (url == resumeFreeURL) resumeFreeReply(data, block);
    else if (url == talentsURL) talentsReply(data, block);
    else if (url == smallJobURL) smallJobReply(data, block);
    else if (url == messageParameterURL) messageParametersReply(data, block);
    else if (url == inviteTalentURL) inviteTalentReply(data, block);
}

// An empty or refused list is reported as success with an empty payload, meaning that there is
// nothing new; only the reply handler above reports false for this request.
void JobMsgProxy::resumeListReply(const fd::Value& data, const RespBlock& block) {
    const auto& result = member(data, "result");
    if (!resultCodeIsZero(data) || !result.is_array() || result.empty()) {
        block(std::any(), true);
        return;
    }
    auto db = jobs();
    JobResumeList out;
    bool phones = false;
    for (const auto& item : result) {
        if (!item.is_object()) continue;
        auto resume = JobResumeModel::initWithDictionary(item);
        // Types below 4 are resume messages, and a missing type counts as 0; the others go to the
        // phone table and are not handed to the block. Types 0, 3 and 5 give two resumes and one
        // phone row.
        if (resume->type.value_or(0) < 4) {
            db->jobResumeProxy()->insert_JobResume(resume.get());
            out.push_back(resume);
        } else {
            db->jobPhoneProxy()->insert_JobResume(resume.get());
            phones = true;
        }
    }
    // Read back from the resume table after the inserts, so rows that went to the phone table do
    // not decide the marker.
    if (auto newest = db->jobResumeProxy()->get_LastResume(); newest && newest->sortid)
        storeUserValue(kLastSortIdKey, std::to_string(*newest->sortid));
    // Releases this method's hold on the database before the phone kind and the block run their
    // own code.
    db.reset();
    FD_LOG("resume messages: %zu stored of %zu", out.size(), result.size());
    // The phone kind reads a table that just changed, so it is reloaded here, before the resume
    // kind has received its own result.
    if (phones) JobMsgManager::shareMsgManager().reloadListData("JobMsgPhoneManager");
    block(std::any(out), true);
}

void JobMsgProxy::selectNumberReply(const fd::Value& data, const RespBlock& block) {
    if (!resultCodeIsZero(data)) {
        // A refusal carries the server's message as it came, null if absent, while a malformed
        // result below carries no payload at all.
        block(std::any(member(data, "resultmsg")), false);
        return;
    }
    const auto& result = member(data, "result");
    if (!result.is_object()) {
        block(std::any(), false);
        return;
    }
    auto model = std::make_shared<JobMsgSelectNumberModel>();
    model->num = member(result, "num");
    model->pushed = member(result, "pushed");
    model->sortid = member(result, "sortid");
    block(std::any(model), true);
}

void JobMsgProxy::resumeFreeStatusReply(const fd::Value& data, const RespBlock& block) {
    auto db = jobs();
    // Read before the new row is written, because its timestamp is carried over: later replies
    // refresh the count without making the row look new. Only a first row gets the current time.
    auto stored = db ? db->jobAssistantProxy()->get_FreeResumeData() : nullptr;
    fd::Value count = 0;
    if (!hasKey(data, "resultcode") || !hasKey(data, "result") || !resultCodeIsZero(data)) {
        db.reset();
        block(std::any(refusalMessage(data, count)), false);
        return;
    }
    const auto& result = member(data, "result");
    // A result that is not an object, or has no "freeresume", counts as 0.
    if (result.is_object()) count = hasKey(result, "freeresume") ? result.at("freeresume") : fd::Value(0);
    auto row = JobDBAssistantModel::initWithWFRespDic(fd::Value{{"count", count}, {"url", ""}});
    row.msgTimestamp = stored ? stored->msgTimestamp : nowMs();
    row.type = 2;
    row.msgId = 0;
    // Selects title and marker together: a count of 3 gives the "free" title and reserve1 "0", a
    // count of 0 gives the "search" title and "1".
    bool none = row.count < 1;
    row.msgTitle = recruiting::localized(none ? "job_message_assistant_search" : "job_message_assistant_free");
    row.reserve1 = none ? "1" : "0";
    if (db) db->jobAssistantProxy()->insert_AssistantData(&row);
    db.reset();
    FD_LOG("free resumes: %lld", static_cast<long long>(row.count));
    block(std::any(count), true);
}

void JobMsgProxy::resumeFreeReply(const fd::Value& data, const RespBlock& block) {
    auto db = jobs();
    auto stored = db ? db->jobAssistantProxy()->get_FreeResumeData() : nullptr;
    if (!hasKey(data, "resultcode") || !hasKey(data, "result") || !resultCodeIsZero(data)) {
        // After a refusal an existing row keeps its count and title but is stamped with the
        // current time and marked "-1"; if there is no row, none is created.
        if (stored) {
            stored->msgTimestamp = nowMs();
            stored->type = 2;
            stored->msgId = 0;
            stored->reserve1 = "-1";
            db->jobAssistantProxy()->insert_AssistantData(stored.get());
        }
        db.reset();
        block(std::any(refusalMessage(data, fd::Value("0"))), false);
        return;
    }
    const auto& result = member(data, "result");
    // The result is used only when no row is stored yet. The fields set below then overwrite its
    // count, title and time, so a success ends with count 0 in either case.
    if (!stored && result.is_object()) stored = std::make_shared<JobDBAssistantModel>(JobDBAssistantModel::initWithWFRespDic(result));
    if (stored) {
        stored->msgTimestamp = nowMs();
        stored->type = 2;
        stored->msgId = 0;
        stored->count = 0;
        stored->msgTitle = recruiting::localized("job_message_assistant_search");
        stored->reserve1 = "1";
        db->jobAssistantProxy()->insert_AssistantData(stored.get());
    }
    db.reset();
    block(std::any(fd::Value("0")), true);
}

void JobMsgProxy::talentsReply(const fd::Value& data, const RespBlock& block) {
    const auto& result = member(data, "result");
    if (!resultCodeIsZero(data) || !result.is_object()) {
        block(std::any(), false);
        return;
    }
    auto& user = IMMemMgr::sharedInstance();
    // The totals are taken over even if no usable talent follows, so they can change although the
    // block then gets false.
    if (hasKey(result, "Totalnum")) user.jobGrabTotal = ValueReading::longLongValue(result.at("Totalnum"));
    if (hasKey(result, "Leftnum")) user.jobGrabLeft = ValueReading::longLongValue(result.at("Leftnum"));
    const auto& record = member(result, "data");
    auto resume = record.is_object() ? JobResumeModel::initWithDictionary(record) : nullptr;
    if (!resume || !resume->ruserid) {
        block(std::any(), false);
        return;
    }
    // Moved only after a talent with a job seeker id has arrived; a failed reply leaves the old
    // time, and the next request asks from the same point again.
    storeUserValue(kLastTalentsTimeKey, std::to_string(nowMs()));
    FD_LOG("talent: job seeker %lld", static_cast<long long>(*resume->ruserid));
    block(std::any(resume), true);
}

void JobMsgProxy::smallJobReply(const fd::Value& data, const RespBlock& block) {
    const auto& result = member(data, "result");
    if (!resultCodeIsZero(data) || !hasKey(data, "result") || result.is_null()) {
        // Having no entry to show is not treated as an error: the flag stays true and the empty
        // payload tells the caller.
        block(std::any(), true);
        return;
    }
    auto row = std::make_shared<JobDBAssistantModel>();
    row->type = 4;
    row->msgId = 0;
    row->msgType = 0;
    row->msgTitle = textOrNumber(member(result, "title"));
    row->msgTextContent = textOrNumber(member(result, "content"));
    row->msgTimestamp = nowMs();
    // The suffix starts with "&", so the server's url is expected to carry a query already.
    row->msgUrl = textOrNumber(member(result, "url")).value_or("") + "&from=tq_openmeg&tesselorigin=1";
    row->reserve1 = textOrNumber(member(result, "urltitle"));
    if (auto db = jobs()) db->jobAssistantProxy()->insert_AssistantData(row.get());
    block(std::any(row), true);
}

void JobMsgProxy::messageParametersReply(const fd::Value& data, const RespBlock& block) {
    const auto& result = member(data, "result");
    if (!resultCodeIsZero(data) || !hasKey(data, "result")) {
        block(std::any(), false);
        return;
    }
    // Missing and null fields both get the default. The percentage uses -1 so that unknown differs
    // from a real 0: infocount 3 with a null companyper gives jobCount 3, companyPercent -1 and
    // freeNumber 0.
    auto valueOr = [&](const char* key, fd::Value otherwise) {
        return hasKey(result, key) && !result.at(key).is_null() ? result.at(key) : otherwise;
    };
    fd::Value out = fd::Value::object();
    out["jobCount"] = valueOr("infocount", 0);
    out["companyPercent"] = valueOr("companyper", -1);
    out["freeNumber"] = valueOr("invitenum", 0);
    block(std::any(out), true);
}

void JobMsgProxy::inviteTalentReply(const fd::Value& data, const RespBlock& block) {
    const auto& result = member(data, "result");
    if (!resultCodeIsZero(data) || !result.is_object()) {
        block(std::any(), false);
        return;
    }
    auto& user = IMMemMgr::sharedInstance();
    // Pairs a reply key with the member it fills, so a further counter needs only another row in
    // the table. Keys match by exact case; talentsReply reads the first two counters under
    // capitalised names.
    struct Counter {
        const char* key;
        int64_t IMMemMgr::*field;
    };
    static constexpr Counter kCounters[] = {
        {"totalnum", &IMMemMgr::jobGrabTotal},          {"leftnum", &IMMemMgr::jobGrabLeft},
        {"num", &IMMemMgr::jobGrabUnRead},              {"totalpicturenum", &IMMemMgr::jobGrabPictureTotal},
        {"leftpicturenum", &IMMemMgr::jobGrabPictureLeft}, {"morvelNum", &IMMemMgr::jobGrabPictureUnRead},
    };
    for (const auto& c : kCounters)
        if (hasKey(result, c.key)) user.*(c.field) = ValueReading::longLongValue(result.at(c.key));
    auto& center = fd::NotificationCenter::defaultCenter();
    // Posted only after all counters are written, so that observers and the tab badge read the new
    // numbers.
    center.post("refreshAlretText");
    JobInviteTabBadge::refresh();
    center.post("refreshInviteTalentTitleRedView");
    block(std::any(result), true);
}

// This service answers with "respCode" and "respData" instead of the names the other replies use.
// A missing code is a failure.
void JobMsgProxy::teamReply(const fd::Value& reply, const RespBlock& block) {
    const auto& code = member(reply, "respCode");
    if (code.is_null() || ValueReading::longLongValue(code) != 0) {
        block(std::any(), false);
        return;
    }
    int64_t count = 0, highest = 0;
    const auto& messages = member(reply, "respData");
    if (messages.is_array()) {
        auto db = jobs();
        for (const auto& item : messages) {
            auto row = JobDBAssistantModel::initWithWFRespDic(item);
            row.type = 1;
            // A row that could not be stored is not counted and does not move the marker. Without
            // a database every row is skipped, and the block gets 0 with a true flag.
            if (!db || !db->jobAssistantProxy()->insert_AssistantData(&row)) continue;
            ++count;
            // Ids need not arrive in order: 5, 9, 7 save the marker 5 and then 9, and 7 leaves it
            // alone. If nothing is stored, the marker from earlier replies stays.
            if (row.msgId > highest) {
                highest = row.msgId;
                storeUserValue(kTeamMsgIdKey, std::to_string(highest));
            }
        }
    }
    FD_LOG("team messages: %lld stored, newest id %lld", static_cast<long long>(count), static_cast<long long>(highest));
    block(std::any(fd::Value(count)), true);
}
