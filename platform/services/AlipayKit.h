#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fd {

// Stand-in for the Alipay kit. A payment is a signed order string with the scheme the Alipay
// app returns with. The kit either completes in place (the completion gets the result) or hands
// over to the Alipay app, whose return opens the app with "<scheme>://safepay/?resultStatus=N",
// which processOrderWithPaymentResult reads. Results are dictionaries of texts; "resultStatus"
// "9000" is a payment made. A payment is shown to the Alipay app (setPayApp: the window's stand-in
// screen); the person's answer there (answer), or the kit's own in place, is told to the
// merchant's server when it pays (setPaidNotice), as Alipay's server does. Tests choose the
// outcome. Main thread only.
class AlipayKit {
public:
    using Result = std::map<std::string, std::string>;
    using Completion = std::function<void(const Result&)>;
    // "resultStatus" of a payment that failed.
    static constexpr int kOrderFailed = 4000;

    struct Payment {
        std::string orderString;
        std::string scheme;
    };

    static AlipayKit& shared();

    // Records the payment and shows it to the Alipay app; completes later in place
    // (completeInPlace) or through the Alipay app's return. A new payment drops the completion of
    // the one before.
    void payOrder(const std::string& orderString, const std::string& scheme, Completion completion);
    // The Alipay app: shown each payment.
    void setPayApp(std::function<void(const Payment&)> app);
    // Alipay's server telling the merchant's server that a payment (its order string) was paid;
    // false when the merchant's server refuses it (it no longer takes that payment).
    void setPaidNotice(std::function<bool(const std::string& orderString)> notice);
    // The person answers the last payment in the Alipay app: 9000 pays it, and the merchant's
    // server is told, once; a payment it refuses is not made and the status becomes 4000 (the
    // order's payment failed). The address the Alipay app returns with (returnURL).
    std::string answer(int resultStatus);
    // The value of `key` in an order string (`key="value"` pairs joined by "&"); "" when absent.
    static std::string orderValue(const std::string& orderString, const std::string& key);
    // Reads the return of a payment ("<scheme>://safepay/?resultStatus=N&memo=..."; the
    // query's values percent-decoded, the last one winning) and calls `standby` with it. The
    // pending payment's own completion is dropped. False, calling nothing, for any other address.
    bool processOrderWithPaymentResult(const std::string& url, const Completion& standby);
    // Reads the return of an authorisation ("<scheme>://platformapi/...") and calls `completion`
    // with its query's values. False, calling nothing, for any other address.
    bool processAuthResult(const std::string& url, const Completion& completion);

    // ---- tests
    std::vector<Payment> payments;
    // Every address handed to the two processing calls, in order.
    std::vector<std::string> handedURLs;
    bool hasPendingPayment() const { return static_cast<bool>(pending_); }
    // The pending payment completes in place with this status (and memo), 9000 telling the
    // merchant's server as an answer does (4000 when it refuses); false when none waits.
    bool completeInPlace(int resultStatus, const std::string& memo = "");
    // The address the Alipay app returns with after the last payment.
    std::string returnURL(int resultStatus) const;
    void reset();

private:
    AlipayKit() = default;
    // The merchant's server is told of a payment once; the status the payment ends with.
    int tellPaid(int resultStatus);
    Completion pending_;
    std::string unanswered_;  // the order string of the payment not answered yet
    std::function<void(const Payment&)> payApp_;
    std::function<bool(const std::string&)> paidNotice_;
};

}  // namespace fd
