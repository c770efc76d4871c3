#pragma once

#include "foundation/ValueFwd.h"

#include <functional>
#include <map>
#include <string>

namespace payqv {

// Stands in for the hand-over to the payment services until the module's own lands.
class HandOverSeam {
public:
    static bool isWXAppInstalled();
    static bool isWXAppSupportApi();
    static void weixin_safeSend(const fd::Value& appinfo);
    static void ali_safeSendCallback(const fd::Value& appinfo,
                                     std::function<void(const std::map<std::string, std::string>&)> callback);
};

}  // namespace payqv
