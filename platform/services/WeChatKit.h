#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fd {

// What the WeChat kit answers: error code 0 done, -1 failed, -2 cancelled by the user. A send
// answers with kind SendMessage, a payment with kind Pay.
struct WeChatResponse {
    enum class Kind { SendMessage, Pay, Other };
    Kind kind = Kind::SendMessage;
    int errCode = 0;
};

class WeChatKitDelegate {
public:
    virtual ~WeChatKitDelegate() = default;
    virtual void onResp(const WeChatResponse&) {}
};

// A message handed to WeChat. Media: a picture's bytes and/or a web page; the thumbnail as
// picture bytes.
struct WeChatMessage {
    int scene = 0;  // 0 chat, 1 moments
    bool textOnly = false;
    std::string text;
    std::string title, description;
    std::string thumbnail;     // encoded picture
    std::string imageData;     // picture object's bytes, empty when none
    std::string webpageUrl;    // web-page object, empty when none
};

// A payment handed to WeChat, as the pay centre prepared it.
struct WeChatPayRequest {
    std::string appId;
    std::string partnerId;
    std::string prepayId;
    std::string nonceStr;
    uint32_t timeStamp = 0;
    std::string package;
    std::string sign;
};

// What WeChat's server knows of a prepared payment, as the merchant's server told it: the
// merchant's name, what is bought and the amount WeChat takes ("50.00", in yuan).
struct WeChatOrder {
    std::string merchant;
    std::string item;
    std::string amount;
};

// Stand-in for the WeChat kit: registration, the installed and supported checks, sends,
// payments and the return through the app's URL hand-over. A payment sent is shown to the WeChat
// app (setPayApp: the window's stand-in screen); the person's answer there (answerPay) is told to
// the merchant's server when it pays (setPaidNotice), as WeChat's server does, and WeChat returns
// to the app with it. Tests set the answers and play WeChat's reply. Main thread only.
class WeChatKit {
public:
    static WeChatKit& shared();

    void registerApp(const std::string& appId, const std::string& description);
    const std::string& appId() const { return appId_; }
    const std::string& appDescription() const { return description_; }
    bool isWXAppInstalled() const { return installed; }
    bool isWXAppSupportApi() const { return installed && supported; }
    // Records the message; the answer comes later through handleOpenURL.
    bool sendReq(const WeChatMessage& message);
    // Records the payment and answers sendResult; a payment sent waits for the person's answer
    // (answerPay) and is shown to the WeChat app. WeChat's answer comes later through
    // handleOpenURL, from the address payReturnURL gives.
    bool sendPayReq(const WeChatPayRequest& request);
    // The WeChat app: shown each payment sent. Without one a payment is only recorded.
    void setPayApp(std::function<void(const WeChatPayRequest&)> app);
    // WeChat's server telling the merchant's server that a payment was paid; false when the
    // merchant's server refuses it (it no longer takes that payment).
    void setPaidNotice(std::function<bool(const WeChatPayRequest&)> notice);
    // WeChat's server finding the order a payment prepared (by its prepay id), for the WeChat app
    // to show; nothing when it knows none.
    void setOrderLookup(std::function<std::optional<WeChatOrder>(const WeChatPayRequest&)> lookup);
    std::optional<WeChatOrder> orderOf(const WeChatPayRequest& request) const;
    // The person answers the waiting payment in WeChat: error code 0 pays it, and the merchant's
    // server is told, once; any other code leaves it unpaid. A payment the merchant's server
    // refuses is not made: the answer becomes -1. No payment waits after an answer.
    // The address WeChat returns to the app with (payReturnURL).
    std::string answerPay(int errCode);
    // The payment waiting for the person's answer.
    const std::optional<WeChatPayRequest>& waitingPayment() const { return waitingPayment_; }
    // Takes only addresses of WeChat's return ("<app id>://..."), answering the delegate when
    // a reply is waiting. "<app id>://pay/?ret=N" answers a payment with error code N (-1 when
    // N is not a number).
    bool handleOpenURL(const std::string& url, const std::weak_ptr<WeChatKitDelegate>& delegate);

    // ---- tests
    bool installed = true;
    bool supported = true;
    bool sendResult = true;
    std::vector<WeChatMessage> sent;
    std::vector<WeChatPayRequest> payRequests;
    // Every registration (app id, description), in order.
    std::vector<std::pair<std::string, std::string>> registrations;
    // How often `appId` was registered.
    int registrationCount(const std::string& appId) const;
    // Every address handed to handleOpenURL, in order.
    std::vector<std::string> handedURLs;
    // WeChat returns to the app with this answer: the address the app is opened with.
    std::string returnURL(int errCode);
    // WeChat returns from a payment with this error code.
    std::string payReturnURL(int errCode) const;
    void reset();

private:
    WeChatKit() = default;
    std::string appId_, description_;
    std::vector<int> waiting_;
    std::optional<WeChatPayRequest> waitingPayment_;
    std::function<void(const WeChatPayRequest&)> payApp_;
    std::function<bool(const WeChatPayRequest&)> paidNotice_;
    std::function<std::optional<WeChatOrder>(const WeChatPayRequest&)> orderLookup_;
};

}  // namespace fd
