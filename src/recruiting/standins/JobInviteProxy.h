#pragma once

#include "foundation/Value.h"
#include "storage/models/JobResumeModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Stand-in for the invitations' talent invitation, until that subsystem is built: it sends
// nothing; it records each request (the resumes, and the "data" and "validposition" values the
// request would carry) and keeps its block, which only a test answers.
class JobInviteProxy {
public:
    // The reply dictionary and true; the failure message and false.
    using ReqBlock = std::function<void(const fd::Value& result, bool success)>;

    static std::shared_ptr<JobInviteProxy> init() { return std::make_shared<JobInviteProxy>(); }
    void reqJobInviteTalentWithParamReqBlock(const std::vector<std::shared_ptr<JobResumeModel>>& list,
                                             ReqBlock block);

    struct Request {
        std::vector<std::shared_ptr<JobResumeModel>> list;
        std::string data;           // "uid_jid_rid_distance_sourcetype_1" per resume, joined by ","
        int64_t validposition = 0;  // the last resume's
        ReqBlock block;
    };
    static std::vector<Request>& requests();
    // Answers the oldest waiting request; false when none waits.
    static bool answer(const fd::Value& result, bool success);
    static void resetForTesting() { requests().clear(); }
};
