#pragma once

#include "payment/orders/PayQvResult.h"

#include <optional>

namespace payqv {

// The host's receiver of the module's screen reports.
class PayQvDelegate {
public:
    virtual ~PayQvDelegate() = default;
    // Once a screen has gone: the final result and false when it closed after an outcome; no
    // result and true when the user or the host closed it.
    virtual void payQvViewDidDisappear(const std::optional<PayQvResult>& result, bool isUserClosed) {}
    // A screen has been presented.
    virtual void payQvViewDidAppear() {}
};

}  // namespace payqv
