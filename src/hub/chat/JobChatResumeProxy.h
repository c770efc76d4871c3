#pragma once

#include "net/JobRequestBaseProxy.h"
#include "storage/models/JobPositionDataModel.h"
#include "storage/models/JobResumeModel.h"

#include <functional>
#include <memory>
#include <string>

// The job seeker's resume and the position behind it, for a conversation (web API host).
class JobChatResumeProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobChatResumeProxy> {
public:
    using ResumeBlock = std::function<void(std::shared_ptr<JobResumeModel> resume, bool success)>;
    using JobBlock = std::function<void(std::shared_ptr<JobPositionDataModel> job, bool success)>;

    static constexpr const char* kResumePath = "/doduzor/forwarding/getchatresumeinfo";
    static constexpr const char* kJobPath = "/doduzor/forwarding/getjobinfo";

    static std::shared_ptr<JobChatResumeProxy> create();

    void getResumeInfoBlock(const std::string& uid, ResumeBlock block);
    // flag 1: id is a position id; 2: a resume id.
    void getJobInfoWithFlagBlock(const std::string& id, int flag, JobBlock block);

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

    std::shared_ptr<JobRequestBaseProxy> request;
    std::string resumeURL, jobURL;

private:
    JobChatResumeProxy() = default;
};
