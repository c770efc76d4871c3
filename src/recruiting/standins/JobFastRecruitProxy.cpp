/*
 * Records fast-hire requests in one process-wide list instead of sending them, and lets a caller
 * answer them later. The request methods build their parameters and go through record, which adds
 * the user and appends, so the list stays in order of arrival. answer takes a request out again
 * and runs its block.
 */
#include "recruiting/standins/JobFastRecruitProxy.h"

#include "storage/memory/IMMemMgr.h"

std::vector<JobFastRecruitProxy::Request>& JobFastRecruitProxy::requests() {
    static std::vector<Request> waiting;
    return waiting;
}

void JobFastRecruitProxy::record(const std::string& path, fd::Value params, Block block) {
    // The uid is added here so that each kind of request carries it; while no user is known the
    // key is left out.
    if (auto uid = IMMemMgr::sharedInstance().uid.get()) params["uid"] = std::to_string(*uid);
    requests().push_back({path, std::move(params), std::move(block)});
}

void JobFastRecruitProxy::getInterviewEntryReqBlock(Block block) {
    record(kInterviewEntryPath, fd::Value::object(), std::move(block));
}

void JobFastRecruitProxy::ringUpWithSrcDstReqBlock(const std::optional<std::string>& src,
                                                   const std::optional<std::string>& dst, Block block) {
    fd::Value params = fd::Value::object();
    // A missing value leaves its key out, which differs from sending an empty text.
    if (src) params["src"] = *src;
    if (dst) params["dst"] = *dst;
    record(kRingUpPath, std::move(params), std::move(block));
}

void JobFastRecruitProxy::cancelFreePhoneWithRequestIdCallIdReqBlock(const std::optional<std::string>& requestId,
                                                                     const std::optional<std::string>& callId,
                                                                     Block block) {
    fd::Value params = fd::Value::object();
    if (requestId) params["requestId"] = *requestId;
    if (callId) params["callId"] = *callId;
    record(kCancelPath, std::move(params), std::move(block));
}

// Returns copies, so changing them leaves the waiting list as it was.
std::vector<JobFastRecruitProxy::Request> JobFastRecruitProxy::requestsTo(const std::string& path) {
    std::vector<Request> out;
    for (const auto& r : requests())
        if (r.path == path) out.push_back(r);
    return out;
}

bool JobFastRecruitProxy::answer(const std::string& path, const fd::Value& result, bool success) {
    auto& waiting = requests();
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
        if (it->path != path) continue;
        // The block is moved out and the entry erased before the call, because the block may
        // record a new request, and that could reallocate the vector and invalidate the iterator.
        // With call, cancel, call waiting, answering the call path takes the first and leaves
        // cancel, call.
        auto block = std::move(it->block);
        waiting.erase(it);
        if (block) block(result, success);
        return true;
    }
    return false;
}
