#pragma once

#include "base/net/JobRequestBaseProxy.h"
#include "storage/models/JobResumeModel.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using JobResumeList = std::vector<std::shared_ptr<JobResumeModel>>;

// The recruiting message hub's server calls and the local rows that go with them. Replies
// bring the tables and keys up to date before the caller's block runs (main thread).
class JobMsgProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobMsgProxy> {
public:
    // The result (empty for none) and whether it counts as success.
    using RespBlock = std::function<void(const std::any& result, bool success)>;

    static std::shared_ptr<JobMsgProxy> create();

    // New resume messages after the newest stored one; the block gets the stored records of
    // types below 4 (a JobResumeList), or nothing.
    void getResumeListWithRespBlock(RespBlock block);

    // The account's message parameters: an object of "jobCount" (0 when missing),
    // "companyPercent" (-1 when missing) and "freeNumber" (0 when missing), as the reply holds them.
    void getMessageParametersWithRespBlock(RespBlock block);

    // Stored resume messages, newest first (at most 250).
    JobResumeList getResumeListFromDB();
    // Deletes the stored message of the record's type and job seeker; nothing without a job seeker.
    void deleteResume(const JobResumeModel& resume);

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

    std::shared_ptr<JobRequestBaseProxy> requestProxy;
    std::string resumeListURL;
    std::string messageParametersURL;

private:
    JobMsgProxy() = default;
    void resumeListReply(const fd::Value& data, int64_t code, const RespBlock& block);
    void messageParametersReply(const fd::Value& data, int64_t code, const RespBlock& block);
};
