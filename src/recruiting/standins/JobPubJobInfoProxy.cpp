/*
 * Queues requests in one list shared by all instances and answers them oldest first.
 */
#include "recruiting/standins/JobPubJobInfoProxy.h"

std::vector<JobPubJobInfoProxy::Request>& JobPubJobInfoProxy::requests() {
    static std::vector<Request> waiting;
    return waiting;
}

void JobPubJobInfoProxy::reqJobinfoWithBlockJobId(Block block, std::optional<std::string> jobId) {
    requests().push_back({std::move(jobId), std::move(block)});
}

bool JobPubJobInfoProxy::answer(const fd::Value& result, bool success) {
    auto& waiting = requests();
    if (waiting.empty()) return false;
    // Taken out and erased before the call, so a block that files a new request finds the list
    // consistent.
    auto block = std::move(waiting.front().block);
    waiting.erase(waiting.begin());
    if (block) block(result, success);
    return true;
}
