/*
 * Turns a list of resumes into the values an invitation would carry and queues them with the
 * caller's block. The queue is shared by all proxies, and answer serves it from the front, so
 * replies go out in the order the requests came in.
 */
#include "recruiting/standins/JobInviteProxy.h"

#include <cstdlib>

namespace {
// A missing text gives 0, as does one that doesn't start with a number; strtoll stops at the first
// other character, so "12ab" gives 12.
int64_t wholeNumber(const std::optional<std::string>& text) {
    return text ? std::strtoll(text->c_str(), nullptr, 10) : 0;
}
}  // namespace

std::vector<JobInviteProxy::Request>& JobInviteProxy::requests() {
    static std::vector<Request> waiting;
    return waiting;
}

void JobInviteProxy::reqJobInviteTalentWithParamReqBlock(const std::vector<std::shared_ptr<JobResumeModel>>& list,
                                                         ReqBlock block) {
    Request request;
    request.list = list;
    for (const auto& resume : list) {
        if (!resume) continue;
        // The comma depends on what has been written so far, not on the position, so a null resume
        // at the start or in the middle leaves no empty part.
        if (!request.data.empty()) request.data += ",";
        const std::string distance =
            JobResumeModel::isUsableText(resume->grab_distance) ? *resume->grab_distance : std::string("0");
        // A resume with uid "12", jid "34", rid 5, no usable distance and no sourcetype becomes
        // "12_34_5_0_(null)_1".
        request.data += std::to_string(wholeNumber(resume->uid)) + "_" + std::to_string(wholeNumber(resume->jid)) +
                        "_" + std::to_string(resume->rid.value_or(0)) + "_" + distance + "_" +
                        resume->sourcetype.value_or("(null)") + "_1";
    }
    // Taken from the last entry only; if the list is empty or that entry is null, it stays 0.
    if (!list.empty() && list.back()) request.validposition = list.back()->validposition.value_or(0);
    request.block = std::move(block);
    requests().push_back(std::move(request));
}

bool JobInviteProxy::answer(const fd::Value& result, bool success) {
    auto& waiting = requests();
    if (waiting.empty()) return false;
    // The block leaves the queue before it runs, so it can safely queue another invitation from
    // inside the reply.
    auto block = std::move(waiting.front().block);
    waiting.erase(waiting.begin());
    if (block) block(result, success);
    return true;
}
