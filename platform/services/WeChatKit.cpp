/*
 * Plays WeChat's side of sends and payments inside the process. A send or payment is recorded
 * first, and its answer arrives later as an address passed to handleOpenURL, which checks the app
 * id prefix and calls the delegate. A payment's code travels in the address itself, while a send's
 * code waits in a queue filled by returnURL. registerApp has to come first, because the addresses
 * are built from and matched against the current app id.
 */
#include "services/WeChatKit.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace fd {

namespace {

// The value of `key` in a query ("a=1&b=2"), raw; the last one wins. False when absent.
bool queryValue(const std::string& query, const std::string& key, std::string& value) {
    // The loop runs once more when start equals the size, so an empty query or a trailing "&"
    // yields one empty pair. A key without "=" counts as found with an empty value: "ret" gives
    // "", and "ret=1&ret=-2" gives "-2".
    bool found = false;
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t eq = pair.find('=');
        if (pair.substr(0, eq) == key) {
            value = eq == std::string::npos ? "" : pair.substr(eq + 1);
            found = true;
        }
        start = end + 1;
    }
    return found;
}

// A whole decimal number in int range, else -1 (WeChat's general failure).
int errorCodeOf(const std::string& text) {
    // Eleven characters are enough for "-2147483647". Longer text is refused before parsing,
    // "99999999999" fails the range check (or errno where long is 32 bits), and "12a" fails
    // because parsing stops at the "a".
    if (text.empty() || text.size() > 11) return -1;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < -2147483647L || value > 2147483647L) return -1;
    return static_cast<int>(value);
}

}  // namespace

WeChatKit& WeChatKit::shared() {
    static WeChatKit kit;
    return kit;
}

void WeChatKit::registerApp(const std::string& appId, const std::string& description) {
    appId_ = appId;
    description_ = description;
    registrations.emplace_back(appId, description);
}

int WeChatKit::registrationCount(const std::string& appId) const {
    return static_cast<int>(std::count_if(registrations.begin(), registrations.end(),
                                          [&appId](const auto& entry) { return entry.first == appId; }));
}

bool WeChatKit::sendReq(const WeChatMessage& message) {
    sent.push_back(message);
    return sendResult;
}

bool WeChatKit::sendPayReq(const WeChatPayRequest& request) {
    payRequests.push_back(request);
    if (!sendResult) return false;
    // Stored before the pay app is called, so that app may call answerPay from inside the
    // callback. A newer payment replaces one still waiting.
    waitingPayment_ = request;
    if (payApp_) payApp_(request);
    return true;
}

void WeChatKit::setPayApp(std::function<void(const WeChatPayRequest&)> app) { payApp_ = std::move(app); }

void WeChatKit::setPaidNotice(std::function<bool(const WeChatPayRequest&)> notice) { paidNotice_ = std::move(notice); }

void WeChatKit::setOrderLookup(std::function<std::optional<WeChatOrder>(const WeChatPayRequest&)> lookup) {
    orderLookup_ = std::move(lookup);
}

std::optional<WeChatOrder> WeChatKit::orderOf(const WeChatPayRequest& request) const {
    return orderLookup_ ? orderLookup_(request) : std::nullopt;
}

std::string WeChatKit::answerPay(int errCode) {
    auto answered = std::move(waitingPayment_);
    // Moving from an optional leaves it engaged, so without this reset a second answer would still
    // find a payment waiting.
    waitingPayment_.reset();
    if (answered && errCode == 0 && paidNotice_ && !paidNotice_(*answered)) errCode = -1;
    return payReturnURL(errCode);
}

std::string WeChatKit::returnURL(int errCode) {
    // Queues the code for handleOpenURL, which takes a send's answer from this queue and does not
    // read errCode from the address.
    waiting_.push_back(errCode);
    return appId_ + "://platformId=wechat&errCode=" + std::to_string(errCode);
}

std::string WeChatKit::payReturnURL(int errCode) const {
    return appId_ + "://pay/?ret=" + std::to_string(errCode);
}

bool WeChatKit::handleOpenURL(const std::string& url, const std::weak_ptr<WeChatKitDelegate>& delegate) {
    handedURLs.push_back(url);
    const std::string prefix = appId_ + "://";
    if (appId_.empty() || url.rfind(prefix, 0) != 0) return false;
    const std::string rest = url.substr(prefix.size());
    if (rest.rfind("pay/", 0) == 0 || rest.rfind("pay?", 0) == 0 || rest == "pay") {
        const size_t question = rest.find('?');
        std::string code;
        // For "pay/?ret=-2" the query after the question mark is "ret=-2", which gives -2. A
        // missing query or a missing ret gives -1.
        const bool given = question != std::string::npos && queryValue(rest.substr(question + 1), "ret", code);
        WeChatResponse response{WeChatResponse::Kind::Pay, given ? errorCodeOf(code) : -1};
        if (auto d = delegate.lock()) d->onResp(response);
        return true;
    }
    if (!waiting_.empty()) {
        WeChatResponse response{WeChatResponse::Kind::SendMessage, waiting_.front()};
        // Removed before the delegate runs, so a nested handleOpenURL gets the next answer. One
        // address uses up one answer, oldest first, even if the delegate is gone.
        waiting_.erase(waiting_.begin());
        if (auto d = delegate.lock()) d->onResp(response);
    }
    return true;
}

void WeChatKit::reset() {
    installed = supported = sendResult = true;
    sent.clear();
    payRequests.clear();
    registrations.clear();
    handedURLs.clear();
    waiting_.clear();
    waitingPayment_.reset();
    payApp_ = nullptr;
    paidNotice_ = nullptr;
    orderLookup_ = nullptr;
    appId_.clear();
    description_.clear();
}

}  // namespace fd
