#pragma once

#include "net/JobRequestBaseProxy.h"
#include "foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class JobFastHirePublishModel;

// Every request to the fast-hire API host (all GET; "resultcode" 0 and -98 are success). Lives
// with the recruiting hub, which calls it, so the hub needs nothing of job posting. Each block
// is called once on the main thread; several requests may be out on one proxy. Make it with
// std::make_shared: the request base holds it weakly, so a reply that comes after the proxy is
// gone is dropped.
class JobFastRecruitProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobFastRecruitProxy> {
public:
    // On success the reply's "result" (a dictionary or an array) and true; on failure a text to
    // show, or null for a refusal without "resultmsg", and false.
    using Block = std::function<void(const fd::Value& result, bool success)>;

    static constexpr const char* kInterviewEntryPath = "quickrecruitenter";
    static constexpr const char* kInterviewListPath = "getinterviewerlist";
    static constexpr const char* kQuestionListPath = "getquestionlist";
    static constexpr const char* kJobListPath = "getjoblist";
    static constexpr const char* kInvitationDataPath = "getinvitationdata";
    static constexpr const char* kSendInvitationPath = "sendinterviewinvitation";
    static constexpr const char* kNotInterviewPath = "notInterview";
    static constexpr const char* kRingUpPath = "laidian/call";
    static constexpr const char* kCancelPath = "laidian/cancel";
    static constexpr const char* kPublishPath = "zvpublish";
    static constexpr const char* kNetworkFailText = "网络有问题，请稍后重试";
    static constexpr int64_t kPageSize = 20;

    JobFastRecruitProxy();
    ~JobFastRecruitProxy() override;

    // The latest interview candidate (a resume record).
    void getInterviewEntryReqBlock(Block block);
    // One page of a fast-hire position's candidates: "leftnum", "datenum", "resdata".
    void getInterviewListWithJidIsInvitePageReqBlock(const std::optional<std::string>& jid,
                                                     const std::optional<std::string>& isInvite, int64_t page,
                                                     Block block);
    // The interview questions of a job category (sent as "cateid"): an array of
    // {"question", "type"}.
    void getInterviewQuestionWithJobidReqBlock(const std::optional<std::string>& jobid, Block block);
    // The user's fast-hire positions: {"jobs": [...]}.
    void getFastJobList(Block block);
    void getInvitationDataReqBlock(const std::optional<std::string>& ruserid, Block block);
    // An interview invitation from a dictionary with "cityid", "localid", "circleid", "cityname",
    // "localname", "circlename", "phone", "contactperson", "latitude", "longitude", "infoid",
    // "address", "did", "time", "datetime" (each sent as its text; missing ones as "").
    void sendInterviewInvitationReqBlock(const fd::Value& invitation, Block block);
    void sendNotInterviewWithDidReqBlock(const std::optional<std::string>& did, Block block);
    // A free call from src to dst: {"requestId", "callId"}.
    void ringUpWithSrcDstReqBlock(const std::optional<std::string>& src, const std::optional<std::string>& dst,
                                  Block block);
    void cancelFreePhoneWithRequestIdCallIdReqBlock(const std::optional<std::string>& requestId,
                                                    const std::optional<std::string>& callId, Block block);
    // Publishes a position with fast-hire: the record's fields that are set.
    void fastHirePublishReqBlock(const JobFastHirePublishModel& model, Block block);

    // The publish request's parameters for a record.
    static fd::Value publishParameters(const JobFastHirePublishModel& model);

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

    // The address of the last request of each kind (remembered only).
    std::string interviewEntryUrl, intervierListUrl, interviewQuestionUrl, fastJobListUrl, invitationDateUrl,
        sendinterviewinvitation, sendNoInterview, laidianCall, cancelFreePhone, publishFastHireUrl;

private:
    // Sends a GET to the fast-hire host's path and returns the address.
    std::string send(const char* path, const fd::Value& parameters, Block block);

    std::shared_ptr<JobRequestBaseProxy> request_;
};
