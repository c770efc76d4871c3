#pragma once

#include "base/net/JobRequestBaseProxy.h"
#include "storage/models/JobPositionDataModel.h"
#include "storage/models/JobResumeModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the resume list of one position hears. Each answer names the page it was asked for.
class JobPositionResumeProxyDelegate {
public:
    using ResumeList = std::vector<std::shared_ptr<JobResumeModel>>;
    virtual ~JobPositionResumeProxyDelegate() = default;
    // Result code 0; no list when the reply carries none.
    virtual void reqPositionResumeListSuccess(const std::optional<ResumeList>& list, int page) {}
    // The reply's or the network's message.
    virtual void reqPositionResumeListError(const std::string& message, int page) {}
};

// The resumes that job seekers sent for one position, a page at a time (web API host).
class JobPositionResumeProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobPositionResumeProxy> {
public:
    static constexpr const char* kPath = "resumelist";
    static constexpr const char* kFailText = "加载数据失败，请稍后重试";

    static std::shared_ptr<JobPositionResumeProxy> create();

    void setDelegate(std::weak_ptr<JobPositionResumeProxyDelegate> delegate) { delegate_ = std::move(delegate); }
    void reqPositionResumeListWithPageNumWithPageSize(const std::shared_ptr<JobPositionDataModel>& position, int page,
                                                      int pageSize);

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

    std::shared_ptr<JobRequestBaseProxy> request;

private:
    JobPositionResumeProxy() = default;
    std::weak_ptr<JobPositionResumeProxyDelegate> delegate_;
    std::string listURL_;
};
