#pragma once

#include "net/JobRequestBaseProxy.h"
#include "storage/models/JobModels.h"

#include <functional>
#include <memory>
#include <string>

// The circle's server calls on the recruiting web API (all GET, no reply cache). Every call
// reaches its caller as one block call: on success the reply's "result" (for the entry the
// summary, for a report the thanks text), on failure a text to show.
class JobCircleProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobCircleProxy> {
public:
    using ReplyBlock = std::function<void(const fd::Value& result, bool success)>;
    // The summary on success; the failure text otherwise.
    using EntryBlock =
        std::function<void(const std::shared_ptr<JobMyCircleModel>& summary, const fd::Value& failure, bool success)>;

    static constexpr const char* kThanks = "感谢你对Qv招聘招聘方圈子的信息质量付出一份力量";
    static constexpr const char* kNetworkFailure = "网络有问题，请稍后重试";
    static constexpr const char* kReportRefused = "操作失败，请稍后重试";
    static constexpr const char* kNoData = "数据异常";
    // The localized "job_grab_list_fail".
    static std::string listFailure();

    static std::shared_ptr<JobCircleProxy> create();

    // At most once every 300 s (the app's memory of the last request); false when it declined.
    bool getcircleEntryReqBlock(EntryBlock block);
    void publishStatesWithParamReqBlock(const fd::Value& params, ReplyBlock block);
    void jobCircleListWithParamReqBlock(const fd::Value& params, ReplyBlock block);
    void jobCircleListPraiseWithParamReqBlock(const fd::Value& params, ReplyBlock block);
    void jobCircleListCommentWithParamReqBlock(const fd::Value& params, ReplyBlock block);
    void jobCircleUnReadPraiseAndCommentReqBlock(const fd::Value& params, ReplyBlock block);
    void jobCircleStateDetailReqBlock(const fd::Value& params, ReplyBlock block);
    void jobcircleDeleteStateReqBlock(const fd::Value& params, ReplyBlock block);
    void jobCircleReportListWithReqBlock(ReplyBlock block);
    void jobCircleReportWithParamReqBlock(const fd::Value& params, ReplyBlock block);
    void jobCircleAddCallPhoneNumWithParamReqBlock(const fd::Value& params, ReplyBlock block);

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

    // The device identifier when it is a usable text.
    static std::optional<std::string> usableImei();

private:
    JobCircleProxy() = default;
    void send(std::string& field, const std::string& path, const fd::Value& params, std::any block);

    JobRequestBaseProxy request_;
    std::string circleEntryUrl_, publishUrl_, circleListUrl_, praiseOrCancelUrl_, commentUrl_,
        unReadPraiseAndCommentUrl_, stateDetailUrl_, deleteStateUrl_, reportListUrl_, reportUrl_, phoneUrl_;
};

// The topic list.
class JobTopicProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobTopicProxy> {
public:
    static std::shared_ptr<JobTopicProxy> create();
    void getTopicList(JobCircleProxy::ReplyBlock block);
    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

private:
    JobTopicProxy() = default;
    JobRequestBaseProxy request_;
    std::string topicListUrl_;
};
