/*
 * Keeps a coupon list per user and serves it both to direct callers and to two POST handlers. A
 * user's list starts as a copy of a shared base set the first time anything asks for it, then
 * changes on its own as coupons are redeemed or marked used. All of this lives in one State object
 * guarded by a single mutex, which the handlers share with the service. Once a store is attached
 * through keepIn, redeeming or using a coupon writes that user's whole list back to it.
 */
#include "peers/http/CouponService.h"

#include "peers/http/KeptRecords.h"
#include "peers/http/PeerStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

// The first match wins. A missing key and an empty value both give "", so a caller that must tell
// them apart asks couponHas as well.
std::string couponPick(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key) {
    for (const auto& [name, value] : pairs)
        if (name == key) return value;
    return "";
}

bool couponHas(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key) {
    for (const auto& [name, value] : pairs)
        if (name == key) return true;
    return false;
}

constexpr const char* kCouponsKind = "coupons";

HttpReply couponRefusal(const std::string& message) {
    return HttpReply::json(Json{{"respCode", 1}, {"errMsg", message}}.dump());
}

// Leaves out the used flag, since this is also the form sent to clients; State::keep adds the flag
// for stored records.
Json couponJson(const CouponService::Coupon& c) {
    return Json{{"couponCode", c.couponCode}, {"couponId", c.couponId}, {"parValue", c.parValue},
                {"balance", c.balance},       {"limit", c.limit},       {"overdueTime", c.overdueTime}};
}

std::optional<CouponService::Coupon> couponOf(const Json& kept) {
    // A missing field falls back to a null Json, which fails its type test, so absent and mistyped
    // fields are rejected alike. The is_object test must come first because value() throws on
    // anything that is not an object.
    if (!kept.is_object() || !kept.value("couponCode", Json()).is_string() || !kept.value("couponId", Json()).is_number_integer() ||
        !kept.value("parValue", Json()).is_number_integer() || !kept.value("balance", Json()).is_number() ||
        !kept.value("limit", Json()).is_string() || !kept.value("overdueTime", Json()).is_number_integer() ||
        !kept.value("used", Json()).is_boolean())
        return std::nullopt;
    return CouponService::Coupon{kept["couponCode"].get<std::string>(), kept["couponId"].get<int64_t>(),
                                 kept["parValue"].get<int64_t>(),       kept["balance"].get<double>(),
                                 kept["limit"].get<std::string>(),      kept["overdueTime"].get<int64_t>(),
                                 kept["used"].get<bool>()};
}

}  // namespace

struct CouponService::State {
    mutable std::mutex mutex;
    std::vector<Coupon> base = CouponService::defaultCoupons();
    std::vector<Coupon> redeemable = CouponService::defaultRedeemable();
    std::map<uint64_t, std::vector<Coupon>> users;
    bool failing = false;
    std::shared_ptr<PeerStore> store;

    // Rewrites the user's full list, used coupons included. It takes no lock itself: the caller
    // must already hold the mutex, and locking here again would deadlock.
    void keep(uint64_t user) {
        if (!store) return;
        Json kept = Json::array();
        for (const auto& c : list(user)) {
            Json one = couponJson(c);
            one["used"] = c.used;
            kept.push_back(std::move(one));
        }
        store->write(kCouponsKind, std::to_string(user), kept.dump());
    }

    // Creates the entry from base on first access, so even read-only callers can grow the map and
    // must hold the mutex. A user whose stored list is empty still has an entry and does not get
    // base again.
    std::vector<Coupon>& list(uint64_t user) {
        auto it = users.find(user);
        if (it == users.end()) it = users.emplace(user, base).first;
        return it->second;
    }
};

std::vector<CouponService::Coupon> CouponService::defaultCoupons() {
    // Expiring 2027-01-01 00:00 UTC.
    return {{"QV500A", 7001, 500, 500, "置顶、智能推广可用", 1798761600000},
            {"QV1050B", 7002, 1050, 1050, "满30元可用", 1798761600000}};
}

std::vector<CouponService::Coupon> CouponService::defaultRedeemable() {
    return {{"NEW2000", 7101, 2000, 2000, "新用户专享", 1798761600000}};
}

CouponService::CouponService() : state_(std::make_shared<State>()) {}
CouponService::~CouponService() = default;

void CouponService::setCoupons(std::vector<Coupon> coupons) {
    std::lock_guard lock(state_->mutex);
    state_->base = std::move(coupons);
    // Dropping the lists makes each user start again from the new base on next access.
    state_->users.clear();
}

void CouponService::setRedeemable(std::vector<Coupon> coupons) {
    std::lock_guard lock(state_->mutex);
    state_->redeemable = std::move(coupons);
}

void CouponService::setFailure(bool fail) {
    std::lock_guard lock(state_->mutex);
    state_->failing = fail;
}

std::vector<CouponService::Coupon> CouponService::coupons(uint64_t user) const {
    std::lock_guard lock(state_->mutex);
    return state_->list(user);
}

// Empty pieces are skipped: "A,,B" gives A and B, and an empty string gives no codes.
std::vector<std::string> CouponService::splitCodes(const std::string& joined) {
    std::vector<std::string> codes;
    size_t start = 0;
    // The bound includes size() itself; the last piece ends there, and start then moves past it to
    // end the loop.
    while (start <= joined.size()) {
        size_t comma = joined.find(',', start);
        if (comma == std::string::npos) comma = joined.size();
        if (comma > start) codes.push_back(joined.substr(start, comma - start));
        start = comma + 1;
    }
    return codes;
}

// Returns an empty string when the codes can cover the amount, otherwise the message for the first
// problem found. Nothing is changed or reserved; marking coupons is left to useCoupons.
std::string CouponService::checkCoupons(uint64_t user, const std::vector<std::string>& codes, int64_t cents) const {
    std::lock_guard lock(state_->mutex);
    const auto& mine = state_->list(user);
    int64_t total = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        // Searches only the codes before this one, so a repeat is refused before its balance could
        // count twice.
        if (std::find(codes.begin(), codes.begin() + i, codes[i]) != codes.begin() + i) return "优惠券重复";
        auto it = std::find_if(mine.begin(), mine.end(), [&](const Coupon& c) { return c.couponCode == codes[i]; });
        if (it == mine.end()) return "优惠券不存在";
        if (it->used) return "优惠券已使用";
        total += std::llround(it->balance);
    }
    // An amount equal to the total passes: with the default QV500A and QV1050B the total is 1550,
    // so 1550 is accepted and 1551 refused.
    return cents > total ? "优惠金额超出优惠券余额" : "";
}

// Marks whole coupons as used without lowering their balance. Codes the user does not hold are
// ignored, and nothing is validated here, so checkCoupons has to be asked separately.
void CouponService::useCoupons(uint64_t user, const std::vector<std::string>& codes) {
    std::lock_guard lock(state_->mutex);
    for (auto& c : state_->list(user))
        if (std::find(codes.begin(), codes.end(), c.couponCode) != codes.end()) c.used = true;
    state_->keep(user);
}

// Attaches the store and loads what it holds, replacing the in-memory lists of users found there.
// A null store just stops further writes.
void CouponService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    state_->store = std::move(store);
    if (!state_->store) return;
    for (const auto& [user, kept] : readJsonById(*state_->store, kCouponsKind)) {
        if (!kept.is_array()) continue;
        std::vector<Coupon> coupons;
        for (const auto& one : kept)
            if (auto coupon = couponOf(one)) coupons.push_back(std::move(*coupon));
            else break;
        // The loop above stops at the first bad coupon, leaving fewer coupons than records. Such a
        // user's record is then passed over whole instead of being loaded in part.
        if (coupons.size() == kept.size()) state_->users[user] = std::move(coupons);
    }
}

void CouponService::install(HttpPeer& peer) {
    // The handlers capture this shared pointer, not the service, so the state stays alive as long
    // as they do.
    auto s = state_;
    // The acting user, or the refusal to answer.
    auto check = [](const HttpExchange& request, uint64_t& user) -> std::optional<HttpReply> {
        auto acting = request.ticketUser();
        if (!acting) return couponRefusal("请先登录");
        const auto form = request.formPairs();
        // userId may be left out, but if sent it must equal the ticket's user as text: for user 7,
        // "07" or an empty value is refused.
        if (couponHas(form, "userId") && couponPick(form, "userId") != std::to_string(*acting))
            return couponRefusal("用户不一致");
        if (couponPick(form, "infoId").empty()) return couponRefusal("缺少帖子");
        user = *acting;
        return std::nullopt;
    };

    peer.onHandler("POST", kListPath, [s, check](const HttpExchange& request) {
        std::lock_guard lock(s->mutex);
        // Tested before the request is looked at, so a simulated failure answers 500 even to
        // callers who are not logged in.
        if (s->failing) return HttpReply::text("busy", "text/plain", 500);
        uint64_t user = 0;
        if (auto refused = check(request, user)) return *refused;
        Json list = Json::array();
        for (const auto& c : s->list(user))
            if (!c.used) list.push_back(couponJson(c));
        return HttpReply::json(Json{{"respCode", 0}, {"errMsg", ""}, {"respData", list}}.dump());
    });

    peer.onHandler("POST", kAddPath, [s, check](const HttpExchange& request) {
        std::lock_guard lock(s->mutex);
        if (s->failing) return HttpReply::text("busy", "text/plain", 500);
        uint64_t user = 0;
        if (auto refused = check(request, user)) return *refused;
        const std::string code = couponPick(request.formPairs(), "couponCode");
        if (code.empty()) return couponRefusal("请输入优惠券密码");
        auto& mine = s->list(user);
        // The user's own list is searched before the redeemable set, so sending a held code again
        // returns the same coupon instead of adding a second copy, and a used one cannot be
        // redeemed anew.
        for (const auto& c : mine)
            if (c.couponCode == code && c.used) return couponRefusal("优惠券已使用");
            else if (c.couponCode == code) return HttpReply::json(Json{{"respCode", 0}, {"respData", couponJson(c)}}.dump());
        for (const auto& c : s->redeemable)
            if (c.couponCode == code) {
                // Copies the coupon to the front and leaves it in redeemable, so other users can
                // redeem the same code. The reference c points into redeemable, not mine, and
                // stays valid after the insert.
                mine.insert(mine.begin(), c);
                s->keep(user);
                return HttpReply::json(Json{{"respCode", 0}, {"respData", couponJson(c)}}.dump());
            }
        return couponRefusal("优惠券不存在");
    });
}

}  // namespace peer
