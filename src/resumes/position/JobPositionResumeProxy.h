#pragma once

#include "resumes/seekers/JobSeekerNetRequest.h"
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
    // The reply's or the request's message.
    virtual void reqPositionResumeListError(const std::string& message, int page) {}
};

// The resumes that job seekers sent for one position, a page at a time: the delivered
// resume list ("resumelist", type 2) of the job-seeker list requests with the position's id.
class JobPositionResumeProxy : public std::enable_shared_from_this<JobPositionResumeProxy> {
public:
    static constexpr const char* kPath = "resumelist";
    static constexpr const char* kFailText = "加载数据失败，请稍后重试";

    static std::shared_ptr<JobPositionResumeProxy> create();

    void setDelegate(std::weak_ptr<JobPositionResumeProxyDelegate> delegate) { delegate_ = std::move(delegate); }
    void reqPositionResumeListWithPageNumWithPageSize(const std::shared_ptr<JobPositionDataModel>& position, int page,
                                                      int pageSize);

    // The request object of the latest page asked for.
    std::shared_ptr<JobSeekerNetRequest> resumeRequest;

private:
    // Hears one page's request for the proxy, so that the answer names its page.
    struct PageListener : JobSeekerNetRequestDeletate {
        std::weak_ptr<JobPositionResumeProxy> proxy;
        int page = 1;
        void requestFinishWithModelAndTag(const std::shared_ptr<JobSeekerListReply>& model, int tag) override;
        void requestFinishWithFailAndTag(const std::string& message, int tag) override;
    };

    JobPositionResumeProxy() = default;
    void finished(PageListener* listener);
    std::weak_ptr<JobPositionResumeProxyDelegate> delegate_;
    std::vector<std::shared_ptr<PageListener>> listeners_;
};
