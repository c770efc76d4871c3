/*
 * Sends the circle's requests to the web API and turns the replies into calls of the caller's
 * block. A call stores its full address in a field of its own, and the block travels with the
 * request as an attachment. When a reply comes in, the handler compares the attached address with
 * those fields to choose the rule for judging it, so a new call needs both a field and a branch
 * there. The entry call also limits its own rate through shared memory and renews the stored
 * summary and switch. The topic list works the same way in a small proxy with a single address.
 */
#include "circle/net/JobCircleProxy.h"

#include "base/ValueReading.h"
#include "net/ServiceHosts.h"
#include "circle/manage/JobCircleManage.h"
#include "circle/support/CircleLayout.h"
#include "circle/topic/JobCircleTopicView.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/Value.h"
#include "services/DeviceIdentifier.h"
#include "storage/memory/IMMemMgr.h"

#include <cmath>

namespace {

enum class Rule { Failure, Network };

// A reply without a "resultcode" counts as failed, while both 0 and -98 count as success. The
// report and phone branches of the reply handler do not use this test and accept 0 alone.
bool isSuccessCode(const fd::Value& data) {
    if (!data.is_object() || !data.contains("resultcode")) return false;
    const int64_t code = ValueReading::longLongValue(data.at("resultcode"));
    return code == 0 || code == -98;
}

// A key holding JSON null is treated like a missing key, so callers can fall back to their own
// text.
bool has(const fd::Value& data, const char* key) {
    return data.is_object() && data.contains(key) && !data.at(key).is_null();
}

// The list, praise, comment, praises-and-comments, detail and delete replies (F), and the publish,
// report-reason and topic replies (N).
void replyByRule(const JobCircleProxy::ReplyBlock& block, const fd::Value& data, int64_t code, const std::string& failure) {
    // The checks run from the outside in: the request's own code, then the server's "resultcode",
    // then the presence of "result". With code 0, a body of resultcode 5 and resultmsg "x" gives
    // ("x", false), while resultcode 0 without a result gives (failure, false).
    if (code != 0) return block(fd::Value(failure), false);
    if (!isSuccessCode(data)) return block(has(data, "resultmsg") ? data.at("resultmsg") : fd::Value(failure), false);
    if (has(data, "result")) return block(data.at("result"), true);
    block(fd::Value(failure), false);
}

std::string webHost() { return ServiceHosts::shared().webApiHost(); }

}  // namespace

std::string JobCircleProxy::listFailure() {
    return fd::Bundle::main().localizedString("job_grab_list_fail", "job_grab_list_fail");
}

std::shared_ptr<JobCircleProxy> JobCircleProxy::create() {
    JobCircleTopicView::installHeightRule();
    auto proxy = std::shared_ptr<JobCircleProxy>(new JobCircleProxy());
    // The delegate is set after construction because it needs a shared pointer to the proxy, which
    // does not exist yet inside the constructor.
    proxy->request_.setDelegate(proxy);
    return proxy;
}

// Gives nothing for an unusable identifier, so callers leave "imei" out of their parameters
// instead of sending a useless value.
std::optional<std::string> JobCircleProxy::usableImei() {
    std::string imei = fd::DeviceIdentifier::value();
    if (!isUsableCircleText(std::optional<std::string>(imei))) return std::nullopt;
    return imei;
}

void JobCircleProxy::send(std::string& field, const std::string& path, const fd::Value& params, std::any block) {
    // The field must hold the address before the request leaves, since the reply is recognised by
    // comparing the two. The block is stored in the std::any under its exact type, and the handler
    // has to cast to that same type to get it back.
    field = webHost() + path;
    request_.jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "GET", field, false,
                                                                                 std::move(block), {});
}

// Declines when a request went out less than 300 s ago, and the block is then not called at all.
// With a last request at 1000, a call at 1299 is declined (299 <= 299) and one at 1300 is sent. A
// last time of 0 means no earlier request.
bool JobCircleProxy::getcircleEntryReqBlock(EntryBlock block) {
    auto& memory = JobMemMgr::sharedInstance();
    const int64_t now = static_cast<int64_t>(std::floor(fd::clock().now()));
    const int64_t last = memory.circleEnterRequestTime ? ValueReading::textLongLongValue(*memory.circleEnterRequestTime) : 0;
    if (now - last <= 299 && last > 0) return false;
    // Noted before the reply is known, so a request that fails also uses up the interval.
    memory.circleEnterRequestTime = std::to_string(now);
    fd::Value params = fd::Value::object();
    if (auto uid = IMMemMgr::sharedInstance().uid.get()) params["uid"] = std::to_string(*uid);
    auto summary = JobCircleManage::getMyJobCircleData();
    // Sends the time of the cached summary, or "0" when there is no summary or it carries no time.
    params["time"] = summary && summary->time ? *summary->time : "0";
    send(circleEntryUrl_, "/tqjob/dynamic/getcircleentry", params, std::move(block));
    return true;
}

void JobCircleProxy::publishStatesWithParamReqBlock(const fd::Value& params, ReplyBlock block) {
    // Works on a copy, so the caller's value stays unchanged; parameters that are not an object
    // are replaced by an empty one. A known uid overwrites a "uid" given by the caller.
    fd::Value all = params.is_object() ? params : fd::Value::object();
    if (auto uid = IMMemMgr::sharedInstance().uid.get()) all["uid"] = std::to_string(*uid);
    send(publishUrl_, "/tqjob/dynamic/publishstates", all, std::move(block));
}

void JobCircleProxy::jobCircleListWithParamReqBlock(const fd::Value& params, ReplyBlock block) {
    send(circleListUrl_, "/tqjob/dynamic/getcirclelist", params, std::move(block));
}

void JobCircleProxy::jobCircleListPraiseWithParamReqBlock(const fd::Value& params, ReplyBlock block) {
    send(praiseOrCancelUrl_, "/tqjob/addcomment/praiseoperation", params, std::move(block));
}

void JobCircleProxy::jobCircleListCommentWithParamReqBlock(const fd::Value& params, ReplyBlock block) {
    // Copied for the same reason as in publishing: "imei" is added without touching the caller's
    // parameters.
    fd::Value all = params.is_object() ? params : fd::Value::object();
    if (auto imei = usableImei()) all["imei"] = *imei;
    send(commentUrl_, "/tqjob/addcomment/insertComment", all, std::move(block));
}

void JobCircleProxy::jobCircleUnReadPraiseAndCommentReqBlock(const fd::Value& params, ReplyBlock block) {
    send(unReadPraiseAndCommentUrl_, "/tqjob/addcomment/getmyassesslist", params, std::move(block));
}

void JobCircleProxy::jobCircleStateDetailReqBlock(const fd::Value& params, ReplyBlock block) {
    send(stateDetailUrl_, "/tqjob/dynamic/getstatedetails", params, std::move(block));
}

void JobCircleProxy::jobcircleDeleteStateReqBlock(const fd::Value& params, ReplyBlock block) {
    send(deleteStateUrl_, "/tqjob/dynamic/deletestates", params, std::move(block));
}

void JobCircleProxy::jobCircleReportListWithReqBlock(ReplyBlock block) {
    send(reportListUrl_, "/tqjob/report/reson", fd::Value(), std::move(block));
}

void JobCircleProxy::jobCircleReportWithParamReqBlock(const fd::Value& params, ReplyBlock block) {
    send(reportUrl_, "/tqjob/report/infocheck", params, std::move(block));
}

void JobCircleProxy::jobCircleAddCallPhoneNumWithParamReqBlock(const fd::Value& params, ReplyBlock block) {
    send(phoneUrl_, "/morvel/dynamic/phonehis", params, std::move(block));
}

void JobCircleProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data,
                                                                   int64_t code, const std::optional<std::string>&) {
    // The pointer form of any_cast gives null on another type instead of throwing, so a request
    // without this attachment is ignored.
    const auto* attachment = std::any_cast<JobRequestAttachment>(&request.userData());
    if (!attachment) return;
    const std::string& url = attachment->url;
    // Null for the entry call, whose block has a different signature; that branch makes its own
    // cast.
    const auto* reply = std::any_cast<ReplyBlock>(&attachment->block);
    const bool hasBlock = reply && *reply;

    if (url == publishUrl_) {
        if (hasBlock) replyByRule(*reply, data, code, kNetworkFailure);
    } else if (url == circleEntryUrl_) {
        // The old summary is dropped before the outcome is looked at and even when no block is
        // waiting, so a failed reply leaves no cached summary behind.
        JobCircleManage::deleteMyJobCircleData();
        const auto* entry = std::any_cast<EntryBlock>(&attachment->block);
        if (!entry || !*entry) return;
        const fd::Value network(kNetworkFailure);
        if (code != 0) return (*entry)(nullptr, network, false);
        if (!isSuccessCode(data)) return (*entry)(nullptr, has(data, "resultmsg") ? data.at("resultmsg") : network, false);
        if (!has(data, "result")) return (*entry)(nullptr, network, false);
        // Turns the switch on only where no usable value is stored, so a choice already made is
        // kept. This happens before the result's shape is checked, so a result that is not an
        // object still turns it on.
        if (!isUsableCircleText(JobCircleManage::getMyJobCircleSwitch())) JobCircleManage::setMyJobCircleSwitch(true);
        const fd::Value& result = data.at("result");
        if (!result.is_object()) return (*entry)(nullptr, network, false);
        auto summary = JobMyCircleModel::initWithDictionary(result);
        JobCircleManage::setMyJobCircleData(summary.get());
        (*entry)(summary, fd::Value(), true);
    } else if (url == circleListUrl_ || url == praiseOrCancelUrl_ || url == commentUrl_ ||
               url == unReadPraiseAndCommentUrl_ || url == stateDetailUrl_ || url == deleteStateUrl_) {
        if (hasBlock) replyByRule(*reply, data, code, listFailure());
    } else if (url == reportListUrl_) {
        if (hasBlock) replyByRule(*reply, data, code, kNetworkFailure);
    } else if (url == reportUrl_) {
        if (!hasBlock) return;
        if (code != 0) return (*reply)(fd::Value(kNetworkFailure), false);
        // Here -98 is a refusal. On success the server's "result" is ignored and the fixed thanks
        // text is passed on.
        const bool zero = data.is_object() && data.contains("resultcode") &&
                          ValueReading::longLongValue(data.at("resultcode")) == 0;
        if (!zero) return (*reply)(has(data, "resultmsg") ? data.at("resultmsg") : fd::Value(kReportRefused), false);
        (*reply)(fd::Value(kThanks), true);
    } else if (url == phoneUrl_) {
        if (!hasBlock) return;
        // The request's code is not consulted in this branch; the body alone decides. An absent
        // body and a bad result code give different texts, and a success without "result" passes a
        // null value with true.
        if (data.is_null()) return (*reply)(fd::Value(kNoData), false);
        if (!data.is_object() || !data.contains("resultcode") || ValueReading::longLongValue(data.at("resultcode")) != 0)
            return (*reply)(fd::Value(kNetworkFailure), false);
        (*reply)(data.contains("result") ? data.at("result") : fd::Value(), true);
    }
}

std::shared_ptr<JobTopicProxy> JobTopicProxy::create() {
    auto proxy = std::shared_ptr<JobTopicProxy>(new JobTopicProxy());
    proxy->request_.setDelegate(proxy);
    return proxy;
}

void JobTopicProxy::getTopicList(JobCircleProxy::ReplyBlock block) {
    topicListUrl_ = webHost() + "/tqjob/topic/gettopiclist";
    request_.jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(fd::Value(), "GET", topicListUrl_,
                                                                                 false, std::move(block), {});
}

void JobTopicProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data,
                                                                  int64_t code, const std::optional<std::string>&) {
    const auto* attachment = std::any_cast<JobRequestAttachment>(&request.userData());
    // Replies for another address are dropped, so getTopicList has to store the address before it
    // sends.
    if (!attachment || attachment->url != topicListUrl_) return;
    const auto* reply = std::any_cast<JobCircleProxy::ReplyBlock>(&attachment->block);
    if (reply && *reply) replyByRule(*reply, data, code, JobCircleProxy::kNetworkFailure);
}
