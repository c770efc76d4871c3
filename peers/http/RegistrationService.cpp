/*
 * Plays the server side of registering by phone: sending an SMS code, fetching a check picture and
 * creating the account. Each call goes through route, which locks the State, records the request
 * and passes its fields to the handler's body. The picture call sets lastKey, which the SMS call
 * compares when a picture is demanded; the register call checks smsCode and adds to registered.
 * The setters script these answers under the same mutex.
 */
#include "peers/http/RegistrationService.h"

#include "peers/http/AccountService.h"

#include <nlohmann/json.hpp>

#include <set>

namespace peer {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// An empty message is left out, so success reads {"code":0}.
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
    // Must never become empty: the picture handler takes front() and size() - 1 from it.
    std::vector<std::pair<std::string, std::string>> pictures{{"\x89PNG picture", "k1"}};
    size_t nextPicture = 0;
    std::string lastKey;
    std::string pictureAnswer = "x7kq";
    int smsRefusal = 0, registerRefusal = 0;
    std::string smsRefusalMsg, registerRefusalMsg;
    std::vector<Received> received;
    std::vector<Registered> registered;
    std::function<void(const Registered&)> onRegistered;
};

RegistrationService::RegistrationService() : state_(std::make_shared<State>()) {}

void RegistrationService::install(HttpPeer& peer) {
    // The routes hold the state weakly, so they do not keep it alive; once the service is gone
    // they answer 503.
    std::weak_ptr<State> weak = state_;
    auto route = [weak](bool form, std::function<HttpReply(State&, const Pairs&)> body) {
        return [weak, form, body](const HttpExchange& request) {
            auto state = weak.lock();
            if (!state) return HttpReply::json("{}", 503);
            // Held through the whole body, drawPicture and onRegistered included. Those callbacks
            // must not call this service's own methods that lock, as std::mutex is not recursive.
            std::lock_guard lock(state->mutex);
            Pairs fields = form ? request.formPairs() : request.queryPairs();
            // Recorded before any check, so received() lists refused requests too.
            state->received.push_back({request.path, fields, request.header("imei")});
            return body(*state, fields);
        };
    };
    peer.onHandler("POST", kSmsCodePath, route(true, [](State& s, const Pairs& f) {
        if (valueOf(f, "reg") != "true" || valueOf(f, "source") != "app-ios" || valueOf(f, "mobile").empty())
            return registrationAnswer(1, "请求无效");
        // A scripted refusal comes before the picture check, so a demanded picture stays demanded.
        if (s.smsRefusal) return registrationAnswer(s.smsRefusal, s.smsRefusalMsg);
        const std::string phone = valueOf(f, "mobile");
        if (s.pictureRequired || s.pictureRequiredFor.count(phone)) {
            // The key has to be that of the picture served last; fetching a new one with another
            // key makes the earlier key useless.
            if (valueOf(f, "vcodekey") != s.lastKey || valueOf(f, "validatecode") != s.pictureAnswer)
                return registrationAnswer(96, "请输入图片验证码");
            // One right answer lifts both the general demand and the one for this phone.
            s.pictureRequired = false;
            s.pictureRequiredFor.erase(phone);
        }
        return registrationAnswer(0, "");
    }));
    peer.onHandler("GET", kPicturePath, route(false, [](State& s, const Pairs&) {
        if (s.drawPicture) {
            // Drawn at the first request, not when set. The function is then dropped, so later
            // requests get the same bytes under the same key.
            s.pictures = {{s.drawPicture(), s.pictures.front().second}};
            s.drawPicture = nullptr;
        }
        // The last picture repeats once the list runs out: with two pictures, three requests get
        // indexes 0, 1 and 1.
        const auto& [bytes, key] = s.pictures[std::min(s.nextPicture, s.pictures.size() - 1)];
        ++s.nextPicture;
        s.lastKey = key;
        auto reply = HttpReply::text(bytes, "image/png");
        // The key reaches the client only in this cookie; the SMS call expects it back as
        // vcodekey.
        if (!key.empty()) reply.headers.push_back({"Set-Cookie", "PassportVerifyCode=" + key + "; Path=/"});
        return reply;
    }));
    peer.onHandler("POST", kRegisterPath, route(true, [](State& s, const Pairs& f) {
        if (valueOf(f, "rsakeyversion") != "1" || valueOf(f, "vptype") != "RSA2" || valueOf(f, "islogin") != "false" ||
            valueOf(f, "source") != "app-ios")
            return registrationAnswer(1, "请求无效");
        if (s.registerRefusal) return registrationAnswer(s.registerRefusal, s.registerRefusalMsg);
        // The order decides which error a client sees: a wrong SMS code (2) comes before an
        // unreadable password (1), and that before a phone already taken (3).
        if (valueOf(f, "reg_pptmobileregmobilecode") != s.smsCode) return registrationAnswer(2, "短信验证码错误");
        auto password = AccountService::decipherHex(valueOf(f, "p3"));
        if (!password) return registrationAnswer(1, "请求无效");
        const std::string phone = valueOf(f, "reg_pptmobileregmobile");
        // Phones put in by addRegistered count as taken too.
        for (const auto& r : s.registered)
            if (r.phone == phone) return registrationAnswer(3, "该手机号已注册");
        s.registered.push_back({phone, *password});
        // The reference points into the vector and may dangle after the next registration, so a
        // handler that keeps the account has to copy it.
        if (s.onRegistered) s.onRegistered(s.registered.back());
        return registrationAnswer(0, "");
    }));
}

void RegistrationService::setOnRegistered(std::function<void(const Registered&)> handler) {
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
    // An empty list keeps the present pictures, though the count still restarts and the answer
    // still changes.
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
    // Holds the key with empty bytes until the picture handler draws; it reads the key back from
    // this entry.
    state_->pictures = {{std::string(), std::move(key)}};
    state_->nextPicture = 0;
    state_->pictureAnswer = std::move(answer);
}

void RegistrationService::setSmsRefusal(int code, std::string msg) {
    std::lock_guard lock(state_->mutex);
    // Code 0 lifts an earlier refusal, as the handler tests for non-zero.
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
    // Stored with an empty password and without calling onRegistered.
    state_->registered.push_back({std::move(phone), std::string()});
}

std::vector<RegistrationService::Received> RegistrationService::received() const {
    std::lock_guard lock(state_->mutex);
    return state_->received;
}

std::vector<RegistrationService::Registered> RegistrationService::registered() const {
    std::lock_guard lock(state_->mutex);
    return state_->registered;
}

}  // namespace peer
