#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace payqv {

// The outcome the module reports to the host.
struct PayQvResult {
    int32_t code = 0;  // 0 success, -1 failure
    std::string desc;
    std::optional<std::string> cashMoney;  // the cash paid on success; "" for a recharge

    static PayQvResult success(std::string desc, std::optional<std::string> cashMoney = std::nullopt) {
        return {0, std::move(desc), std::move(cashMoney)};
    }
    static PayQvResult failure(std::string desc) { return {-1, std::move(desc), std::nullopt}; }
    bool operator==(const PayQvResult&) const = default;
};

}  // namespace payqv
