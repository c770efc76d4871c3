/*
 * Asks the server for new resume messages and for the account's parameters, and turns the replies
 * into local rows and a result for the caller's block. Both requests go through requestProxy and
 * come back to one method, which tells them apart by the address each getter stored. A resume
 * reply also renews the stored sort id, which the next resume request sends along.
 */
#include "recruiting/hub/JobMsgProxy.h"

#include "recruiting/hub/JobMsgManager.h"

#include "base/ValueReading.h"
#include "base/net/ServiceHosts.h"
#include "foundation/Log.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/tables/job/JobDBResumeProxy.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"

namespace {
constexpr const char* kLastSortIdKey = "Job_Msg_LastSortId";

std::optional<std::string> storedValue(const char* key) {
    auto db = IMPrivateDatabaseManageObject::create();
    // A missing database reads as no value, like a key that was never stored.
    if (!db || !db->keyValueProxy) return std::nullopt;
    return db->keyValueProxy->stringForKey(std::string(key));
}

void storeValue(const char* key, const std::string& value) {
    auto db = IMPrivateDatabaseManageObject::create();
    if (db && db->keyValueProxy) db->keyValueProxy->setValueForKey(value, std::string(key));
}
}  // namespace

std::shared_ptr<JobMsgProxy> JobMsgProxy::create() {
    auto proxy = std::shared_ptr<JobMsgProxy>(new JobMsgProxy());
    proxy->requestProxy = std::make_shared<JobRequestBaseProxy>();
    // The delegate needs an existing shared_ptr, so it is set here and not in the private
    // constructor.
    proxy->requestProxy->setDelegate(proxy);
    return proxy;
}

void JobMsgProxy::getResumeListWithRespBlock(RespBlock block) {
    fd::Value params = fd::Value::object();
    // Without a stored id the request carries no sortid at all.
    if (auto sortid = storedValue(kLastSortIdKey)) params["sortid"] = *sortid;
    resumeListURL = ServiceHosts::shared().webApiHost() + "/doduzor/forwarding/messageresumelist";
    requestProxy->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "GET", resumeListURL, false,
                                                                                      std::move(block), {});
}

void JobMsgProxy::getMessageParametersWithRespBlock(RespBlock block) {
    // The address is kept before the call, because the reply is matched against it.
    messageParametersURL = ServiceHosts::shared().webApiHost() + "/doduzor/forwarding/loadflags";
    requestProxy->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(fd::Value(), "GET", messageParametersURL,
                                                                                      false, std::move(block), {});
}

JobResumeList JobMsgProxy::getResumeListFromDB() {
    auto jobs = JobPrivateDBManager::create();
    return jobs ? jobs->jobResumeProxy()->get_AllResume() : JobResumeList();
}

void JobMsgProxy::deleteResume(const JobResumeModel& resume) {
    // Without a job seeker the table's delete would take every message of the type.
    if (!resume.ruserid) return;
    if (auto jobs = JobPrivateDBManager::create()) jobs->jobResumeProxy()->delete_resume(resume);
}

void JobMsgProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data,
                                                                int64_t code, const std::optional<std::string>&) {
    const auto* attachment = std::any_cast<JobRequestAttachment>(&request.userData());
    if (!attachment) return;
    // This form of any_cast gives nullptr for another type, so the block must have been stored as
    // exactly a RespBlock.
    const auto* block = std::any_cast<RespBlock>(&attachment->block);
    if (!block || !*block) return;
    if (attachment->url == resumeListURL) resumeListReply(data, code, *block);
    else if (attachment->url == messageParametersURL) messageParametersReply(data, code, *block);
}

void JobMsgProxy::messageParametersReply(const fd::Value& data, int64_t code, const RespBlock& block) {
    const bool ok = code == 0 && data.is_object() && data.contains("resultcode") &&
                    ValueReading::longLongValue(data.at("resultcode")) == 0 && data.contains("result") &&
                    !data.at("result").is_null();
    if (!ok) {
        block(std::any(), false);
        return;
    }
    const fd::Value& result = data.at("result");
    // A missing key and a null value both give the fallback: {"infocount": 3, "companyper": null}
    // becomes jobCount 3, companyPercent -1 and freeNumber 0.
    auto pick = [&](const char* key, fd::Value fallback) {
        return result.is_object() && result.contains(key) && !result.at(key).is_null() ? result.at(key) : fallback;
    };
    fd::Value parameters = fd::Value::object();
    parameters["jobCount"] = pick("infocount", 0);
    parameters["companyPercent"] = pick("companyper", -1);
    parameters["freeNumber"] = pick("invitenum", 0);
    block(std::any(parameters), true);
}

void JobMsgProxy::resumeListReply(const fd::Value& data, int64_t code, const RespBlock& block) {
    if (code != 0) {
        // A refused or unreachable server (-1, or -5 with the transport's message) asks for the retry.
        bool failed = code == JobRequestBaseProxy::kRequestFailed || code == JobRequestBaseProxy::kRequestFailedWithMessage;
        block(std::any(), !failed);
        return;
    }
    auto resultCode = data.is_object() && data.contains("resultcode") ? data.at("resultcode") : fd::Value();
    auto result = data.is_object() && data.contains("result") ? data.at("result") : fd::Value();
    // An error resultcode, a malformed result and an empty list all end alike: an empty result
    // that counts as success, with the stored sort id left alone.
    if (resultCode.is_null() || ValueReading::longLongValue(resultCode) != 0 || !result.is_array() || result.empty()) {
        block(std::any(), true);
        return;
    }
    auto jobs = JobPrivateDBManager::create();
    JobResumeList out;
    bool phones = false;
    for (const auto& item : result) {
        if (!item.is_object()) continue;
        auto resume = JobResumeModel::initWithDictionary(item);
        // A record without a type counts as 0. Types from 4 up go to the phone table and stay out
        // of the block's list: records of type 1, type 4 and no type give the block two.
        if (resume->type.value_or(0) < 4) {
            jobs->jobResumeProxy()->insert_JobResume(resume.get());
            out.push_back(resume);
        } else {
            jobs->jobPhoneProxy()->insert_JobResume(resume.get());
            phones = true;
        }
    }
    // The id is read from the table after the inserts, so the order of the reply does not matter.
    // Without a newest row, or a sortid in it, the old id stays.
    if (auto newest = jobs->jobResumeProxy()->get_LastResume(); newest && newest->sortid)
        storeValue(kLastSortIdKey, std::to_string(*newest->sortid));
    // The handle is given up before the hub reloads and the block runs, so neither runs while this
    // method holds it.
    jobs.reset();
    FD_LOG("resume messages: %zu stored of %zu", out.size(), result.size());
    // One reload serves all phone records of the reply, and it comes after their inserts.
    if (phones) JobMsgManager::shareMsgManager().reloadListData("JobMsgPhoneManager");
    block(std::any(out), true);
}
