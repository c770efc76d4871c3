#pragma once

#include "net/JobRequestBaseProxy.h"
#include "resumes/detail/JobResumeDetailPublishLimitedDataModel.h"
#include "resumes/detail/JobResumeDetailPushResumeDataModel.h"
#include "storage/models/JobResumeModel.h"

#include <memory>
#include <optional>
#include <string>

// What the resume requests answer; a delegate overrides the answers it wants.
class JobResumeDetailProxyDelegate {
public:
    virtual ~JobResumeDetailProxyDelegate() = default;
    // Without a code, and empty, when the request failed or the reply had no "result".
    virtual void reqGetJobListByResumeResult(const std::shared_ptr<JobResumeDetailPushResumeDataModel>& result) {}
    virtual void reqPushJobByResumeSuccess(const std::shared_ptr<JobResumeDetailPushResumeDataModel>& result) {}
    virtual void reqPushJobByResumeFail(const std::string& message) {}
    // Answers of a publish-limit check (no request of this proxy asks for one yet).
    virtual void reqPublishResumeLimitedSuccess(const std::shared_ptr<JobResumeDetailPublishLimitedDataModel>& result) {}
    virtual void reqPublishResumeLimitedFail(const std::string& message) {}
    virtual void reqResumeReadStatesSuccess(const std::string& message) {}
    virtual void reqResumeReadStatesFail(const std::string& message) {}
    virtual void reqResumeDeleteSuccess(const std::string& message) {}
    virtual void reqResumeDeleteFail(const std::string& message) {}
    virtual void reqFreePushResumeSuccess(const std::string& message) {}
    virtual void reqFreePushResumeFail(const std::string& message) {}
};

// The server calls about one resume on the web API host: the jobs that suit it, pushing a job
// to the job seeker, the read mark, deleting it and noting that a delivered resume was seen;
// and free invitations to several job seekers at once.
// A field the record lacks is left out of the request. Main thread.
class JobResumeDetailProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobResumeDetailProxy> {
public:
    static constexpr const char* kJobListPath = "/doduzor/forwarding/getmatchjoblist";
    static constexpr const char* kPushPath = "/doduzor/forwarding/pushresume";
    static constexpr const char* kReadPath = "/doduzor/forwarding/resumeread";
    static constexpr const char* kDeletePath = "/doduzor/forwarding/delresume";
    static constexpr const char* kDeliveryReadPath = "/doduzor/forwarding/deliveryread";
    static constexpr const char* kFreePushPath = "/doduzor/forwarding/batchpushresume";

    static std::shared_ptr<JobResumeDetailProxy> init();
    void setDelegate(std::weak_ptr<JobResumeDetailProxyDelegate> d) { delegate = std::move(d); }

    void reqGetJobListByResume(const JobResumeModel& resume);
    // No "infoid" without a job id.
    void reqPushJobByResumeWithJobId(const JobResumeModel& resume, const std::optional<std::string>& jobId);
    void reqResumeReadStates(const JobResumeModel& resume);
    void reqResumeDelete(const JobResumeModel& resume);
    // Nothing is answered.
    void reqPostResumeRepor(const JobResumeModel& resume);
    // User ids and resume ids, each joined by "," in the same order by the caller.
    void reqFreePushResumeRids(const std::string& ruids, const std::string& rids);

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

    std::weak_ptr<JobResumeDetailProxyDelegate> delegate;
    std::shared_ptr<JobRequestBaseProxy> request;
    std::string jobListUrl, pushUrl, readUrl, deleteUrl, deliveryReadUrl, freePushUrl;
    std::string publishResumeLimitedUrl;  // never sent, so never set

private:
    JobResumeDetailProxy() = default;
    void send(const fd::Value& params, const char* method, const char* path, std::string& lastUrl);
};
