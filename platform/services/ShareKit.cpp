/*
 * Records registrations and shares, and keeps each share's callback in a queue. share() calls the
 * callback at once with Begin, and finish() later gives the oldest one its outcome, so callbacks
 * complete in the order shared.
 */
#include "services/ShareKit.h"

namespace fd {

ShareKit& ShareKit::shared() {
    static ShareKit kit;
    return kit;
}

void ShareKit::registerApp(const std::string& appKey) {
    appKey_ = appKey;
    registrations.push_back("app");
}

void ShareKit::connect(ShareChannel channel, std::map<std::string, std::string> keys) {
    // Indexed by the channel's enum value, so the order must match ShareChannel: TencentWeibo is 3
    // and gives "tencentweibo".
    static const char* names[] = {"qq", "qzone", "sina", "tencentweibo", "sms"};
    keys_[channel] = std::move(keys);
    registrations.push_back(names[int(channel)]);
}

void ShareKit::connectSMS() { connect(ShareChannel::SMS, {}); }

void ShareKit::share(ShareChannel channel, const ShareContent& content, Result result) {
    shares.push_back({channel, content});
    waiting_.push_back(std::move(result));
    if (waiting_.back()) waiting_.back()(ShareState::Begin, 0);
}

void ShareKit::finish(ShareState state, int errorCode) {
    if (waiting_.empty()) return;
    // Taken out of the queue before it is called, so a callback may itself share or finish.
    auto result = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    if (result) result(state, errorCode);
}

bool ShareKit::handleOpenURL(const std::string& url) {
    auto scheme = url.substr(0, url.find("://"));
    // Without "://" the cut returns the whole text, which means there is no scheme.
    if (scheme == url) return false;
    std::vector<std::string> own;
    auto qq = keys_.count(ShareChannel::QQFriends) ? keys_[ShareChannel::QQFriends]["appId"] : "";
    // An empty id is left out, or a bare "tencent" scheme would be accepted.
    if (!qq.empty()) own.push_back("tencent" + qq);
    auto sina = keys_.count(ShareChannel::SinaWeibo) ? keys_[ShareChannel::SinaWeibo]["appKey"] : "";
    if (!sina.empty()) own.push_back("wb" + sina);
    for (auto& s : own)
        if (s == scheme) {
            handledURLs.push_back(url);
            return true;
        }
    return false;
}

void ShareKit::reset() {
    shares.clear();
    registrations.clear();
    keys_.clear();
    // Callbacks still waiting are dropped without being called.
    waiting_.clear();
    handledURLs.clear();
    appKey_.clear();
    singleSignOn_ = false;
}

}  // namespace fd
