#pragma once

#include "ui/Color.h"
#include "ui/Font.h"

#include <cstdint>
#include <optional>
#include <string>

namespace payqv {

// A top-up of the promotion account.
struct PayQvRechargeOrder {
    std::optional<std::string> cookie;
    std::optional<std::string> buyAccountId;
    std::optional<std::string> merId;
    std::optional<std::string> payfrom;
    std::optional<std::string> orderMoney;  // preset amount in yuan
    std::optional<std::string> productDesc;
    std::optional<std::string> productName;
    std::optional<std::string> notifyUrl;
    int32_t rechargeType = 0;  // 10, 11 or 12
    std::optional<std::string> orderId;
    std::optional<std::string> extensionInfo;
    bool isMoneyEditable = true;
    bool isShowWXPay = true;
    bool isShowAliPay = true;
    bool isShowWapPay = false;
    bool isShowPayResultTips = true;
    std::optional<ui::Font> titleFont;
    std::optional<ui::Color> titleColor;

    // "transType" of the requests: "0", "1", "2" for types 10, 11, 12; "" for any other.
    std::string transType() const;
};

}  // namespace payqv
