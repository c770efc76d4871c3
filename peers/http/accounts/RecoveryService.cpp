#include "peers/http/accounts/RecoveryService.h"

#include "peers/http/accounts/AccountFieldBounds.h"
#include "peers/http/accounts/AccountService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <deque>
#include <mutex>
#include <set>

namespace peer {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

HttpReply recoveryAnswer(int code, const std::string& msg, const std::string& token = "") {
    nlohmann::json body{{"code", code}, {"errorMsg", msg}};
    if (!token.empty()) body["token"] = token;
    return HttpReply::json(body.dump());
}

int codeOf(const HttpReply& reply) {
    const auto body = nlohmann::json::parse(reply.body, nullptr, false);
    return body.is_object() && body.contains("code") && body["code"].is_number_integer() ? body["code"].get<int>() : -1;
}

}  // namespace

struct RecoveryService::State {
    std::mutex mutex;
    std::string suffix;
    std::set<std::string> phones, emails;
    std::string smsCode = "135790";
    std::set<std::string> codesSentTo;
    std::map<std::string, std::string> tokens;  // phone -> token
    std::function<bool(const Reset&)> onReset;
    int nextToken = 1;
    // The newest of each.
    std::deque<Received> received;
    std::deque<Reset> resets;
    std::deque<std::string> mailed;
};

RecoveryService::RecoveryService(std::string vcodeSuffix) : state_(std::make_shared<State>()) {
    state_->suffix = std::move(vcodeSuffix);
}

std::string RecoveryService::checkCodeFor(const std::string& deviceId, const std::string& suffix) {
    std::string cut = AccountService::md5Upper("forget" + deviceId + "4" + suffix).substr(8, 8);
    for (char& c : cut) c = char(std::tolower(static_cast<unsigned char>(c)));
    return cut;
}

void RecoveryService::install(HttpPeer& peer) {
    std::weak_ptr<State> weak = state_;
    // A request is kept only when it is taken: `body` answers its success code.
    auto route = [weak](int success, std::function<HttpReply(State&, const Pairs&)> body) {
        return [weak, success, body](const HttpExchange& request) {
            auto state = weak.lock();
            if (!state) return HttpReply::json("{}", 503);
            std::lock_guard lock(state->mutex);
            Pairs f = request.formPairs();
            // Each field within what it holds, so the requests kept are bounded in bytes.
            if (!withinFieldBounds(f, {{"mid", kLongestDeviceId},
                                       {"vcode", kLongestCode},
                                       {"mobile", kCheckedByTheRoute},
                                       {"mobilecode", kLongestCode},
                                       {"token", kLongestCode}}) ||
                valueOf(f, "username") != "forget" || valueOf(f, "ctype") != "4" || valueOf(f, "mid").empty() ||
                valueOf(f, "vcode") != checkCodeFor(valueOf(f, "mid"), state->suffix))
                return recoveryAnswer(99, "请求无效");
            HttpReply reply = body(*state, f);
            if (codeOf(reply) == success) keepNewest(state->received, Received{request.path, std::move(f)});
            return reply;
        };
    };
    peer.onHandler("POST", "/forget/mclient/forgetbymobile", route(11, [](State& s, const Pairs& f) {
        const auto phone = valueOf(f, "mobile");
        if (phone.size() != 11 || phone[0] != '1') return recoveryAnswer(12, "手机号格式错误");
        if (!s.phones.count(phone)) return recoveryAnswer(13, "未注册");
        s.codesSentTo.insert(phone);
        return recoveryAnswer(11, "验证码已发送至您的手机");
    }));
    peer.onHandler("POST", "/forget/mclient/checkmobilecode", route(21, [](State& s, const Pairs& f) {
        const auto phone = valueOf(f, "mobile");
        if (!s.codesSentTo.count(phone)) return recoveryAnswer(22, "验证码不存在");
        if (valueOf(f, "mobilecode") != s.smsCode) return recoveryAnswer(23, "验证码错误");
        const std::string token = "tok" + std::to_string(s.nextToken++);
        s.tokens[phone] = token;
        return recoveryAnswer(21, "", token);
    }));
    peer.onHandler("POST", "/forget/mclient/resetpassword", route(31, [](State& s, const Pairs& f) {
        const auto phone = valueOf(f, "mobile");
        auto it = s.tokens.find(phone);
        if (it == s.tokens.end() || it->second != valueOf(f, "token")) return recoveryAnswer(32, "验证已过期，请重新获取验证码");
        const std::string password = valueOf(f, "newpassword");
        if (!isPasswordLength(password)) return recoveryAnswer(3, "密码格式有误");
        Reset reset{phone, password};
        if (s.onReset && !s.onReset(reset)) return recoveryAnswer(99, "请稍后再试");
        s.tokens.erase(it);
        keepNewest(s.resets, std::move(reset));
        return recoveryAnswer(31, "密码已重置");
    }));
    peer.onHandler("POST", "/forget/mclient/forgetbyemail", route(1, [](State& s, const Pairs& f) {
        const auto email = valueOf(f, "email");
        if (!s.emails.count(email)) return recoveryAnswer(3, "未注册");
        keepNewest(s.mailed, email);
        return recoveryAnswer(1, "");
    }));
}

void RecoveryService::addPhone(std::string phone) {
    std::lock_guard lock(state_->mutex);
    state_->phones.insert(std::move(phone));
}

void RecoveryService::setOnReset(std::function<bool(const Reset&)> handler) {
    std::lock_guard lock(state_->mutex);
    state_->onReset = std::move(handler);
}

void RecoveryService::addEmail(std::string email) {
    std::lock_guard lock(state_->mutex);
    state_->emails.insert(std::move(email));
}

void RecoveryService::setSmsCode(std::string code) {
    std::lock_guard lock(state_->mutex);
    state_->smsCode = std::move(code);
}

std::vector<RecoveryService::Received> RecoveryService::received() const {
    std::lock_guard lock(state_->mutex);
    return listOf(state_->received);
}

std::vector<RecoveryService::Reset> RecoveryService::resets() const {
    std::lock_guard lock(state_->mutex);
    return listOf(state_->resets);
}

std::vector<std::string> RecoveryService::mailedTo() const {
    std::lock_guard lock(state_->mutex);
    return listOf(state_->mailed);
}

}  // namespace peer
