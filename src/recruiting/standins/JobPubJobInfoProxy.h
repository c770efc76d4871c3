#pragma once

#include "foundation/Value.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Stand-in for job posting's request of the latest published vacancy, until that is built: it
// records each request (the job id, if any) and keeps its block, which nothing answers but a
// test (answer).
class JobPubJobInfoProxy {
public:
    // The reply's result dictionary and true, or null and false.
    using Block = std::function<void(const fd::Value& result, bool success)>;

    void reqJobinfoWithBlockJobId(Block block, std::optional<std::string> jobId);

    struct Request {
        std::optional<std::string> jobId;
        Block block;
    };
    static std::vector<Request>& requests();
    // Answers the oldest waiting request; false when none waits.
    static bool answer(const fd::Value& result, bool success);
};
