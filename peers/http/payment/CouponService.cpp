/*
 * Keeps each user's coupons, lets other services check and spend them, and serves the list and the
 * redeeming of a code over HTTP. A user whose list never changed has no rows and sees the shared
 * starting list; the first change writes that list as the user's own rows and then applies the
 * change. Sellers are expected to call checkCoupons before useCoupons, since the second does not
 * check anything. Methods and handlers share one state and hold its mutex for the whole of their
 * work.
 */
#include "peers/http/payment/CouponService.h"

#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

// The first pair of that name wins, and an absent name gives the same empty string as an empty
// value. couponHas exists to tell those two apart.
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

// Names the older one-record-per-user format, read only when a store is attached.
constexpr const char* kCouponsKind = "coupons";

HttpReply couponRefusal(const std::string& message) {
    return HttpReply::json(Json{{"respCode", 1}, {"errMsg", message}}.dump());
}

// Serves both as the reply format and as the stored text. The used mark is left out, because it
// lives in a column of its own where one UPDATE can set it without rewriting the JSON.
Json couponJson(const CouponService::Coupon& c) {
    return Json{{"couponCode", c.couponCode}, {"couponId", c.couponId}, {"parValue", c.parValue},
                {"balance", c.balance},       {"limit", c.limit},       {"overdueTime", c.overdueTime}};
}

// Takes a coupon only when every field is present with the right type, including "used", which
// couponJson does not write. The balance may be fractional, while the id, par value and overdue
// time must be whole numbers.
std::optional<CouponService::Coupon> couponOf(const Json& kept) {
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

// A user's coupon a row, in the list's order (the highest place first); a user whose list was
// ever changed is in `coupon_lists`, any other holds the starting list.
const std::vector<const char*> kCouponSchema = {
    "CREATE TABLE IF NOT EXISTS coupons(uid INTEGER NOT NULL, code TEXT NOT NULL, place INTEGER NOT NULL, "
    "coupon TEXT NOT NULL, used INTEGER NOT NULL, PRIMARY KEY(uid, code))",
    "CREATE INDEX IF NOT EXISTS coupons_in_order ON coupons(uid, place)",
    "CREATE TABLE IF NOT EXISTS coupon_lists(uid INTEGER PRIMARY KEY)",
};

// The starting and redeemable lists stay in memory, and only the users' changed lists go to the
// store. The helpers expect the caller to hold the mutex.
struct CouponService::State {
    mutable std::mutex mutex;
    std::vector<Coupon> base = CouponService::defaultCoupons();
    std::vector<Coupon> redeemable = CouponService::defaultRedeemable();
    bool failing = false;
    // Never null: a store in memory until the service is given one.
    std::shared_ptr<PeerStore> store = tablesInMemory(kCouponSchema);

    static std::string textOf(const Coupon& c) { return couponJson(c).dump(); }
    // The rows of `list` as a user's whole list, first first.
    static std::vector<PeerStore::Change> listChanges(uint64_t user, const std::vector<Coupon>& list) {
        const int64_t uid = static_cast<int64_t>(user);
        // The marker row is written even when the list is empty, so that an emptied list is not
        // taken for a user still on the starting one.
        std::vector<PeerStore::Change> changes{{"INSERT OR IGNORE INTO coupon_lists(uid) VALUES(?)", {uid}}};
        // Places count down, so three coupons get 3, 2 and 1. A later coupon goes to the front by
        // taking the highest place plus one, with no other row rewritten.
        int64_t place = static_cast<int64_t>(list.size());
        // The key is user and code, so when a code appears twice in the list its first entry is
        // kept.
        for (const auto& c : list)
            changes.push_back({"INSERT OR IGNORE INTO coupons(uid, code, place, coupon, used) VALUES(?, ?, ?, ?, ?)",
                               {uid, c.couponCode, place--, textOf(c), int64_t(c.used)}});
        return changes;
    }
    bool listed(uint64_t user) const {
        return !store->query("SELECT 1 FROM coupon_lists WHERE uid = ?", {static_cast<int64_t>(user)}).empty();
    }
    // Applies a change to a user's list, with the starting list first when it is its first.
    bool apply(uint64_t user, PeerStore::Change change) {
        // The starting rows go ahead of the change in the same batch. Without them, marking a
        // starting coupon as used would find no row to update.
        auto all = listed(user) ? std::vector<PeerStore::Change>{} : listChanges(user, base);
        all.push_back(std::move(change));
        return store->applyOrRefuse(all);
    }
    std::vector<Coupon> list(uint64_t user) const {
        if (!listed(user)) return base;
        std::vector<Coupon> found;
        for (const auto& row : store->query("SELECT coupon, used FROM coupons WHERE uid = ? ORDER BY place DESC",
                                            {static_cast<int64_t>(user)})) {
            Json kept = Json::parse(textIn(row[0]), nullptr, false);
            // Puts the column's mark back into the parsed object, because couponOf refuses a
            // coupon without it. A row that still does not convert is left out of the list.
            if (kept.is_object()) kept["used"] = numberIn(row[1]) != 0;
            if (auto coupon = couponOf(kept)) found.push_back(std::move(*coupon));
        }
        return found;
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

// Resets everyone: with both tables emptied no user counts as changed, so all of them see the new
// starting list. Used marks and redeemed coupons disappear with the rows.
void CouponService::setCoupons(std::vector<Coupon> coupons) {
    std::lock_guard lock(state_->mutex);
    state_->base = std::move(coupons);
    state_->store->apply({{"DELETE FROM coupons", {}}, {"DELETE FROM coupon_lists", {}}});
}

// Changes only what can be redeemed from now on. Coupons already redeemed are rows of their users
// and stay.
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

// Empty pieces are dropped: "A,,B" gives A at 0, skips the gap at 2 and gives B at 3. The last
// piece runs to the end of the text, after which `start` passes the size and ends the loop, so
// empty input gives no codes.
std::vector<std::string> CouponService::splitCodes(const std::string& joined) {
    std::vector<std::string> codes;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t comma = joined.find(',', start);
        if (comma == std::string::npos) comma = joined.size();
        if (comma > start) codes.push_back(joined.substr(start, comma - start));
        start = comma + 1;
    }
    return codes;
}

// Returns the message for the first problem found, or an empty string when the coupons cover the
// amount. Nothing is reserved, so the answer holds only until the list changes.
std::string CouponService::checkCoupons(uint64_t user, const std::vector<std::string>& codes, int64_t cents) const {
    std::lock_guard lock(state_->mutex);
    const auto& mine = state_->list(user);
    int64_t total = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        // Looks for the same code among the earlier ones, since a repeated code would count its
        // balance twice.
        if (std::find(codes.begin(), codes.begin() + i, codes[i]) != codes.begin() + i) return "优惠券重复";
        auto it = std::find_if(mine.begin(), mine.end(), [&](const Coupon& c) { return c.couponCode == codes[i]; });
        if (it == mine.end()) return "优惠券不存在";
        if (it->used) return "优惠券已使用";
        // Balances are stored as doubles and rounded to whole cents one by one. Codes QV500A and
        // QV1050B together cover 1550, so 1550 passes and 1551 is refused.
        total += std::llround(it->balance);
    }
    return cents > total ? "优惠金额超出优惠券余额" : "";
}

// Marks coupons as used whatever amount was paid; the balance is not reduced. Codes the user does
// not hold match no row.
void CouponService::useCoupons(uint64_t user, const std::vector<std::string>& codes) {
    std::lock_guard lock(state_->mutex);
    // One statement for the codes together.
    std::string sql = "UPDATE coupons SET used = 1 WHERE uid = ? AND code IN (''";
    std::vector<PeerStore::Field> args{static_cast<int64_t>(user)};
    for (const auto& code : codes) {
        sql += ", ?";
        args.emplace_back(code);
    }
    state_->apply(user, {sql + ")", std::move(args)});
}

void CouponService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    if (!store) return;
    // The lists held so far join the store's, and the lists an earlier version kept (one record
    // per user) move into rows once, deleted in the same transaction; a list with one coupon of
    // the wrong shape is passed over whole.
    std::vector<PeerStore::Change> changes = schemaChanges(kCouponSchema);
    auto held = copyRows(*state_->store, {"coupon_lists", "coupons"});
    changes.insert(changes.end(), held.begin(), held.end());
    std::vector<uint64_t> moved;
    for (const auto& [user, kept] : readJsonById(*store, kCouponsKind)) {
        if (!kept.is_array()) continue;
        std::vector<Coupon> coupons;
        // Stops at the first coupon that does not convert. The sizes then differ, so the list is
        // skipped below and its old record stays, as it is not added to `moved`.
        for (const auto& one : kept)
            if (auto coupon = couponOf(one)) coupons.push_back(std::move(*coupon));
            else break;
        if (coupons.size() != kept.size()) continue;
        // Clears this user's rows first, because the inserts ignore conflicts and a row already
        // there with the same code would otherwise win over the moved one.
        changes.push_back({"DELETE FROM coupons WHERE uid = ?", {static_cast<int64_t>(user)}});
        auto rows = State::listChanges(user, coupons);
        changes.insert(changes.end(), rows.begin(), rows.end());
        moved.push_back(user);
    }
    auto removed = removeRecords(kCouponsKind, moved);
    changes.insert(changes.end(), removed.begin(), removed.end());
    // A store that cannot take them leaves the coupons in memory for this run.
    if (store->apply(changes)) state_->store = std::move(store);
}

void CouponService::install(HttpPeer& peer) {
    // The handlers share ownership of the state, so they can still run after the service object is
    // gone.
    auto s = state_;
    // The acting user, or the refusal to answer.
    auto check = [](const HttpExchange& request, uint64_t& user) -> std::optional<HttpReply> {
        // Fills `user` and returns nullopt when the request may go on; otherwise it returns the
        // reply to send. The ticket is tested first, then the user, then the post.
        auto acting = request.ticketUser();
        if (!acting) return couponRefusal("请先登录");
        const auto form = request.formPairs();
        // The form may leave "userId" out, but once present it must equal the ticket's user, so an
        // empty value is refused as well.
        if (couponHas(form, "userId") && couponPick(form, "userId") != std::to_string(*acting))
            return couponRefusal("用户不一致");
        if (couponPick(form, "infoId").empty()) return couponRefusal("缺少帖子");
        user = *acting;
        return std::nullopt;
    };

    peer.onHandler("POST", kListPath, [s, check](const HttpExchange& request) {
        std::lock_guard lock(s->mutex);
        if (s->failing) return HttpReply::text("busy", "text/plain", 500);
        uint64_t user = 0;
        if (auto refused = check(request, user)) return *refused;
        // Used coupons are hidden here but stay in the user's list, which is how redeeming can
        // still recognise their codes.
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
        // The user's own list is searched before the redeemable one. A code already held is
        // answered as a success without a second row, so repeating the request changes nothing,
        // and a spent code cannot be redeemed again.
        const auto mine = s->list(user);
        for (const auto& c : mine)
            if (c.couponCode == code && c.used) return couponRefusal("优惠券已使用");
            else if (c.couponCode == code) return HttpReply::json(Json{{"respCode", 0}, {"respData", couponJson(c)}}.dump());
        // Redeeming does not take the coupon off this list, so each user can redeem the same code
        // once. For a user still on the starting list, its two rows are written first with places
        // 2 and 1, and the subselect then gives the new coupon place 3, at the front.
        for (const auto& c : s->redeemable)
            if (c.couponCode == code) {
                // First in the list: its row alone.
                if (!s->apply(user, {"INSERT INTO coupons(uid, code, place, coupon, used) VALUES(?1, ?2, "
                                     "(SELECT coalesce(max(place), 0) + 1 FROM coupons WHERE uid = ?1), ?3, 0)",
                                     {static_cast<int64_t>(user), c.couponCode, State::textOf(c)}}))
                    return HttpReply::text("busy", "text/plain", 500);
                return HttpReply::json(Json{{"respCode", 0}, {"respData", couponJson(c)}}.dump());
            }
        return couponRefusal("优惠券不存在");
    });
}

}  // namespace peer
