#pragma once

#include "foundation/Value.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Stand-in for job posting's fast-hire requests, until that is built: each request is recorded
// with its path and parameters and keeps its block, which nothing answers but a test (answer).
class JobFastRecruitProxy {
public:
    // The reply's result and true, or a text to show and false.
    using Block = std::function<void(const fd::Value& result, bool success)>;

    static constexpr const char* kInterviewEntryPath = "quickrecruitenter";
    static constexpr const char* kRingUpPath = "laidian/call";
    static constexpr const char* kCancelPath = "laidian/cancel";

    void getInterviewEntryReqBlock(Block block);
    void ringUpWithSrcDstReqBlock(const std::optional<std::string>& src, const std::optional<std::string>& dst,
                                  Block block);
    void cancelFreePhoneWithRequestIdCallIdReqBlock(const std::optional<std::string>& requestId,
                                                    const std::optional<std::string>& callId, Block block);

    struct Request {
        std::string path;
        fd::Value params;  // as the request would send them ("uid" included when known)
        Block block;
    };
    static std::vector<Request>& requests();
    // The waiting requests to that path, oldest first.
    static std::vector<Request> requestsTo(const std::string& path);
    // Answers the oldest waiting request to that path; false when none waits.
    static bool answer(const std::string& path, const fd::Value& result, bool success);

private:
    static void record(const std::string& path, fd::Value params, Block block);
};
