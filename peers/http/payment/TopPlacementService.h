#pragma once

#include "peers/http/server/HttpPeer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace peer {

class BalanceService;
class BusinessPosts;
class CouponService;
class PeerStore;

// Top placement of posts on the local web API, for the acting user of the ticket cookie (none:
// respCode -1 "请先登录"; a "userId" other than the ticket's: respCode 1). Replies are
// {"respCode", "errMsg", "respData"}. Each user's posts keep one placement each, so a commit
// or a cancel shows in later reads:
// - GET "/business/top/getinfo" ("infoid", "stateId"): for -1 the offers ("freeTop", "planTop",
//   "rtTop"); for 0, 2 or 4 the placement in force (respCode 1 when it has none);
// - GET "/business/top/gethourlist" ("infoId", "topType" 0 or 4): the offers to prolong or edit;
// - GET "/business/top/getcost" ("infoid", "st", "et" in ms, "t" a plan key): "cost" in yuan, the
//   plan's daily price times the days from "st" to "et" (both counted);
// - POST "/business/top/topcommit": a new placement (opType 1, none in force) or a change of the
//   one in force (opType 2, same kind); the price less "couponAmount" (whole yuan) comes off the
//   balance service's balance when one is given (respCode 1 "余额不足" when it falls short); the
//   amount must be covered by "couponPasswords", the user's unspent coupons, which are then spent
//   (respCode 1 otherwise); free offers are used up one by one;
// - POST "/business/top/canceltop" ("infoId", "topType" of the placement in force).
// Placements put in force, cancelled or ended are the post's part "top" of the shared post
// records, with its "istop". A placement ends at its end time on the service's clock: the post's
// "istop" and the placement's state read as ended from then on. Thread-safe.
class TopPlacementService {
public:
    static constexpr const char* kInfoPath = "/business/top/getinfo";
    static constexpr const char* kHourListPath = "/business/top/gethourlist";
    static constexpr const char* kCostPath = "/business/top/getcost";
    static constexpr const char* kCommitPath = "/business/top/topcommit";
    static constexpr const char* kCancelPath = "/business/top/canceltop";

    TopPlacementService();
    ~TopPlacementService();
    TopPlacementService(const TopPlacementService&) = delete;
    TopPlacementService& operator=(const TopPlacementService&) = delete;

    void install(HttpPeer& peer);
    // The balance commits are paid from (kept by the caller; none: commits are free).
    void setBalanceService(BalanceService* balances);
    // The coupons commits may spend (kept by the caller; none: coupons are refused).
    void setCouponService(CouponService* coupons);
    // The post records placements are kept and shown in (records of its own until given).
    void setBusinessPosts(std::shared_ptr<BusinessPosts> posts);
    // Keeps each user's count of free offers used in `store`, a row a user (an earlier version's
    // records move into rows once), and ends the placements whose end passed between the runs.
    // The placements are the post records' parts (given their store first), read as asked.
    void keepIn(std::shared_ptr<PeerStore> store);
    // The clock placements start and end on (ms since 1970; the system clock when not set).
    void setClock(std::function<int64_t()> nowMs);
    // Whether a post is the user's own (not set: every post is): every route answers a post
    // that is not with respCode 1 "该信息不存在", as for a post that does not exist. Called
    // outside the service's lock.
    void setPostOwners(std::function<bool(uint64_t user, const std::string& infoId)> owns);
    // The quote of every plan from now on, as the reply gives it (nullopt: the daily prices).
    void setCost(std::optional<std::string> cost);
    // The offers' reply ("freeTop", "planTop", "rtTop") for every post from now on.
    void setOffers(const std::string& json);
    // Requests to the path answer HTTP 500 while set.
    void setFailure(const std::string& path, bool fail);
    // The placement in force on a post, as getinfo gives it ("" for none).
    std::string placement(uint64_t user, const std::string& postId) const;
    // Puts a placement in force (state 0, 2 or 4) from `startMs` to `endMs`.
    void setPlacement(uint64_t user, const std::string& postId, int64_t state, int64_t startMs, int64_t endMs);

    static std::string defaultOffers();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
