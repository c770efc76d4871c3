#include "services/WeChatKit.h"

namespace fd {

WeChatKit& WeChatKit::shared() {
    static WeChatKit kit;
    return kit;
}

void WeChatKit::registerApp(const std::string& appId, const std::string& description) {
    appId_ = appId;
    description_ = description;
}

bool WeChatKit::sendReq(const WeChatMessage& message) {
    sent.push_back(message);
    return sendResult;
}

std::string WeChatKit::returnURL(int errCode) {
    waiting_.push_back(errCode);
    return appId_ + "://platformId=wechat&errCode=" + std::to_string(errCode);
}

bool WeChatKit::handleOpenURL(const std::string& url, const std::weak_ptr<WeChatKitDelegate>& delegate) {
    handedURLs.push_back(url);
    if (appId_.empty() || url.rfind(appId_ + "://", 0) != 0) return false;
    if (!waiting_.empty()) {
        WeChatResponse response{WeChatResponse::Kind::SendMessage, waiting_.front()};
        waiting_.erase(waiting_.begin());
        if (auto d = delegate.lock()) d->onResp(response);
    }
    return true;
}

void WeChatKit::reset() {
    installed = supported = sendResult = true;
    sent.clear();
    handedURLs.clear();
    waiting_.clear();
    appId_.clear();
    description_.clear();
}

}  // namespace fd
