// The login proxy's membership step and the two switch queries.
#include "account/IMLoginProxy.h"
#include "base/DictionaryAdditions.h"
#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "foundation/Bundle.h"
#include "foundation/UserDefaults.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "account/AccountBasics.h"

namespace {

// True only when respCode is a number or a text that reads as 0. The type test shuts out a null or
// an object, whatever the converter makes of it. A reply that is no object gives false too, so
// callers treat it like a refusal.
bool respCodeIsZero(const fd::Value& reply) {
    return reply.is_object() && reply.contains("respCode") &&
           DictionaryAdditions::longLongValueValueForKey(reply, "respCode") == 0 &&
           (reply["respCode"].is_number() || reply["respCode"].is_string());
}

// "respData" parsed when it is a JSON text, else as it came.
fd::Value respDataOf(const fd::Value& reply) {
    // A missing field and a text that does not parse both come back as null, so one object test in
    // the caller covers them together.
    if (!reply.contains("respData")) return fd::Value();
    const fd::Value& data = reply["respData"];
    if (data.is_string()) return fd::parseJson(data.get<std::string>()).value_or(fd::Value());
    return data;
}

std::string vipFailureText() { return fd::Bundle::main().localizedString("login_message_getviperr"); }

}  // namespace

// Never returns null: input that is no object gives a model with its defaults. A text field is
// copied only when the value is a text, so a wrong type leaves the default, while the four numeric
// fields go through ValueReading whatever their type.
std::shared_ptr<IMZPVipInfoModel> IMLoginProxy::vipInfoModelWithDictionary(const fd::Value& dict) {
    auto model = std::make_shared<IMZPVipInfoModel>();
    if (!dict.is_object()) return model;
    model->raw = dict;
    // Kept unconverted; membershipStatusTest does the reading.
    if (dict.contains("isvip")) model->isvip = dict["isvip"];
    if (dict.contains("companyname") && dict["companyname"].is_string())
        model->companyname = dict["companyname"].get<std::string>();
    if (dict.contains("imageUrl") && dict["imageUrl"].is_string()) model->imageUrl = dict["imageUrl"].get<std::string>();
    if (dict.contains("phone") && dict["phone"].is_string()) model->phone = dict["phone"].get<std::string>();
    if (dict.contains("contact") && dict["contact"].is_string()) model->contact = dict["contact"].get<std::string>();
    if (dict.contains("hasPost")) model->hasPost = ValueReading::longLongValue(dict["hasPost"]);
    if (dict.contains("createqy")) model->createqy = ValueReading::longLongValue(dict["createqy"]);
    if (dict.contains("selectindustry")) model->selectindustry = ValueReading::longLongValue(dict["selectindustry"]);
    if (dict.contains("jobtype")) model->jobtype = ValueReading::longLongValue(dict["jobtype"]);
    return model;
}

// The cache is kept per account: uid 42 gives ZPVIPInfoCache_42. Without a uid the key falls back
// to getUserID().
std::string IMLoginProxy::getZPVIPInfoCacheKey(const std::optional<std::string>& uid) const {
    return "ZPVIPInfoCache_" + uid.value_or(getUserID());
}

namespace {

std::optional<std::string> memUid() {
    auto uid = IMMemMgr::sharedInstance().uid.get();
    if (!uid) return std::nullopt;
    return std::to_string(*uid);
}

}  // namespace

// A null is ignored and leaves the earlier entry in place. The dictionary is stored as received,
// so getModelWithZPVIPInfo can rebuild the model with the same conversion, provided the uid in
// memory is still the same.
void IMLoginProxy::cacheZPVIPInfoModelWithDict(const fd::Value& dict) {
    if (dict.is_null()) return;
    auto& defaults = fd::UserDefaults::standard();
    defaults.setObject(getZPVIPInfoCacheKey(memUid()), dict);
    defaults.synchronize();
}

std::shared_ptr<IMZPVipInfoModel> IMLoginProxy::getModelWithZPVIPInfo() {
    auto cached = fd::UserDefaults::standard().dictionaryForKey(getZPVIPInfoCacheKey(memUid()));
    if (!cached) return nullptr;
    return vipInfoModelWithDictionary(*cached);
}

// A failed request or a respCode other than 0 falls back to the cached membership. Once respCode
// is 0 the server's answer counts: a resultcode other than 0 or a missing result fails the login
// flow, even when a cached entry exists.
void IMLoginProxy::getDoduzorVipInfo() {
    std::string url = ServiceHosts::shared().webApiHost() + kVipInfoPath + "?platformType=ios" + "&dpi=326" +
                      "&source=14" + "&cv=1.0";
    auto client = IMHTTPClient::initWithURL(url);
    // The request does not keep the proxy alive; a reply that comes after its end is dropped.
    std::weak_ptr<IMLoginProxy> weak = weak_from_this();
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [weak](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            auto self = weak.lock();
            if (!self) return;
            fd::Value body = accountbasics::jsonOf(reply);
            if (!respCodeIsZero(body)) {
                self->useCachedMembership();
                return;
            }
            fd::Value data = respDataOf(body);
            if (!data.is_object() || !data.contains("resultcode") ||
                DictionaryAdditions::longLongValueValueForKeyDefaultValue(data, "resultcode", -1) != 0) {
                self->loginFlowFailedWithErrorCode(vipFailureText(), -1);
                return;
            }
            if (!data.contains("result") || data["result"].is_null()) {
                self->loginFlowFailedWithErrorCode(vipFailureText(), -1);
                return;
            }
            // Memory must be filled before membershipStatusTest, which reads the model from there.
            // The cache is written before the test as well, so an isvip of -1 is kept and refuses
            // again when it is read back.
            IMMemMgr::sharedInstance().zpVipInfo = vipInfoModelWithDictionary(data["result"]);
            self->cacheZPVIPInfoModelWithDict(data["result"]);
            self->membershipStatusTest();
        },
        [weak](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {
            if (auto self = weak.lock()) self->useCachedMembership();
        });
}

// Without a cached entry the flow fails; with one, the model takes the same test as a fresh
// answer.
void IMLoginProxy::useCachedMembership() {
    auto cached = getModelWithZPVIPInfo();
    if (!cached) {
        loginFlowFailedWithErrorCode(vipFailureText(), -1);
        return;
    }
    IMMemMgr::sharedInstance().zpVipInfo = cached;
    membershipStatusTest();
}

void IMLoginProxy::membershipStatusTest() {
    auto model = IMMemMgr::sharedInstance().zpVipInfo;
    // The reader works by key, so the bare value is wrapped in a one-key object; without a model
    // it holds null.
    fd::Value holder{{"isvip", model ? model->isvip : fd::Value()}};
    // Only -1 refuses the account; every other reading goes on to step 2.
    if (DictionaryAdditions::intValueForKey(holder, "isvip") == -1) {
        std::string text = "HR账号请使用" + fd::Bundle::main().localizedString("login_hr_tip");
        loginFlowFailedWithErrorCode(text, -1);
        return;
    }
    loginFlowControllerWithObject(2);
}

// The block hears true only for respCode 0 with res equal to 1. A refusal, an unreadable reply and
// a failed request all give false.
void IMLoginProxy::check3rdLoginSwitchByVersionRespBlock(const std::string& version, std::function<void(bool)> block) {
    auto client = IMHTTPClient::initWithURL(ServiceHosts::shared().webApiHost() + "/misc/tools/version?v=" + version + "&t=zp");
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [block](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            fd::Value body = accountbasics::jsonOf(reply);
            bool on = respCodeIsZero(body) && DictionaryAdditions::intValueForKey(respDataOf(body), "res") == 1;
            if (block) block(on);
        },
        [block](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {
            if (block) block(false);
        });
}

void IMLoginProxy::checkQvPayByVersion(const std::string& version) {
    auto client = IMHTTPClient::initWithURL(ServiceHosts::shared().webApiHost() + "/misc/tools/login?v=" + version + "&t=zp");
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            auto& mem = IMMemMgr::sharedInstance();
            fd::Value body = accountbasics::jsonOf(reply);
            if (!respCodeIsZero(body)) {
                mem.bCloseQvPay = mem.bOpenAlipay = mem.bOpenWechat = true;
                return;
            }
            fd::Value data = respDataOf(body);
            auto switchedOn = [&](const char* key) {
                // A key the server leaves out counts as on; one that is present must read 1. With
                // res 1, alipay 0 and no wechat, bCloseQvPay becomes false, bOpenAlipay false and
                // bOpenWechat true.
                return !(data.is_object() && data.contains(key)) || DictionaryAdditions::intValueForKey(data, key) == 1;
            };
            mem.bCloseQvPay = DictionaryAdditions::intValueForKey(data, "res") != 1;
            mem.bOpenAlipay = switchedOn("alipay");
            mem.bOpenWechat = switchedOn("wechat");
        },
        [](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {
            // A failed request changes this flag alone; the other two keep their values.
            IMMemMgr::sharedInstance().bCloseQvPay = true;
        });
}
