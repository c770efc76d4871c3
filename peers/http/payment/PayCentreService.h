#pragma once

#include "peers/http/server/HttpPeer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace peer {

class PeerStore;

// The local pay centre. On its HTTPS peer (install): POST "/payservice/" getinfo, createpay,
// getorder, checkappbidlimit and createrecharge, each checked (form Content-Type, "platfrom"
// "app", the Cookie holding the named account's ticket; a failed check is refused with
// res_code "1" and the reason kept) and answered with the Base64 of the JSON reply enciphered
// with 3DES-EDE3-CBC/PKCS#7 under the shared key and vector; GET "/" answers the web screen's
// touch. On its plain-HTTP peer (installPages): the account page "/wapaccount" with its recharge
// links, the web payment form's target and the result pages. Every request is recorded; tests
// script replies per request. Thread-safe.
// A payment the balance covers is paid when made; one by WeChat or Alipay waits, unpaid, for its
// channel's word (channelPaid), one by the web page for the page to be paid with the payer's
// ticket. Paid once: a recharge is then added to the balance, an order's balance part taken and
// its seller told.
class PayCentreService {
public:
    static constexpr const char* kGetInfo = "/payservice/getinfo";
    static constexpr const char* kCreatePay = "/payservice/createpay";
    static constexpr const char* kGetOrder = "/payservice/getorder";
    static constexpr const char* kCheckAppBidLimit = "/payservice/checkappbidlimit";
    static constexpr const char* kCreateRecharge = "/payservice/createrecharge";
    static constexpr const char* kAccountPage = "/wapaccount";
    static constexpr const char* kWapPay = "/wappay";
    static constexpr const char* kWapResult = "/dowapresult";
    static constexpr const char* kAppPayReturn = "/payservice/apppayreturn";
    // Records kept, the newest.
    static constexpr size_t kMaxRecords = 4096;

    struct Options {
        std::string key;            // the 48-character key text (its first 24 bytes are the key)
        std::string iv;             // the 8-digit vector
        std::string weChatAppId;    // what a WeChat creation's deciphered "appid" must be
        std::string pagesBase;      // the plain-HTTP address ("http://127.0.0.1:18085")
        // The ticket an account holds ("UID=...&TK=..."), empty when none; the Cookie must carry it.
        std::function<std::string(uint64_t uid)> ticketOf;
        std::string balance = "100.00";       // every account's promotion balance, in yuan
        std::string accountName = "推广余额";
        std::string merchantName = "Qv支付";
        // Told once per order payment (not recharges) as it is paid: the account, the seller's
        // "orderId" and the amount in cents, so that the seller delivers what was bought. Called
        // with the service's lock held: it must not call back into the service.
        std::function<void(uint64_t uid, const std::string& orderId, int64_t cents)> onPaid;
    };

    // One request as the pay centre saw it.
    struct Record {
        std::string method;
        std::string path;
        HeaderList headers;
        std::string body;                                          // raw
        std::vector<std::pair<std::string, std::string>> form;     // decoded, in order
        std::string refusal;                                       // why it was refused, else empty
    };

    // A scripted reply for one request's next calls (or all, when `times` is 0).
    struct Script {
        int status = 200;
        std::optional<std::string> resCode;    // replaces "0"
        std::string resMsg;
        std::string proxyInfoJson;             // a "proxyinfo" object, with res_code "2" unless set
        std::optional<std::string> plainBody;  // sent as it is, not enciphered
        double delaySeconds = 0;
        int times = 1;
    };

    explicit PayCentreService(Options options);
    ~PayCentreService();
    PayCentreService(const PayCentreService&) = delete;
    PayCentreService& operator=(const PayCentreService&) = delete;

    void install(HttpPeer& securePeer);
    void installPages(HttpPeer& plainPeer);
    // Keeps each account's balance and the payments issued in `store`, a record each: those kept
    // take the place of the starting balance and are found by their ids, each read when first
    // asked for (a start reads only the highest ids; new ids go on after them), and each change
    // writes its record.
    void keepIn(std::shared_ptr<PeerStore> store);

    // `path` is one of the request paths above.
    void script(const std::string& path, Script script);
    void clearScripts();
    // A channel's word that it was paid: `reference` is what the pay centre handed the channel,
    // WeChat's "prepayid" or Alipay's "out_trade_no": true when the payment is taken (again, when
    // it was paid before: it is delivered once). False when no payment by a channel has it, or
    // when the balance no longer covers its part (it stays unpaid).
    bool channelPaid(const std::string& reference);
    // channelPaid for a channel that may outlive the service: it answers false once it is gone.
    std::function<bool(const std::string& reference)> channelNotices() const;
    // What a channel's server was told of a payment it takes: the merchant's name, the product
    // and the amount the channel takes, in yuan ("50.00").
    struct ChannelOrder {
        std::string merchant, item, amount;
    };
    // The order a channel's reference names (nothing for an unknown one, or once the service is gone).
    std::function<std::optional<ChannelOrder>(const std::string& reference)> channelOrders() const;
    void setBalance(const std::string& yuan);
    // The bid-limit query's answer: "data" and "giftMoney".
    void setBidLimit(const std::string& data, double giftMoney);

    std::vector<Record> records() const;
    std::vector<Record> recordsTo(const std::string& path) const;
    std::vector<std::string> refusals() const;
    // The payment ids issued since the service was made, oldest first.
    std::vector<std::string> issuedPayIds() const;

    // The reply cipher with the service's key and vector (for tests that read replies).
    std::string encipher(const std::string& text) const;
    std::optional<std::string> decipher(const std::string& base64) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
