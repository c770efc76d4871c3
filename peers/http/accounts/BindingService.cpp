#include "peers/http/accounts/BindingService.h"

#include <nlohmann/json.hpp>

#include <mutex>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

}  // namespace

struct BindingService::State {
    std::mutex mutex;
    int checkErrorCode = 0;
    PassportMode mode = PassportMode::Send;
    std::vector<Received> received;
};

BindingService::BindingService() : state_(std::make_shared<State>()) {}

void BindingService::installChecks(const HostPeers& hosts) {
    std::weak_ptr<State> weak = state_;
    hosts.onHandler("phone_check_api", "POST", "/repo/checkphoneV2", [weak](const HttpExchange& request) {
        auto s = weak.lock();
        if (!s) return HttpReply::json("{}", 503);
        std::lock_guard lock(s->mutex);
        s->received.push_back({request.path, request.formPairs()});
        Json reply{{"errorCode", s->checkErrorCode}};
        if (s->checkErrorCode == -2) reply["data"] = {{"msg_encryptedKey", kEncryptedKey}};
        if (s->checkErrorCode != 0 && s->checkErrorCode != -2) reply["errorMsg"] = "号码不可用";
        return HttpReply::json(reply.dump());
    });
    hosts.onHandler("captcha_api", "POST", "/captcha/getV2", [weak](const HttpExchange& request) {
        auto s = weak.lock();
        if (!s) return HttpReply::json("{}", 503);
        std::lock_guard lock(s->mutex);
        auto form = request.formPairs();
        s->received.push_back({request.path, form});
        if (valueOf(form, "str") != kEncryptedKey) return HttpReply::json(R"({"code":1,"msg":"无效"})");
        return HttpReply::json(R"({"code":0,"data":{"id":"cid-1","type":"2"}})");
    });
}

void BindingService::installPassport(const HostPeers& hosts) {
    std::weak_ptr<State> weak = state_;
    hosts.onHandler("passport_secure", "POST", "/mobile/getcode", [weak](const HttpExchange& request) {
        auto s = weak.lock();
        if (!s) return HttpReply::json("{}", 503);
        std::lock_guard lock(s->mutex);
        auto form = request.formPairs();
        s->received.push_back({request.path, form});
        if (valueOf(form, "mobile").size() != 256 || valueOf(form, "codetype") != "2")
            return HttpReply::json(R"({"code":1,"msg":"请求无效"})");
        if (s->mode == PassportMode::AlreadyBound) return HttpReply::json(R"({"code":550,"msg":"已绑定"})");
        if (s->mode == PassportMode::PictureFirst) {
            if (valueOf(form, "vcodekey").empty())
                return HttpReply::json(Json{{"code", 785}, {"msg", "操作频繁"}, {"data", {{"vcodekey", kPictureKey}}}}.dump());
            if (valueOf(form, "validcode") != kPictureAnswer || valueOf(form, "validcodetype") != "100")
                return HttpReply::json(R"({"code":786,"msg":"验证码错误"})");
        }
        return HttpReply::json(Json{{"code", 0}, {"data", {{"pinlet", kPinlet}}}}.dump());
    });
    hosts.onHandler("passport_secure", "GET", "/validcode/get", [weak](const HttpExchange& request) {
        auto s = weak.lock();
        if (!s) return HttpReply::json("{}", 503);
        std::lock_guard lock(s->mutex);
        s->received.push_back({request.path, request.queryPairs()});
        return HttpReply::text("not a picture", "image/png");
    });
}

void BindingService::setCheckErrorCode(int code) {
    std::lock_guard lock(state_->mutex);
    state_->checkErrorCode = code;
}

void BindingService::setPassportMode(PassportMode mode) {
    std::lock_guard lock(state_->mutex);
    state_->mode = mode;
}

std::vector<BindingService::Received> BindingService::received() const {
    std::lock_guard lock(state_->mutex);
    return state_->received;
}

}  // namespace peer
