#include "peers/http/accounts/RegistrationService.h"

#include "peers/http/accounts/AccountFieldBounds.h"
#include "peers/http/accounts/AccountService.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <set>

namespace peer {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The passport's own refusals of a name and a password of the wrong form.
constexpr const char* kPhoneRefusal = "用户名格式有误";
constexpr const char* kPasswordRefusal = "密码格式有误";

HttpReply registrationAnswer(int code, const std::string& msg) {
    nlohmann::json body{{"code", code}};
    if (!msg.empty()) body["msg"] = msg;
    return HttpReply::json(body.dump());
}

}  // namespace

struct RegistrationService::State {
    std::mutex mutex;
    std::string smsCode = "246810";
    bool pictureRequired = false;
    std::set<std::string> pictureRequiredFor;  // phones
    std::function<std::string()> drawPicture;
    std::vector<std::pair<std::string, std::string>> pictures{{"\x89PNG picture", "k1"}};
    size_t nextPicture = 0;
    std::string lastKey;
    std::string pictureAnswer = "x7kq";
    int smsRefusal = 0, registerRefusal = 0;
    std::string smsRefusalMsg, registerRefusalMsg;
    std::deque<Received> received;  // the newest requests taken
    std::vector<Registered> registered;
    size_t maxRegistered = kMaxRegistered;
    std::function<bool(const Registered&)> onRegistered;
};

RegistrationService::RegistrationService() : state_(std::make_shared<State>()) {}

void RegistrationService::install(HttpPeer& peer) {
    std::weak_ptr<State> weak = state_;
    // A request is kept only when it is taken (`body` answers true with its reply).
    auto route = [weak](bool form, std::function<std::pair<HttpReply, bool>(State&, const Pairs&)> body) {
        return [weak, form, body](const HttpExchange& request) {
            auto state = weak.lock();
            if (!state) return HttpReply::json("{}", 503);
            std::lock_guard lock(state->mutex);
            Pairs fields = form ? request.formPairs() : request.queryPairs();
            // Each field within what it holds, so the requests kept are bounded in bytes.
            if (!withinFieldBounds(fields, {{"mobile", kCheckedByTheRoute},
                                            {"reg_pptmobileregmobile", kCheckedByTheRoute},
                                            {"p3", kCheckedByTheRoute},
                                            {"vcodekey", kLongestCode},
                                            {"validatecode", kLongestCode},
                                            {"reg_pptmobileregmobilecode", kLongestCode}}) ||
                request.header("imei").size() > kLongestDeviceId)
                return registrationAnswer(1, "请求无效");
            auto [reply, taken] = body(*state, fields);
            if (taken) keepNewest(state->received, Received{request.path, std::move(fields), request.header("imei")});
            return reply;
        };
    };
    auto refused = [](int code, const std::string& msg) { return std::make_pair(registrationAnswer(code, msg), false); };
    auto taken = [](HttpReply reply) { return std::make_pair(std::move(reply), true); };
    peer.onHandler("POST", kSmsCodePath, route(true, [=](State& s, const Pairs& f) {
        if (valueOf(f, "reg") != "true" || valueOf(f, "source") != "app-ios" || valueOf(f, "mobile").empty() ||
            f.size() > kMostFormFields)
            return refused(1, "请求无效");
        const std::string phone = valueOf(f, "mobile");
        if (!isPhoneNumber(phone)) return refused(1, kPhoneRefusal);
        if (valueOf(f, "vcodekey").size() > kLongestCode || valueOf(f, "validatecode").size() > kLongestCode)
            return refused(1, "请求无效");
        if (s.smsRefusal) return refused(s.smsRefusal, s.smsRefusalMsg);
        if (s.pictureRequired || s.pictureRequiredFor.count(phone)) {
            if (valueOf(f, "vcodekey") != s.lastKey || valueOf(f, "validatecode") != s.pictureAnswer)
                return refused(96, "请输入图片验证码");
            s.pictureRequired = false;
            s.pictureRequiredFor.erase(phone);
        }
        return taken(registrationAnswer(0, ""));
    }));
    peer.onHandler("GET", kPicturePath, route(false, [=](State& s, const Pairs& f) {
        if (f.size() > kMostFormFields) return refused(1, "请求无效");
        if (s.drawPicture) {
            s.pictures = {{s.drawPicture(), s.pictures.front().second}};
            s.drawPicture = nullptr;
        }
        const auto& [bytes, key] = s.pictures[std::min(s.nextPicture, s.pictures.size() - 1)];
        ++s.nextPicture;
        s.lastKey = key;
        auto reply = HttpReply::text(bytes, "image/png");
        if (!key.empty()) reply.headers.push_back({"Set-Cookie", "PassportVerifyCode=" + key + "; Path=/"});
        return taken(std::move(reply));
    }));
    peer.onHandler("POST", kRegisterPath, route(true, [=](State& s, const Pairs& f) {
        if (valueOf(f, "rsakeyversion") != "1" || valueOf(f, "vptype") != "RSA2" || valueOf(f, "islogin") != "false" ||
            valueOf(f, "source") != "app-ios" || f.size() > kMostFormFields)
            return refused(1, "请求无效");
        if (s.registerRefusal) return refused(s.registerRefusal, s.registerRefusalMsg);
        if (valueOf(f, "reg_pptmobileregmobilecode") != s.smsCode) return refused(2, "短信验证码错误");
        // The phone is the account's name too.
        const std::string phone = valueOf(f, "reg_pptmobileregmobile");
        if (!isPhoneNumber(phone)) return refused(1, kPhoneRefusal);
        // Told before deciphering: a longer text holds no password of the key.
        const std::string p3 = valueOf(f, "p3");
        if (p3.size() > kLongestEncipheredPassword) return refused(3, kPasswordRefusal);
        auto password = AccountService::decipherHex(p3);
        if (!password) return refused(1, "请求无效");
        if (!isPasswordLength(*password)) return refused(3, kPasswordRefusal);
        for (const auto& r : s.registered)
            if (r.phone == phone) return refused(3, "该手机号已注册");
        if (s.registered.size() >= s.maxRegistered) return refused(99, "请稍后再试");
        s.registered.push_back({phone, *password});
        if (s.onRegistered && !s.onRegistered(s.registered.back())) {
            s.registered.pop_back();
            return refused(99, "请稍后再试");
        }
        return taken(registrationAnswer(0, ""));
    }));
}

void RegistrationService::setOnRegistered(std::function<bool(const Registered&)> handler) {
    std::lock_guard lock(state_->mutex);
    state_->onRegistered = std::move(handler);
}

void RegistrationService::setSmsCode(std::string code) {
    std::lock_guard lock(state_->mutex);
    state_->smsCode = std::move(code);
}

void RegistrationService::setPictureRequired(bool required) {
    std::lock_guard lock(state_->mutex);
    state_->pictureRequired = required;
}

void RegistrationService::setPictures(std::vector<std::pair<std::string, std::string>> bytesAndKey, std::string answer) {
    std::lock_guard lock(state_->mutex);
    if (!bytesAndKey.empty()) state_->pictures = std::move(bytesAndKey);
    state_->nextPicture = 0;
    state_->pictureAnswer = std::move(answer);
}

void RegistrationService::requirePictureFor(std::string phone) {
    std::lock_guard lock(state_->mutex);
    state_->pictureRequiredFor.insert(std::move(phone));
}

void RegistrationService::setDrawnPicture(std::function<std::string()> draw, std::string key, std::string answer) {
    std::lock_guard lock(state_->mutex);
    state_->drawPicture = std::move(draw);
    state_->pictures = {{std::string(), std::move(key)}};
    state_->nextPicture = 0;
    state_->pictureAnswer = std::move(answer);
}

void RegistrationService::setSmsRefusal(int code, std::string msg) {
    std::lock_guard lock(state_->mutex);
    state_->smsRefusal = code;
    state_->smsRefusalMsg = std::move(msg);
}

void RegistrationService::setRegisterRefusal(int code, std::string msg) {
    std::lock_guard lock(state_->mutex);
    state_->registerRefusal = code;
    state_->registerRefusalMsg = std::move(msg);
}

void RegistrationService::addRegistered(std::string phone) {
    std::lock_guard lock(state_->mutex);
    state_->registered.push_back({std::move(phone), std::string()});
}

std::vector<RegistrationService::Received> RegistrationService::received() const {
    std::lock_guard lock(state_->mutex);
    return listOf(state_->received);
}

void RegistrationService::setMaxRegistered(size_t most) {
    std::lock_guard lock(state_->mutex);
    state_->maxRegistered = most;
}

std::vector<RegistrationService::Registered> RegistrationService::registered() const {
    std::lock_guard lock(state_->mutex);
    return state_->registered;
}

}  // namespace peer
