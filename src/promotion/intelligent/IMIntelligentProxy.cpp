/*
 * Sends the campaign's requests and reports each result to a weakly held delegate. The entry,
 * commit, state and balance calls share intelligentSend, which turns a reply into an
 * IntelligentOutcome and lets a small callback pick the delegate method. The picture upload goes
 * its own way, because its reply is plain text and not an envelope. The proxy must be owned by a
 * shared_ptr, since replies find it again through a weak pointer.
 */
#include "promotion/intelligent/IMIntelligentProxy.h"

#include "promotion/intelligent/IMIntelligentDataModel.h"

#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "net/URLRequestBuilder.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/Value.h"
#include "storage/memory/IMMemMgr.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

std::string intelligentText(const char* key) { return fd::Bundle::main().localizedString(key); }

// The envelope's outcome: a missing "respCode" reads as 0.
struct IntelligentOutcome {
    // Starts as a failure, so an outcome counts as a success only once a reply has been seen.
    bool ok = false;
    std::string message;
    fd::Value data;
};

// Here nullopt means that the request itself failed, and gives the localized "system error". With
// a reply, respCode decides: {"respCode": 3, "errMsg": "x"} gives ok = false and message "x",
// while a dictionary without respCode gives ok = true. A missing or null errMsg leaves the message
// empty.
IntelligentOutcome intelligentOutcome(const std::optional<fd::Value>& reply) {
    IntelligentOutcome out;
    if (!reply) {
        out.message = intelligentText("system error");
        return out;
    }
    // An empty body or a value other than a dictionary carries no respCode: a success.
    out.ok = true;
    if (!reply->is_object()) return out;
    auto code = reply->find("respCode");
    // The end test has to come first, because the iterator may only be read when the key was
    // found.
    out.ok = code == reply->end() || ValueReading::longLongValue(*code) == 0;
    auto message = reply->find("errMsg");
    if (message != reply->end() && !message->is_null()) out.message = ValueReading::description(*message);
    auto data = reply->find("respData");
    if (data != reply->end()) out.data = *data;
    return out;
}

using IntelligentFinish = std::function<void(IMIntelligentProxyDelegate&, const IntelligentOutcome&)>;

// The proxy is captured weakly, so a pending request does not keep it alive once its screen has
// let go of it.
void intelligentSend(const std::shared_ptr<IMIntelligentProxy>& proxy, const std::string& method, const std::string& url,
                     const std::optional<fd::Value>& parameters, IntelligentFinish finish) {
    auto client = parameters ? IMHTTPClient::initWithURLParameters(url, *parameters) : IMHTTPClient::initWithURL(url);
    std::weak_ptr<IMIntelligentProxy> weak = proxy;
    auto deliver = [weak, finish](const std::optional<fd::Value>& reply) {
        auto self = weak.lock();
        if (!self) return;
        // The delegate is looked up when the reply arrives, so the one set at that moment gets the
        // result, not the one set at sending.
        if (auto delegate = self->delegate.lock()) finish(*delegate, intelligentOutcome(reply));
    };
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        method,
        [deliver](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            // A reply that is not JSON is passed on as a default value and not as nullopt, which
            // keeps it apart from a failed request: it takes the success branch with an empty
            // message.
            deliver(reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value());
        },
        [deliver](const KdHTTPClient::Operation&, const HttpError&, const std::any&) { deliver(std::nullopt); });
}

// A missing number becomes an empty text, so its key is still sent.
std::string intelligentNumber(const std::optional<int64_t>& value) { return value ? std::to_string(*value) : ""; }

}  // namespace

std::string IMIntelligentProxy::floatText(double value) {
    char text[64];
    // Narrowing to float comes first so that a value once held in single precision prints short:
    // 0.1f widened to double would otherwise give a long run of digits instead of "0.1". to_chars
    // writes no terminating zero, hence the string is built from the range up to the returned end.
    auto end = std::to_chars(text, text + sizeof text, static_cast<float>(value)).ptr;
    return std::string(text, end);
}

// Each key is present in each commit, with an empty text where the record has no value: a bid of
// 0.5 and no campaignId give "bid" = "0.5" and "campaignId" = "". The key spellings are what goes
// over the wire, so renaming one changes the request.
fd::Value IMIntelligentProxy::commitParameters(const IMIntelligentDataModel& info, const std::string& postId) {
    fd::Value p = fd::Value::object();
    p["userId"] = std::to_string(IMMemMgr::sharedInstance().uid_64());
    p["infoId"] = postId;
    p["buget"] = info.defaultBudget ? floatText(*info.defaultBudget) : "";
    p["bid"] = info.defaultBid ? floatText(*info.defaultBid) : "";
    p["picUrl"] = info.picUrl.value_or("");
    p["campaignId"] = intelligentNumber(info.campaignId);
    p["subscribeId"] = intelligentNumber(info.subscribeId);
    p["creativeId"] = intelligentNumber(info.creativeId);
    p["couponCodes"] = info.couponCodes.value_or("");
    p["cateIds"] = info.chosenCateIds();
    p["localIds"] = info.chosenLocalIds();
    p["imei"] = "";
    p["opType"] = info.isCreate() ? "1" : "2";
    return p;
}

// The key is "infoid" in this request, but "infoId" in the commit and state requests.
void IMIntelligentProxy::reqIntelligentInfo(const std::string& postId) {
    fd::Value p = fd::Value::object();
    p["infoid"] = postId;
    intelligentSend(shared_from_this(), "GET", ServiceHosts::shared().webApiHost() + kEntryPath, p,
                    [](IMIntelligentProxyDelegate& d, const IntelligentOutcome& o) {
                        if (!o.ok) return d.reqIntelligentInfoFail(o.message);
                        // When the reply has no respData, the model is built from a default value.
                        d.reqIntelligentInfoSuccess(IMIntelligentDataModel::initWithDictionary(o.data));
                    });
}

// The record is read while the parameters are built, so later changes to it do not reach this
// request and it need not outlive the call.
void IMIntelligentProxy::submitIntelligentInfoWithPostId(const IMIntelligentDataModel& info, const std::string& postId) {
    intelligentSend(shared_from_this(), "POST", ServiceHosts::shared().webApiHost() + kCommitPath,
                    commitParameters(info, postId), [](IMIntelligentProxyDelegate& d, const IntelligentOutcome& o) {
                        if (o.ok) d.submitIntelligentInfoSuccess(o.message);
                        else d.submitIntelligentInfoFail(o.message);
                    });
}

// Sends the state the record holds now, so the caller must store the new state before calling.
void IMIntelligentProxy::submitIntelligentStateWithPostId(const IMIntelligentDataModel& info, const std::string& postId) {
    fd::Value p = fd::Value::object();
    p["userId"] = std::to_string(IMMemMgr::sharedInstance().uid_64());
    p["infoId"] = postId;
    p["state"] = intelligentNumber(info.advtState);
    p["subscribeId"] = intelligentNumber(info.subscribeId);
    p["imei"] = "";
    intelligentSend(shared_from_this(), "POST", ServiceHosts::shared().webApiHost() + kStatePath, p,
                    [](IMIntelligentProxyDelegate& d, const IntelligentOutcome& o) {
                        if (o.ok) d.submitIntelligentStateSuccess(o.message);
                        else d.submitIntelligentStateFail(o.message);
                    });
}

void IMIntelligentProxy::reqUserBalance() {
    char query[32];
    std::snprintf(query, sizeof query, "%d,%d", 1, 2);
    // The type list "1,2" is already part of the address, and passing nullopt selects the client
    // without parameters.
    intelligentSend(shared_from_this(), "GET",
                    ServiceHosts::shared().webApiHost() + kBalancePath + "?type=" + query, std::nullopt,
                    [](IMIntelligentProxyDelegate& d, const IntelligentOutcome& o) {
                        if (o.ok) d.reqUserBalanceSuccess(o.data);
                        else d.reqUserBalanceFail(o.message);
                    });
}

std::optional<URLRequest> IMIntelligentProxy::uploadRequest(const std::string& jpeg) {
    auto built = URLRequestBuilder::imHttpRequestWithMethodURLParameters(
        "POST", ServiceHosts::shared().pictureUploadUrl(), IMHTTPClient::commonParameters(fd::Value::object()));
    if (!built) return std::nullopt;
    URLRequest request = std::move(*built);
    request.setValueForHTTPHeaderField("application/octet-stream", "Content-Type");
    request.addValueForHTTPHeaderField("1", "Pic-Flash");
    // The same constant is put in front of the service's reply in uploadIntelligentImage, so the
    // two have to change together for the reported path to match the place asked for here.
    request.addValueForHTTPHeaderField(kPicturePath, "Pic-Path");
    request.addValueForHTTPHeaderField("640*0", "Pic-Size");
    request.addValueForHTTPHeaderField("0", "Pic-Bulk");
    request.addValueForHTTPHeaderField("0", "Pic-dpi");
    request.addValueForHTTPHeaderField("0*0*0*0", "Pic-Cut");
    request.addValueForHTTPHeaderField("true", "Pic-IsAddWaterPic");
    request.addValueForHTTPHeaderField("jpg", "File-Extensions");
    // The body is the bare JPEG bytes, with no form wrapping; the common parameters go to the
    // request builder instead.
    request.httpBody = jpeg;
    request.timeoutInterval = kUploadTimeout;
    return request;
}

void IMIntelligentProxy::uploadIntelligentImage(const std::string& jpeg) {
    // weak_from_this does not throw on a proxy without a shared owner, unlike shared_from_this in
    // the other calls; the pointer is then empty and the results are dropped.
    std::weak_ptr<IMIntelligentProxy> weak = weak_from_this();
    auto fail = [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate.lock()) d->uploadIntelligentImageFail(intelligentText("business_intelligent_image_uploadfail"));
    };
    auto request = uploadRequest(jpeg);
    // With no request to send, the delegate hears of the failure before this method returns.
    if (!request) return fail();
    // Kept in a member so that the proxy holds the client after this call; a further upload
    // replaces it.
    upload_ = IMHTTPClient::init();
    upload_->setTimeoutInterval(kUploadTimeout);
    upload_->setUrlRequest(std::move(*request));
    upload_->imSetCompletionBlockWithSuccessFailure(
        [weak](const KdHTTPClient::Operation&, const IMHTTPReply& reply) {
            FD_LOG("Success%s", reply.data.c_str());
            auto self = weak.lock();
            if (!self) return;
            // The reply body is taken as the file name: "a.jpg" is reported as
            // "/bidding/big/a.jpg".
            if (auto d = self->delegate.lock()) d->uploadIntelligentImageSuccess(std::string(kPicturePath) + reply.data);
        },
        [fail](const KdHTTPClient::Operation&, const HttpError& error) {
            FD_LOG("Error%s", error.domain.c_str());
            fail();
        });
}
