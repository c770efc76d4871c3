#pragma once

#include "foundation/ValueFwd.h"

#include <optional>
#include <string>

namespace payqv {

// The Alipay part of a pay-centre reply, as the Alipay kit takes it.
struct AliOrder {
    std::optional<std::string> partner;             // "partner"
    std::optional<std::string> seller;              // "seller_id"
    std::optional<std::string> tradeNO;             // "out_trade_no"
    std::optional<std::string> productName;         // "subject"
    std::optional<std::string> productDescription;  // "body"
    std::optional<std::string> amount;              // "total_fee"
    std::optional<std::string> notifyURL;           // "notify_url"
    std::optional<std::string> service;             // "service"
    std::optional<std::string> paymentType;         // "payment_type"
    std::optional<std::string> inputCharset;        // "_input_charset"
    std::optional<std::string> itBPay;              // "it_b_pay"
    std::optional<std::string> showUrl;             // "show_url"
    std::optional<std::string> appenv;              // "appenv"
    std::optional<std::string> appID;               // "app_id"

    // Filled from an "appinfo" object; absent or non-text keys leave their field absent.
    static AliOrder fromAppInfo(const fd::Value& appinfo);
    // The order string: each present field as key="value" in byte order of the keys, every
    // entry but "_input_charset" led by "&" (so without a charset it begins with "&"); values
    // unescaped.
    std::string description() const;
    // fromAppInfo(appinfo).description()
    static std::string orderString(const fd::Value& appinfo);
};

}  // namespace payqv
