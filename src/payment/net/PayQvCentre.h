#pragma once

#include <string>

namespace payqv {

// Where the pay centre is (ServiceAddresses' "pay_centre" and "pay_centre_http") and its reply
// cipher's key and vector; the host sets the cipher once at start (main thread), before any payment.
class PayQvCentre {
public:
    // The https base ("https://host[:port]", no trailing slash) every request goes to.
    static std::string base();
    // The plain-HTTP address of the result pages and the funds page (no trailing slash).
    static std::string httpBase();
    // The cipher: a 48-character key text (its first 24 bytes are the key) and an 8-digit vector.
    static void setCipher(std::string keyText, std::string iv);
    static const std::string& keyText();
    static const std::string& iv();

    // Our own cipher values (the local pay centre shares them); deployments set their own.
    static constexpr const char* kDefaultKeyText = "rcPLOdWE5+-WPcg1FXNDF5hiAEwsdJiiaqlia%a?tCz7%sF1";
    static constexpr const char* kDefaultIv = "43004028";
    // A key text of 48 printable ASCII characters (no space) and a vector of 8 digits.
    static bool isKeyText(const std::string& text);
    static bool isIv(const std::string& text);

    // Request paths.
    static constexpr const char* kGetInfo = "/payservice/getinfo";
    static constexpr const char* kCreatePay = "/payservice/createpay";
    static constexpr const char* kGetOrder = "/payservice/getorder";
    static constexpr const char* kCheckAppBidLimit = "/payservice/checkappbidlimit";
    static constexpr const char* kCreateRecharge = "/payservice/createrecharge";
    // Result pages on the plain-HTTP address.
    static constexpr const char* kWapResult = "/dowapresult";
    static constexpr const char* kAppPayReturn = "/payservice/apppayreturn";

    // base() + path
    static std::string url(const char* path);
};

}  // namespace payqv
