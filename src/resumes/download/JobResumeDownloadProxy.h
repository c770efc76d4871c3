#pragma once

#include "net/JobRequestBaseProxy.h"
#include "resumes/download/JobResumeDownloadModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class JobResumeDownloadProxyDelegate {
public:
    virtual ~JobResumeDownloadProxyDelegate() = default;
    virtual void resumeDownloadSuccess(const fd::Value& reply) = 0;
    virtual void resumeDownloadFail(const std::string& text) = 0;
    virtual void resumeDownloadCmdSuccess(const fd::Value& reply) = 0;
    virtual void resumeDownloadCmdFail(const std::string& text) = 0;
};

// The resume download's requests: the confirmation, the download (with or without a
// verification code), the verification SMS on the resume site, and the can-get-phone check.
// Every request names the user only through the ticket and the request key.
class JobResumeDownloadProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobResumeDownloadProxy> {
public:
    using Block = std::function<void(const fd::Value& result, bool success)>;

    static constexpr const char* kConfirmPath = "/doduzor/forwarding/downloadconfirm1";
    static constexpr const char* kDownloadPath = "/doduzor/downloadresumewithcheck";
    static constexpr const char* kCanGetPhonePath = "/doduzor/forwarding/cangetphone";
    static constexpr const char* kSendAuthcodePath = "tessel/ajax/resumeSendChk";
    static constexpr const char* kFailedText = "下载简历失败，请稍后重试";

    static std::shared_ptr<JobResumeDownloadProxy> create();

    std::weak_ptr<JobResumeDownloadProxyDelegate> delegate;

    // A user type of null sends 0. The three downloads send nothing without a resume id.
    void reqResumeDownloadWithIdUserType(const std::optional<std::string>& resumeId, const fd::Value& userType);
    void reqResumeDownloadWithTypeResumeIdUserType(const std::optional<std::string>& downType,
                                                   const std::optional<std::string>& resumeId, const fd::Value& userType);
    void reqResumeDownloadWithModelUserType(const JobResumeDownloadModel& model, const fd::Value& userType);
    // Success only for a reply {"resultcode": 0, "resultmsg": "success"}.
    void resumeSendAuthcodeWithCidSignCallBack(const std::optional<std::string>& cid,
                                               const std::optional<std::string>& sign, Block block);
    // The block hears only a failed request.
    void checkResumeCanDownCallBack(const std::optional<std::string>& resumeId, Block block);

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

    std::shared_ptr<JobRequestBaseProxy> request;
    std::string phoneUrl, downloadUrl, downloadWithTypeUrl, sendAuthcodeUrl;

private:
    JobResumeDownloadProxy() = default;
    // "from", "zpusertype", "imei" and "key" beside the caller's fields.
    static fd::Value commonParameters(const fd::Value& userType);
};
