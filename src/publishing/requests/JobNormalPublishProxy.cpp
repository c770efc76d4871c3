/*
 * Sends vacancy publish and modify requests and asks the server to match a job name to a category,
 * handing the outcome to the caller's block. Two roads meet in sendPublish: one completes a ready
 * dictionary in place, the other builds the parameters from a JobPubReqDataModel. Both escape the
 * job text and set the source entries before sending, and a flag picks the path. The match request
 * goes its own way, because its answer lies one level deeper and is unpacked by convertToDic. Both
 * reply handlers report success only for a result code that is present, not null and zero.
 */
#include "publishing/requests/JobNormalPublishProxy.h"

#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "publishing/requests/JobPubReqDataModel.h"
#include "publishing/support/PublishText.h"
#include "hub/support/UserValues.h"
#include "services/DeviceIdentifier.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMZPVipInfoModel.h"

namespace {

std::string publishFailText() { return fd::Bundle::main().localizedString("job_publish_fail"); }

// Copies byte by byte and turns % into %25: "50% off" becomes "50%25 off". Text that is already
// escaped is escaped again ("50%25" gives "50%2525"), so pass the raw text. Chinese text passes
// unchanged, since no byte of a multi-byte UTF-8 character equals %.
std::string escapedContent(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) out += c == '%' ? std::string("%25") : std::string(1, c);
    return out;
}

// Also true for a key whose value is null, so callers that need a real value test is_null as well.
bool replyHas(const fd::Value& reply, const char* key) { return reply.is_object() && reply.contains(key); }

// Common end of both roads; the params must be complete by now, as nothing is added here. The
// handlers hold their own copy of the block, so it doesn't depend on the caller's variable staying
// alive.
void sendPublish(const fd::Value& params, bool modify, JobNormalPublishProxy::RespBlock block) {
    const std::string url = ServiceHosts::shared().recruitPublishHost() +
                            (modify ? JobNormalPublishProxy::kModifyPath : JobNormalPublishProxy::kPublishPath);
    auto client = IMHTTPClient::initWithURLParameters(url, params);
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "POST",
        [block](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            if (!reply.isDictionary()) {
                if (block) block(fd::Value(publishFailText()), publishFailText(), false);
                return;
            }
            const fd::Value& data = reply.json;
            const fd::Value result = replyHas(data, "result") ? data.at("result") : fd::Value();
            const fd::Value resultMsg = replyHas(data, "resultmsg") ? data.at("resultmsg") : fd::Value();
            // The fallback depends on the message alone, not on the result code, so callers must
            // judge the outcome by the success flag and not by this text.
            const std::string message = isUsableText(resultMsg) ? resultMsg.get<std::string>() : publishFailText();
            const bool ok = replyHas(data, "resultcode") && !data.at("resultcode").is_null() &&
                            ValueReading::longLongValue(data.at("resultcode")) == 0;
            // Runs for refused requests too, and before the notification and the stored flag, so
            // code in the block can't count on either yet. Those two steps follow only a success,
            // of a modify as well as of a publish.
            if (block) block(result, message, ok);
            if (!ok) return;
            fd::NotificationCenter::defaultCenter().post("notification_new_posts");
            storeUserValue("Job_InfoCount_Flag", "1");
        },
        [block](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {
            if (block)
                block(fd::Value(JobNormalPublishProxy::kNetworkFailText), std::string(JobNormalPublishProxy::kNetworkFailText),
                      false);
        });
}

}  // namespace

// Replaces entries that already have these names. Without a loaded vipInfo record the account
// counts as a non-member and gets source 0.
void JobNormalPublishProxy::addPublishSource(fd::Value& params) {
    const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
    const bool member = vip && ValueReading::longLongValue(vip->isvip) == 1;
    params["source"] = member ? 6 : 0;
    params["PostSourceID"] = kPostSourceID;
    params["appmac"] = fd::DeviceIdentifier::value();
}

void JobNormalPublishProxy::publishJobWithReqDataRespBlock(fd::Value& data, RespBlock block) {
    pubOrModifyJobWithReqDataRespBlockBModify(data, std::move(block), false);
}

void JobNormalPublishProxy::modifyJobWithReqDataRespBlock(fd::Value& data, RespBlock block) {
    pubOrModifyJobWithReqDataRespBlockBModify(data, std::move(block), true);
}

void JobNormalPublishProxy::pubOrModifyJobWithReqDataRespBlockBModify(fd::Value& data, RespBlock block, bool bModify) {
    // Anything but a dictionary is replaced in the caller's variable by an empty one, so the
    // entries below can be set by name.
    if (!data.is_object()) data = fd::Value::object();
    auto content = data.find("jobcontent");
    // Writes the escaped text back into the caller's dictionary, so the raw text has to be set
    // again before the same dictionary is sent once more. A jobcontent that isn't a string is sent
    // as it is.
    if (content != data.end() && content->is_string()) *content = escapedContent(content->get<std::string>());
    addPublishSource(data);
    sendPublish(data, bModify, std::move(block));
}

void JobNormalPublishProxy::publishJobWithReqModelRespBlock(JobPubReqDataModel& model, RespBlock block) {
    pubOrModifyJobWithReqModelRespBlockBModify(model, std::move(block), false);
}

void JobNormalPublishProxy::modifyJobWithReqModelRespBlock(JobPubReqDataModel& model, RespBlock block) {
    pubOrModifyJobWithReqModelRespBlockBModify(model, std::move(block), true);
}

void JobNormalPublishProxy::pubOrModifyJobWithReqModelRespBlockBModify(JobPubReqDataModel& model, RespBlock block,
                                                                      bool bModify) {
    sendPublish(reqParametersFromModel(model), bModify, std::move(block));
}

fd::Value JobNormalPublishProxy::reqParametersFromModel(JobPubReqDataModel& model) {
    if (model.jobcontent.is_string()) model.jobcontent = escapedContent(model.jobcontent.get<std::string>());
    // The order matters: the district falls back to the city first, then the business area to the
    // district. With cityid 1 and the others null, both become 1; with localid 5, only circleid is
    // filled, with 5. If all three are null they stay null and are left out of the request.
    if (model.localid.is_null()) model.localid = model.cityid;
    if (model.circleid.is_null()) model.circleid = model.localid;
    fd::Value params = fd::Value::object();
    // Leaves null fields out of the request altogether; empty strings are still sent.
    auto put = [&](const char* name, const fd::Value& value) {
        if (!value.is_null()) params[name] = value;
    };
    put("jobname", model.jobname);
    put("salaryid", model.salaryid);
    put("welfareid", model.welfareid);
    put("welfarestring", model.welfarestring);
    put("cityid", model.cityid);
    put("localid", model.localid);
    put("circleid", model.circleid);
    put("address", model.address);
    put("addressid", model.addressid);
    put("longitude", model.longitude);
    put("latitude", model.latitude);
    put("jobtypeid", model.jobtypeid);
    put("jobcontent", model.jobcontent);
    put("companyname", model.companyname);
    put("phone", model.phone);
    put("contact", model.contact);
    // These three are fixed for the record road: the model's own eduid, experienceid and
    // personnumber are not read.
    params["eduid"] = 1;
    params["experienceid"] = 1;
    params["personnumber"] = "若干";
    addPublishSource(params);
    return params;
}

void JobNormalPublishProxy::pubJobTypeWithJobNameWithCityIdResqBlock(const std::string& jobName,
                                                                     const std::optional<std::string>& cityId,
                                                                     RespBlock block) {
    fd::Value params{{"inputbox", jobName}, {"cityid", cityId.value_or("1")}};
    auto client = IMHTTPClient::initWithURLParameters(ServiceHosts::shared().webApiHost() + kMatchPath, params);
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [block](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            if (!reply.isDictionary() || !block) return;
            const fd::Value& data = reply.json;
            // Outer check of the two: respCode covers the envelope, while the resultcode inside
            // respData covers the match itself. Both must be zero for a success.
            if (!replyHas(data, "respCode") || data.at("respCode").is_null() ||
                ValueReading::longLongValue(data.at("respCode")) != 0)
                return block(fd::Value(kNetworkFailText), std::string(kNetworkFailText), false);
            const fd::Value inner = convertToDic(replyHas(data, "respData") ? data.at("respData") : fd::Value());
            // A JSON text holding a list or a single value ends the request without success.
            if (!inner.is_object()) return block(fd::Value(), std::nullopt, false);
            const fd::Value result = inner.contains("result") ? inner.at("result") : fd::Value();
            std::optional<std::string> message;
            if (inner.contains("resultmsg") && !inner.at("resultmsg").is_null())
                message = ValueReading::description(inner.at("resultmsg"));
            const bool ok = inner.contains("resultcode") && !inner.at("resultcode").is_null() &&
                            ValueReading::longLongValue(inner.at("resultcode")) == 0;
            block(result, message, ok);
        },
        [block](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {
            if (block) block(fd::Value(kNetworkFailText), std::string(kNetworkFailText), false);
        });
}

// Unpacks one level only: an array's first element is returned as it is, even if it is JSON text
// itself. An empty array and unparsable text give null, which the match handler reports as a
// failure without a message.
fd::Value JobNormalPublishProxy::convertToDic(const fd::Value& value) {
    if (value.is_array()) return value.empty() ? fd::Value() : value.front();
    if (value.is_object()) return value;
    if (value.is_string()) {
        auto parsed = fd::parseJson(value.get<std::string>());
        return parsed ? *parsed : fd::Value();
    }
    return fd::Value();
}
