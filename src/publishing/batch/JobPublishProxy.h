#pragma once

#include "net/JobRequestBaseProxy.h"
#include "foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Outcome of a batch publication. Both methods do nothing unless overridden.
class JobPublishUpdateDelegate {
public:
    virtual ~JobPublishUpdateDelegate() = default;
    // The reply's "result" (an empty dictionary when the reply had none).
    virtual void jobQuickPublishUpdateSuccess(const fd::Value& result) { (void)result; }
    // The reply's "result" (null when there was none or no reply came) and the text to show.
    virtual void jobQuickPublishUpdateFailResultMsg(const fd::Value& result, const std::string& message) {
        (void)result, (void)message;
    }
};

// Publishes one or more jobs together with the shop's information (publish host,
// "/tessel/commonbatchpublishjob"). Checks nothing itself; callers validate. Main thread.
class JobPublishProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobPublishProxy> {
public:
    static constexpr const char* kPath = "/tessel/commonbatchpublishjob";
    static constexpr int64_t kPostSourceID = 29000014;
    static constexpr int64_t kCheckBatch = 1;
    static constexpr int64_t kCheckQuick = 0;

    static std::shared_ptr<JobPublishProxy> create();

    // jobs: array of dictionaries with "jobid", "salid", "jobinfo", "jobtitle" and maybe
    // "welfareid"; company: every key becomes a parameter (null for none).
    void reqJobQuickPublishUpdateWithDataWithCompanyDataCheckTypeSourceSourceid(const fd::Value& jobs,
                                                                               const fd::Value& company,
                                                                               int64_t checkType, int64_t source,
                                                                               int64_t sourceid);
    // The request's own parameters (before the HTTP client's common ones).
    static fd::Value parameters(const fd::Value& jobs, const fd::Value& company, int64_t checkType, int64_t source,
                                int64_t sourceid);
    // "source" for a caller: 6 for a job member, else 0.
    static int64_t sourceForMember(bool isJobVip) { return isJobVip ? 6 : 0; }

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

    std::weak_ptr<JobPublishUpdateDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<JobPublishUpdateDelegate> delegate) { delegate_ = std::move(delegate); }

    std::string updateUrl;
    int64_t checkType = 0;
    std::shared_ptr<JobRequestBaseProxy> request;

private:
    JobPublishProxy() = default;
    std::weak_ptr<JobPublishUpdateDelegate> delegate_;
};
