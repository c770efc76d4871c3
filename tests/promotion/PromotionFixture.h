#pragma once

#include "tests/publishing/PublishFixture.h"

#include "peers/http/payment/BalanceService.h"
#include "peers/http/payment/CouponService.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The publishing fixture (demo logged in, manual clock, window, local HTTP peer) with the
// promotion balance and the coupons on its peer.
class PromotionTest : public PublishTest {
protected:
    void SetUp() override {
        PublishTest::SetUp();
        balances = std::make_unique<peer::BalanceService>();
        balances->install(http);
        coupons = std::make_unique<peer::CouponService>();
        coupons->install(http);
    }

    // The pairs of the last request to the path (form for POST, query for GET).
    std::vector<std::pair<std::string, std::string>> lastSent(const std::string& path) const {
        auto sent = http.requestsTo(path);
        if (sent.empty()) return {};
        return sent.back().method == "POST" ? sent.back().formPairs() : sent.back().queryPairs();
    }
    static std::string pairValue(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key,
                                 const std::string& missing = "<none>") {
        for (const auto& [name, value] : pairs)
            if (name == key) return value;
        return missing;
    }

    std::unique_ptr<peer::BalanceService> balances;
    std::unique_ptr<peer::CouponService> coupons;
};
