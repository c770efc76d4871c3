#pragma once

#include "storage/models/JobResumeModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class JobPreferProxyDelegate {
public:
    virtual ~JobPreferProxyDelegate() = default;
    virtual void reqPreferResultSuccess(const std::vector<std::shared_ptr<JobResumeModel>>& resumes) {}
    virtual void reqPreferResultError() {}
};

// Stand-in for the preferred-job-seekers requests until they are built: it records each job
// offer (the job seekers' ids) and sends nothing; a test answers through the delegate.
class JobPreferProxy {
public:
    static std::shared_ptr<JobPreferProxy> create() { return std::make_shared<JobPreferProxy>(); }

    void reqPreferResultWithUids(const std::optional<std::string>& uids) { offers.push_back(uids); }

    std::weak_ptr<JobPreferProxyDelegate> delegate;
    std::vector<std::optional<std::string>> offers;
};
