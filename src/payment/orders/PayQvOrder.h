#pragma once

#include "ui/Color.h"
#include "ui/Font.h"

#include <optional>
#include <string>

namespace payqv {

// An order the host hands the module to pay. Absent texts are sent as the empty text.
struct PayQvOrder {
    std::optional<std::string> cookie;  // the login ticket, the requests' "Cookie"
    std::optional<std::string> starttime;
    std::optional<std::string> endtime;
    std::optional<std::string> payfrom;
    std::optional<std::string> buyAccountId;
    std::optional<std::string> merId;
    std::optional<std::string> sign;
    std::optional<std::string> orderId;
    std::optional<std::string> orderMoney;  // yuan, decimal text
    std::optional<std::string> validPayTime;
    std::optional<std::string> productName;
    std::optional<std::string> productDesc;
    std::optional<std::string> notifyUrl;
    std::optional<std::string> extensionInfo;
    bool isShowAccountInfo = true;
    bool isShowWXPay = true;
    bool isShowAliPay = true;
    bool isShowWapPay = false;
    bool isShowPayResultTips = true;
    std::optional<ui::Font> titleFont;    // absent: a picture title
    std::optional<ui::Color> titleColor;  // absent: white
};

}  // namespace payqv
