#pragma once

#include "ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class IMBaseViewController;

// The coupon row of the campaign screen, made through a maker the coupon screens install at
// start-up; without one the screen shows no row.
struct IMIntelligentCouponRow {
    // What the coupon request asks for (ad source 2, coupon type 2).
    struct Request {
        std::optional<int64_t> cateId, localId;
        std::string postId;
        int adSource = 2;
        int couponType = 2;
    };
    // The chosen codes and their total, in yuan.
    using Selected = std::function<void(const std::string& codes, double total)>;
    using Maker = std::function<std::shared_ptr<ui::View>(const std::string& codes, const std::string& desc,
                                                          const Request& request,
                                                          std::weak_ptr<IMBaseViewController> host, Selected selected)>;
    static Maker& maker();
};
