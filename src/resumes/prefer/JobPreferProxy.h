#pragma once

#include "net/JobRequestBaseProxy.h"
#include "storage/models/JobResumeModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Every method is optional.
class JobPreferProxyDelegate {
public:
    virtual ~JobPreferProxyDelegate() = default;
    virtual void reqPreferListSuccess(const std::vector<std::shared_ptr<JobResumeModel>>& resumes) { (void)resumes; }
    virtual void reqPreferListError(const std::string& message) { (void)message; }
    virtual void reqPreferResultSuccess(const std::vector<std::shared_ptr<JobResumeModel>>& resumes) { (void)resumes; }
    virtual void reqPreferResultError() {}
};

// The job seekers the server recommends for a job, and a job offer sent to chosen ones
// (recruiting web host). Main thread.
class JobPreferProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobPreferProxy> {
public:
    static constexpr const char* kListPath = "/doduzor/forwarding/getjobseekerlist";
    static constexpr const char* kResultPath = "/doduzor/forwarding/pushjobseekerlist";
    static constexpr const char* kListFailedText = "加载数据失败，请稍后重试";

    static std::shared_ptr<JobPreferProxy> create();
    ~JobPreferProxy() override;

    // "infoid" is left out for the job id "0" (and for none).
    void reqPreferListWithJobId(const std::optional<std::string>& jobId);
    // The job seekers' ids as the caller joined them.
    void reqPreferResultWithUids(const std::optional<std::string>& uids);

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

    std::weak_ptr<JobPreferProxyDelegate> delegate;
    std::shared_ptr<JobRequestBaseProxy> request;
    std::string preferListUrl, preferResultUrl;

private:
    JobPreferProxy() = default;
};
