#pragma once

#include "peers/http/server/HttpPeer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace peer {

class PeerStore;

// The coupons of paid promotion on the local web API, for the acting user of the ticket cookie
// (none: respCode 1 "请先登录"; a "userId" that differs from it: respCode 1 "用户不一致").
// "/business/coupon/getlist" (POST) lists the user's coupons; "/business/coupon/add" (POST
// "couponCode") moves a redeemable code into the user's list and answers the coupon (a code the
// user already holds is answered again, unchanged); an unknown code is refused with respCode 1.
// A post id ("infoId") is required by both. Every user starts from the same list; adds stay in
// that user's list. Coupons spent by other services (`useCoupons`) leave the list; adding a spent
// code is refused. Thread-safe.
class CouponService {
public:
    struct Coupon {
        std::string couponCode;
        int64_t couponId = 0;
        int64_t parValue = 0;  // hundredths of a yuan
        double balance = 0;
        std::string limit;
        int64_t overdueTime = 0;  // ms since 1970
        bool used = false;
    };
    static constexpr const char* kListPath = "/business/coupon/getlist";
    static constexpr const char* kAddPath = "/business/coupon/add";

    CouponService();
    ~CouponService();
    CouponService(const CouponService&) = delete;
    CouponService& operator=(const CouponService&) = delete;

    void install(HttpPeer& peer);
    // Keeps each user's coupons in `store`, a row each (an add or a use writes its rows alone;
    // a list reads the user's rows): those kept take the place of the ones set (an earlier
    // version's one record per user moves into rows once).
    void keepIn(std::shared_ptr<PeerStore> store);

    // The starting list of every user from now on (users' own adds are dropped).
    void setCoupons(std::vector<Coupon> coupons);
    // Codes that "add" accepts (each once per user).
    void setRedeemable(std::vector<Coupon> coupons);
    // Both requests answer HTTP 500 while set.
    void setFailure(bool fail);
    // The user's coupons, spent ones included.
    std::vector<Coupon> coupons(uint64_t user) const;
    // Why `codes` may not pay `cents` for the user ("" when they may): every code must be one of
    // the user's unspent coupons, named once, and their balances together at least `cents`.
    std::string checkCoupons(uint64_t user, const std::vector<std::string>& codes, int64_t cents) const;
    // Marks the user's coupons among `codes` spent.
    void useCoupons(uint64_t user, const std::vector<std::string>& codes);
    // The codes of a comma-separated list, empty items dropped.
    static std::vector<std::string> splitCodes(const std::string& joined);
    static std::vector<Coupon> defaultCoupons();
    static std::vector<Coupon> defaultRedeemable();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
