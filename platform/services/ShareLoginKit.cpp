/*
 * Plays out third-party logins from scripted users: setAuthorization decides what a platform code
 * will answer, and getUserInfo delivers that through the main queue or holds it until releaseHeld.
 * State is read and changed under one mutex, which is let go before a caller's callback runs. A
 * code becomes authorized when a successful answer is delivered, not when it is requested.
 */
#include "services/ShareLoginKit.h"

#include "foundation/MainQueue.h"

namespace fd {

ShareLoginKit& ShareLoginKit::shared() {
    static ShareLoginKit kit;
    return kit;
}

void ShareLoginKit::registerApp(const std::string& appKey) {
    std::lock_guard lock(mutex_);
    registrations_["appKey"] = appKey;
}

void ShareLoginKit::connectPlatform(int code, const Value& values) {
    std::lock_guard lock(mutex_);
    // Values that are not an object are stored as an empty one, so the platform still shows up as
    // registered.
    registrations_["platforms"][std::to_string(code)] = values.is_object() ? values : Value::object();
}

Value ShareLoginKit::registrations() {
    std::lock_guard lock(mutex_);
    return registrations_;
}

void ShareLoginKit::enableSSO(bool on) {
    std::lock_guard lock(mutex_);
    registrations_["sso"] = on;
}

bool ShareLoginKit::isClientInstalled(int code) {
    std::lock_guard lock(mutex_);
    return installed_.count(code) > 0;
}

void ShareLoginKit::setClientInstalled(int code, bool installed) {
    std::lock_guard lock(mutex_);
    if (installed)
        installed_.insert(code);
    else
        installed_.erase(code);
}

void ShareLoginKit::setAuthorization(int code, std::optional<ShareLoginUser> user) {
    std::lock_guard lock(mutex_);
    // Dropping the old entry first keeps at most one per code. With no user given none remains,
    // and later requests for that code answer with failure.
    std::erase_if(scripted_, [code](const auto& entry) { return entry.first == code; });
    if (user) scripted_.emplace_back(code, std::move(*user));
}

void ShareLoginKit::getUserInfo(int code, UserInfoCallback callback) {
    // The user is copied at request time, so changing the script afterwards does not alter an
    // answer already queued or held.
    std::optional<ShareLoginUser> user;
    bool hold = false;
    {
        std::lock_guard lock(mutex_);
        ++requests_;
        for (const auto& [c, u] : scripted_)
            if (c == code) user = u;
        hold = hold_;
    }
    auto answer = [this, code, user, callback] {
        // The inner block ends the lock before the callback, so the callback can call the kit
        // again without blocking on it.
        if (user) {
            std::lock_guard lock(mutex_);
            authorized_.insert(code);
        }
        if (callback) callback(user.has_value(), user.value_or(ShareLoginUser{}));
    };
    if (hold) {
        std::lock_guard lock(mutex_);
        held_.push_back(answer);
        return;
    }
    dispatchMain(answer);
}

void ShareLoginKit::setHoldAnswers(bool hold) {
    std::lock_guard lock(mutex_);
    hold_ = hold;
}

void ShareLoginKit::releaseHeld() {
    std::vector<std::function<void()>> held;
    {
        std::lock_guard lock(mutex_);
        // Swapping takes the whole list in one step and leaves it empty, so no answer is released
        // twice. Holding stays on if it was set, and later requests are held again.
        held.swap(held_);
    }
    for (auto& answer : held) dispatchMain(answer);
}

bool ShareLoginKit::hasAuthorized(int code) {
    std::lock_guard lock(mutex_);
    return authorized_.count(code) > 0;
}

void ShareLoginKit::cancelAuthorize(int code) {
    std::lock_guard lock(mutex_);
    authorized_.erase(code);
    // Recorded even when the code was not authorized, and repeated calls add repeated entries.
    cancelled_.push_back(code);
}

std::vector<int> ShareLoginKit::cancelled() {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

int ShareLoginKit::userInfoRequests() {
    std::lock_guard lock(mutex_);
    return requests_;
}

void ShareLoginKit::resetForTesting() {
    std::lock_guard lock(mutex_);
    registrations_ = Value::object();
    installed_.clear();
    scripted_.clear();
    authorized_.clear();
    cancelled_.clear();
    // Answers still held are discarded, so their callbacks are not called.
    held_.clear();
    hold_ = false;
    requests_ = 0;
}

}  // namespace fd
